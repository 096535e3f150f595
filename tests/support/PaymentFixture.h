// Shared by the payment tests: a program on a temporary database with the organisation's
// details, one bank, own accounts and contractors with accounts, and small helpers to drive
// the payment windows as a user does.
#pragma once

#include "TestSupport.h"
#include "app/ListView.h"
#include "app/MainWindow.h"
#include "app/Toolbar.h"
#include "app/WindowRegistry.h"
#include "data/Database.h"
#include "payments/PaymentEditor.h"
#include "payments/frmPayment.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

namespace pay {

// Ids of the fixture's rows (the database is empty before it, so ids start at 1).
enum : qint64 {
    Bank = 1,
    MainAccount = 1,   // own, main
    SpareAccount = 2,  // own
    RomashkaFirst = 3, // the two accounts of "ООО Ромашка" share one name
    RomashkaSecond = 4,
    SidorovAccount = 5,
    Romashka = 1, // contractors
    Sidorov = 2,
    NoAccounts = 3,
};

inline const QString BankName = QStringLiteral("АКБ \"Северный\"");
inline const QString MainNumber = QStringLiteral("40702810000000000001");
inline const QString SpareNumber = QStringLiteral("40702810300000000002");

struct Options {
    bool ownAccounts = true;
    bool mainAccount = true;
    // A contractor's account stored before the own ones, so it has the lowest id.
    bool contractorAccountFirst = false;
};

inline qint64 add(TestApp& app, const QString& table, const QVariantMap& values) {
    const DbResult<qint64> id = app.db.insert(table, values);
    if (!id)
        qFatal("fixture insert into %s failed: %s", qPrintable(table),
               qPrintable(id.error().description));
    return id.value();
}

// Fills the empty database (before or after start()).
inline void fill(TestApp& app, const Options& o = {}) {
    if (!app.db.isOpen() && !app.openDatabase())
        qFatal("cannot open the test database");
    add(app, "org_info",
        {{"name", "ООО \"Зельвано\""}, {"inn", "7701234560"}, {"kpp", "770101001"}});
    add(app, "bank",
        {{"name", BankName},
         {"sity", "г. Москва"},
         {"bik", "044525001"},
         {"k_account", "30101810200000000001"}});
    if (o.contractorAccountFirst)
        add(app, "account",
            {{"name", "Чужой счет"},
             {"r_account", "40702810499999999999"},
             {"id_bank", Bank},
             {"id_org", Romashka}});
    if (o.ownAccounts) {
        add(app, "account",
            {{"name", "Основной счет"},
             {"r_account", MainNumber},
             {"id_bank", Bank},
             {"isdefault", o.mainAccount ? 1 : 0}});
        add(app, "account",
            {{"name", "Резервный счет"}, {"r_account", SpareNumber}, {"id_bank", Bank}});
    }
    if (!o.contractorAccountFirst) {
        add(app, "account",
            {{"name", "Расчетный счет"},
             {"r_account", "40702810600000000003"},
             {"id_bank", Bank},
             {"id_org", Romashka}});
        add(app, "account",
            {{"name", "Расчетный счет"},
             {"r_account", "40702810900000000004"},
             {"id_bank", Bank},
             {"id_org", Romashka}});
        add(app, "account",
            {{"name", "Счет в банке"},
             {"r_account", "40802810100000000005"},
             {"id_bank", Bank},
             {"id_org", Sidorov}});
    }
    add(app, "contractor", {{"name", "ООО \"Ромашка\""}, {"full_name", "ООО \"Ромашка\""}});
    add(app, "contractor", {{"name", "ИП Сидоров"}, {"type", 1}});
    add(app, "contractor", {{"name", "ООО \"Пустышка\""}});
}

// Starts the program (after fill()) with its main window active, so focus moves as it would.
inline MainWindow* start(TestApp& app) {
    MainWindow* main = app.start();
    main->activateWindow();
    QApplication::setActiveWindow(main);
    if (!QTest::qWaitForWindowActive(main))
        qWarning("the main window did not become active");
    return main;
}

// A stored payment order; every column given.
inline qint64 addPayment(TestApp& app, qint64 number, const QDate& date, double sum = 100.0,
                         const QString& purpose = QStringLiteral("Оплата"),
                         qint64 contractor = Romashka, qint64 orgAccount = RomashkaFirst,
                         int isdelete = 0) {
    return add(app, "payment",
               {{"number", number},
                {"my_account", MainAccount},
                {"id_org", contractor},
                {"org_account", orgAccount},
                {"data_plat", date.toString(Qt::ISODate)},
                {"aspect", "Почтой"},
                {"iskpp", 1},
                {"queue", 3},
                {"commenting", purpose},
                {"sum", sum},
                {"nds", 10},
                {"nds_sum", 9.09},
                {"auto", "Только сумму НДС"},
                {"isdelete", isdelete}});
}

inline QSqlRecord payment(TestApp& app, qint64 id) {
    return app.db.row("payment", id).value().value_or(QSqlRecord());
}

inline int paymentCount(TestApp& app) {
    return app.db.scalar("SELECT COUNT(*) FROM payment").value().toInt();
}

inline qint64 lastPaymentId(TestApp& app) {
    return app.db.scalar("SELECT MAX(id) FROM payment").value().toLongLong();
}

// Whether a child window is shown in the workspace (its sub-window visible).
inline bool shown(ChildWindow* w) {
    return w && w->subWindow() && w->subWindow()->isVisible();
}

inline PaymentEditor* newPayment(TestApp& app) {
    app.menu("mnuFileCreateAccount");
    return app.windows.find<PaymentEditor>("frmAddPayment");
}

inline frmPayment* journal(TestApp& app) {
    app.menu("mnuMagazineAccount");
    return app.windows.find<frmPayment>("frmPayment");
}

inline void clickButton(Toolbar* tb, int position) {
    tb->button(position)->trigger();
    QApplication::processEvents();
}

// Types into a box that has the focus, then presses Enter, which moves on and so leaves it.
inline void typeAndEnter(QWidget* box, const QString& text, bool clear = true) {
    box->setFocus();
    QApplication::processEvents();
    if (clear)
        if (auto* line = qobject_cast<QLineEdit*>(box))
            line->clear();
    type(box, text);
    QTest::keyClick(box, Qt::Key_Return);
    QApplication::processEvents();
}

// The payee as the contractors window hands it back.
inline ChosenContractor contractor(TestApp& app, qint64 id) {
    ChosenContractor c;
    c.id = id;
    c.name = app.db.scalar("SELECT name FROM contractor WHERE id=?", {id}).value().toString();
    QSqlQuery q =
        app.db.query("SELECT id, name FROM account WHERE id_org=? ORDER BY id", {id}).value();
    while (q.next())
        c.accounts.append({q.value(0).toLongLong(), q.value(1).toString()});
    return c;
}

} // namespace pay
