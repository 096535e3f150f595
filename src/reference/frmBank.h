#pragma once

#include "reference/GroupedReferenceWindow.h"

// "Справочник: Банки": the grouped book of banks. Besides browsing it chooses the bank of an
// account for the account editors, which then wait hidden; while it chooses it cannot be closed.
class frmBank : public GroupedReferenceWindow {
    Q_OBJECT
public:
    explicit frmBank(AppContext& ctx);

    static Book bankBook();

    // The selection entry: the caller has shown the window and written its caller string into
    // the tag. Enables "Выбрать" and hides the caller.
    void SelectBank();
    // Writes the caller string and runs SelectBank, so a caller that knows only the list
    // window has itself hidden as well.
    void startChoosing(const QString& callerString) override;

protected:
    // Hands the selected bank (if the list has one) to the waiting editor, shows the editor and
    // closes.
    void SelectElement() override;
};
