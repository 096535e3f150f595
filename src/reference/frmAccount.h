#pragma once

#include "app/ListWindow.h"
#include "reference/Choosers.h"

#include <optional>

// "Справочник: Банковские счета": the flat list of the organisation's own accounts. Besides
// browsing it chooses an account for the payment editors ("ADDPAYMENT", "EDITPAYMENT") and for
// the own organisation ("ME"), handing it back through AccountReceiver.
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
    // The selection entry: enables "Выбрать".
    void SelectAccount();

protected:
    void onToolbar(int position) override;
    void onEnter() override;
    void onUnload() override;

private:
    // The select command: hands the selected account to the waiting window and closes.
    void selectCommand();
    // The account with its bank, read again (nothing when it is gone); false (reported) on a
    // database failure.
    bool readAccount(qint64 id, std::optional<ChosenAccount>& chosen);
    void fillEditor(const QString& formName, bool withId);
};
