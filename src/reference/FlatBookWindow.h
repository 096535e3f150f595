#pragma once

#include "app/ListWindow.h"
#include "data/DbResult.h"

// A reference book kept as one flat list (own accounts, units of measure): new, edit, copy and
// mark its elements from the toolbar, and the select command on "Выбрать", Enter and a double
// click. The book gives its editors (the design's editorForms: the new-element one first, then
// the edit one), how an editor is filled from the selected row, how an element is marked, and
// what choosing hands back.
class FlatBookWindow : public ListWindow {
    Q_OBJECT
public:
    // `nameColumn`: the column whose text the marking question names.
    FlatBookWindow(AppContext& ctx, const Design& design, int nameColumn);

    void AddItem();
    // Copy: an editor for a new element filled from the selected row (empty without one).
    void AddItemPlus();
    // The edit editor filled from the selected row; nothing without one.
    void EditItem();
    // Asks "Пометить запись на удаление?" with the row's name and marks the element.
    void DeleteRecord();

protected:
    void onToolbar(int position) override;
    void onEnter() override;

    // Shows the editor `formName` filled from the selected row; `withId` gives it the row's id.
    virtual void fillEditor(const QString& formName, bool withId) = 0;
    virtual DbResult<void> markDeleted(qint64 id) = 0;
    // The select command: hands the selected element to the waiting window and ends choosing.
    virtual void selectCommand() = 0;

private:
    int m_nameColumn;
};
