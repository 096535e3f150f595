#pragma once

#include "app/ChoiceRequest.h"
#include "books/Choosers.h"
#include "reference/GroupedReferenceWindow.h"

// "Справочник: Банки": the grouped book of banks. Besides browsing it chooses the bank of an
// account for the account editors, which then wait hidden; while it chooses it cannot be closed.
class frmBank : public GroupedReferenceWindow {
    Q_OBJECT
public:
    explicit frmBank(AppContext& ctx);

    static Book bankBook();

    // An account editor asks for a bank: the book comes forward, enables "Выбрать" and the
    // editor waits hidden.
    void choose(ChoiceRequest<ChosenBank> request);

protected:
    // Hands the selected bank (if the list has one) to the waiting editor, shows the editor and
    // closes (or hides again while one of the book's editors is open).
    void SelectElement() override;

private:
    std::function<void(const ChosenBank&)> m_chosen;
};
