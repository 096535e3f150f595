// "Выгрузить в банк..." from the journal: how the command is reached, what the dialog proposes,
// the orders that go into the file (period, account, selected rows), the problem list and its
// question, the question before a file is replaced, a folder that cannot take the file and the
// files it must not replace.
#include "PaymentFixture.h"
#include "ScriptedFileChooser.h"
#include "exchange/ExchangeReader.h"
#include "payments/frmBankExport.h"
#include "settings/SettingsStore.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace pay;

namespace {

const QString nb = QString(QChar(0x00A0));

// Runs `action` on the export dialog when it opens; the action must close it.
void onExportDialog(std::function<void(frmBankExport*)> action) {
    answerNextModal([action](QWidget* modal) {
        auto* dialog = qobject_cast<frmBankExport*>(modal);
        if (!dialog) {
            modal->close();
            return;
        }
        action(dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
}

QStringList numbersIn(const QString& path) {
    const ExchangeReader::Result read = ExchangeReader::readFile(path);
    QStringList numbers;
    for (const ExchangeSection& s : read.file.documents)
        numbers << s.value("Номер");
    return read.ok() ? numbers : QStringList{"unreadable"};
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void select(ListView* list, const QList<int>& rows) {
    list->selectionModel()->clearSelection();
    for (int row : rows)
        list->selectionModel()->select(list->listModel()->index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    list->selectionModel()->setCurrentIndex(list->listModel()->index(rows.first(), 0),
                                            QItemSelectionModel::NoUpdate);
}

} // namespace

class tst_bankexport : public QObject {
    Q_OBJECT
private slots:
    void init() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }

    // Ctrl+E in the journal, its context menu and the main menu open the dialog with the
    // journal's interval, the main account and a dated file name; the file is chosen through
    // the save dialog without its own question.
    void reachingTheDialog() {
        TestApp app;
        fill(app);
        addPayment(app, 1, QDate(2026, 5, 4));
        ScriptedFileChooser chooser({}, true);
        app.ctx.files = &chooser;
        start(app);
        frmPayment* j = journal(app);
        QVERIFY(j);

        // The list's menu ends with the journal's own commands, the export with its key.
        QMenu* context = openListMenu(control<ListView>(j, "lvTable"));
        QVERIFY(context);
        QCOMPARE(menuEntries(context).mid(menuEntries(context).size() - 2),
                 (QStringList{"Выгрузить в банк... (Ctrl+E)", "Снять отметку"}));
        QVERIFY(menuEntry(context, "Выгрузить в банк..."));
        context->close();

        QString seen;
        onExportDialog([&](frmBankExport* d) {
            seen = d->windowTitle() + "|" + d->dtIn->date().toString("dd.MM.yyyy") + "|" +
                   d->dtOut->date().toString("dd.MM.yyyy") + "|" +
                   control<QComboBox>(d, "cbAccount")->currentText() + "|" +
                   QFileInfo(d->txtFile->text()).fileName() + "|" +
                   (d->chkSelected->isVisible() ? "selected" : "all");
            chooser.answer = app.folder() + "/chosen.txt";
            QVERIFY(pressButton(d, "cmbFile"));
            seen += "|" + QFileInfo(d->txtFile->text()).fileName();
            QVERIFY(pressButton(d, "cmbCancel"));
        });
        control<ListView>(j, "lvTable")->setFocus();
        QTest::keyClick(control<ListView>(j, "lvTable"), Qt::Key_E, Qt::ControlModifier);
        QCOMPARE(seen, "Выгрузка платежных поручений в банк|01.01.2026|31.12.2026|Основной счет "
                       "№ " +
                           MainNumber + " в " + BankName + "|to_bank_15052026.txt|all|chosen.txt");
        QCOMPARE(chooser.proposed.size(), 1);

        seen.clear();
        onExportDialog([&](frmBankExport* d) { seen = d->objectName(); });
        context = openListMenu(control<ListView>(j, "lvTable"));
        QVERIFY(context);
        menuEntry(context, "Выгрузить в банк...")->trigger();
        QCOMPARE(seen, QString("frmBankExport"));

        // The main menu's entry opens the journal first when it is closed.
        QVERIFY(j->unload());
        QApplication::processEvents();
        seen.clear();
        onExportDialog([&](frmBankExport* d) { seen = d->dtIn->date().toString("dd.MM.yyyy"); });
        app.menu("mnuDocumentExportBank");
        QCOMPARE(seen, QString("01.01.2026"));
        QVERIFY(shown(app.windows.find("frmPayment")));
        QVERIFY(app.dialogs.asked.isEmpty());
    }

    // The orders of the period and the chosen account go out, or only the selected rows; the
    // status line tells how many and for how much; the folder is kept for the next time.
    void exportsPeriodAccountAndSelection() {
        TestApp app;
        fill(app);
        const qint64 a = addPayment(app, 1, QDate(2026, 5, 4), 100.0);
        addPayment(app, 2, QDate(2026, 5, 5), 200.5);
        const qint64 c = addPayment(app, 3, QDate(2026, 5, 6), 300.0);
        const qint64 spare = addPayment(app, 4, QDate(2026, 5, 6), 50.0);
        QVERIFY(app.db.update("payment", spare, {{"my_account", SpareAccount}}));
        addPayment(app, 5, QDate(2026, 6, 1), 1.0);
        start(app);
        frmPayment* j = journal(app);
        QVERIFY(j);
        const QString file = app.folder() + "/out/to_bank.txt";
        QVERIFY(QDir(app.folder()).mkdir("out"));

        // The period of May, the main account.
        onExportDialog([&](frmBankExport* d) {
            d->dtIn->setDate(QDate(2026, 5, 1));
            d->dtOut->setDate(QDate(2026, 5, 31));
            d->txtFile->setText(file);
            QVERIFY(pressButton(d, "cmbOk"));
        });
        j->ExportToBank();
        QCOMPARE(numbersIn(file), QStringList({"1", "2", "3"}));
        QCOMPARE(app.main->statusText(), "Выгружено платежных поручений: 3, на сумму 600,50 руб.");
        QCOMPARE(app.settings->value(SettingsPaths::Window, "frmBankExport", "Folder"),
                 app.folder() + "/out");
        QVERIFY(app.dialogs.asked.isEmpty());

        // Two rows selected: only they go, into a new file in the folder kept.
        select(control<ListView>(j, "lvTable"),
               {control<ListView>(j, "lvTable")->findRow("id" + QString::number(c)),
                control<ListView>(j, "lvTable")->findRow("id" + QString::number(a))});
        QCOMPARE(control<ListView>(j, "lvTable")->selectedKeys().size(), 2);
        QString shown;
        onExportDialog([&](frmBankExport* d) {
            shown = d->chkSelected->text() + (d->chkSelected->isChecked() ? " ticked" : "") + "|" +
                    QFileInfo(d->txtFile->text()).absolutePath();
            d->txtFile->setText(app.folder() + "/out/selected.txt");
            QVERIFY(pressButton(d, "cmbOk"));
        });
        j->ExportToBank();
        QCOMPARE(shown, "только выделенные (2) ticked|" + app.folder() + "/out");
        QCOMPARE(numbersIn(app.folder() + "/out/selected.txt"), QStringList({"1", "3"}));

        // The spare account, which the order under the cursor is paid from, is proposed.
        select(control<ListView>(j, "lvTable"),
               {control<ListView>(j, "lvTable")->findRow("id" + QString::number(spare))});
        onExportDialog([&](frmBankExport* d) {
            shown = control<QComboBox>(d, "cbAccount")->currentData().toString();
            d->txtFile->setText(app.folder() + "/out/spare.txt");
            QVERIFY(pressButton(d, "cmbOk"));
        });
        j->ExportToBank();
        QCOMPARE(shown, SpareNumber);
        QCOMPARE(numbersIn(app.folder() + "/out/spare.txt"), QStringList({"4"}));

        // A bare file name goes into the folder kept, not where the program was started.
        onExportDialog([&](frmBankExport* d) {
            d->txtFile->setText("bare.txt");
            QVERIFY(pressButton(d, "cmbOk"));
        });
        j->ExportToBank();
        QCOMPARE(numbersIn(app.folder() + "/out/bare.txt"), QStringList({"4"}));
    }

    // Every problem is listed at once; the user may cancel (nothing is written) or write the
    // orders that passed. When none passed there is nothing to write.
    void problemsAreListed() {
        TestApp app;
        fill(app);
        addPayment(app, 1, QDate(2026, 5, 4));
        const qint64 bad = addPayment(app, 2, QDate(2026, 5, 5));
        QVERIFY(app.db.update("payment", bad, {{"queue", 6}, {"commenting", ""}}));
        start(app);
        frmPayment* j = journal(app);
        const QString file = app.folder() + "/to_bank.txt";

        QString list;
        app.dialogs.answers = {Dialogs::Answer::Cancel};
        onExportDialog([&](frmBankExport* d) {
            d->txtFile->setText(file);
            QVERIFY(pressButton(d, "cmbOk"));
            list = d->txtProblems->isVisible() ? d->txtProblems->toPlainText() : QString();
            QVERIFY(d->isVisible());
        });
        j->ExportToBank();
        const QString expected =
            "Платежное поручение N 2 от 05.05.2026: Очередность 6 не принимается банком, "
            "укажите 5\n"
            "Платежное поручение N 2 от 05.05.2026: не указано назначение платежа";
        QCOMPARE(list, expected);
        QCOMPARE(app.dialogs.asked.size(), 1);
        QCOMPARE(app.dialogs.asked[0].buttons, Dialogs::Buttons::OkCancel);
        QCOMPARE(app.dialogs.asked[0].text, "Не прошли проверку платежные поручения: 1 из 2.\n" +
                                                expected + "\n\nВыгрузить прошедшие проверку (1)?");
        QVERIFY(!QFile::exists(file));

        app.dialogs.answers = {Dialogs::Answer::Ok};
        onExportDialog([&](frmBankExport* d) {
            d->txtFile->setText(file);
            QVERIFY(pressButton(d, "cmbOk"));
        });
        j->ExportToBank();
        QCOMPARE(numbersIn(file), QStringList{"1"});

        // Only the bad order selected: nothing passes, nothing is written.
        QFile::remove(file);
        app.dialogs.asked.clear();
        select(control<ListView>(j, "lvTable"), {0, 1});
        QVERIFY(app.db.update("payment", 1, {{"number", 0}}));
        onExportDialog([&](frmBankExport* d) {
            d->txtFile->setText(file);
            QVERIFY(pressButton(d, "cmbOk"));
        });
        j->ExportToBank();
        QCOMPARE(app.dialogs.asked.size(), 1);
        QCOMPARE(app.dialogs.asked[0].icon, Dialogs::Icon::Critical);
        QVERIFY(app.dialogs.asked[0].text.startsWith(
            "Ни одно платежное поручение не прошло проверку:\nПлатежное поручение N 0"));
        QVERIFY(!QFile::exists(file));
    }

    // An existing file is replaced only after "Да"; a folder that cannot take the file is
    // reported and leaves nothing behind; the dialog stays open for another try.
    void replacingAndFailing() {
        TestApp app;
        fill(app);
        addPayment(app, 1, QDate(2026, 5, 4));
        start(app);
        frmPayment* j = journal(app);
        const QString file = app.folder() + "/to_bank.txt";
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
        old.close();

        // The file in place is asked about as every saved file is (the file chooser's one
        // question), and kept when the answer is no.
        ScriptedFileChooser chooser({}, false);
        app.ctx.files = &chooser;
        bool stayed = false;
        onExportDialog([&](frmBankExport* d) {
            d->txtFile->setText(file);
            QVERIFY(pressButton(d, "cmbOk"));
            stayed = d->isVisible();
        });
        j->ExportToBank();
        QVERIFY(stayed);
        QCOMPARE(chooser.replaceAsked, QStringList{file});
        QVERIFY(app.dialogs.asked.isEmpty());
        QCOMPARE(readAll(file), QByteArray("old"));
        // No export is reported: the line keeps the journal's count.
        QVERIFY2(!app.main->statusText().contains("Выгружено"), qPrintable(app.main->statusText()));

        chooser.replace = true;
        onExportDialog([&](frmBankExport* d) {
            d->txtFile->setText(file);
            QVERIFY(pressButton(d, "cmbOk"));
        });
        j->ExportToBank();
        QCOMPARE(numbersIn(file), QStringList{"1"});

        // A "folder" that is a file cannot be written into.
        app.dialogs.asked.clear();
        onExportDialog([&](frmBankExport* d) {
            d->txtFile->setText(file + "/inside.txt");
            QVERIFY(pressButton(d, "cmbOk"));
            stayed = d->isVisible();
        });
        j->ExportToBank();
        QVERIFY(stayed);
        QCOMPARE(app.dialogs.asked.size(), 1);
        QCOMPARE(app.dialogs.asked[0].icon, Dialogs::Icon::Critical);
        QVERIFY(app.dialogs.asked[0].text.startsWith("Не удалось записать файл "));
        QCOMPARE(numbersIn(file), QStringList{"1"});
        QStringList left =
            QDir(app.folder()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        left.removeAll("my_database.mdb");
        left.removeAll("my_database.mdb.lock");
        left.removeAll("settings.ini");
        QCOMPARE(left, QStringList{"to_bank.txt"});
    }

    // The database, a file of the backup folder or a link is refused before the replace
    // question, with its reason; nothing is written and the dialog stays open.
    void refusedTargets() {
        TestApp app;
        fill(app);
        addPayment(app, 1, QDate(2026, 5, 4));
        start(app);
        frmPayment* j = journal(app);
        ScriptedFileChooser chooser({}, true);
        app.ctx.files = &chooser;
        QVERIFY(QDir(app.folder()).mkdir("backup"));
        const QString backup = app.folder() + "/backup/4_5_2026.backup";
        QFile old(backup);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
        old.close();
        const QString link = app.folder() + "/link.txt";
        QVERIFY(QFile::link(backup, link));

        struct Case {
            QString path;
            QString why;
        };
        QList<Case> cases = {
            {backup, "он находится в папке резервных копий базы данных"},
            {link, "это символическая ссылка"},
        };
        if (!app.onServer())
            cases.prepend({app.databasePath(), "это база данных программы"});
        for (const Case& c : cases) {
            const QByteArray before = readAll(c.path);
            app.dialogs.asked.clear();
            bool stayed = false;
            onExportDialog([&](frmBankExport* d) {
                d->txtFile->setText(c.path);
                QVERIFY(pressButton(d, "cmbOk"));
                stayed = d->isVisible();
            });
            j->ExportToBank();
            QVERIFY(stayed);
            QCOMPARE(app.dialogs.texts(), QStringList{"Нельзя выгрузить в файл " + c.path + ": " +
                                                      c.why + ". Укажите другой файл."});
            QCOMPARE(app.dialogs.asked[0].icon, Dialogs::Icon::Critical);
            QCOMPARE(readAll(c.path), before);
        }
        QVERIFY(chooser.replaceAsked.isEmpty());
        QVERIFY(QFileInfo(link).isSymLink());
        // No export is reported: the line keeps the journal's count.
        QVERIFY2(!app.main->statusText().contains("Выгружено"), qPrintable(app.main->statusText()));
        QCOMPARE(app.db.scalar("SELECT COUNT(*) FROM payment").value().toInt(), 1);
    }
};

QTEST_MAIN(tst_bankexport)
#include "tst_bankexport.moc"
