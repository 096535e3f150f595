#pragma once

#include "app/ChoiceRequest.h"
#include "books/Choosers.h"
#include "reference/GroupedReferenceWindow.h"

// "Справочник: Контрагенты": the grouped book of contractors. Besides browsing it chooses the
// payee of a payment order for the payment editors, which wait hidden meanwhile and come back
// when it closes, with or without a choice.
class frmContractor : public GroupedReferenceWindow {
    Q_OBJECT
public:
    explicit frmContractor(AppContext& ctx);

    static Book contractorBook();

    // A payment editor asks for a payee: the book comes forward and enables "Выбрать".
    void choose(ChoiceRequest<ChosenContractor> request);

protected:
    // Hands the selected contractor (if the list has one) to the waiting payment editor, shows
    // the editor and closes (or hides again while one of the book's editors is open).
    void SelectElement() override;
    // Every cell's tool tip is its full text.
    ListRow listRow(const QSqlRecord& record) const override;
    // The editor's fields from the contractor's row; the edit and view editor also lists the
    // contractor's accounts (a copy starts without any).
    void fillEditor(ChildWindow* editor, const QSqlRecord& record) override;

private:
    // The contractor with all its accounts, marked ones included, as a payment editor gets
    // it; false (reported) on a database failure.
    bool readChosen(qint64 id, const QString& name, ChosenContractor& chosen);

    std::function<void(const ChosenContractor&)> m_chosen;
};
