#include "reference/frmAccount.h"

#include "app/AppContext.h"
#include "app/Dialogs.h"
#include "app/ListView.h"
#include "app/WindowRegistry.h"
#include "data/Database.h"
#include "reference/AccountEditor.h"
#include "reference/Choosers.h"
#include "reference/DatabaseFailure.h"

namespace {

ListWindow::Design accountDesign() {
    ListWindow::Design design;
    design.formName = QStringLiteral("frmAccount");
    design.caption = QStringLiteral("Справочник: Банковские счета");
    design.placement = {false, 0, 200, 5400, 4000};
    design.columns = {QStringLiteral("Наименование"), QStringLiteral("Номер счета"),
                      QStringLiteral("Банк")};
    design.disabledButtons = {2, 4, 5, 8, 12, 14, 16};
    design.callerStrings = {QStringLiteral("ADDPAYMENT"), QStringLiteral("EDITPAYMENT"),
                            QStringLiteral("ME")};
    return design;
}

} // namespace

frmAccount::frmAccount(AppContext& ctx) : ListWindow(ctx, accountDesign()) {}

void frmAccount::ShowRecord() {
    QVector<ListRow> rows;
    m_ctx.db->clearError();
    QSqlQuery q = m_ctx.db->query(QStringLiteral(
        "SELECT account.id, account.name, account.r_account, account.id_bank, bank.name "
        "FROM account, bank WHERE account.id_bank = bank.id AND account.id_org = 0 "
        "AND account.isdelete = 0 ORDER BY account.id"));
    while (q.next()) {
        ListRow row(keyFromId(q.value(0).toLongLong()),
                    {q.value(1).toString(), q.value(2).toString(), q.value(4).toString()});
        // The row's tag: the bank's id.
        row.setTag(0, q.value(3).toString());
        rows.append(std::move(row));
    }
    // Drawing the list does not stop on a failure; what was read is shown.
    m_ctx.db->clearError();
    lvTable->setRows(std::move(rows));
}

void frmAccount::onToolbar(int position) {
    switch (position) {
    case 1:
        AddItem();
        break;
    case 7:
        EditItem();
        break;
    case 9:
        AddItemPlus();
        break;
    case 11:
        DeleteRecord();
        break;
    case 14:
        selectCommand();
        break;
    default:
        break;
    }
}

void frmAccount::onEnter() {
    selectCommand();
}

void frmAccount::onUnload() {
    // Closing the list without a choice brings back the payment editor that waits for it.
    if (tag() == QLatin1String("ADDPAYMENT") || tag() == QLatin1String("EDITPAYMENT"))
        showCaller();
    ListWindow::onUnload();
}

void frmAccount::SelectAccount() {
    enableSelect();
}

void frmAccount::AddItem() {
    m_ctx.windows->show(QStringLiteral("frmAddAccount"));
}

void frmAccount::fillEditor(const QString& formName, bool withId) {
    const int row = lvTable->selectedRow();
    const QString name = lvTable->text(row, 0);
    const QString number = lvTable->text(row, 1);
    const QString bank = lvTable->text(row, 2);
    const qint64 bankId = lvTable->tag(row, 0).toLongLong();
    const qint64 id = selectedId();
    auto* editor = m_ctx.windows->show<AccountEditor>(formName);
    if (!editor)
        return;
    editor->fill(name, number, bank, bankId);
    if (withId)
        editor->setTag(QString::number(id));
}

void frmAccount::AddItemPlus() {
    if (lvTable->selectedRow() < 0) {
        AddItem();
        return;
    }
    fillEditor(QStringLiteral("frmAddAccount"), false);
}

void frmAccount::EditItem() {
    if (lvTable->selectedRow() < 0)
        return;
    fillEditor(QStringLiteral("frmEditAccount"), true);
}

void frmAccount::DeleteRecord() {
    const int row = lvTable->selectedRow();
    if (row < 0)
        return;
    const qint64 id = selectedId();
    const QString question =
        QStringLiteral("Пометить запись на удаление?\r\nНаименование: ") + lvTable->text(row, 0);
    if (m_ctx.dialogs->message(Dialogs::Icon::Question, QStringLiteral("Внимание"), question,
                               Dialogs::Buttons::OkCancel) != Dialogs::Answer::Ok)
        return;
    m_ctx.db->clearError();
    if (!m_ctx.db->markDeleted(QStringLiteral("account"), id)) {
        ReportDatabaseFailure(m_ctx);
        return;
    }
    ShowRecord();
    lvTable->setFocus();
}

bool frmAccount::readAccount(qint64 id, std::optional<ChosenAccount>& chosen) {
    chosen.reset();
    m_ctx.db->clearError();
    QSqlQuery q = m_ctx.db->query(
        QStringLiteral("SELECT account.id, account.name, account.r_account, account.id_bank, "
                       "bank.name, bank.sity, bank.bik, bank.k_account FROM account, bank "
                       "WHERE account.id_bank = bank.id AND account.id=?"),
        {id});
    if (!q.next()) {
        if (!m_ctx.db->hasError())
            return true;
        ReportDatabaseFailure(m_ctx);
        return false;
    }
    ChosenAccount account;
    account.id = q.value(0).toLongLong();
    account.name = q.value(1).toString();
    account.number = q.value(2).toString();
    account.bankId = q.value(3).toLongLong();
    account.bankName = q.value(4).toString();
    account.bankCity = q.value(5).toString();
    account.bik = q.value(6).toString();
    account.corrAccount = q.value(7).toString();
    chosen = account;
    return true;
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
    ChildWindow* caller = callerWindow();
    if (caller)
        caller->showWindow();
    if (auto* receiver = dynamic_cast<AccountReceiver*>(caller); receiver && chosen)
        receiver->receiveAccount(*chosen);
    unload();
}
