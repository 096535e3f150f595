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
#include "orders/OrderRecords.h"
#include "orders/OrderService.h"
#include "payments/JournalInterval.h"
#include "payments/JournalSource.h"
#include "payments/PaymentEditor.h"
#include "payments/frmBankExport.h"
#include "payments/frmRage.h"
#include "printing/BatchPrinting.h"
#include "printing/PaymentBatch.h"
#include "printing/PaymentPrinting.h"
#include "reference/DatabaseFailure.h"
#include "settings/SettingsStore.h"

#include <QAction>
#include <QDateEdit>
#include <QTimer>

namespace {

enum Column { NumberColumn, DateColumn, SumColumn, ContractorColumn, PurposeColumn, StateColumn };

} // namespace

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

    // A page that could not be read is reported once per listing, after the paint that asked
    // for it.
    connect(lvTable->listModel(), &ListModel::readFailed, this, [this](const DbError& error) {
        if (m_readReported)
            return;
        m_readReported = true;
        QTimer::singleShot(0, this, [this, error] { ReportDatabaseFailure(m_ctx, error); });
    });
}

void frmPayment::SetRage(const QDate& start, const QDate& end) {
    m_start = start;
    m_end = end;
}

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
}

void frmPayment::saveExtra() {
    m_ctx.settings->setValue(SettingsPaths::Window, formName(), JournalInterval::StartKey,
                             JournalInterval::toText(m_start));
    m_ctx.settings->setValue(SettingsPaths::Window, formName(), JournalInterval::EndKey,
                             JournalInterval::toText(m_end));
}

void frmPayment::ShowRecord() {
    refresh(lvTable->selectedKey());
}

void frmPayment::showSaved(qint64 paymentId) {
    // A saved order outside the interval leaves the selection where it was.
    const QString selected = lvTable->selectedKey();
    const QString saved = RowKey::fromId(paymentId);
    refresh(saved);
    if (lvTable->selectedKey() != saved && !selected.isEmpty())
        lvTable->selectByKey(selected);
}

void frmPayment::showChanges(const DataChanges::Change& change) {
    if (isSavedRow(change))
        showSaved(change.id);
    else
        ShowRecord();
}

void frmPayment::refresh(const QString& selectKey) {
    setWindowTitle(JournalInterval::caption(m_start, m_end));
    m_readReported = false;
    if (!m_indexChecked) {
        // The count reads an index alone when the file has it; an older file gets it here. A
        // file where it cannot be made is still listed, only slower.
        m_indexChecked = true;
        (void)OrderRecords::ensureCountIndex(*m_ctx.db);
    }
    ListModel* model = lvTable->listModel();
    auto* source = dynamic_cast<JournalSource*>(model->source());
    if (source && source->start() == m_start && source->end() == m_end) {
        if (const DbResult<void> read = lvTable->reload(selectKey); !read)
            ReportDatabaseFailure(m_ctx, read.error());
        return;
    }
    const DbResult<void> read =
        lvTable->setSource(std::make_unique<JournalSource>(*m_ctx.db, m_start, m_end));
    if (!read)
        ReportDatabaseFailure(m_ctx, read.error());
    if (!selectKey.isEmpty() && selectKey != lvTable->selectedKey())
        lvTable->selectByKey(selectKey);
}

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
        editor->setTag(QString::number(id));
        // An order that could not be read is never offered for saving over the stored one.
        if (!editor->fillFromPayment(id)) {
            editor->unload();
            return;
        }
        editor->focusNumber();
    }
}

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
        ReportDatabaseFailure(m_ctx, marked.error());
        ShowRecord();
    }
}

void frmPayment::SelectRage() {
    frmRage dialog(m_ctx, m_ctx.mainWindow);
    dialog.setJournal(this);
    dialog.dtIn->setDate(m_start);
    dialog.dtOut->setDate(m_end);
    const QDate start = m_start;
    const QDate end = m_end;
    dialog.exec();
    // Only a changed interval is listed anew.
    if (m_start != start || m_end != end)
        ShowRecord();
}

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

QList<qint64> frmPayment::selectedIds() const {
    QList<qint64> ids;
    for (const QString& key : lvTable->selectedKeys())
        if (const qint64 id = RowKey::toId(key))
            ids << id;
    return ids;
}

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

void frmPayment::savePdfSelected() {
    QList<qint64> ids = selectedIds();
    if (ids.isEmpty())
        if (const qint64 id = selectedId())
            ids << id;
    if (!ids.isEmpty())
        SavePaymentsToPdf(m_ctx, PaymentBatch::ofIds(ids));
}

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

void frmPayment::onEnter() {
    ViewItem();
}
