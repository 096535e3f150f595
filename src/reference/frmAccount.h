#pragma once

#include "app/ChoiceRequest.h"
#include "app/ListWindow.h"
#include "reference/Choosers.h"

#include <optional>

// "Справочник: Банковские счета": the flat list of the organisation's own accounts. Besides
// browsing it chooses an account for the payment editors and for the own organisation.
class frmAccount : public ListWindow {
    Q_OBJECT
public:
    explicit frmAccount(AppContext& ctx);

    // Fills the list with the unmarked own accounts and their banks.
    void ShowRecord() override;

    void AddItem();
    void AddItemPlus();
    void EditItem();
    void DeleteRecord();
    // A window asks for an own account: the list comes forward and enables "Выбрать".
    void choose(ChoiceRequest<ChosenAccount> request);

protected:
    void onToolbar(int position) override;
    void onEnter() override;

private:
    // The select command: hands the selected account to the waiting window and closes (or hides
    // again while one of the list's editors is open).
    void selectCommand();
    // The account with its bank, read again (nothing when it is gone); false (reported) on a
    // database failure.
    bool readAccount(qint64 id, std::optional<ChosenAccount>& chosen);
    void fillEditor(const QString& formName, bool withId);

    std::function<void(const ChosenAccount&)> m_chosen;
};
