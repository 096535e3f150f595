/*
 * Shows a list of payment orders in a child window and prints the rows it lists. ShowRegistry
 * obtains the window, composes the caption and passes fill() a new RegistrySource, which the list
 * then reads from. PrintRegistry goes back to that same source through CollectRegistryRows(), so
 * window and paper share one set of rows. Read failures arrive two ways: as the DbResult of a
 * direct call, or through the model's readFailed signal, where m_readReported holds the reports to
 * one per listing.
 */
#include "registry/frmRegistry.h"

#include "app/AppContext.h"
#include "app/Dialogs.h"
#include "app/ListView.h"
#include "app/Toolbar.h"
#include "app/WindowRegistry.h"
#include "data/DateText.h"
#include "printing/PaymentPrinting.h"
#include "printing/RegistryPrinting.h"
#include "reference/DatabaseFailure.h"
#include "registry/RegistrySource.h"
#include "settings/WindowPersistence.h"

#include <QAction>
#include <QMenu>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

// The placement is in twips, 15 to a pixel: 8500 by 4500 gives a first window of about 567 by 300
// pixels. The false leaves the window resizable, so its stored size is used.
frmRegistry::frmRegistry(AppContext& ctx)
    : ChildWindow(ctx, FormName, PlacementDefaults{false, 100, 100, 8500, 4500}) {
    setWindowTitle(QStringLiteral("Реестр документов"));
    tb = new QToolBar(this);
    tb->setObjectName("tb");
    tb->setIconSize(QSize(16, 16));
    tbPrint = tb->addAction(Toolbar::icon(Toolbar::pictureOf(4)), QStringLiteral("Печать реестра"));
    tbPrint->setObjectName("tb(1)");
    // Printing takes the key of the lists' printing while the list has the focus.
    tbPrint->setShortcut(Toolbar::shortcutOf(Toolbar::Print));
    tbPrint->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    tbPrint->setToolTip(Toolbar::withShortcut(tbPrint->text(), tbPrint->shortcut()));
    lvRegistry = new ListView(this);
    lvRegistry->setObjectName("lvRegistry");
    AddColumns();

    // The list fills the window below the toolbar.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tb);
    layout->addWidget(lvRegistry, 1);

    connect(tbPrint, &QAction::triggered, this, [this] { PrintRegistry(); });
    addListCommands();
    // A page that could not be read is reported once per listing, after the paint that asked
    // for it.
    connect(lvRegistry->listModel(), &ListModel::readFailed, this, [this](const DbError& error) {
        if (m_readReported)
            return;
        // Set before the report is queued, so further pages failing in the same paint are already
        // ignored.
        m_readReported = true;
        // The error is captured by copy because the signal's reference may be gone when the timer
        // fires. With this as context, the call is dropped if the window is destroyed first.
        QTimer::singleShot(0, this, [this, error] { ReportDatabaseFailure(m_ctx, error); });
    });
}

void frmRegistry::addListCommands() {
    // The list's keys and its menu: printing, and F5 to read the same period again.
    lvRegistry->addAction(tbPrint);
    QAction* reload = Toolbar::makeReloadAction(this);
    connect(reload, &QAction::triggered, this, &frmRegistry::reload);
    lvRegistry->addAction(reload);
    // The menu is built from the list's own actions, so a command added to the list above appears
    // in it too.
    lvRegistry->setMenu([this](QMenu* menu) { menu->addActions(lvRegistry->actions()); });
}

void frmRegistry::reload() {
    // Cleared before reading, so a page that fails after this reload is reported again.
    m_readReported = false;
    if (const DbResult<void> read = lvRegistry->reload(); !read)
        ReportDatabaseFailure(m_ctx, read.error());
}

void frmRegistry::AddColumns() {
    // The order must match enum Column, whose values index the alignments below. Stored widths go
    // by position as well: the amount, SumColumn = 4, is kept under key "5", so a moved column
    // would take over another's width.
    lvRegistry->setColumns({{QStringLiteral("№ п/п"), QStringLiteral("99999")},
                            {QStringLiteral("Дата"), ColumnSample::Date},
                            {QStringLiteral("Тип документа"), RegistryRecords::DocType},
                            {QStringLiteral("Номер"), ColumnSample::Number},
                            {QStringLiteral("Сумма"), ColumnSample::Amount},
                            {QStringLiteral("Контрагент"), ColumnSample::Name},
                            {QStringLiteral("Дополнительные сведения"), ColumnSample::Purpose}});
    const Qt::Alignment centre = Qt::AlignHCenter | Qt::AlignVCenter;
    lvRegistry->setColumnAlignment(DateColumn, centre);
    lvRegistry->setColumnAlignment(TypeColumn, centre);
    lvRegistry->setColumnAlignment(NumberColumn, centre);
    lvRegistry->setColumnAlignment(SumColumn, Qt::AlignRight | Qt::AlignVCenter);
    lvRegistry->setRowNumberColumn(OrdinalColumn);
}

void frmRegistry::fitFirstStart() {
    fitFirstStartWidth(qMax(tb->sizeHint().width(), lvRegistry->firstStartListWidth()));
}

void frmRegistry::onLoad() {
    // The first-start widths serve as defaults and also decide how many stored widths are read, so
    // the columns must already exist here.
    lvRegistry->setColumnWidthsTwips(
        LoadColumnWidths(*m_ctx.settings, formName(), lvRegistry->firstStartWidthsTwips()));
}

void frmRegistry::onUnload() {
    SaveColumnWidths(*m_ctx.settings, formName(), lvRegistry->columnWidthsTwips());
}

DbResult<void> frmRegistry::fill(const QString& caption, std::unique_ptr<RegistrySource> source) {
    setWindowTitle(caption);
    m_readReported = false;
    return lvRegistry->setSource(std::move(source));
}

DbResult<QVector<RegistryRow>> frmRegistry::CollectRegistryRows() {
    // The cast gives null when the list has no source yet; that counts as an empty registry, not
    // as a failure.
    auto* source = dynamic_cast<RegistrySource*>(lvRegistry->listModel()->source());
    if (!source)
        return QVector<RegistryRow>();
    return source->snapshot().printRows();
}

void frmRegistry::PrintRegistry() {
    // An empty registry is not printed: a sheet with an empty table helps nobody.
    const auto nothingToPrint = [this] {
        m_ctx.dialogs->message(Dialogs::Icon::Information, QStringLiteral("Внимание"),
                               QStringLiteral("В реестре нет документов."));
    };
    if (lvRegistry->rowCount() == 0) {
        nothingToPrint();
        return;
    }
    // The printers are asked for once; the command keeps the list to the end of the job.
    const QList<PrinterInfo> printers =
        m_ctx.printers ? m_ctx.printers->printers() : QList<PrinterInfo>();
    // The index refers to this very list of printers, so the same list must be used when the job
    // is sent.
    const int index = SelectConfiguredPrinter(m_ctx, printers);
    if (index < 0)
        return;
    // Exactly the listed rows: an order added or marked since the list was made changes
    // nothing, so the sheets show what the window shows.
    const DbResult<QVector<RegistryRow>> rows = CollectRegistryRows();
    // Rows not yet scrolled into view are read now and may fail; then nothing is printed, rather
    // than a partial registry.
    if (!rows) {
        ReportDatabaseFailure(m_ctx, rows.error());
        return;
    }
    OutputRegistryToPrinter(m_ctx, printers.at(index), windowTitle(), rows.value());
}

QString RegistryCaption(const QString& organisation, const QDate& beginning, const QDate& end) {
    return QStringLiteral("Реестр документов: ") + organisation + QStringLiteral(" с ") +
           DateText::longDate(beginning) + QStringLiteral(" по ") + DateText::longDate(end);
}

void ShowRegistry(AppContext& ctx, const QDate& beginning, const QDate& end, qint64 contractorId) {
    auto* window = ctx.windows->show<frmRegistry>(frmRegistry::FormName);
    if (!window)
        return;
    QString organisation = QStringLiteral("Все организации");
    if (contractorId != 0) {
        const DbResult<QString> name = RegistryRecords::contractorName(*ctx.db, contractorId);
        if (!name)
            ReportDatabaseFailure(ctx, name.error());
        organisation = name.value();
    }
    const DbResult<void> read =
        window->fill(RegistryCaption(organisation, beginning, end),
                     std::make_unique<RegistrySource>(*ctx.db, beginning, end, contractorId));
    if (!read)
        ReportDatabaseFailure(ctx, read.error());
    window->showWindow();
    // The print key and F5 belong to the list's actions, so focus here makes them work at once.
    window->lvRegistry->setFocus();
}
