#pragma once

#include "app/ChoiceRequest.h"
#include "books/Choosers.h"
#include "reference/FlatBookWindow.h"

// "Справочник: Единицы измерения": the flat list of units of measure. Besides browsing it
// chooses the unit of a goods item for the nomenclature editors, which wait hidden; while it
// chooses it cannot be closed.
class frmUnits : public FlatBookWindow {
    Q_OBJECT
public:
    explicit frmUnits(AppContext& ctx);

    // Fills the list with the unmarked units.
    void ShowRecord() override;
    // A nomenclature editor asks for a unit: the list comes forward, enables "Выбрать" and the
    // editor waits hidden.
    void choose(ChoiceRequest<ChosenUnit> request);

protected:
    void fillEditor(const QString& formName, bool withId) override;
    DbResult<void> markDeleted(qint64 id) override;
    void selectCommand() override;

private:
    std::function<void(const ChosenUnit&)> m_chosen;
};
