/*
 * Lists the payment orders of an interval, with sorting and a filter, and runs the commands on the
 * selected ones. The interval, the filter bar and m_sort together decide what is listed; a change
 * to them takes effect through refresh(), which reloads the current JournalSource or sets a new
 * one. The first rows may appear before their count and sum are known: startCount() asks a worker
 * for these, and counted() accepts only the answer to the latest request, completes the list and
 * restores the selection. The status line is shared with other messages, so showStatus() decides
 * whether it may replace the text there.
 */
#include "payments/frmPayment.h"

#include "app/AppContext.h"
#include "app/Clock.h"
#include "app/Dialogs.h"
#include "app/Forms.h"
#include "app/ListView.h"
#include "app/MainWindow.h"
#include "app/Toolbar.h"
#include "app/WindowRegistry.h"
#include "data/Database.h"
#include "data/Money.h"
#include "data/RowKey.h"
#include "orders/OrderCounter.h"
#include "orders/OrderRecords.h"
#include "orders/OrderService.h"
#include "payments/JournalFilterBar.h"
#include "payments/JournalInterval.h"
#include "payments/JournalSource.h"
#include "payments/PaymentEditor.h"
#include "payments/frmBankExport.h"
#include "payments/frmRage.h"
#include "printing/BatchPrinting.h"
#include "printing/PaymentBatch.h"
#include "printing/PaymentPrinting.h"
#include "reference/DatabaseFailure.h"
#include "reference/frmContractor.h"
#include "settings/SettingsStore.h"

#include <QAction>
#include <QDateEdit>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The values are positions in design.columns, and cells are read from the list by them, so the two
// must change together.
enum Column { NumberColumn, DateColumn, SumColumn, ContractorColumn, PurposeColumn, StateColumn };

// The sort of a column of the list; nothing for the purpose, which does not sort.
std::optional<OrderSort::Column> sortOf(int column) {
    switch (column) {
    case NumberColumn:
        return OrderSort::Column::Number;
    case DateColumn:
        return OrderSort::Column::Date;
    case SumColumn:
        return OrderSort::Column::Sum;
    case ContractorColumn:
        return OrderSort::Column::Payee;
    // The state column ends here as well as the purpose, so neither starts a new sort.
    default:
        return std::nullopt;
    }
}

// The reverse of sortOf for the columns that sort, used to place the arrow; Date is also the
// fallback, so the function returns a valid column for any value.
int columnOf(OrderSort::Column sort) {
    switch (sort) {
    case OrderSort::Column::Number:
        return NumberColumn;
    case OrderSort::Column::Sum:
        return SumColumn;
    case OrderSort::Column::Payee:
        return ContractorColumn;
    case OrderSort::Column::Date:
        break;
    }
    return DateColumn;
}

QString foundText(const OrderTotals& totals) {
    return QStringLiteral("Найдено: %1 на сумму %2").arg(totals.count).arg(totals.sum.toScreen());
}

} // namespace

// Describes the window to ListWindow before it is built. The last column has a sample text of its
// own, the longest kind of state with its date, in place of a ready-made sample.
ListWindow::Design frmPayment::journalDesign() {
    Design design;
    design.formName = Forms::frmPayment;
    design.caption = QStringLiteral("Журнал: Платежные поручения");
    design.placement = {false, 0, 200, 5400, 4000};
    design.columns = {{QStringLiteral("№"), ColumnSample::Number},
                      {QStringLiteral("Дата платежа"), ColumnSample::Date},
                      {QStringLiteral("Сумма"), ColumnSample::Amount},
                      {QStringLiteral("Контрагент"), ColumnSample::Name},
                      {QStringLiteral("Содержание платежа"), ColumnSample::Purpose},
                      {QStringLiteral("Состояние"), QStringLiteral("Исполнено 31.12.2026")}};
    design.rightAligned = {SumColumn};
    design.disabledButtons = {Toolbar::NewGroup, Toolbar::DeleteGroup, Toolbar::Select,
                              Toolbar::About};
    // The orders, and the contractors whose names the list shows.
    design.tables = {QStringLiteral("payment"), QStringLiteral("contractor")};
    return design;
}

frmPayment::frmPayment(AppContext& ctx) : ListWindow(ctx, journalDesign()) {
    lvTable->setColumnSingleLine(PurposeColumn);
    lvTable->setExtendedSelection(true);

    // The selected orders (or the one) to one PDF file.
    auto* pdfAction = new QAction(QStringLiteral("Сохранить в PDF..."), this);
    pdfAction->setObjectName("mnuSavePdf");
    connect(pdfAction, &QAction::triggered, this, &frmPayment::savePdfSelected);
    addAction(pdfAction);
    addListCommand(pdfAction);

    // The journal's own command, in its context menu and on Ctrl+E while it is active.
    auto* exportAction = new QAction(QStringLiteral("Выгрузить в банк..."), this);
    exportAction->setObjectName("mnuExportBank");
    exportAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    exportAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(exportAction, &QAction::triggered, this, &frmPayment::ExportToBank);
    addAction(exportAction);
    addListCommand(exportAction);

    // What the bank did with the selected orders, forgotten by hand.
    auto* clearState = new QAction(QStringLiteral("Снять отметку"), this);
    clearState->setObjectName("mnuClearBankState");
    connect(clearState, &QAction::triggered, this, &frmPayment::ClearBankState);
    addListCommand(clearState);

    // The filter bar under the toolbar, hidden until "Поиск" or Ctrl+F.
    m_filterBar = new JournalFilterBar(this);
    m_filterBar->hide();
    body()->insertWidget(0, m_filterBar);
    // A changed filter is the user's own doing, so its result may replace a message in the status
    // line. The flag has to be set before ShowRecord(), which already writes the status.
    connect(m_filterBar, &JournalFilterBar::changed, this, [this] {
        m_statusChosen = true;
        ShowRecord();
    });
    connect(m_filterBar, &JournalFilterBar::intervalRequested, this, &frmPayment::SelectRage);
    connect(m_filterBar, &JournalFilterBar::contractorRequested, this,
            &frmPayment::chooseContractor);
    connect(m_filterBar, &JournalFilterBar::closed, this, [this] { lvTable->setFocus(); });
    auto* searchAction = new QAction(Toolbar::icon(Toolbar::pictureOf(Toolbar::View)),
                                     QStringLiteral("Поиск"), this);
    searchAction->setObjectName("tbSearch");
    searchAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    searchAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    searchAction->setToolTip(
        Toolbar::withShortcut(QStringLiteral("Поиск"), searchAction->shortcut()));
    connect(searchAction, &QAction::triggered, this, &frmPayment::ShowSearch);
    addAction(searchAction);
    // After the interval's button.
    tb->insertAction(tb->button(Toolbar::JournalInterval + 1), searchAction);

    m_counter = new OrderCounter(*ctx.db, this);
    connect(m_counter, &OrderCounter::counted, this, &frmPayment::counted);
    connect(m_counter, &OrderCounter::failed, this, [this](quint64 request, const DbError& error) {
        // A count overtaken by a newer listing (after a restore, say) is not reported.
        if (request == m_counter->latest())
            ReportDatabaseFailure(m_ctx, error);
    });

    // The columns sort by a click on their captions; a second click turns the order round.
    QHeaderView* header = lvTable->header();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    connect(header, &QHeaderView::sectionClicked, this, &frmPayment::headerClicked);
    connect(lvTable->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // The user's own selection (the list focused, or several rows) replaces a
        // message; a listing that keeps its selected row does not.
        showStatus(lvTable->hasFocus() || lvTable->selectionModel()->selectedRows().size() > 1);
    });

    // A page that could not be read is reported once per listing, after the paint that asked
    // for it.
    connect(lvTable->listModel(), &ListModel::readFailed, this, [this](const DbError& error) {
        if (m_readReported)
            return;
        m_readReported = true;
        QTimer::singleShot(0, this, [this, error] { ReportDatabaseFailure(m_ctx, error); });
    });
}

// Only stores the interval. The caller has to call ShowRecord() for the list, the caption and the
// count to follow, as SelectRage does.
void frmPayment::SetRage(const QDate& start, const QDate& end) {
    m_start = start;
    m_end = end;
}

// Reads back what saveExtra() wrote. Each end of the interval falls back to its default by itself,
// so a missing start does not discard a stored end. Nothing is listed here.
void frmPayment::restoreExtra() {
    const QDate today = m_ctx.clock->today();
    QDate start = JournalInterval::fromText(
        m_ctx.settings->value(SettingsPaths::Window, formName(), JournalInterval::StartKey));
    if (!start.isValid())
        start = JournalInterval::defaultStart(today);
    QDate end = JournalInterval::fromText(
        m_ctx.settings->value(SettingsPaths::Window, formName(), JournalInterval::EndKey));
    if (!end.isValid())
        end = JournalInterval::defaultEnd(today);
    SetRage(start, end);
    const QString column = m_ctx.settings->value(SettingsPaths::Window, formName(), SortColumnKey);
    bool known = false;
    const int number = column.toInt(&known);
    // A missing or unreadable setting gives known == false, and a number outside Date..Payee is no
    // column; in both cases m_sort keeps the column it had. The check relies on Date being the
    // first and Payee the last value of the enumeration.
    if (known && number >= int(OrderSort::Column::Date) && number <= int(OrderSort::Column::Payee))
        m_sort.column = OrderSort::Column(number);
    m_sort.descending = m_ctx.settings->value(SettingsPaths::Window, formName(),
                                              SortDescendingKey) == QLatin1String("1");
    showSortIndicator();
}

// The sort column is stored as its number, so renumbering OrderSort::Column would change the
// meaning of settings already saved.
void frmPayment::saveExtra() {
    m_ctx.settings->setValue(SettingsPaths::Window, formName(), SortColumnKey,
                             QString::number(int(m_sort.column)));
    m_ctx.settings->setValue(SettingsPaths::Window, formName(), SortDescendingKey,
                             m_sort.descending ? QStringLiteral("1") : QStringLiteral("0"));
    m_ctx.settings->setValue(SettingsPaths::Window, formName(), JournalInterval::StartKey,
                             JournalInterval::toText(m_start));
    m_ctx.settings->setValue(SettingsPaths::Window, formName(), JournalInterval::EndKey,
                             JournalInterval::toText(m_end));
}

// Lists the journal anew and keeps the selected order selected, if it is still listed.
void frmPayment::ShowRecord() {
    refresh(lvTable->selectedKey());
}

void frmPayment::showSaved(qint64 paymentId) {
    // A saved order outside the interval leaves the selection where it was.
    const QString selected = lvTable->selectedKey();
    // The list is refreshed with the saved order as the one to select. If another row ends up
    // selected, the order was not found, and the earlier selection is tried instead.
    const QString saved = RowKey::fromId(paymentId);
    refresh(saved);
    if (lvTable->selectedKey() != saved && !selected.isEmpty())
        lvTable->selectByKey(selected);
}

// A change that concerns one saved row selects that row; any other change only refreshes the list
// around the present selection.
void frmPayment::showChanges(const DataChanges::Change& change) {
    if (isSavedRow(change))
        showSaved(change.id);
    else
        ShowRecord();
}

// The interval always applies; the filter bar then adds its conditions to it. refresh() and
// startCount() both use this, so that the rows and the totals answer the same question.
OrderFilter frmPayment::currentFilter() const {
    OrderFilter filter = JournalSource::filterOf(m_start, m_end);
    m_filterBar->applyTo(filter);
    return filter;
}

// Lists the journal by the present interval, filter and sort and tries to select the row with
// selectKey; an empty key asks for no row in particular. A failed read is reported, but the count
// is started all the same.
void frmPayment::refresh(const QString& selectKey) {
    const OrderFilter filter = currentFilter();
    // Compared with the filter of the interval alone, so an open filter bar with nothing filled in
    // does not add "(отбор)" to the caption.
    const bool filtering = !(filter == JournalSource::filterOf(m_start, m_end));
    setWindowTitle(JournalInterval::caption(m_start, m_end) +
                   (filtering ? QStringLiteral(" (отбор)") : QString()));
    m_readReported = false;
    if (!m_indexChecked) {
        // The count reads an index alone when the file has it; an older file gets it here. A
        // file where it cannot be made is still listed, only slower.
        m_indexChecked = true;
        (void)OrderRecords::ensureCountIndex(*m_ctx.db);
    }
    ListModel* model = lvTable->listModel();
    // Null on the first listing, which leads to the branch that sets a source. With the same
    // filter and sort the source is kept and only read again.
    auto* source = dynamic_cast<JournalSource*>(model->source());
    if (source && source->filter() == filter && source->sort() == m_sort) {
        if (const DbResult<void> read = lvTable->reload(selectKey); !read)
            ReportDatabaseFailure(m_ctx, read.error());
    } else {
        const DbResult<void> read =
            lvTable->setSource(std::make_unique<JournalSource>(*m_ctx.db, filter, m_sort));
        if (!read)
            ReportDatabaseFailure(m_ctx, read.error());
        // A new source may leave another row selected, or none, so the wanted one is looked for
        // explicitly.
        if (!selectKey.isEmpty() && selectKey != lvTable->selectedKey())
            lvTable->selectByKey(selectKey);
    }
    // While the row count is still unknown, the wanted row may not be reachable yet. Its key is
    // then kept for counted() to try again; in all other cases the field is emptied, so no key of
    // an earlier listing is left over.
    m_selectAfterCount =
        model->isCountPending() && selectKey != lvTable->selectedKey() ? selectKey : QString();
    startCount();
}

void frmPayment::startCount() {
    // The count and sum of a filter come after its first page, from a worker; a newer listing
    // leaves an older count unanswered.
    m_totals.reset();
    // m_totals was emptied just before, so showStatus() says that counting is in progress instead
    // of giving the sum of the previous filter.
    m_counter->start(currentFilter());
    showStatus(m_statusChosen);
}

// Answers may arrive after the filter has changed again: if requests 4 and 5 were started, the
// answer to 4 is dropped and 5 fills the totals. Without this check the status would show the sum
// of another listing.
void frmPayment::counted(quint64 request, const OrderTotals& totals) {
    if (request != m_counter->latest())
        return;
    m_totals = totals;
    ListModel* model = lvTable->listModel();
    if (model->isCountPending()) {
        // Taken before setCount(), which may move the selection. A key waiting from refresh()
        // comes first; without one the row selected until now is restored.
        const QString selected = lvTable->selectedKey();
        model->setCount(totals.count);
        if (!m_selectAfterCount.isEmpty())
            lvTable->selectByKey(m_selectAfterCount);
        else if (!selected.isEmpty() && selected != lvTable->selectedKey())
            lvTable->selectByKey(selected);
    }
    m_selectAfterCount.clear();
    showStatus(m_statusChosen);
    // The permission to replace a message ends with the count that answers the filter change. A
    // dropped older count returns earlier and does not use it up.
    m_statusChosen = false;
}

// Writes the totals of the listing, or the number and sum of the selected rows when there are
// several. `chosen` means that the user caused it and any message may be replaced. A hidden
// journal writes nothing, so it does not overwrite the status of the window in front.
void frmPayment::showStatus(bool chosen) {
    if (!m_ctx.mainWindow || !isVisible())
        return;
    // A listing or a count that comes later leaves another message (what was saved, exported)
    // standing; what the user selects replaces it.
    const QString current = m_ctx.mainWindow->statusText();
    // m_shownStatus is the last text written here. If it still stands, the journal may update it,
    // say from "подсчет..." to the totals; any other text belongs to someone else and stays.
    if (!chosen && !current.isEmpty() && current != m_shownStatus)
        return;
    const QModelIndexList rows = lvTable->selectionModel()->selectedRows();
    QString text;
    if (rows.size() > 1) {
        Money sum;
        // The sum is taken from the amounts as the list shows them, without a query; a cell that
        // does not parse as money is left out of the sum but still counted as a row.
        for (const QModelIndex& index : rows) {
            bool ok = false;
            const Money one = Money::parse(lvTable->text(index.row(), SumColumn), &ok);
            if (ok)
                sum += one;
        }
        text = QStringLiteral("Выделено: %1 на сумму %2").arg(rows.size()).arg(sum.toScreen());
    } else {
        text = m_totals ? foundText(*m_totals) : QStringLiteral("Поиск: подсчет...");
    }
    m_shownStatus = text;
    m_ctx.mainWindow->showStatus(text);
}

void frmPayment::ShowSearch() {
    m_filterBar->open();
}

// Opens the contractor list as a chooser and returns at once; the choice, or its cancelling,
// arrives later through one of the two callbacks.
void frmPayment::chooseContractor() {
    auto* chooser = m_ctx.windows->create<frmContractor>(Forms::frmContractor);
    if (!chooser)
        return;
    // The journal may be destroyed while the chooser is open, so the callbacks hold a guarded
    // pointer and do nothing once it is null.
    QPointer<frmPayment> self(this);
    chooser->choose({this,
                     [self](const ChosenContractor& contractor) {
                         if (self)
                             self->setFilterContractor(contractor.id, contractor.name);
                     },
                     [self] {
                         if (self)
                             self->m_filterBar->txtContractor->setFocus();
                     }});
}

void frmPayment::setFilterContractor(qint64 id, const QString& name) {
    m_filterBar->show();
    m_filterBar->setContractor(id, name);
}

// The arrow is set here too, since the sort may come from a caller and not from a click. The
// changed m_sort no longer equals that of the current source, so refresh() sets a new one.
void frmPayment::setSort(const OrderSort& sort) {
    if (sort == m_sort)
        return;
    m_sort = sort;
    showSortIndicator();
    ShowRecord();
}

void frmPayment::headerClicked(int section) {
    const std::optional<OrderSort::Column> column = sortOf(section);
    if (!column) {
        // The click has already moved the header's own arrow to this column; this puts it back on
        // the column the list is really sorted by.
        showSortIndicator();
        return;
    }
    OrderSort sort;
    sort.column = *column;
    // A column other than the current one starts ascending. Clicks on the amount while sorted by
    // date give ascending, descending, then ascending again.
    sort.descending = m_sort.column == *column && !m_sort.descending;
    setSort(sort);
}

void frmPayment::showSortIndicator() {
    lvTable->header()->setSortIndicator(
        columnOf(m_sort.column), m_sort.descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

bool frmPayment::takesEnter(QObject* watched) const {
    // Enter in the filter bar applies the filter; it opens no order.
    auto* widget = qobject_cast<QWidget*>(watched);
    return !(widget && (widget == m_filterBar || m_filterBar->isAncestorOf(widget)));
}

// Hides the journal only when an editor was really shown; otherwise the user would be left with
// neither window. Callers have to check the result for null.
PaymentEditor* frmPayment::openEditor(const QString& formName) {
    auto* editor = m_ctx.windows->show<PaymentEditor>(formName);
    if (editor)
        hideWindow();
    return editor;
}

void frmPayment::AddItem() {
    if (PaymentEditor* editor = openEditor(Forms::frmAddPayment))
        editor->setOpenedByJournal(true);
}

// Opens a new order filled from the selected one. Unlike EditItem it sets no tag with the order's
// id. With nothing selected it becomes a plain AddItem().
void frmPayment::AddItemPlus() {
    const qint64 id = selectedId();
    if (id == 0) {
        AddItem();
        return;
    }
    if (PaymentEditor* editor = openEditor(Forms::frmAddPayment)) {
        editor->setOpenedByJournal(true);
        editor->fillFromPayment(id);
    }
}

void frmPayment::EditItem() {
    const qint64 id = selectedId();
    if (id == 0)
        return;
    if (PaymentEditor* editor = openEditor(Forms::frmEditPayment)) {
        // The tag holds the id of the order being edited, as text. It is set before the fields are
        // filled, and focus goes to the number only after they were read.
        editor->setTag(QString::number(id));
        // An order that could not be read is never offered for saving over the stored one.
        if (!editor->fillFromPayment(id)) {
            editor->unload();
            return;
        }
        editor->focusNumber();
    }
}

// Uses the same editor form as EditItem, and switches it to view mode once the order has been
// read; a failed read closes it again.
void frmPayment::ViewItem() {
    const qint64 id = selectedId();
    if (id == 0)
        return;
    if (PaymentEditor* editor = openEditor(Forms::frmEditPayment)) {
        editor->setTag(QString::number(id));
        if (!editor->fillFromPayment(id)) {
            editor->unload();
            return;
        }
        editor->setViewMode();
    }
}

void frmPayment::DeleteRecord() {
    const int row = lvTable->selectedRow();
    const qint64 id = selectedId();
    // The row supplies the texts of the question and the id names the order to mark, so both are
    // needed.
    if (row < 0 || id == 0)
        return;
    const QString question = QStringLiteral("Пометить запись на удаление?\nНомер: ") +
                             lvTable->text(row, NumberColumn) + QStringLiteral("\nДата платежа: ") +
                             lvTable->text(row, DateColumn) + QStringLiteral("\nКонтрагент: ") +
                             lvTable->text(row, ContractorColumn);
    if (m_ctx.dialogs->message(Dialogs::Icon::Question, QStringLiteral("Внимание"), question,
                               Dialogs::Buttons::OkCancel) != Dialogs::Answer::Ok)
        return;
    // A marked order is listed anew by the change it announces.
    if (const DbResult<void> marked = OrderService(*m_ctx.db).mark(id); !marked) {
        // After a failure no change can be relied on to refresh the list, so it is read again here
        // to show what is really stored.
        ReportDatabaseFailure(m_ctx, marked.error());
        ShowRecord();
    }
}

void frmPayment::SelectRage() {
    frmRage dialog(m_ctx, m_ctx.mainWindow);
    dialog.setJournal(this);
    dialog.dtIn->setDate(m_start);
    dialog.dtOut->setDate(m_end);
    // The dialog works on this journal directly, so the old interval is copied before exec() and
    // compared with the fields afterwards. Closing it without a change costs no new query.
    const QDate start = m_start;
    const QDate end = m_end;
    dialog.exec();
    // Only a changed interval is listed anew.
    if (m_start != start || m_end != end)
        ShowRecord();
}

// Hands the journal's interval and selection to the export dialog before it runs. The payer
// account is proposed from the selected order; without one the dialog's own choice stands.
void frmPayment::ExportToBank() {
    frmBankExport dialog(m_ctx, m_ctx.mainWindow);
    dialog.setPeriod(m_start, m_end);
    dialog.setSelection(selectedIds());
    if (const qint64 id = selectedId())
        dialog.proposeAccountOf(id);
    dialog.exec();
}

void frmPayment::ClearBankState() {
    const QList<qint64> ids = selectedIds();
    if (ids.isEmpty())
        return;
    // The orders are listed anew by the change it announces.
    if (const DbResult<void> cleared = OrderService(*m_ctx.db).clearBankState(ids); !cleared)
        ReportDatabaseFailure(m_ctx, cleared.error());
}

// Converts the selected keys to ids and leaves out a key that gives 0, so the result holds only
// usable ids and may be empty.
QList<qint64> frmPayment::selectedIds() const {
    QList<qint64> ids;
    for (const QString& key : lvTable->selectedKeys())
        if (const qint64 id = RowKey::toId(key))
            ids << id;
    return ids;
}

// Several orders are printed as one batch; a single one goes through PrintPayment by its id, and
// with nothing selected nothing happens. previewSelected() chooses in the same way.
void frmPayment::printSelected() {
    const QList<qint64> ids = selectedIds();
    if (ids.size() > 1)
        PrintPayments(m_ctx, PaymentBatch::ofIds(ids));
    else if (const qint64 id = selectedId())
        PrintPayment(m_ctx, id);
}

void frmPayment::previewSelected() {
    const QList<qint64> ids = selectedIds();
    if (ids.size() > 1)
        PreviewPayments(m_ctx, PaymentBatch::ofIds(ids));
    else if (const qint64 id = selectedId())
        PreviewPayment(m_ctx, id);
}

// Unlike printing, a single order is also passed as a batch, of one id. selectedId() is asked only
// when the list of selected ids is empty.
void frmPayment::savePdfSelected() {
    QList<qint64> ids = selectedIds();
    if (ids.isEmpty())
        if (const qint64 id = selectedId())
            ids << id;
    if (!ids.isEmpty())
        SavePaymentsToPdf(m_ctx, PaymentBatch::ofIds(ids));
}

// Maps the toolbar's positions to the commands of the journal; a position not named here is
// ignored.
void frmPayment::onToolbar(int position) {
    switch (position) {
    case Toolbar::NewElement:
        AddItem();
        break;
    case Toolbar::Print:
        printSelected();
        break;
    case Toolbar::PrintPreview:
        previewSelected();
        break;
    case Toolbar::Edit:
        EditItem();
        break;
    case Toolbar::View:
        ViewItem();
        break;
    case Toolbar::CopyElement:
        AddItemPlus();
        break;
    case Toolbar::DeleteElement:
        DeleteRecord();
        break;
    case Toolbar::JournalInterval:
        SelectRage();
        break;
    default:
        break;
    }
}

// Enter opens the order for viewing, not for editing, so a stray key press leads to no change.
// takesEnter() keeps the filter bar's Enter away from this.
void frmPayment::onEnter() {
    ViewItem();
}
