// The bank statement driven through the main window: "Загрузить выписку из банка..." with its
// messages (a refused file, what was stored, the documents not in the journal offered as
// orders), the journal's state column after it, the receipts window with its interval, totals
// and "Добавить плательщика в контрагенты", and the statements window with a statement's
// documents and what each was matched to.
#include "PaymentFixture.h"
#include "app/DateBox.h"
#include "exchange/ExchangeWriter.h"
#include "exchange/StatementRecords.h"
#include "payments/JournalSource.h"
#include "payments/frmReceipts.h"
#include "payments/frmStatements.h"

#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QMenu>

using namespace pay;

namespace {

// The no-break space expected between the thousands of an amount shown on screen, as in the
// opening balance of 1000.00. An ordinary space in its place would make that comparison fail.
const QString nb = QString(QChar(0x00A0));

// Builds one document section from key and value pairs. QVariantMap iterates in key order, so the
// fields are added sorted by key and not in the order the caller lists them; a test must not rely
// on the listed order.
ExchangeSection document(const QString& kind, const QVariantMap& fields) {
    ExchangeSection s;
    s.kind = kind;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        s.add(it.key(), it.value().toString());
    return s;
}

// A statement of the main account for 2 March 2026: the order No. 7 to Romashka's first
// account, the same number to Sidorov (not in the journal), and a receipt from a payer that
// is not a contractor. `closing` spoils the balance when it is not "880.00".
QString writeStatement(TestApp& app, const QString& name, const QString& closing = "880.00") {
    ExchangeFile file;
    file.addHeader("ВерсияФормата", "1.03");
    file.addHeader("Кодировка", "Windows");
    ExchangeSection account;
    account.add("ДатаНачала", "02.03.2026");
    account.add("ДатаКонца", "02.03.2026");
    account.add("РасчСчет", MainNumber);
    // The figures must agree with each other and with the documents below: 1000.00 + 30.00
    // received - 150.00 written off = 880.00, where 150.00 is orders 7 and 8 (100.00 + 50.00) and
    // 30.00 is the receipt. Changing an amount in a document means changing the totals here too.
    account.add("НачальныйОстаток", "1000.00");
    account.add("ВсегоПоступило", "30.00");
    account.add("ВсегоСписано", "150.00");
    account.add("КонечныйОстаток", closing);
    file.accounts << account;
    file.documents << document("Платежное поручение", {{"Номер", "7"},
                                                       {"Дата", "02.03.2026"},
                                                       {"Сумма", "100.00"},
                                                       {"ПлательщикСчет", MainNumber},
                                                       {"ДатаСписано", "02.03.2026"},
                                                       {"ПолучательСчет", "40702810600000000003"},
                                                       {"Получатель1", "ООО \"Ромашка\""}});
    file.documents << document("Платежное поручение", {{"Номер", "8"},
                                                       {"Дата", "02.03.2026"},
                                                       {"Сумма", "50.00"},
                                                       {"ПлательщикСчет", MainNumber},
                                                       {"ДатаСписано", "02.03.2026"},
                                                       {"ПолучательСчет", "40802810100000000005"},
                                                       {"Получатель1", "ИП Сидоров"}});
    // The receipt is dated 1 March but reached the account on 2 March. The two dates differ on
    // purpose for the receipts window: its interval goes by the document's date, which the checks
    // with dtIn show.
    file.documents << document("Платежное поручение", {{"Номер", "31"},
                                                       {"Дата", "01.03.2026"},
                                                       {"Сумма", "30.00"},
                                                       {"ПлательщикСчет", "40702810500000000077"},
                                                       {"ПлательщикИНН", "5001012345"},
                                                       {"Плательщик1", "ООО \"Альфа\""},
                                                       {"ПлательщикБИК", "044525001"},
                                                       {"ПолучательСчет", MainNumber},
                                                       {"ДатаПоступило", "02.03.2026"},
                                                       {"НазначениеПлатежа", "Оплата счета 4"}});
    const QString path = app.dir.filePath(name);
    // The file lives in the test's own directory, and a second call with the same name overwrites
    // it. QFile closes and flushes when it goes out of scope, so the content is complete before
    // the import opens the path.
    QFile f(path);
    // The comparison with 0 catches both a write error (-1) and empty output. qFatal ends the
    // whole run, because QVERIFY cannot be used in a function that returns a value.
    if (!f.open(QIODevice::WriteOnly) || f.write(ExchangeWriter::write(file)) <= 0)
        qFatal("cannot write the statement");
    return path;
}

// Collects the texts of one column from top to bottom. Comparing the whole list checks the number
// of rows and their order along with the texts; a list without rows gives an empty result.
QStringList column(ListView* list, int c) {
    QStringList texts;
    for (int r = 0; r < list->rowCount(); ++r)
        texts << list->text(r, c);
    return texts;
}

} // namespace

// Qt Test runs each private slot as a separate test. Both build their own TestApp, so neither sees
// what the other stored. Within a slot the steps depend on each other: a failed QVERIFY or
// QCOMPARE leaves the function at once.
class tst_statementwindows : public QObject {
    Q_OBJECT

private slots:
    void importsFromTheMenu() {
        TestApp app;
        fill(app);
        // The number, date and amount repeat those of order 7 in the statement, so the import can
        // find it in the journal. The id is kept to read the stored state back later.
        const qint64 seven = addPayment(app, 7, QDate(2026, 3, 2), 100);
        start(app);

        // A file whose balances do not add up: refused, nothing stored.
        app.dialogs.files = {writeStatement(app, "bad.txt", "880.01")};
        app.menu("mnuDocumentImportStatement");
        QCOMPARE(app.dialogs.asked.size(), 1);
        QCOMPARE(app.dialogs.asked[0].icon, Dialogs::Icon::Critical);
        QVERIFY2(app.dialogs.asked[0].text.contains("не загружена:\nСтрока 4: остатки счета"),
                 qPrintable(app.dialogs.asked[0].text));
        QCOMPARE(app.db.scalar("SELECT count(*) FROM statement_doc").value().toInt(), 0);

        // The sound one: what it stored, then the order not in the journal, offered and
        // saved (its payee is a contractor with that account).
        app.dialogs.asked.clear();
        app.dialogs.files = {writeStatement(app, "good.txt")};
        // The journal is opened before the import, so the state column is checked in a window that
        // was already showing.
        frmPayment* j = journal(app);
        QVERIFY(j);
        app.menu("mnuDocumentImportStatement");
        // Three messages under one title: the summary, the offer to save the missing order, and
        // the confirmation. No answers are queued here, and the offer is still accepted, as the
        // third message shows.
        QCOMPARE(app.dialogs.titles(),
                 (QStringList{"Выписка из банка", "Выписка из банка", "Выписка из банка"}));
        QCOMPARE(app.dialogs.asked[0].text,
                 QString("Загружено документов: 3 (поступлений: 1), исполнено платежных "
                         "поручений: 1. Не найдено в журнале: 1."));
        QVERIFY2(app.dialogs.asked[1].text.contains("Платежное поручение № 8 от 02.03.2026 на "
                                                    "сумму 50,00 руб., получатель ИП Сидоров "
                                                    "(счет 40802810100000000005): не найдено в "
                                                    "журнале") &&
                     app.dialogs.asked[1].text.contains("Сохранить"),
                 qPrintable(app.dialogs.asked[1].text));
        QCOMPARE(app.dialogs.asked[2].text, QString("Сохранено платежных поручений: 1."));

        auto* list = control<ListView>(j, "lvTable");
        QApplication::processEvents();
        // Order 7 was in the journal and is marked by the import; order 8 was created from the
        // statement and arrives already executed, with the date it was written off.
        QCOMPARE(column(list, JournalSource::StateColumn),
                 (QStringList{"Исполнено 02.03.2026", "Исполнено 02.03.2026"}));
        QCOMPARE(column(list, 0), (QStringList{"7", "8"}));
        QCOMPARE(payment(app, seven).value("bank_state").toInt(), int(BankState::Executed));

        // The same file again: nothing added, and it says so.
        app.dialogs.asked.clear();
        app.dialogs.files = {app.dir.filePath("good.txt")};
        app.menu("mnuDocumentImportStatement");
        // A single message also proves that order 8 is not offered again, since the first import
        // saved it to the journal.
        QCOMPARE(app.dialogs.asked.size(), 1);
        QCOMPARE(app.dialogs.asked[0].text,
                 QString("Загружено документов: 0 (поступлений: 0), исполнено платежных "
                         "поручений: 0. Уже были загружены раньше: 3."));
    }

    void receiptsAndStatements() {
        TestApp app;
        fill(app);
        addPayment(app, 7, QDate(2026, 3, 2), 100);
        start(app);
        app.dialogs.files = {writeStatement(app, "good.txt")};
        // The answers are taken in the order of the messages: Ok closes the summary, No declines
        // to save order 8. It therefore stays out of the journal, which the last checks of this
        // test rely on.
        app.dialogs.answers = {Dialogs::Answer::Ok, Dialogs::Answer::No};
        app.menu("mnuDocumentImportStatement");

        app.menu("mnuMagazineReceipts");
        auto* receipts = app.windows.find<frmReceipts>("frmReceipts");
        QVERIFY(receipts);
        QCOMPARE(receipts->dtIn->date(), QDate(2026, 1, 1));
        auto* list = control<ListView>(receipts, "lvTable");
        QCOMPARE(list->rowCount(), 1);
        QCOMPARE(list->text(0, frmReceipts::PayerColumn), QString("ООО \"Альфа\""));
        QCOMPARE(list->text(0, frmReceipts::ContractorColumn), QString());
        QCOMPARE(receipts->lblTotal->text(), QString("Поступлений: 1, на сумму 30,00 руб."));
        // Moving the start of the interval past 1 March drops the receipt, although the money came
        // on 2 March. The next step sets exactly 1 March and gets it back, so the boundary day is
        // included.
        receipts->dtIn->setDate(QDate(2026, 3, 2));
        QCOMPARE(list->rowCount(), 0);
        QCOMPARE(receipts->lblTotal->text(), QString("Поступлений: 0, на сумму 0,00 руб."));
        receipts->dtIn->setDate(QDate(2026, 3, 1));
        QCOMPARE(list->rowCount(), 1);

        // The payer joins the contractors, in the bank of the book with its BIK.
        app.dialogs.asked.clear();
        app.dialogs.answers.clear();
        // The row must be selected before the menu is opened, as the entry works on the payer of a
        // receipt in the list.
        list->selectRow(0);
        QMenu* context = openListMenu(list);
        QVERIFY(context);
        QAction* addPayer = menuEntry(context, "Добавить плательщика в контрагенты");
        QVERIFY(addPayer);
        addPayer->trigger();
        context->close();
        QApplication::processEvents();
        QCOMPARE(app.dialogs.asked.size(), 2);
        QVERIFY(app.dialogs.asked[0].text.contains("Добавить плательщика «ООО \"Альфа\"»"));
        QCOMPARE(app.dialogs.asked[1].text,
                 QString("Плательщик «ООО \"Альфа\"» добавлен в контрагенты."));
        QCOMPARE(list->text(0, frmReceipts::ContractorColumn), QString("ООО \"Альфа\""));
        // Exactly one account is expected, so both a missing account and one added twice would
        // fail.
        QCOMPARE(app.db
                     .scalar("SELECT count(*) FROM account WHERE r_account = "
                             "'40702810500000000077' AND id_bank = 1")
                     .value()
                     .toInt(),
                 1);

        // The statement, and what its documents were matched to.
        app.menu("mnuMagazineStatements");
        auto* statements = app.windows.find<frmStatements>("frmStatements");
        QVERIFY(statements);
        auto* rows = control<ListView>(statements, "lvTable");
        QCOMPARE(rows->rowCount(), 1);
        QCOMPARE(column(rows, frmStatements::OpeningColumn), QStringList{"1" + nb + "000,00"});
        QCOMPARE(column(rows, frmStatements::ClosingColumn), QStringList{"880,00"});
        QCOMPARE(column(rows, frmStatements::DocumentsColumn), QStringList{"3"});
        // The dialog is returned to the caller, and the unique_ptr deletes it at the end of the
        // test. Index 0 is the only statement, as the row count above has shown.
        std::unique_ptr<QDialog> docs(
            statements->documentsDialog(StatementRecords::statements(app.db).value()[0].id));
        QVERIFY(docs);
        auto* docList = docs->findChild<ListView*>("lvTable");
        // The receipt comes first here although it was written to the file last. It shows a
        // contractor only because the payer was added earlier in this test, and order 8 is
        // unmatched because saving it was declined.
        QCOMPARE(column(docList, frmStatements::DocMatch),
                 (QStringList{"Контрагент: ООО \"Альфа\"", "Платежное поручение № 7",
                              "не найдено в журнале"}));
        QCOMPARE(column(docList, frmStatements::DocIn), (QStringList{"30,00", "", ""}));
    }
};

// Supplies main() with a QApplication, which the windows need. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_statementwindows)
#include "tst_statementwindows.moc"
