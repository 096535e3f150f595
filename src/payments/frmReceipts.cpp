#include "payments/frmReceipts.h"

#include "app/AppContext.h"
#include "app/Clock.h"
#include "app/DateBox.h"
#include "app/Dialogs.h"
#include "app/Forms.h"
#include "app/ListModel.h"
#include "app/ListView.h"
#include "app/Toolbar.h"
#include "data/RowKey.h"
#include "payments/JournalInterval.h"
#include "payments/ReceiptPayer.h"
#include "payments/ReceiptSource.h"
#include "reference/DatabaseFailure.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

namespace {

const QString Title = QStringLiteral("Поступления");
static_assert(ReceiptSource::PurposeColumn == frmReceipts::PurposeColumn);

ListWindow::Design receiptsDesign() {
    ListWindow::Design design;
    design.formName = Forms::frmReceipts;
    design.caption = Title;
    design.placement = {false, 300, 300, 9000, 4500};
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
    body()->insertLayout(0, interval);
    lblTotal = new QLabel(this);
    lblTotal->setObjectName("lblTotal");
    body()->addWidget(lblTotal);
    connect(dtIn, &QDateEdit::dateChanged, this, [this] { ShowRecord(); });
    connect(dtOut, &QDateEdit::dateChanged, this, [this] { ShowRecord(); });

    // A page that could not be read is reported once per listing, after the paint that asked
    // for it.
    connect(lvTable->listModel(), &ListModel::readFailed, this, [this](const DbError& error) {
        if (m_readReported)
            return;
        m_readReported = true;
        QTimer::singleShot(0, this, [this, error] { ReportDatabaseFailure(m_ctx, error); });
    });

    auto* addPayer = new QAction(QStringLiteral("Добавить плательщика в контрагенты"), this);
    addPayer->setObjectName("mnuAddPayer");
    connect(addPayer, &QAction::triggered, this, &frmReceipts::AddPayer);
    addListCommand(addPayer);
}

void frmReceipts::restoreExtra() {
    const QDate today = m_ctx.clock->today();
    const QSignalBlocker blockIn(dtIn);
    const QSignalBlocker blockOut(dtOut);
    dtIn->setDate(JournalInterval::defaultStart(today));
    dtOut->setDate(JournalInterval::defaultEnd(today));
}

void frmReceipts::ShowRecord() {
    const QString selected = lvTable->selectedKey();
    m_readReported = false;
    auto* source = dynamic_cast<ReceiptSource*>(lvTable->listModel()->source());
    DbResult<void> read;
    if (source && source->from() == dtIn->date() && source->to() == dtOut->date()) {
        read = lvTable->reload();
    } else {
        auto made = std::make_unique<ReceiptSource>(*m_ctx.db, dtIn->date(), dtOut->date());
        source = made.get();
        read = lvTable->setSource(std::move(made));
        if (read && !selected.isEmpty())
            lvTable->selectByKey(selected);
    }
    if (!read) {
        lblTotal->clear();
        ReportDatabaseFailure(m_ctx, read.error());
        return;
    }
    lblTotal->setText(QStringLiteral("Поступлений: %1, на сумму %2 руб.")
                          .arg(source->totals().count)
                          .arg(source->totals().sum.toScreen()));
}

void frmReceipts::AddPayer() {
    const qint64 id = selectedId();
    if (id == 0)
        return;
    const DbResult<std::optional<StatementDocRow>> receipt =
        StatementRecords::document(*m_ctx.db, id);
    if (!receipt) {
        ReportDatabaseFailure(m_ctx, receipt.error());
        return;
    }
    if (!receipt.value())
        return;
    const StatementDocRow r = *receipt.value();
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
    if (position == Toolbar::JournalInterval)
        dtIn->setFocus();
}
