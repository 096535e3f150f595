#include "reference/frmBank.h"

#include "app/ListView.h"
#include "reference/Choosers.h"

GroupedReferenceWindow::Book frmBank::bankBook() {
    Book book;
    book.formName = QStringLiteral("frmBank");
    book.caption = QStringLiteral("Справочник: Банки");
    book.rootKey = QStringLiteral("BANK");
    book.rootText = QStringLiteral("Банки");
    book.groupTable = QStringLiteral("fieldsbank");
    book.elementTable = QStringLiteral("bank");
    book.columns = {QStringLiteral("Наименование"), QStringLiteral("Местонахождение"),
                    QStringLiteral("БИК"), QStringLiteral("Корр. счет")};
    book.listFields = {QStringLiteral("name"), QStringLiteral("sity"), QStringLiteral("bik"),
                       QStringLiteral("k_account")};
    book.addEditor = QStringLiteral("frmAddBank");
    book.editEditor = QStringLiteral("frmEditBank");
    book.callerStrings = {QStringLiteral("ADDACCOUNT"), QStringLiteral("EDITACCOUNT"),
                          QStringLiteral("ADDACCOUNTCONTRACTOR")};
    book.refuseCloseWhileChoosing = true;
    return book;
}

frmBank::frmBank(AppContext& ctx) : GroupedReferenceWindow(ctx, bankBook()) {}

void frmBank::SelectBank() {
    enableSelect();
    if (ChildWindow* caller = callerWindow())
        caller->hideWindow();
}

void frmBank::startChoosing(const QString& callerString) {
    ListWindow::startChoosing(callerString);
    SelectBank();
}

void frmBank::SelectElement() {
    if (!isChoosing())
        return;
    ChildWindow* caller = callerWindow();
    auto* receiver = dynamic_cast<BankReceiver*>(caller);
    const int row = lvTable->selectedRow();
    if (receiver && row >= 0)
        receiver->receiveBank(lvTable->text(row, 0), selectedId());
    if (caller)
        caller->showWindow();
    setTag(QString());
    if (receiver)
        receiver->bankChooserClosed();
    unload();
}
