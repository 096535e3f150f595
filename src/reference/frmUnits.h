#pragma once

#include "app/ChoiceRequest.h"
#include "app/ListWindow.h"
#include "reference/Choosers.h"

// "Справочник: Единицы измерения": the flat list of units of measure. Besides browsing it
// chooses the unit of a goods item for the nomenclature editors, which wait hidden; while it
// chooses it cannot be closed.
class frmUnits : public ListWindow {
    Q_OBJECT
public:
    explicit frmUnits(AppContext& ctx);

    // Fills the list with the unmarked units.
    void ShowRecord() override;
    void DeleteRecord();
    void AddItem();
    void AddItemPlus();
    void EditItem();
    // A nomenclature editor asks for a unit: the list comes forward, enables "Выбрать" and the
    // editor waits hidden.
    void choose(ChoiceRequest<ChosenUnit> request);

protected:
    void onToolbar(int position) override;
    void onEnter() override;

private:
    // The select command: hands the selected unit (if the list has one) to the waiting editor,
    // shows the editor and closes (or hides again while one of the list's editors is open).
    void selectCommand();
    // Shows an editor filled from the selected row.
    void fillEditor(const QString& formName, bool withId);

    std::function<void(const ChosenUnit&)> m_chosen;
};
