/*
 * Lists the imported statements and shows the documents of one of them in a separate dialog.
 * ShowRecord reads the statements into m_rows and builds the rows from them. The View button and
 * Enter both lead to ViewItem, which has documentsDialog read the documents from the database at
 * that moment and takes only the caption from m_rows.
 */
#include "payments/frmStatements.h"

#include "app/AppContext.h"
#include "app/Forms.h"
#include "app/ListView.h"
#include "app/MainWindow.h"
#include "app/Toolbar.h"
#include "data/RowKey.h"
#include "exchange/ExchangeFile.h"
#include "reference/DatabaseFailure.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString DateFormat = QStringLiteral("dd.MM.yyyy");

ListWindow::Design statementsDesign() {
    ListWindow::Design design;
    design.formName = Forms::frmStatements;
    design.caption = QStringLiteral("Выписки");
    design.placement = {false, 400, 400, 9000, 4000};
    // Kept in the order of frmStatements::Column, because the right-aligned columns are named by
    // its values and ShowRecord fills the cells by position.
    design.columns = {{QStringLiteral("Счет"), ColumnSample::Account},
                      {QStringLiteral("С"), ColumnSample::Date},
                      {QStringLiteral("По"), ColumnSample::Date},
                      {QStringLiteral("Входящий остаток"), ColumnSample::Amount},
                      {QStringLiteral("Поступило"), ColumnSample::Amount},
                      {QStringLiteral("Списано"), ColumnSample::Amount},
                      {QStringLiteral("Исходящий остаток"), ColumnSample::Amount},
                      {QStringLiteral("Документов"), ColumnSample::Number}};
    design.rightAligned = {frmStatements::OpeningColumn, frmStatements::InColumn,
                           frmStatements::OutColumn, frmStatements::ClosingColumn,
                           frmStatements::DocumentsColumn};
    // View stays enabled because it opens the documents. JournalInterval is disabled, as the
    // statements are read without any interval.
    design.disabledButtons = {Toolbar::NewElement,    Toolbar::NewGroup,       Toolbar::Print,
                              Toolbar::PrintPreview,  Toolbar::Edit,           Toolbar::CopyElement,
                              Toolbar::DeleteElement, Toolbar::DeleteGroup,    Toolbar::Select,
                              Toolbar::About,         Toolbar::JournalInterval};
    design.tables = {QStringLiteral("statement"), QStringLiteral("statement_doc"),
                     QStringLiteral("payment")};
    return design;
}

} // namespace

frmStatements::frmStatements(AppContext& ctx) : ListWindow(ctx, statementsDesign()) {}

QString frmStatements::matchText(const StatementDocRow& r) {
    // The direction decides what is looked at: money in is matched to a contractor, money out to a
    // payment order. Only an unmatched outgoing document is called not found; an incoming one
    // without a contractor gives an empty text. The order's number is shown, not its id: paymentId
    // 57 with paymentNumber 12 gives "Платежное поручение № 12".
    if (r.incoming)
        return r.contractorId != 0 ? QStringLiteral("Контрагент: ") + r.contractorName : QString();
    if (r.paymentId != 0)
        return QStringLiteral("Платежное поручение № ") + QString::number(r.paymentNumber);
    return QStringLiteral("не найдено в журнале");
}

void frmStatements::ShowRecord() {
    const QString selected = lvTable->selectedKey();
    const DbResult<QList<StatementRow>> read = StatementRecords::statements(*m_ctx.db);
    // On failure the former rows and m_rows both stay, so the list and the captions made from it
    // still agree.
    if (!read) {
        ReportDatabaseFailure(m_ctx, read.error());
        return;
    }
    m_rows = read.value();
    QVector<ListRow> rows;
    rows.reserve(m_rows.size());
    for (const StatementRow& s : m_rows)
        rows.append(ListRow(RowKey::fromId(s.id),
                            {s.account, s.from.toString(DateFormat), s.to.toString(DateFormat),
                             s.opening.toScreen(), s.incoming.toScreen(), s.outgoing.toScreen(),
                             s.closing.toScreen(), QString::number(s.documents)}));
    lvTable->setRows(std::move(rows));
    // The key is taken before setRows and looked up afterwards, so the selection follows the
    // statement and not the row's position.
    if (!selected.isEmpty())
        lvTable->selectByKey(selected);
}

QDialog* frmStatements::documentsDialog(qint64 id) {
    // Read before any widget is made, so a failure returns null with no half-built dialog left
    // behind.
    const DbResult<QList<StatementDocRow>> read = StatementRecords::documentsOf(*m_ctx.db, id);
    if (!read) {
        ReportDatabaseFailure(m_ctx, read.error());
        return nullptr;
    }
    QString caption;
    // A statement that is not in m_rows leaves the caption empty, but its documents are still
    // listed.
    for (const StatementRow& s : m_rows)
        if (s.id == id)
            caption = QStringLiteral("Выписка по счету ") + s.account + QStringLiteral(" с ") +
                      s.from.toString(DateFormat) + QStringLiteral(" по ") +
                      s.to.toString(DateFormat);
    auto* dialog = new QDialog(m_ctx.mainWindow);
    dialog->setObjectName(Forms::frmStatementDocs);
    // The dialog deletes itself once closed, also through the button's reject, so a caller must
    // not keep the pointer after that. One that is never shown lives until its parent, the main
    // window, is destroyed, unless the caller deletes it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(caption);
    auto* layout = new QVBoxLayout(dialog);
    auto* list = new ListView(dialog);
    list->setObjectName("lvTable");
    // In the order of DocumentColumn, whose DocIn, DocOut and DocOther are used as indexes below.
    list->setColumns(
        QList<ListColumn>{{QStringLiteral("Дата"), ColumnSample::Date},
                          {QStringLiteral("№"), ColumnSample::Number},
                          {QStringLiteral("Вид"), QStringLiteral("Платежное поручение")},
                          {QStringLiteral("Поступило"), ColumnSample::Amount},
                          {QStringLiteral("Списано"), ColumnSample::Amount},
                          {QStringLiteral("Плательщик / получатель"), ColumnSample::Name},
                          {QStringLiteral("Сопоставлено"), ColumnSample::Name}});
    list->setColumnAlignment(DocIn, Qt::AlignRight | Qt::AlignVCenter);
    list->setColumnAlignment(DocOut, Qt::AlignRight | Qt::AlignVCenter);
    QVector<ListRow> rows;
    for (const StatementDocRow& r : read.value()) {
        // The sum goes into one of two columns by direction: an outgoing 500 leaves DocIn empty
        // and stands in DocOut.
        ListRow row(RowKey::fromId(r.id),
                    {r.date.toString(DateFormat), r.number, r.kind,
                     r.incoming ? r.sum.toScreen() : QString(),
                     r.incoming ? QString() : r.sum.toScreen(), r.otherName, matchText(r)});
        // The other party's account and the purpose have no column here, so the tooltip carries
        // them.
        row.setToolTip(DocOther, r.otherName + QStringLiteral(", счет ") + r.otherAccount +
                                     QStringLiteral("\n") + r.purpose);
        rows.append(std::move(row));
    }
    list->setRows(std::move(rows));
    auto* cmbClose = new QPushButton(QStringLiteral("Закрыть"), dialog);
    cmbClose->setObjectName("cmbCancel");
    connect(cmbClose, &QPushButton::clicked, dialog, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmbClose);
    layout->addWidget(list, 1);
    layout->addLayout(buttons);
    dialog->resize(900, 400);
    return dialog;
}

void frmStatements::ViewItem() {
    const qint64 id = selectedId();
    // An id of 0 means that no statement is selected.
    if (id == 0)
        return;
    // open() returns at once while the dialog is still on the screen, which is why it lives on the
    // heap and deletes itself.
    if (QDialog* dialog = documentsDialog(id))
        dialog->open();
}

void frmStatements::onToolbar(int position) {
    if (position == Toolbar::View)
        ViewItem();
}

void frmStatements::onEnter() {
    ViewItem();
}
