#pragma once

#include "app/ChoiceRequest.h"
#include "books/Choosers.h"
#include "reference/FlatBookWindow.h"

#include <optional>

// "Справочник: Банковские счета": the flat list of the organisation's own accounts. Besides
// browsing it chooses an account for the payment editors and for the own organisation.
class frmAccount : public FlatBookWindow {
    Q_OBJECT
public:
    explicit frmAccount(AppContext& ctx);

    // Fills the list with the unmarked own accounts and their banks.
    void ShowRecord() override;

    // A window asks for an own account: the list comes forward and enables "Выбрать".
    void choose(ChoiceRequest<ChosenAccount> request);

protected:
    void fillEditor(const QString& formName, bool withId) override;
    DbResult<void> markDeleted(qint64 id) override;
    void selectCommand() override;

private:
    // The account with its bank, read again (nothing when it is gone); false (reported) on a
    // database failure.
    bool readAccount(qint64 id, std::optional<ChosenAccount>& chosen);

    std::function<void(const ChosenAccount&)> m_chosen;
};
