// The user guide: F1 over each window, "Вызов справки", the lists' "Справка" button, the
// viewer's own moves, and the pages themselves (titles, links, pictures).
#include "ReferenceTestHelpers.h"
#include "app/Forms.h"
#include "app/ListWindow.h"
#include "app/WindowRegistry.h"
#include "app/frmHelp.h"

#include <QDirIterator>
#include <QImage>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QTextDocument>

using namespace ref;

namespace {

// The title each window's page carries: the window as the user knows it.
const QHash<QString, QString>& expectedTitles() {
    static const QHash<QString, QString> titles = {
        {"frmMain", "Главное окно"},
        {"frmMeInfo", "Сведения об организации"},
        {"frmNomenclature", "Справочник: Номенклатура"},
        {"frmAddNomenclature", "Элемент номенклатуры"},
        {"frmEditNomenclature", "Элемент номенклатуры"},
        {"frmUnits", "Справочник: Единицы измерения"},
        {"frmAddUnits", "Единица измерения"},
        {"frmEditUnits", "Единица измерения"},
        {"frmBank", "Справочник: Банки"},
        {"frmAddBank", "Банк"},
        {"frmEditBank", "Банк"},
        {"frmAccount", "Справочник: Банковские счета"},
        {"frmAddAccount", "Банковский счет"},
        {"frmEditAccount", "Банковский счет"},
        {"frmAddAccountContractor", "Банковский счет"},
        {"frmContractor", "Справочник: Контрагенты"},
        {"frmAddContractor", "Контрагент"},
        {"frmEditContractor", "Контрагент"},
        {"frmCalendar", "Календарь"},
        {"frmPayment", "Журнал: Платежные поручения"},
        {"frmAddPayment", "Платежное поручение"},
        {"frmEditPayment", "Платежное поручение"},
        {"frmPreview", "Предварительный просмотр"},
        {"frmRegistry", "Реестр документов"},
        {"frmReceipts", "Журнал: Поступления"},
        {"frmStatements", "Журнал: Выписки"},
        // The calculator has no menu entry of its own; its F1 shows the contents.
        {"frmCalc", "Содержание"},
        {"frmHelp", "Содержание"},
    };
    return titles;
}

frmHelp* helpWindow(TestApp& app) {
    QApplication::processEvents();
    return app.windows.find<frmHelp>(Forms::frmHelp);
}

// Presses F1 in the window that has the focus, as the user does.
void pressF1(TestApp& app) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : app.main;
    QTest::keyClick(target, Qt::Key_F1);
    QApplication::processEvents();
}

// Makes a child window the one in front and gives it the focus.
void bringForward(TestApp& app, ChildWindow* w) {
    app.main->workspace()->setActiveSubWindow(w->subWindow());
    w->setFocus();
    QApplication::processEvents();
}

// The plain text of the page the viewer shows.
QString shownText(frmHelp* help) {
    return help->txtPage->document()->toPlainText().trimmed();
}

QStringList guidePages() {
    QStringList pages;
    QDirIterator it(":/help", {"*.html"});
    while (it.hasNext())
        pages << QFileInfo(it.next()).fileName();
    pages.sort();
    return pages;
}

QString readPage(const QString& page) {
    QFile f(":/help/" + page);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

class tst_help : public QObject {
    Q_OBJECT
private slots:
    // F1 over every window the program can open shows that window's page, titled after the
    // window; with no window open it shows the main window's page.
    void f1ShowsThePageOfEveryWindow() {
        TestApp app(TestApp::DemoDatabase);
        startApp(app);
        pressF1(app);
        frmHelp* help = helpWindow(app);
        QVERIFY(help);
        QCOMPARE(help->currentPage(), QString("main.html"));
        QCOMPARE(help->txtPage->documentTitle(), QString("Главное окно"));
        help->unload();

        QStringList names = app.windows.names();
        names.sort();
        QStringList missing;
        for (const QString& name : names) {
            if (!expectedTitles().contains(name)) {
                missing << name;
                continue;
            }
            ChildWindow* w = app.windows.show(name);
            QVERIFY2(w, qPrintable(name));
            bringForward(app, w);
            pressF1(app);
            help = helpWindow(app);
            QVERIFY2(help, qPrintable(name));
            QCOMPARE(help->currentPage(), w->helpPage());
            QVERIFY2(!shownText(help).isEmpty(), qPrintable(name));
            QVERIFY2(help->txtPage->documentTitle() == expectedTitles().value(name),
                     qPrintable(name + ": " + help->txtPage->documentTitle()));
            QCOMPARE(help->windowTitle(), "Справка: " + expectedTitles().value(name));
            help->unload();
            if (w != help)
                w->unload();
            QApplication::processEvents();
        }
        QVERIFY2(missing.isEmpty(), qPrintable("no page for " + missing.join(", ")));
    }

    // "?" / "Вызов справки" opens the contents; asked again, the one guide window comes forward
    // at the contents, whatever page it showed.
    void helpMenuOpensTheContents() {
        TestApp app;
        startApp(app);
        QVERIFY(app.main->menuAction("mnuHelpContext")->isEnabled());
        app.menu("mnuHelpContext");
        frmHelp* help = helpWindow(app);
        QVERIFY(help);
        QCOMPARE(help->currentPage(), QString("index.html"));
        QCOMPARE(help->txtPage->documentTitle(), QString("Содержание"));
        help->showPage("banks.html");
        app.menu("mnuHelpContext");
        QCOMPARE(helpWindow(app), help);
        QCOMPARE(help->currentPage(), QString("index.html"));
        int guides = 0;
        for (ChildWindow* w : app.windows.openWindows())
            guides += w->formName() == Forms::frmHelp;
        QCOMPARE(guides, 1);
    }

    // The "Справка" button of every list window is enabled and opens the page of its window.
    void toolbarHelpOpensItsWindowsPage_data() {
        QTest::addColumn<QString>("menuItem");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("page");
        QTest::newRow("journal") << "mnuMagazineAccount"
                                 << "frmPayment"
                                 << "journal.html";
        QTest::newRow("accounts") << "mnuDirectoryBankAccountNumber"
                                  << "frmAccount"
                                  << "accounts.html";
        QTest::newRow("banks") << "mnuDirectoryBank"
                               << "frmBank"
                               << "banks.html";
        QTest::newRow("contractors") << "mnuDirectoryContractor"
                                     << "frmContractor"
                                     << "contractors.html";
        QTest::newRow("units") << "mnuDirectoryUnits"
                               << "frmUnits"
                               << "units.html";
        QTest::newRow("nomenclature") << "mnuDirectoryNomenclature"
                                      << "frmNomenclature"
                                      << "nomenclature.html";
    }
    void toolbarHelpOpensItsWindowsPage() {
        QFETCH(QString, menuItem);
        QFETCH(QString, form);
        QFETCH(QString, page);
        TestApp app(TestApp::DemoDatabase);
        startApp(app);
        app.menu(menuItem);
        auto* list = open<ListWindow>(app, form);
        QVERIFY(list);
        QToolButton* button = list->tb->toolButton(Toolbar::Help);
        QCOMPARE(button->toolTip(), QString("Справка"));
        QVERIFY(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        frmHelp* help = helpWindow(app);
        QVERIFY(help);
        QCOMPARE(help->currentPage(), page);
        QVERIFY(!shownText(help).isEmpty());
        // The list stays open behind the guide.
        QCOMPARE(app.windows.find(form), list);
    }

    // The viewer moves back and forward through the pages read, and F1 in it opens the
    // contents; a page the guide lacks shows the contents rather than nothing.
    void viewerMovesThroughThePagesRead() {
        TestApp app;
        startApp(app);
        app.menu("mnuDirectoryBank");
        auto* banks = open<ListWindow>(app, "frmBank");
        QVERIFY(banks);
        bringForward(app, banks);
        pressF1(app);
        frmHelp* help = helpWindow(app);
        QVERIFY(help);
        QCOMPARE(help->currentPage(), QString("banks.html"));
        QVERIFY(!help->actBack->isEnabled());
        help->actContents->trigger();
        QCOMPARE(help->currentPage(), QString("index.html"));
        QVERIFY(help->actBack->isEnabled());
        help->actBack->trigger();
        QCOMPARE(help->currentPage(), QString("banks.html"));
        QVERIFY(help->actForward->isEnabled());
        help->actForward->trigger();
        QCOMPARE(help->currentPage(), QString("index.html"));

        help->showPage("banks.html");
        bringForward(app, help);
        pressF1(app);
        QCOMPARE(helpWindow(app), help);
        QCOMPARE(help->currentPage(), QString("index.html"));

        help->showPage("no-such-page.html");
        QCOMPARE(help->currentPage(), QString("index.html"));
        QVERIFY(!shownText(help).isEmpty());
    }

    // Every page has a title and text, every link and picture of a page is a page or picture
    // of the guide, every picture loads, and every page is reached from another one.
    void pagesAreWholeAndLinked() {
        const QStringList pages = guidePages();
        QVERIFY(pages.contains("index.html"));
        for (const Forms::HelpPage& entry : Forms::helpPages)
            QVERIFY2(pages.contains(entry.page), entry.page);
        const QRegularExpression reference("(?:href|src)\\s*=\\s*\"([^\"]*)\"");
        const QRegularExpression title("<title>([^<]+)</title>");
        QSet<QString> linked;
        for (const QString& page : pages) {
            const QString html = readPage(page);
            QVERIFY2(title.match(html).hasMatch(), qPrintable(page));
            QTextDocument doc;
            doc.setHtml(html);
            QVERIFY2(doc.toPlainText().trimmed().size() > 40, qPrintable(page));
            for (auto it = reference.globalMatch(html); it.hasNext();) {
                const QString target = it.next().captured(1);
                const QUrl url(target);
                QVERIFY2(url.isRelative() && !target.startsWith('/'),
                         qPrintable(page + ": " + target));
                const QString path = url.path();
                if (path.isEmpty())
                    continue; // a link within the page
                QVERIFY2(QFile::exists(":/help/" + path), qPrintable(page + ": " + target));
                if (path.endsWith(".png"))
                    QVERIFY2(!QImage(":/help/" + path).isNull(), qPrintable(path));
                if (path.endsWith(".html") && path != page)
                    linked.insert(path);
            }
        }
        for (const QString& page : pages)
            QVERIFY2(page == "index.html" || linked.contains(page),
                     qPrintable(page + " is reached from no page"));
    }
};

QTEST_MAIN(tst_help)
#include "tst_help.moc"
