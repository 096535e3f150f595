/*
 * Shows the guide's HTML pages in a QTextBrowser, which loads them from the resources and keeps
 * the history. The tool bar actions, links and showPage() all change the browser's source. Its
 * signals flow back from there: they enable the back and forward actions and refresh the window
 * title, so no page state is stored in this class.
 */
#include "app/frmHelp.h"

#include "app/Forms.h"

#include <QAction>
#include <QFileInfo>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The ":/" form is what QFileInfo understands; pageUrl() puts "qrc" before it for the browser, so
// "banks.html" becomes "qrc:/help/banks.html".
const QString PagesFolder = QStringLiteral(":/help/");

} // namespace

frmHelp::frmHelp(AppContext& ctx)
    : ChildWindow(ctx, Forms::frmHelp, {false, 400, 200, 9000, 7500}) {
    setWindowTitle(QStringLiteral("Справка"));
    auto* bar = new QToolBar(this);
    bar->setObjectName("tbHelp");
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    actBack = bar->addAction(QStringLiteral("< Назад"));
    actBack->setObjectName("actBack");
    actBack->setShortcut(QKeySequence::Back);
    actBack->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    actForward = bar->addAction(QStringLiteral("Вперед >"));
    actForward->setObjectName("actForward");
    actForward->setShortcut(QKeySequence::Forward);
    actForward->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    actContents = bar->addAction(QStringLiteral("Содержание"));
    actContents->setObjectName("actContents");
    // There is no history yet; from here on the browser's backwardAvailable and forwardAvailable
    // signals switch these two.
    actBack->setEnabled(false);
    actForward->setEnabled(false);

    txtPage = new QTextBrowser(this);
    txtPage->setObjectName("txtPage");
    // Pages link to pages and pictures of the guide only; nothing leaves the program.
    txtPage->setOpenLinks(true);
    txtPage->setOpenExternalLinks(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(txtPage, 1);

    connect(actBack, &QAction::triggered, txtPage, &QTextBrowser::backward);
    connect(actForward, &QAction::triggered, txtPage, &QTextBrowser::forward);
    connect(actContents, &QAction::triggered, this,
            [this] { showPage(QString::fromLatin1(Forms::helpContents)); });
    connect(txtPage, &QTextBrowser::backwardAvailable, actBack, &QAction::setEnabled);
    connect(txtPage, &QTextBrowser::forwardAvailable, actForward, &QAction::setEnabled);
    // Emitted for links, history steps and setSource() alike, so the title follows whichever way
    // the page was changed.
    connect(txtPage, &QTextBrowser::sourceChanged, this, &frmHelp::pageChanged);
}

QUrl frmHelp::pageUrl(const QString& page) {
    return QUrl(QStringLiteral("qrc") + PagesFolder + page);
}

void frmHelp::showPage(const QString& page) {
    // A page the guide lacks shows the contents rather than an empty window.
    const QString shown = QFileInfo::exists(PagesFolder + QUrl(page).path())
                              ? page
                              : QString::fromLatin1(Forms::helpContents);
    txtPage->setSource(pageUrl(shown));
}

QString frmHelp::currentPage() const {
    // Taken from the URL's path, so a fragment is left out; empty while no page has been set.
    return QFileInfo(txtPage->source().path()).fileName();
}

QString frmHelp::helpPage() const {
    return QString::fromLatin1(Forms::helpContents);
}

void frmHelp::pageChanged() {
    const QString title = txtPage->documentTitle();
    // A page without a title element leaves the plain window title, with no dangling colon.
    setWindowTitle(title.isEmpty() ? QStringLiteral("Справка")
                                   : QStringLiteral("Справка: ") + title);
}
