#include "reference/frmBank.h"

#include "app/AppContext.h"
#include "app/ListView.h"
#include "app/Toolbar.h"
#include "reference/BicDirectoryCommands.h"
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
    book.elementQuery = QStringLiteral("SELECT id, name, sity, bik, k_account FROM bank WHERE "
                                       "id_field=? AND isdelete=0 ORDER BY id");
    book.listFields = {QStringLiteral("name"), QStringLiteral("sity"), QStringLiteral("bik"),
                       QStringLiteral("k_account")};
    book.addEditor = QStringLiteral("frmAddBank");
    book.editEditor = QStringLiteral("frmEditBank");
    book.callerStrings = {QStringLiteral("ADDACCOUNT"), QStringLiteral("EDITACCOUNT"),
                          QStringLiteral("ADDACCOUNTCONTRACTOR")};
    book.refuseCloseWhileChoosing = true;
    return book;
}

frmBank::frmBank(AppContext& ctx) : GroupedReferenceWindow(ctx, bankBook()) {
    // After the toolbar's numbered positions: the banks compared with the directory of BIKs.
    tb->addSeparator();
    QAction* compare = tb->addAction(QStringLiteral("Сверить банки со справочником"));
    compare->setObjectName("cmdCompareBic");
    compare->setToolTip(QStringLiteral("Сверить банки со справочником БИК Банка России"));
    connect(compare, &QAction::triggered, this, [this] {
        if (CompareBanksWithDirectory(m_ctx, window()))
            refreshAndReselect();
    });
}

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
