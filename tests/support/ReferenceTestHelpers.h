#pragma once

// Small steps shared by the tests of the bank and account books: rows put straight into the
// database, toolbar clicks and window lookups.
#include "TestSupport.h"
#include "app/ChildWindow.h"
#include "app/MainWindow.h"
#include "app/Toolbar.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolButton>
#include <QtTest>

namespace ref {

inline void startApp(TestApp& app) {
    app.start();
    app.main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(app.main));
}

inline qint64 addGroup(Database& db, const QString& name) {
    return db.insert("fieldsbank", {{"name", name}}).value();
}

inline qint64 addBank(Database& db, qint64 group, const QString& name, const QString& city = {},
                      const QString& bik = {}, const QString& corr = {},
                      const QString& address = {}, const QString& phones = {}) {
    return db
        .insert("bank", {{"id_field", group},
                         {"name", name},
                         {"sity", city},
                         {"bik", bik},
                         {"k_account", corr},
                         {"address", address},
                         {"phones", phones}})
        .value();
}

inline qint64 addAccount(Database& db, const QString& name, const QString& number, qint64 bank,
                         qint64 owner = 0) {
    return db
        .insert("account",
                {{"name", name}, {"r_account", number}, {"id_bank", bank}, {"id_org", owner}})
        .value();
}

// A value as the file stores it: a server's date column gives a date, the file its ISO text.
inline QVariant storedValue(const QVariant& value) {
    return value.typeId() == QMetaType::QDate ? QVariant(value.toDate().toString(Qt::ISODate))
                                              : value;
}

// The rows a query gives, each as its values in column order (dates as ISO text).
inline QList<QVariantList> rows(Database& db, const QString& sql, const QVariantList& params = {}) {
    QList<QVariantList> result;
    QSqlQuery q = db.query(sql, params).value();
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < q.record().count(); ++i)
            row << storedValue(q.value(i));
        result << row;
    }
    return result;
}

// A trigger `name` that makes every statement of `when` ("BEFORE INSERT ON fieldsbank") fail,
// on either engine.
inline bool refuseWrites(Database& db, const QString& name, const QString& when) {
    if (db.backend() == Database::Backend::PostgreSQL)
        return db
            .execute(QStringLiteral("CREATE FUNCTION %1_refuse() RETURNS trigger LANGUAGE plpgsql "
                                    "AS $$BEGIN RAISE EXCEPTION 'refused'; END$$; "
                                    "CREATE TRIGGER %1 %2 FOR EACH ROW EXECUTE FUNCTION "
                                    "%1_refuse()")
                         .arg(name, when))
            .ok();
    return db
        .execute(QStringLiteral("CREATE TRIGGER %1 %2 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                     .arg(name, when))
        .ok();
}

inline int count(Database& db, const QString& sql, const QVariantList& params = {}) {
    return db.scalar(sql, params).value().toInt();
}

// A click on a toolbar button, as the user makes it.
inline void press(Toolbar* tb, int position) {
    QToolButton* button = tb->toolButton(position);
    QVERIFY(button);
    QVERIFY2(button->isEnabled(), qPrintable(QString("button %1 is disabled").arg(position)));
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
}

inline void click(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
}

// The window that is open under a form name, once pending closes are done.
template <class T> T* open(TestApp& app, const QString& formName) {
    QApplication::processEvents();
    return app.windows.find<T>(formName);
}

inline bool shown(ChildWindow* w) {
    return w && w->subWindow() && w->subWindow()->isVisible();
}

inline bool isRed(QWidget* label) {
    return label->styleSheet().contains("255, 0, 0");
}

} // namespace ref
