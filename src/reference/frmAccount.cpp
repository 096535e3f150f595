#include "reference/frmAccount.h"

#include "app/AppContext.h"
#include "app/Dialogs.h"
#include "app/Forms.h"
#include "app/ListView.h"
#include "app/Toolbar.h"
#include "app/WindowRegistry.h"
#include "books/AccountRecords.h"
#include "books/Choosers.h"
#include "data/Database.h"
#include "data/RowKey.h"
#include "reference/AccountEditor.h"
#include "reference/DatabaseFailure.h"

namespace {

ListWindow::Design accountDesign() {
    ListWindow::Design design;
    design.formName = Forms::frmAccount;
    design.caption = QStringLiteral("Справочник: Банковские счета");
    design.placement = {false, 0, 200, 5400, 4000};
    design.columns = {{QStringLiteral("Наименование"), ColumnSample::Name},
                      {QStringLiteral("Номер счета"), ColumnSample::Account},
                      {QStringLiteral("Банк"), ColumnSample::Bank}};
    design.disabledButtons = {Toolbar::NewGroup,       Toolbar::Print,       Toolbar::PrintPreview,
                              Toolbar::View,           Toolbar::DeleteGroup, Toolbar::Select,
                              Toolbar::JournalInterval};
    design.editorForms = {Forms::frmAddAccount, Forms::frmEditAccount};
    // The own accounts, and the banks whose names the list shows.
    design.tables = {QStringLiteral("account"), QStringLiteral("bank")};
    return design;
}

} // namespace

frmAccount::frmAccount(AppContext& ctx) : FlatBookWindow(ctx, accountDesign(), 0) {}

void frmAccount::ShowRecord() {
    const DbResult<QList<ChosenAccount>> accounts = AccountRecords::ownAccounts(*m_ctx.db);
    if (!accounts)
        ReportDatabaseFailure(m_ctx, accounts.error());
    QVector<ListRow> rows;
    for (const ChosenAccount& a : accounts.value()) {
        // The texts follow the order of the columns in accountDesign; fillEditor reads them back
        // by the same numbers, 0 to 2.
        ListRow row(RowKey::fromId(a.id), {a.name, a.number, a.bankName});
        // The row's tags: the bank's id, and the account's version the row shows.
        row.setTag(0, QString::number(a.bankId));
        row.setTag(1, QString::number(a.rowVersion));
        rows.append(std::move(row));
    }
    lvTable->setRows(std::move(rows));
}

// The request is taken by value, so its callbacks can be moved out of it. m_chosen is held until
// selectCommand has used it.
void frmAccount::choose(ChoiceRequest<ChosenAccount> request) {
    m_chosen = std::move(request.chosen);
    beginChoosing(request.receiver, std::move(request.returned), request.hideReceiver);
}

void frmAccount::fillEditor(const QString& formName, bool withId) {
    // Everything is copied from the selected row before the editor opens, so that nothing the
    // opening does to this list can change what is filled in.
    const int row = lvTable->selectedRow();
    const QString name = lvTable->text(row, 0);
    const QString number = lvTable->text(row, 1);
    const QString bank = lvTable->text(row, 2);
    const qint64 bankId = lvTable->tag(row, 0).toLongLong();
    const qint64 rowVersion = lvTable->tag(row, 1).toLongLong();
    const qint64 id = selectedId();
    auto* editor = m_ctx.windows->show<AccountEditor>(formName);
    if (!editor)
        return;
    editor->fill(name, number, bank, bankId, rowVersion);
    // Without the id the editor gets the same texts but no tie to the account they came from.
    if (withId)
        editor->setTag(QString::number(id));
}

// False means that the database failed, which has been reported. True with an empty `chosen` means
// that the read worked but found no such account.
bool frmAccount::readAccount(qint64 id, std::optional<ChosenAccount>& chosen) {
    const DbResult<std::optional<ChosenAccount>> account = AccountRecords::withBank(*m_ctx.db, id);
    if (!account) {
        chosen.reset();
        ReportDatabaseFailure(m_ctx, account.error());
        return false;
    }
    chosen = account.value();
    return true;
}

DbResult<void> frmAccount::markDeleted(qint64 id) {
    return AccountRecords::markDeleted(*m_ctx.db, id);
}

void frmAccount::selectCommand() {
    // Browsing: Enter, a double click and "Выбрать" do nothing.
    if (!isChoosing())
        return;
    std::optional<ChosenAccount> chosen;
    if (lvTable->selectedRow() >= 0) {
        // A failure to read the account is reported and the window stays as it was.
        if (!readAccount(selectedId(), chosen))
            return;
    }
    // With no row selected, or an account that is gone, the callback is not called, yet the
    // choosing still ends below.
    if (chosen && m_chosen)
        m_chosen(*chosen);
    // Dropped after use so that a later choice cannot reach the receiver of this one.
    m_chosen = nullptr;
    finishChoosing();
}
