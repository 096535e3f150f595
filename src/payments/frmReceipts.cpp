/*
 * Lists incoming receipts dated between two date boxes, with their count and sum below, and turns
 * a receipt's payer into a contractor on request. A change in either box runs ShowRecord, which
 * replaces m_rows, the list's rows and the total from one read. AddPayer goes back from the
 * selected id to its record in m_rows, so that list has to stay in step with the rows shown.
 */
#include "payments/frmReceipts.h"

#include "app/AppContext.h"
#include "app/Clock.h"
#include "app/DateBox.h"
#include "app/Dialogs.h"
#include "app/Forms.h"
#include "app/ListView.h"
#include "app/Toolbar.h"
#include "data/RowKey.h"
#include "payments/JournalInterval.h"
#include "payments/ReceiptPayer.h"
#include "reference/DatabaseFailure.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

const QString Title = QStringLiteral("Поступления");

ListWindow::Design receiptsDesign() {
    ListWindow::Design design;
    design.formName = Forms::frmReceipts;
    design.caption = Title;
    design.placement = {false, 300, 300, 9000, 4500};
    // The columns stand in the order of frmReceipts::Column, whose values serve as indexes for
    // alignment and tooltips; ShowRecord fills the cells in the same order. A column added or
    // moved has to change in all three places.
    design.columns = {{QStringLiteral("Дата"), ColumnSample::Date},
                      {QStringLiteral("№"), ColumnSample::Number},
                      {QStringLiteral("Сумма"), ColumnSample::Amount},
                      {QStringLiteral("Плательщик"), ColumnSample::Name},
                      {QStringLiteral("ИНН"), ColumnSample::Inn},
                      {QStringLiteral("Счет плательщика"), ColumnSample::Account},
                      {QStringLiteral("Контрагент"), ColumnSample::Name},
                      {QStringLiteral("Назначение платежа"), ColumnSample::Purpose}};
    design.rightAligned = {frmReceipts::SumColumn};
    design.disabledButtons = {Toolbar::NewElement,    Toolbar::NewGroup,    Toolbar::Print,
                              Toolbar::PrintPreview,  Toolbar::Edit,        Toolbar::CopyElement,
                              Toolbar::DeleteElement, Toolbar::DeleteGroup, Toolbar::Select,
                              Toolbar::About,         Toolbar::View};
    design.tables = {QStringLiteral("statement_doc"), QStringLiteral("contractor")};
    return design;
}

} // namespace

frmReceipts::frmReceipts(AppContext& ctx) : ListWindow(ctx, receiptsDesign()) {
    lvTable->setColumnSingleLine(PurposeColumn);
    auto* interval = new QHBoxLayout;
    auto* from = new QLabel(QStringLiteral("с"), this);
    dtIn = new DateBox(this);
    dtIn->setObjectName("dtIn");
    auto* to = new QLabel(QStringLiteral("по"), this);
    dtOut = new DateBox(this);
    dtOut->setObjectName("dtOut");
    interval->addWidget(from);
    interval->addWidget(dtIn);
    interval->addWidget(to);
    interval->addWidget(dtOut);
    interval->addStretch(1);
    // Index 0 puts the interval above what the body already holds, while the total is appended
    // below it.
    body()->insertLayout(0, interval);
    lblTotal = new QLabel(this);
    lblTotal->setObjectName("lblTotal");
    body()->addWidget(lblTotal);
    // Each box lists on its own, so changing both ends reads twice, the first time with one end
    // still old.
    connect(dtIn, &QDateEdit::dateChanged, this, [this] { ShowRecord(); });
    connect(dtOut, &QDateEdit::dateChanged, this, [this] { ShowRecord(); });

    auto* addPayer = new QAction(QStringLiteral("Добавить плательщика в контрагенты"), this);
    addPayer->setObjectName("mnuAddPayer");
    connect(addPayer, &QAction::triggered, this, &frmReceipts::AddPayer);
    addListCommand(addPayer);
}

void frmReceipts::restoreExtra() {
    const QDate today = m_ctx.clock->today();
    // Without the blockers the first setDate would run ShowRecord while the other box still held
    // its former date. Nothing is listed here; the dates take effect at the next ShowRecord.
    const QSignalBlocker blockIn(dtIn);
    const QSignalBlocker blockOut(dtOut);
    dtIn->setDate(JournalInterval::defaultStart(today));
    dtOut->setDate(JournalInterval::defaultEnd(today));
}

void frmReceipts::ShowRecord() {
    const QString selected = lvTable->selectedKey();
    const DbResult<QList<StatementDocRow>> read =
        StatementRecords::receipts(*m_ctx.db, dtIn->date(), dtOut->date());
    // A failed read returns before anything is replaced, so the old rows, m_rows and total stay
    // and still agree.
    if (!read) {
        ReportDatabaseFailure(m_ctx, read.error());
        return;
    }
    m_rows = read.value();
    QVector<ListRow> rows;
    rows.reserve(m_rows.size());
    // Summed from the very rows listed: receipts of 100 and 250 roubles give a count of 2 and a
    // sum of 350.
    Money total;
    for (const StatementDocRow& r : m_rows) {
        ListRow row(RowKey::fromId(r.id),
                    {r.date.toString(QStringLiteral("dd.MM.yyyy")), r.number, r.sum.toScreen(),
                     r.otherName, r.otherInn, r.otherAccount, r.contractorName, r.purpose});
        row.setToolTip(PurposeColumn, ListModel::oneLine(r.purpose));
        rows.append(std::move(row));
        total += r.sum;
    }
    lvTable->setRows(std::move(rows));
    // The selection is restored by key, since newly read receipts can shift the row's position.
    if (!selected.isEmpty())
        lvTable->selectByKey(selected);
    lblTotal->setText(QStringLiteral("Поступлений: %1, на сумму %2 руб.")
                          .arg(m_rows.size())
                          .arg(total.toScreen()));
}

// The pointer leads into m_rows and holds only until the next ShowRecord replaces that list. It is
// null when no record has the selected id.
const StatementDocRow* frmReceipts::selectedReceipt() const {
    const qint64 id = selectedId();
    for (const StatementDocRow& r : m_rows)
        if (r.id == id)
            return &r;
    return nullptr;
}

void frmReceipts::AddPayer() {
    const StatementDocRow* receipt = selectedReceipt();
    if (!receipt)
        return;
    // Copied because the list may be read anew while a message is open, which would leave the
    // pointer dangling.
    const StatementDocRow r = *receipt;
    // A receipt already tied to a contractor skips the question and goes straight to
    // ReceiptPayer::add.
    if (r.contractorId == 0 &&
        !m_ctx.dialogs->askYesNo(Title, QStringLiteral("Добавить плательщика «") + r.otherName +
                                            QStringLiteral("» (ИНН ") + r.otherInn +
                                            QStringLiteral(", счет ") + r.otherAccount +
                                            QStringLiteral(") в контрагенты?")))
        return;
    QString why;
    const DbResult<ReceiptPayer::Added> added = ReceiptPayer::add(*m_ctx.db, r, &why);
    if (!added) {
        ReportDatabaseFailure(m_ctx, added.error());
        return;
    }
    // A refusal is not a database error: the result is good but `why` holds the reason, so it is
    // checked before added.value() is used.
    if (!why.isEmpty()) {
        m_ctx.dialogs->message(Dialogs::Icon::Information, Title,
                               QStringLiteral("Плательщик не добавлен: ") + why + u'.');
        return;
    }
    m_ctx.dialogs->message(
        Dialogs::Icon::Information, Title,
        QStringLiteral("Плательщик «") + r.otherName + QStringLiteral("» добавлен в контрагенты") +
            (added.value().fromDirectory ? QStringLiteral(", его банк - из справочника БИК.")
                                         : QStringLiteral(".")));
}

void frmReceipts::onToolbar(int position) {
    // The interval is edited in the window itself, so the button only moves the focus to its first
    // date.
    if (position == Toolbar::JournalInterval)
        dtIn->setFocus();
}
