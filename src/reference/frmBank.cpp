#include "reference/frmBank.h"

#include "app/Forms.h"
#include "app/ListView.h"
#include "reference/Choosers.h"

GroupedReferenceWindow::Book frmBank::bankBook() {
    Book book;
    book.formName = Forms::frmBank;
    book.caption = QStringLiteral("Справочник: Банки");
    book.rootKey = QStringLiteral("BANK");
    book.rootText = QStringLiteral("Банки");
    book.groupTable = QStringLiteral("fieldsbank");
    book.elementTable = QStringLiteral("bank");
    book.columns = {QStringLiteral("Наименование"), QStringLiteral("Местонахождение"),
                    QStringLiteral("БИК"), QStringLiteral("Корр. счет")};
    book.listFields = {QStringLiteral("name"), QStringLiteral("sity"), QStringLiteral("bik"),
                       QStringLiteral("k_account")};
    book.addEditor = Forms::frmAddBank;
    book.editEditor = Forms::frmEditBank;
    book.refuseCloseWhileChoosing = true;
    return book;
}

frmBank::frmBank(AppContext& ctx) : GroupedReferenceWindow(ctx, bankBook()) {}

void frmBank::choose(ChoiceRequest<ChosenBank> request) {
    m_chosen = std::move(request.chosen);
    beginChoosing(request.receiver, std::move(request.returned), request.hideReceiver);
}

void frmBank::SelectElement() {
    if (!isChoosing())
        return;
    const int row = lvTable->selectedRow();
    if (row >= 0 && m_chosen)
        m_chosen({selectedId(), lvTable->text(row, 0)});
    m_chosen = nullptr;
    finishChoosing();
}
