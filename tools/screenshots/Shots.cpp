/*
 * Walks the running program through its windows and writes pictures of them as PNG files into one
 * folder. A step opens a window by menu action, registry or form name, looks it up again by that
 * name, brings it into the wanted state and passes it to save(); plain dialogs are built on the
 * spot and shown without blocking. A window that cannot be found is skipped, so its pictures are
 * absent and the walk goes on. The steps share the database, settings, main window and PDF
 * chooser, so what one of them stores there is seen by the next.
 */
#include "Shots.h"

#include "admin/frmCreateBackup.h"
#include "admin/frmRestoreBackup.h"
#include "admin/mDataBaseAdmin.h"
#include "app/AppContext.h"
#include "app/ChildWindow.h"
#include "app/Clock.h"
#include "app/DateBox.h"
#include "app/ListView.h"
#include "app/ListWindow.h"
#include "app/MainWindow.h"
#include "app/Toolbar.h"
#include "app/WindowRegistry.h"
#include "app/frmConnection.h"
#include "app/frmHelp.h"
#include "data/RowKey.h"
#include "exchange/BankExportRecords.h"
#include "exchange/StatementImport.h"
#include "payments/JournalFilterBar.h"
#include "payments/frmBankExport.h"
#include "payments/frmPayment.h"
#include "payments/frmRage.h"
#include "payments/frmReceipts.h"
#include "payments/frmStatements.h"
#include "printing/PreviewSheet.h"
#include "printing/frmPreview.h"
#include "printing/frmSetup.h"
#include "reference/ContractorEditor.h"
#include "reference/GroupedReferenceWindow.h"
#include "reference/NomenclatureEditor.h"
#include "reference/frmContractor.h"
#include "reference/frmMeInfo.h"
#include "reference/frmNomenclature.h"
#include "reference/frmUnits.h"
#include "registry/frmRegistry.h"
#include "registry/frmRegistrySet.h"
#include "settings/DatabaseSettings.h"
#include "settings/SettingsStore.h"
#include "tools/frmAbout.h"
#include "tools/frmSplash.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

// The order matters. The bare main window comes first, before any step has opened something in it.
// printing() must precede registry(), because registry() changes the PDF chooser's answer from
// order.pdf to registry.pdf. statements() adds an imported statement to the database, after the
// journal and registry have been pictured.
void Shots::takeAll() {
    saveMain("main");
    menuOpen();
    calendar();
    banks();
    accounts();
    about();
    backup();
    splash();
    contractors();
    units();
    nomenclature();
    meInfo();
    payments();
    printing();
    registry();
    statements();
    connection();
    settings();
    help();
}

// The name comes without its extension. Pending events run first so that layout and painting
// queued by a show, resize or click are done before the grab. grab() draws the widget with its
// children only, so an MDI frame appears only when the sub-window itself is passed.
void Shots::save(QWidget* widget, const QString& name) {
    QApplication::processEvents();
    widget->grab().save(QDir(m_folder).filePath(name + ".png"));
}

void Shots::saveMain(const QString& name) {
    save(m_ctx.mainWindow, name);
}

// Call it straight after opening, before any resize or expanding, or the picture no longer shows
// the state the window opened in. The name "units-first" gives units-first.png and
// units-first-main.png.
void Shots::saveFirstStart(ChildWindow* window, const QString& name) {
    // As a first start opens it: nothing of the window is stored yet. Its sub-window with its
    // frame and title, and the main window around it.
    QApplication::processEvents();
    // The cast gives both branches one pointer type. A window without a sub-window is grabbed by
    // itself.
    save(window->subWindow() ? static_cast<QWidget*>(window->subWindow()) : window, name);
    saveMain(name + "-main");
}

// Uses popup(), which returns at once; exec() would block here until the menu closed. The menu
// must stay open until both pictures are put together, since its position and its own grab are
// needed.
void Shots::menuOpen() {
    MainWindow* main = m_ctx.mainWindow;
    auto* menu = main->findChild<QMenu*>("mnuDirectory");
    // actionGeometry() is in menu bar coordinates, while popup() wants screen coordinates, hence
    // the mapping on the next line. The bottom left corner makes the menu drop below its title.
    const QPoint at = main->menuBar()->actionGeometry(menu->menuAction()).bottomLeft();
    menu->popup(main->menuBar()->mapToGlobal(at));
    QApplication::processEvents();
    // The menu is a window of its own: paint it over the main window's picture.
    QPixmap picture = main->grab();
    QPainter p(&picture);
    // The menu's corner goes from its own coordinates to the screen and from there into the main
    // window, which is the pixmap's coordinate system.
    p.drawPixmap(main->mapFromGlobal(menu->mapToGlobal(QPoint(0, 0))), menu->grab());
    // The painter has to let go of the pixmap before it is saved and copied.
    p.end();
    picture.save(QDir(m_folder).filePath("main-menu.png"));
    // The menu bar and the open menu alone, for the user guide.
    const QRect shown = menu->geometry().translated(main->mapFromGlobal(QPoint(0, 0)));
    // The cut is at least 600 wide and otherwise leaves 40 to the right of the menu: a right edge
    // at 300 gives 600, one at 700 gives 740. Below the menu 20 are left.
    picture.copy(QRect(0, 0, qMax(600, shown.right() + 40), shown.bottom() + 20))
        .save(QDir(m_folder).filePath("main-menu-top.png"));
    menu->hide();
}

// Goes to the registry directly instead of through open(). The main window is saved before the
// lookup, so calendar.png is written even if the form is not found.
void Shots::calendar() {
    m_ctx.windows->show("frmCalendar");
    saveMain("calendar");
    if (ChildWindow* w = m_ctx.windows->find("frmCalendar")) {
        save(w, "calendar-window");
        w->unload();
    }
}

// Opens a form by name and returns the registered window, or null if there is none under that
// name. Callers may cast the result unchecked, as qobject_cast turns null, or a window of another
// class, into null.
ChildWindow* Shots::open(const QString& formName) {
    m_ctx.mainWindow->showChildWindow(formName);
    QApplication::processEvents();
    return m_ctx.windows->find(formName);
}

// Unloads those of the listed windows that are open and skips the rest, so it can be called
// whichever of them a step has opened. The events run afterwards let the main window settle before
// the next picture.
void Shots::closeAll() {
    for (const char* name :
         {"frmBank", "frmAccount", "frmContractor", "frmPayment", "frmMeInfo", "frmPreview"})
        if (ChildWindow* w = m_ctx.windows->find(name))
            w->unload();
    QApplication::processEvents();
}

// Saves the editor a toolbar button of a list window opens, then closes it.
void Shots::editorOf(ListWindow* list, int button, const QString& editorForm, const QString& name) {
    // Clicking the real button runs the same handler as a user's click. The number is the
    // toolbar's own and has to match editorForm: if another form opens, the lookup finds nothing,
    // no picture is written and that form stays open.
    list->tb->toolButton(button)->click();
    QApplication::processEvents();
    if (ChildWindow* editor = m_ctx.windows->find(editorForm)) {
        save(editor, name);
        saveMain(name + "-main");
        editor->unload();
        QApplication::processEvents();
    }
}

// The first-start picture comes before the resize and the expanding, which would spoil it.
void Shots::banks() {
    auto* banks = qobject_cast<GroupedReferenceWindow*>(open("frmBank"));
    if (!banks)
        return;
    saveFirstStart(banks, "banks-first");
    banks->subWindow()->resize(760, 420);
    banks->rootNode()->setExpanded(true);
    // Moves to the first group under the root; with no groups the current item is left alone.
    // Events then run so that the list can follow the tree before it is saved.
    if (banks->rootNode()->childCount() > 0)
        banks->tvTree->setCurrentItem(banks->rootNode()->child(0));
    QApplication::processEvents();
    save(banks, "banks");
    saveMain("banks-main");
    // In the list windows here button 7 opens the frmEdit form, button 1 the frmAdd form for a new
    // entry.
    editorOf(banks, 7, "frmEditBank", "bank-editor");
    closeAll();
}

void Shots::accounts() {
    auto* accounts = qobject_cast<ListWindow*>(open("frmAccount"));
    if (!accounts)
        return;
    saveFirstStart(accounts, "accounts-first");
    accounts->subWindow()->resize(700, 300);
    save(accounts, "accounts");
    editorOf(accounts, 7, "frmEditAccount", "account-editor");
    closeAll();
}

void Shots::about() {
    // Shown modeless so that control returns and the dialog can be grabbed; it goes away with the
    // method's scope.
    frmAbout about(m_ctx.mainWindow);
    about.show();
    save(&about, "about");
}

void Shots::backup() {
    {
        // The block destroys this wizard before the restore wizard is built, so the two are not on
        // screen together. The same wizard is passed to CreateBackup and grabbed again, which is
        // why the second picture shows it after the backup.
        frmCreateBackup wizard(m_ctx, m_ctx.mainWindow);
        wizard.show();
        save(&wizard, "backup");
        mDataBaseAdmin::CreateBackup(m_ctx, wizard);
        save(&wizard, "backup-done");
    }
    frmRestoreBackup wizard(m_ctx, m_ctx.mainWindow);
    wizard.load();
    wizard.show();
    save(&wizard, "restore");
}

void Shots::splash() {
    auto* splash = new frmSplash;
    splash->show();
    save(splash, "splash");
    splash->close();
}

// Opened through its menu action, then looked up by form name with its own type, because the
// editor call and the tree are needed below.
void Shots::contractors() {
    m_ctx.mainWindow->menuAction("mnuDirectoryContractor")->trigger();
    QApplication::processEvents();
    auto* book = m_ctx.windows->find<frmContractor>("frmContractor");
    if (!book)
        return;
    saveFirstStart(book, "contractors-first");
    book->rootNode()->setExpanded(true);
    save(book, "contractors");
    // The first contractor of the root in its editor, on the general and the accounts page.
    book->EditItem();
    if (auto* editor = m_ctx.windows->find<ContractorEditor>("frmEditContractor")) {
        save(editor, "contractor-editor");
        editor->tab->setCurrentIndex(1);
        save(editor, "contractor-editor-accounts");
        // The same window for an entrepreneur, with the passport page (not saved).
        editor->cbType->setCurrentIndex(1);
        editor->tab->setCurrentIndex(2);
        save(editor, "contractor-editor-passport");
        // The editor goes first, before the book it was opened from, and the changed type is
        // dropped with it.
        editor->unload();
    }
    book->unload();
}

void Shots::units() {
    auto* units = qobject_cast<ListWindow*>(open("frmUnits"));
    if (!units)
        return;
    saveFirstStart(units, "units-first");
    units->subWindow()->resize(620, 300);
    save(units, "units");
    editorOf(units, 7, "frmEditUnits", "unit-editor");
    units->unload();
    QApplication::processEvents();
}

void Shots::nomenclature() {
    m_ctx.mainWindow->menuAction("mnuDirectoryNomenclature")->trigger();
    QApplication::processEvents();
    auto* book = m_ctx.windows->find<frmNomenclature>("frmNomenclature");
    if (!book)
        return;
    saveFirstStart(book, "nomenclature-first");
    book->subWindow()->resize(760, 440);
    book->rootNode()->setExpanded(true);
    QApplication::processEvents();
    save(book, "nomenclature");
    saveMain("nomenclature-main");
    editorOf(book, 7, "frmEditNomenclature", "nomenclature-editor");
    // A new item this time, so the form has another name than the one editorOf() just closed.
    book->tb->toolButton(1)->click();
    QApplication::processEvents();
    if (auto* editor = m_ctx.windows->find<NomenclatureEditor>("frmAddNomenclature")) {
        save(editor, "nomenclature-new");
        // The units book choosing the new item's unit, the editor waiting hidden.
        editor->cmbUnit->click();
        QApplication::processEvents();
        saveMain("nomenclature-unit-choice");
        // The unit choice is ended through the units window's own toolbar, and events run, before
        // the waiting editor is unloaded.
        if (auto* units = m_ctx.windows->find<ListWindow>("frmUnits"))
            units->tb->toolButton(14)->click();
        QApplication::processEvents();
        editor->unload();
    }
    book->unload();
    QApplication::processEvents();
}

void Shots::meInfo() {
    m_ctx.mainWindow->menuAction("mnuToolsInfo")->trigger();
    QApplication::processEvents();
    auto* info = m_ctx.windows->find<frmMeInfo>("frmMeInfo");
    if (!info)
        return;
    // The names follow the tab order: page 0 is saved as meinfo, page 1 as meinfo-codes, page 2 as
    // meinfo-bank. A page moved in the window needs the same move here.
    const char* const pages[3] = {"meinfo", "meinfo-codes", "meinfo-bank"};
    for (int page = 0; page < 3; ++page) {
        info->tab->setCurrentIndex(page);
        save(info, pages[page]);
    }
    info->unload();
}

// The journal is held as a ListWindow for the shared toolbar and table, and cast to frmPayment
// where its filter, totals or period are needed. If the cast fails, only those pictures are left
// out.
void Shots::payments() {
    auto* journal = qobject_cast<ListWindow*>(open("frmPayment"));
    if (!journal)
        return;
    saveFirstStart(journal, "journal-first");
    journal->subWindow()->resize(900, 420);
    // Widths a user would drag the columns to, the purpose wider than at first start.
    const int widths[6] = {700, 1500, 1700, 3200, 6000, 2200};
    for (int c = 0; c < 6; ++c)
        journal->lvTable->setColumnWidthTwips(c, widths[c]);
    save(journal, "journal");
    if (auto* payments = qobject_cast<frmPayment*>(journal)) {
        // The filter bar with a search typed, its count in.
        auto* bar = payments->findChild<JournalFilterBar*>(QStringLiteral("fraFilter"));
        if (bar) {
            bar->open();
            bar->txtSearch->setText(QStringLiteral("услуги"));
            // Emitted after the text is set, so that whoever listens reads the new search.
            emit bar->changed();
            QElapsedTimer waited;
            waited.start();
            // The totals arrive while events are handled, so the loop keeps pumping them in slices
            // of up to 50 ms instead of sleeping. After 5 seconds it gives up and the picture is
            // taken without them.
            while (!payments->totals() && waited.elapsed() < 5000)
                QApplication::processEvents(QEventLoop::AllEvents, 50);
            saveMain("journal-search");
            // Clears the search before hiding the bar; otherwise the later pictures and the rows
            // taken for the bank export would come from the filtered journal.
            bar->clearAll();
            bar->hide();
        }
    }
    saveMain("journal-main");
    editorOf(journal, 7, "frmEditPayment", "payment-editor");
    editorOf(journal, 8, "frmEditPayment", "payment-view");
    {
        frmRage rage(m_ctx, m_ctx.mainWindow);
        if (auto* payments = qobject_cast<frmPayment*>(journal)) {
            // Takes the journal's own period, so that the dialog's dates agree with the list
            // behind it.
            rage.dtIn->setDate(payments->start());
            rage.dtOut->setDate(payments->end());
        }
        rage.show();
        save(&rage, "journal-interval");
    }
    if (auto* payments = qobject_cast<frmPayment*>(journal)) {
        frmBankExport bank(m_ctx, m_ctx.mainWindow);
        bank.setPeriod(payments->start(), payments->end());
        // At most the first three rows, fewer if the journal is shorter: with two rows the loop
        // stops after row 1. The table holds row keys, while the export dialog takes numeric ids.
        QList<qint64> ids;
        for (int row = 0; row < 3 && row < journal->lvTable->rowCount(); ++row)
            ids << RowKey::toId(journal->lvTable->rowKey(row));
        bank.setSelection(ids);
        bank.show();
        save(&bank, "bank-export");
    }
    closeAll();
    if (ChildWindow* editor = open("frmAddPayment")) {
        save(editor, "payment-new");
        editor->unload();
        QApplication::processEvents();
    }
}

void Shots::printing() {
    auto* journal = qobject_cast<ListWindow*>(open("frmPayment"));
    if (!journal || journal->lvTable->rowCount() == 0)
        return;
    // The toolbar acts on the selected row, so a row must be selected before the preview button is
    // clicked.
    journal->lvTable->selectFirst();
    // The preview of the selected order.
    journal->tb->toolButton(5)->click();
    QApplication::processEvents();
    if (auto* preview = qobject_cast<frmPreview*>(m_ctx.windows->find("frmPreview"))) {
        preview->subWindow()->resize(900, 650);
        save(preview, "preview");
        // The sheet's own image, not a grab of the window, so it is free of the frame, the scroll
        // position and the window size.
        preview->pbShow->image().save(QDir(m_folder).filePath("preview-sheet.png"));
        preview->unload();
        QApplication::processEvents();
    }
    // A single tax payment of the demo data (the eighth order) on today's form.
    m_ctx.settings->setValue("Zelvano", "Setting", "Form", "0401060");
    // The form setting is already stored when the preview opens. If the key is not in the table,
    // this picture is skipped, but the setting is still reset below.
    if (journal->lvTable->selectByKey(QStringLiteral("id8"))) {
        journal->tb->toolButton(5)->click();
        QApplication::processEvents();
        if (auto* preview = qobject_cast<frmPreview*>(m_ctx.windows->find("frmPreview"))) {
            preview->pbShow->image().save(QDir(m_folder).filePath("preview-sheet-0401060.png"));
            preview->unload();
            QApplication::processEvents();
        }
    }
    m_ctx.settings->setValue("Zelvano", "Setting", "Form", QString());
    // The same order through the built-in PDF printer, and its page as a picture.
    m_ctx.settings->setValue("Zelvano", "Setting", "Printer", "PDF");
    journal->tb->toolButton(4)->click();
    QApplication::processEvents();
    // Must be the same path the file chooser was given in main(), as the printer asks that chooser
    // where to write.
    const QString pdf = QDir(m_folder).filePath("order.pdf");
    // Without a PDF there is nothing to convert. execute() waits for pdftoppm to end; if the tool
    // is not installed, it returns an error code and only the page picture is absent. With
    // -singlefile the name gets no page number: order-page.png.
    if (QFile::exists(pdf))
        QProcess::execute("pdftoppm", {"-png", "-r", "100", "-singlefile", pdf,
                                       QDir(m_folder).filePath("order-page")});
    closeAll();
}

void Shots::registry() {
    {
        frmRegistrySet parameters(m_ctx, m_ctx.mainWindow);
        parameters.show();
        save(&parameters, "registry-parameters");
    }
    // The year comes from the program's clock, not the system's, so the period covers the year the
    // demo orders were made for.
    const int year = m_ctx.clock->today().year();
    ShowRegistry(m_ctx, QDate(year, 1, 1), QDate(year, 12, 31), 0);
    auto* registry = m_ctx.windows->find<frmRegistry>("frmRegistry");
    if (!registry)
        return;
    saveFirstStart(registry, "registry-first");
    registry->subWindow()->resize(1000, 440);
    const int widths[7] = {700, 1300, 1400, 900, 1500, 3000, 6000};
    for (int c = 0; c < 7; ++c)
        registry->lvRegistry->setColumnWidthTwips(c, widths[c]);
    save(registry, "registry");
    saveMain("registry-main");
    // Printed through the built-in PDF printer, and its first page as a picture.
    m_ctx.settings->setValue("Zelvano", "Setting", "Printer", "PDF");
    const QString pdf = QDir(m_folder).filePath("registry.pdf");
    // This is the chooser the printer system asks for a file name, so the answer must be set
    // before printing is triggered; otherwise the registry would go to order.pdf.
    m_pdfFiles.answer = pdf;
    registry->tbPrint->trigger();
    QApplication::processEvents();
    // The options -f 1 -l 1 limit the conversion to the first page of a registry that may have
    // several.
    if (QFile::exists(pdf))
        QProcess::execute("pdftoppm", {"-png", "-r", "100", "-f", "1", "-l", "1", "-singlefile",
                                       pdf, QDir(m_folder).filePath("registry-page")});
    registry->unload();
    QApplication::processEvents();
}

// A statement of the main account made from the first orders of the year, with two receipts,
// imported; then the windows "Выписки" (with one statement's documents) and "Поступления".
void Shots::statements() {
    const int year = m_ctx.clock->today().year();
    // The statement needs one of the user's own accounts and at least one order paid from it;
    // without either, or on a database error, the whole step ends here.
    const DbResult<QList<OwnAccount>> own = BankExportRecords::ownAccounts(*m_ctx.db);
    if (!own || own.value().isEmpty())
        return;
    const QString account = own.value().first().number;
    const DbResult<QList<OrderToExport>> orders =
        BankExportRecords::orders(*m_ctx.db, QDate(year, 1, 1), QDate(year, 12, 31), account);
    if (!orders || orders.value().isEmpty())
        return;
    ExchangeFile file;
    Money in, out;
    QDate last;
    // Takes up to six orders as outgoing documents, adding their sums to out. The loop leaves last
    // at the date of the final order taken, which becomes the end of the period, so the orders are
    // expected in date order.
    for (qsizetype i = 0; i < 6 && i < orders.value().size(); ++i) {
        const BankOrder& o = orders.value()[i].order;
        ExchangeSection s = o.toSection();
        // The debit date marks the document as money that has left the account; the receipts below
        // carry a credit date instead.
        s.add(QStringLiteral("ДатаСписано"), o.date.toString(QStringLiteral("dd.MM.yyyy")));
        file.documents << s;
        out += o.sum;
        last = o.date;
    }
    const QDate first = orders.value().first().order.date;
    // Invented payers. Sums are in kopecks to stay exact: 15000000 is 150000.00 and 2350050 is
    // 23500.50, so in becomes 173500.50.
    const struct {
        const char* name;
        const char* inn;
        const char* account;
        qint64 kopecks;
    } payers[] = {{"ООО \"Северный ветер\"", "7812345670", "40702810500000000123", 15000000},
                  {"ИП Кузнецова Анна Сергеевна", "500101234567", "40802810400000000456", 2350050}};
    for (const auto& p : payers) {
        ExchangeSection s;
        s.kind = Exchange::PaymentOrderKind;
        s.add(QStringLiteral("Номер"), QStringLiteral("58"));
        s.add(QStringLiteral("Дата"), first.toString(QStringLiteral("dd.MM.yyyy")));
        s.add(QStringLiteral("Сумма"), BankOrder::sumText(Money::fromKopecks(p.kopecks)));
        s.add(QStringLiteral("ПлательщикСчет"), QString::fromUtf8(p.account));
        s.add(QStringLiteral("ПлательщикИНН"), QString::fromUtf8(p.inn));
        s.add(QStringLiteral("Плательщик1"), QString::fromUtf8(p.name));
        s.add(QStringLiteral("ПлательщикБИК"), QStringLiteral("044525225"));
        // The user's own account stands as the recipient, which makes the document a receipt.
        s.add(QStringLiteral("ПолучательСчет"), account);
        s.add(QStringLiteral("ДатаПоступило"), first.toString(QStringLiteral("dd.MM.yyyy")));
        s.add(QStringLiteral("НазначениеПлатежа"), QStringLiteral("Оплата по счету № 14"));
        file.documents << s;
        in += Money::fromKopecks(p.kopecks);
    }
    ExchangeSection a;
    a.add(QStringLiteral("ДатаНачала"), first.toString(QStringLiteral("dd.MM.yyyy")));
    a.add(QStringLiteral("ДатаКонца"), last.toString(QStringLiteral("dd.MM.yyyy")));
    a.add(QStringLiteral("РасчСчет"), account);
    // The opening balance equals the outgoing total so that the statement adds up: out + in - out
    // = in, the closing balance. With out at 90000.00 and in at 173500.50 it opens at 90000.00 and
    // closes at 173500.50.
    a.add(QStringLiteral("НачальныйОстаток"), BankOrder::sumText(out));
    a.add(QStringLiteral("ВсегоПоступило"), BankOrder::sumText(in));
    a.add(QStringLiteral("ВсегоСписано"), BankOrder::sumText(out));
    a.add(QStringLiteral("КонечныйОстаток"), BankOrder::sumText(in));
    file.accounts << a;
    // The windows are pictured only if the import took the statement; otherwise they would have
    // nothing to show.
    if (!StatementImport::run(*m_ctx.db, file, m_ctx.clock->today()).imported)
        return;

    if (auto* list = qobject_cast<frmStatements*>(open("frmStatements"))) {
        list->subWindow()->resize(1000, 300);
        save(list, "statements");
        list->lvTable->selectFirst();
        // The dialog is for the selected statement, hence selectFirst() before it. A null result
        // skips the picture.
        if (QDialog* docs = list->documentsDialog(list->selectedId())) {
            docs->show();
            save(docs, "statement-docs");
            docs->close();
        }
    }
    if (auto* receipts = qobject_cast<frmReceipts*>(open("frmReceipts"))) {
        receipts->subWindow()->resize(1000, 300);
        // Widens the period to the whole year so that the receipts, dated like the first order,
        // fall inside it.
        receipts->dtIn->setDate(QDate(year, 1, 1));
        receipts->dtOut->setDate(QDate(year, 12, 31));
        save(receipts, "receipts");
    }
    closeAll();
}

// "Подключение к базе данных" with the file of a deep program folder chosen, then with a
// server of long names stored.
void Shots::connection() {
    // Stands in for the connection test and returns a default result without contacting any
    // database, so the invented server below is never looked up.
    const auto check = [](const DatabaseLocation&) { return DbResult<void>(); };
    // A copy, so the long program folder does not reach the other steps. Its settings pointer is
    // still the shared one, which is how the second dialog sees the server stored through m_ctx.
    AppContext deep = m_ctx;
    deep.programFolder = QStringLiteral("/home/ivanova/Документы/Бухгалтерия/ООО Торгово-"
                                        "производственная компания/Zelvano");
    {
        frmConnection dialog(deep, check, m_ctx.mainWindow);
        dialog.show();
        save(&dialog, "connection");
    }
    DatabaseLocation server;
    server.driver = DatabaseDriver::PostgreSQL;
    server.server.host =
        QStringLiteral("postgresql-buhgalteriya.filial-severo-zapad.office.example.local");
    server.server.port = 5433;
    server.server.name = QStringLiteral("zelvano_buhgalteriya_ooo_torgovo_proizvodstvennaya");
    server.server.user = QStringLiteral("ivanova_glavnyi_buhgalter");
    server.server.sslMode = QStringLiteral("verify-full");
    // Stored before the second dialog is built, so that it opens with these values.
    DatabaseSettings::save(*m_ctx.settings, server);
    {
        frmConnection dialog(deep, check, m_ctx.mainWindow);
        dialog.show();
        save(&dialog, "connection-server");
    }
    // Writes a default location over the invented server, so that nothing later reads it from the
    // settings.
    DatabaseSettings::save(*m_ctx.settings, DatabaseLocation());
}

// "Настройка..." of the menu "Сервис".
void Shots::settings() {
    // The printer stored by the earlier steps is still in the settings when this dialog opens.
    frmSetup setup(m_ctx, m_ctx.mainWindow);
    setup.show();
    save(&setup, "settings");
}

// The user guide at its contents, as "Вызов справки" opens it.
void Shots::help() {
    // The help window is opened by its menu action and found by form name, like the books above.
    m_ctx.mainWindow->menuAction("mnuHelpContext")->trigger();
    QApplication::processEvents();
    if (ChildWindow* help = m_ctx.windows->find("frmHelp")) {
        help->subWindow()->resize(760, 560);
        save(help, "help");
        help->unload();
        QApplication::processEvents();
    }
}
