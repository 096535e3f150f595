#include "reference/frmBank.h"

#include "app/AppContext.h"
#include "app/Forms.h"
#include "app/ListView.h"
#include "app/Toolbar.h"
#include "books/Choosers.h"
#include "reference/BicDirectoryCommands.h"

GroupedReferenceWindow::Book frmBank::bankBook() {
    Book book;
    book.formName = Forms::frmBank;
    book.caption = QStringLiteral("Справочник: Банки");
    book.rootKey = QStringLiteral("BANK");
    book.rootText = QStringLiteral("Банки");
    book.groupTable = QStringLiteral("fieldsbank");
    book.elementTable = QStringLiteral("bank");
    book.columns = {{QStringLiteral("Наименование"), ColumnSample::Bank},
                    {QStringLiteral("Местонахождение"), ColumnSample::Place},
                    {QStringLiteral("БИК"), ColumnSample::Bik},
                    {QStringLiteral("Корр. счет"), ColumnSample::Account}};
    book.listFields = {QStringLiteral("name"), QStringLiteral("sity"), QStringLiteral("bik"),
                       QStringLiteral("k_account")};
    book.addEditor = Forms::frmAddBank;
    book.editEditor = Forms::frmEditBank;
    book.refuseCloseWhileChoosing = true;
    return book;
}

frmBank::frmBank(AppContext& ctx) : GroupedReferenceWindow(ctx, bankBook()) {
    // After the toolbar's numbered positions: the banks compared with the directory of BIKs.
    tb->addSeparator();
    QAction* compare = tb->addAction(QStringLiteral("Сверить банки со справочником"));
    compare->setObjectName("cmdCompareBic");
    compare->setToolTip(QStringLiteral("Сверить банки со справочником БИК Банка России"));
    // The banks it corrects are listed anew by the changes their updates announce.
    connect(compare, &QAction::triggered, this,
            [this] { CompareBanksWithDirectory(m_ctx, window()); });
}

void frmBank::choose(ChoiceRequest<ChosenBank> request) {
    m_chosen = std::move(request.chosen);
    beginChoosing(request.receiver, std::move(request.returned), request.hideReceiver);
}

void frmBank::SelectElement() {
    if (!isChoosing())
        return;
    const int row = lvTable->selectedRow();
    // With no row selected the callback is skipped, but the choice still ends below.
    if (row >= 0 && m_chosen)
        m_chosen({selectedId(), lvTable->text(row, 0)});
    // Dropped before the choice is finished, so an answered request cannot be called a second
    // time.
    m_chosen = nullptr;
    finishChoosing();
}
