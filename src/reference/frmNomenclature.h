#pragma once

#include "reference/GroupedReferenceWindow.h"

class QGroupBox;
class QLabel;

// "Справочник: Номенклатура": the grouped book of goods and services, with an information panel
// under the tree and the list that shows the selected item's net and gross price and its tax
// rates and amounts. It only browses and edits: Enter and a double click do nothing here.
class frmNomenclature : public GroupedReferenceWindow {
    Q_OBJECT
public:
    explicit frmNomenclature(AppContext& ctx);

    static Book nomenclatureBook();

    // "Дополнительная информация" and its labels lbl(0) to lbl(8).
    QGroupBox* frmInfo;
    QLabel* lbl[9];

    // Empties every label of the panel.
    void ClearInfo();
    // Fills the panel for the selected row; with an empty list the panel keeps what it shows.
    void ShowInfo();

    // Empties the panel, lists the node's group and shows its first item in the panel.
    void NodeClick(QTreeWidgetItem* node) override;
    // Copy, edit and view fill the editor from the selected row and the panel; edit and view
    // do nothing on an empty list.
    void AddItemPlus() override;
    void EditItem() override;
    void ViewItem() override;

protected:
    // The group's items joined on their units: an item whose unit is gone is not listed.
    QVector<ListRow> readRows(qint64 group) override;

private:
    void fillEditor(const QString& formName, bool withId, bool view);
};
