// The directory of BIKs in the windows: its load from the menu, the bank editor filling a bank
// from it, and the banks compared with it.
#include "ReferenceTestHelpers.h"
#include "app/ListView.h"
#include "app/Toolbar.h"
#include "reference/BankEditor.h"
#include "reference/BicDirectoryLoad.h"
#include "reference/BicDirectoryRecords.h"
#include "reference/frmBank.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace ref;

namespace {

// Goes through the menu and then looks the window up by its form name, so the menu action is
// tested along the way.
frmBank* openBanks(TestApp& app) {
    app.menu("mnuDirectoryBank");
    return app.windows.find<frmBank>("frmBank");
}

// A negative length copies the whole file; otherwise the first length bytes are kept, 1500 in the
// truncated case. An empty path means that a file could not be opened.
QString fixtureCopy(TestApp& app, const QString& name, qsizetype length = -1) {
    QFile source(QStringLiteral(FIXTURE));
    if (!source.open(QIODevice::ReadOnly))
        return {};
    const QString path = app.dir.filePath(name);
    QFile target(path);
    if (!target.open(QIODevice::WriteOnly))
        return {};
    const QByteArray bytes = source.readAll();
    target.write(length < 0 ? bytes : bytes.left(length));
    return path;
}

// Calls the load directly, without the menu, so no message is added to app.dialogs.asked and the
// counts in the tests stay simple.
bool loadFixture(TestApp& app) {
    return BicDirectoryLoad::run(app.db, fixtureCopy(app, "20260311_ED807_full.xml")).ok;
}

} // namespace

class tst_BicWindows : public QObject {
    Q_OBJECT
private slots:
    void loadFromTheMenu() {
        TestApp app;
        startApp(app);
        // Cancelled: nothing asked, nothing loaded.
        app.menu("mnuToolsLoadBic");
        // dialogs.files has not been filled yet, which acts as a file choice that was cancelled.
        QVERIFY(app.dialogs.asked.isEmpty());

        app.dialogs.files = {fixtureCopy(app, "20260311_ED807_full.xml")};
        app.menu("mnuToolsLoadBic");
        // The list of messages grows through the test: the good load is at index 0, the truncated
        // one at index 1.
        QCOMPARE(app.dialogs.asked.size(), 1);
        QCOMPARE(app.dialogs.asked[0].icon, Dialogs::Icon::Information);
        QCOMPARE(app.dialogs.asked[0].text,
                 QString("Загружено банков: 5 (дата справочника 11.03.2026)"));
        QCOMPARE(BicDirectoryRecords::count(app.db).value(), 5);

        // A truncated file is refused and the directory stays.
        app.dialogs.files = {fixtureCopy(app, "cut_ED807_full.xml", 1500)};
        app.menu("mnuToolsLoadBic");
        QCOMPARE(app.dialogs.asked.size(), 2);
        QCOMPARE(app.dialogs.asked[1].icon, Dialogs::Icon::Critical);
        QVERIFY2(app.dialogs.asked[1].text.contains("поврежден"),
                 qPrintable(app.dialogs.asked[1].text));
        QCOMPARE(BicDirectoryRecords::count(app.db).value(), 5);
    }

    void bankEditorFillsFromTheDirectory() {
        TestApp app;
        startApp(app);
        frmBank* w = openBanks(app);
        press(control<Toolbar>(w, "tb"), 1);
        auto* e = open<BankEditor>(app, "frmAddBank");
        QVERIFY(e);
        // Before any directory is loaded a BIK is neither filled nor marked.
        type(control<QLineEdit>(e, "txt(2)"), "044525225");
        QCOMPARE(control<QLineEdit>(e, "txt(0)")->text(), QString());
        QCOMPARE(e->lblBikInfo->text(), QString());

        QVERIFY(loadFixture(app));
        control<QLineEdit>(e, "txt(2)")->clear();
        type(control<QLineEdit>(e, "txt(2)"), "017003983");
        // The one typed BIK fills three boxes: name in txt(0), city in txt(1) and account in
        // txt(3).
        QCOMPARE(control<QLineEdit>(e, "txt(0)")->text(),
                 QString("ОТДЕЛЕНИЕ ТУЛА БАНКА РОССИИ//УФК по Тульской области г Тула"));
        QCOMPARE(control<QLineEdit>(e, "txt(1)")->text(), QString("г. Тула"));
        QCOMPARE(control<QLineEdit>(e, "txt(3)")->text(), QString("40102810445370000059"));
        QCOMPARE(e->lblBikInfo->text(), QString());

        // An unknown BIK is marked and leaves the fields as they are; they stay editable.
        control<QLineEdit>(e, "txt(2)")->clear();
        type(control<QLineEdit>(e, "txt(2)"), "044525999");
        QCOMPARE(e->lblBikInfo->text(), QString("нет в справочнике"));
        // The tooltip names the date of the loaded directory, so the user can see how old the
        // answer is.
        QVERIFY(e->lblBikInfo->toolTip().contains("11.03.2026"));
        QCOMPARE(control<QLineEdit>(e, "txt(1)")->text(), QString("г. Тула"));
        control<QLineEdit>(e, "txt(0)")->clear();
        type(control<QLineEdit>(e, "txt(0)"), "Мой банк");
        QCOMPARE(control<QLineEdit>(e, "txt(0)")->text(), QString("Мой банк"));
        // The single treasury account does not end with this BIK's digits: asked, and "Нет"
        // keeps the editor.
        click(control<QPushButton>(e, "cmbOk"));
        // The account kept from the previous BIK ends in 059, while the BIK now ends in 999, hence
        // the question. The empty bank table below shows that nothing was written.
        QCOMPARE(app.dialogs.asked.size(), 1);
        QVERIFY(app.dialogs.asked[0].text.endsWith("Сохранить все равно?"));
        QCOMPARE(count(app.db, "SELECT COUNT(*) FROM bank"), 0);
        QCOMPARE(open<BankEditor>(app, "frmAddBank"), e);
    }

    void compareBanks() {
        TestApp app;
        startApp(app);
        QVERIFY(loadFixture(app));
        // The four banks cover the cases: a name that differs, a full match, a BIK the directory
        // does not have, and no BIK. The first and the third are expected in the list.
        const qint64 old = addBank(app.db, 0, "Сбербанк России", "г. Москва", "044525225",
                                   "30101810400000000225", "Адрес", "Телефон");
        addBank(app.db, 0, "АО \"ТБанк\" «Сокольники»", "г. Москва", "044525974",
                "30101810145250000974");
        const qint64 gone = addBank(app.db, 0, "Закрытый банк", "г. Тверь", "042809999");
        addBank(app.db, 0, "Банк без БИК");
        frmBank* w = openBanks(app);
        QAction* compare = control<Toolbar>(w, "tb")->findChild<QAction*>("cmdCompareBic");
        QVERIFY(compare);

        QStringList names, summaries;
        // The answer has to be set up before trigger(), which does not return until the modal
        // window is closed. By then the captured lists are filled.
        answerNextModal([&](QWidget* modal) {
            auto* list = modal->findChild<ListView*>("lvTable");
            for (int i = 0; i < list->rowCount(); ++i) {
                names << list->text(i, 1);
                summaries << list->text(i, 3);
            }
            // A click marks a bank; the one the directory lost cannot be marked.
            emit list->rowClicked(0);
            emit list->rowClicked(1);
            modal->findChild<QPushButton*>("cmbOk")->click();
        });
        compare->trigger();
        QCOMPARE(names, (QStringList{"Сбербанк России", "Закрытый банк"}));
        QCOMPARE(summaries, (QStringList{"отличается: наименование", "БИК нет в справочнике"}));
        QCOMPARE(app.dialogs.texts().value(0), QString("Обновлено банков: 1"));
        // The row is found by its old id, so the bank was changed in place and keeps whatever
        // refers to it.
        QCOMPARE(rows(app.db, "SELECT name, sity, k_account FROM bank WHERE id=?", {old}),
                 (QList<QVariantList>{{"ПАО Сбербанк", "г. Москва", "30101810400000000225"}}));
        QCOMPARE(rows(app.db, "SELECT name FROM bank WHERE id=?", {gone}),
                 (QList<QVariantList>{{"Закрытый банк"}}));
        // The open bank window must show the new name too, without being closed and opened again.
        QVERIFY(control<ListView>(w, "lvTable")->findRow("id" + QString::number(old)) >= 0);
        QCOMPARE(
            control<ListView>(w, "lvTable")
                ->text(control<ListView>(w, "lvTable")->findRow("id" + QString::number(old)), 0),
            QString("ПАО Сбербанк"));
    }
};

// Provides a QApplication, which the widgets in these tests need.
QTEST_MAIN(tst_BicWindows)
#include "tst_bicwindows.moc"
