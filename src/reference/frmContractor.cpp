#include "reference/frmContractor.h"

#include "app/AppContext.h"
#include "app/Forms.h"
#include "app/ListView.h"
#include "books/Choosers.h"
#include "books/ContractorRecords.h"
#include "data/Database.h"
#include "reference/ContractorEditor.h"
#include "reference/DatabaseFailure.h"

GroupedReferenceWindow::Book frmContractor::contractorBook() {
    Book book;
    book.formName = Forms::frmContractor;
    book.caption = QStringLiteral("Справочник: Контрагенты");
    book.rootKey = QStringLiteral("CONTRACTOR");
    book.rootText = QStringLiteral("Контрагенты");
    book.groupTable = QStringLiteral("fieldscontractor");
    book.elementTable = QStringLiteral("contractor");
    book.columns = {{QStringLiteral("Наименование"), ColumnSample::Name},
                    {QStringLiteral("ИНН"), ColumnSample::Inn},
                    {QStringLiteral("Адрес"), ColumnSample::Address}};
    book.listFields = {QStringLiteral("name"), QStringLiteral("inn"),
                       QStringLiteral("post_address")};
    book.addEditor = ContractorEditor::formNameOf(ContractorEditor::Mode::Add);
    book.editEditor = ContractorEditor::formNameOf(ContractorEditor::Mode::Edit);
    // The new-contractor editor takes its group from the tree when it writes.
    book.addWritesGroupTag = false;
    book.afterAdd = Reselect::Root;
    return book;
}

frmContractor::frmContractor(AppContext& ctx) : GroupedReferenceWindow(ctx, contractorBook()) {}

ListRow frmContractor::listRow(const QSqlRecord& record) const {
    // The base builds the cells from the record; the loop then follows however many it made.
    ListRow row = GroupedReferenceWindow::listRow(record);
    for (int column = 0; column < row.texts.size(); ++column)
        row.setToolTip(column, row.texts.at(column));
    return row;
}

void frmContractor::fillEditor(ChildWindow* editor, const QSqlRecord& record) {
    // The cast gives null for a window of another type, which is then left unfilled.
    auto* contractor = qobject_cast<ContractorEditor*>(editor);
    if (!contractor)
        return;
    contractor->fillFrom(record);
    // The accounts are looked up by the id in the record, so the query behind it must supply that
    // field.
    if (contractor->mode() == ContractorEditor::Mode::Edit)
        contractor->fillAccounts(record.value(QStringLiteral("id")).toLongLong());
}

void frmContractor::choose(ChoiceRequest<ChosenContractor> request) {
    m_chosen = std::move(request.chosen);
    beginChoosing(request.receiver, std::move(request.returned), request.hideReceiver);
}

bool frmContractor::readChosen(qint64 id, const QString& name, ChosenContractor& chosen) {
    // The list row holds just the name, so the accounts are read here; chosen is written on
    // success alone.
    const DbResult<ChosenContractor> payee = ContractorRecords::asPayee(*m_ctx.db, id, name);
    if (!payee) {
        ReportDatabaseFailure(m_ctx, payee.error());
        return false;
    }
    chosen = payee.value();
    return true;
}

void frmContractor::SelectElement() {
    // Browsing: Enter, a double click and "Выбрать" do nothing.
    if (!isChoosing())
        return;
    // A selected contractor is read before the callback runs. If that fails, the request stays
    // pending and the user can press "Выбрать" again.
    const int row = lvTable->selectedRow();
    if (row >= 0 && m_chosen) {
        ChosenContractor chosen;
        // A failure to read the accounts is reported and the window stays as it was.
        if (!readChosen(selectedId(), lvTable->text(row, 0), chosen))
            return;
        m_chosen(chosen);
    }
    m_chosen = nullptr;
    finishChoosing();
}
