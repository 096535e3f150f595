/*
 * Builds the grouped goods book with its tax panel and opens the item editor from what the window
 * already shows. Picking a group clears the panel, lets the base class handle the click and then
 * has ShowInfo read the selected item's details; a later change of the current row runs ShowInfo
 * again. Copy, edit and view share fillEditor, which takes its values from the list's cells, their
 * tags and the panel's labels, so column, tag and label numbers must stay in step across these
 * methods.
 */
#include "reference/frmNomenclature.h"

#include "app/AppContext.h"
#include "app/Forms.h"
#include "app/ListView.h"
#include "app/WindowRegistry.h"
#include "data/RowKey.h"
#include "reference/DatabaseFailure.h"
#include "reference/NomenclatureEditor.h"
#include "reference/NomenclatureRecords.h"
#include "reference/NomenclatureRules.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

GroupedReferenceWindow::Book frmNomenclature::nomenclatureBook() {
    Book book;
    book.formName = Forms::frmNomenclature;
    book.caption = QStringLiteral("Справочник: Номенклатура");
    book.rootKey = QStringLiteral("NOMENCLATURE");
    book.rootText = QStringLiteral("Номенклатура");
    book.groupTable = QStringLiteral("fieldsnomenclature");
    book.elementTable = QStringLiteral("nomenclature");
    // The order of the columns is a contract: readRows builds its cells and fillEditor reads them
    // back by the same positions, from 0 for the name to 3 for the country.
    book.columns = {{QStringLiteral("Наименование"), ColumnSample::Goods},
                    {QStringLiteral("Ед.Изм."), ColumnSample::UnitName},
                    {QStringLiteral("Цена"), ColumnSample::Amount},
                    {QStringLiteral("Страна"), ColumnSample::Country}};
    book.rightAligned = {2};
    book.addEditor = NomenclatureEditor::formNameOf(NomenclatureEditor::Mode::Add);
    book.editEditor = NomenclatureEditor::formNameOf(NomenclatureEditor::Mode::Edit);
    book.editEmptyActsAsNew = false;
    book.enterSelects = false;
    book.minimumHeight = 3500;
    book.shownTables = {QStringLiteral("units")};
    book.afterEdit = Reselect::SavedRow;
    return book;
}

frmNomenclature::frmNomenclature(AppContext& ctx)
    : GroupedReferenceWindow(ctx, nomenclatureBook()) {
    // The panel along the bottom, full width; tree and list take what is left above it.
    frmInfo = new QGroupBox(QStringLiteral("Дополнительная информация"), this);
    frmInfo->setObjectName("frmInfo");
    auto* grid = new QGridLayout(frmInfo);
    grid->setContentsMargins(6, 2, 6, 4);
    grid->setVerticalSpacing(2);
    for (int i = 0; i < 9; ++i) {
        lbl[i] = new QLabel(frmInfo);
        lbl[i]->setObjectName(QStringLiteral("lbl(%1)").arg(i));
    }
    // The name and the two prices, on up to two lines.
    lbl[2]->setWordWrap(true);
    lbl[2]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lbl[2]->setMinimumHeight(2 * lbl[2]->fontMetrics().lineSpacing());
    grid->addWidget(lbl[2], 0, 0, 1, 5);
    // Label numbers by grid place: 0, 3, 4, 7 go on the row under the name and 1, 5, 6, 8 on the
    // next. fillEditor reads labels 3 to 6 by number, so a label may move here freely but must
    // keep its number.
    const int lines[2][4] = {{0, 3, 4, 7}, {1, 5, 6, 8}};
    for (int line = 0; line < 2; ++line)
        for (int column = 0; column < 4; ++column)
            grid->addWidget(lbl[lines[line][column]], line + 1, column);
    grid->setColumnMinimumWidth(0, 130);
    grid->setColumnMinimumWidth(1, 30);
    grid->setColumnMinimumWidth(2, 120);
    // Column 4 takes the spare width; only lbl(2), which spans all five columns, reaches into it.
    grid->setColumnStretch(4, 1);
    // Measured after the labels are placed and lbl(2) has its two-line minimum height, because the
    // size hint depends on both.
    frmInfo->setFixedHeight(frmInfo->sizeHint().height());
    body()->addWidget(frmInfo);

    // A row the user selects (by mouse or keys) is shown in the panel.
    connect(lvTable, &ListView::currentKeyChanged, this, [this] { ShowInfo(); });
}

QVector<ListRow> frmNomenclature::readRows(qint64 group) {
    QVector<ListRow> rows;
    const auto items = NomenclatureRecords::inGroup(*m_ctx.db, group);
    if (!items)
        ReportDatabaseFailure(m_ctx, items.error());
    for (const NomenclatureRecords::Item& item : items.value()) {
        ListRow row(RowKey::fromId(item.id),
                    {item.name, item.unitShortName, NomenclatureRules::priceCell(item.price),
                     item.country});
        // The unit's cell carries the unit's id, the name's the item's version the row shows.
        row.setTag(1, QString::number(item.unitId));
        row.setTag(0, QString::number(item.rowVersion));
        for (int column = 0; column < row.texts.size(); ++column)
            row.setToolTip(column, row.texts.at(column));
        rows.append(std::move(row));
    }
    return rows;
}

void frmNomenclature::ClearInfo() {
    for (QLabel* label : lbl) {
        label->clear();
        label->setToolTip(QString());
    }
}

void frmNomenclature::ShowInfo() {
    if (lvTable->selectedRow() < 0)
        return;
    const auto read = NomenclatureRecords::item(*m_ctx.db, selectedId());
    if (!read) {
        ReportDatabaseFailure(m_ctx, read.error());
        return;
    }
    if (!read.value())
        return;
    const NomenclatureRules::Panel panel = NomenclatureRules::panelFor(*read.value());
    for (int i = 0; i < 9; ++i)
        lbl[i]->setText(panel.lbl[i]);
    // The label has room reserved for two lines, so the tooltip carries the whole text of a longer
    // one.
    lbl[2]->setToolTip(panel.lbl[2]);
}

// The panel is cleared first because ShowInfo returns early when no row is selected: an empty
// group then leaves a blank panel instead of the previous group's item.
void frmNomenclature::NodeClick(QTreeWidgetItem* node) {
    ClearInfo();
    GroupedReferenceWindow::NodeClick(node);
    ShowInfo();
}

// Opens the editor `formName` and hands it the selected row. Callers make sure a row is selected.
// The tax fields are not read from the database here but taken as ShowInfo last put them in the
// panel. All values are copied before the editor is shown.
void frmNomenclature::fillEditor(const QString& formName, bool withId, bool view) {
    const int row = lvTable->selectedRow();
    NomenclatureEditor::Fill fill;
    fill.name = lvTable->text(row, 0);
    fill.unitName = lvTable->text(row, 1);
    fill.unitId = lvTable->tag(row, 1).toLongLong();
    fill.price = lvTable->text(row, 2);
    fill.country = lvTable->text(row, 3);
    fill.rowVersion = lvTable->tag(row, 0).toLongLong();
    // The tax fields come from the panel: a rate whose value is 0 ("-", empty or "0") clears
    // its box.
    const QString ndsRate = lbl[3]->text();
    const QString nspRate = lbl[5]->text();
    fill.nds = NomenclatureRules::rateOf(ndsRate) != 0;
    fill.nsp = NomenclatureRules::rateOf(nspRate) != 0;
    // These two flags depend only on whether the label has any text, not on its value.
    fill.ndsIn = !lbl[4]->text().isEmpty();
    fill.nspIn = !lbl[6]->text().isEmpty();
    // Only the dash is turned into an empty rate. A label reading "0" clears the box above yet
    // still passes "0" on as the rate, while "-" clears the box and passes nothing.
    fill.ndsRate = ndsRate == QLatin1String("-") ? QString() : ndsRate;
    fill.nspRate = nspRate == QLatin1String("-") ? QString() : nspRate;
    const qint64 id = selectedId();
    const qint64 group = selectedGroupId();

    auto* editor = m_ctx.windows->show<NomenclatureEditor>(formName);
    if (!editor)
        return;
    if (view)
        editor->setViewMode();
    editor->fill(fill);
    // The tag's meaning depends on the mode: the item's own id for edit and view, the id of the
    // selected group for a copy.
    editor->setTag(QString::number(withId ? id : group));
}

// With no row to copy from, this falls back to adding a plain new item.
void frmNomenclature::AddItemPlus() {
    if (lvTable->selectedRow() < 0) {
        AddItem();
        return;
    }
    fillEditor(m_book.addEditor, false, false);
}

void frmNomenclature::EditItem() {
    if (lvTable->selectedRow() < 0)
        return;
    fillEditor(m_book.editEditor, true, false);
}

// Viewing uses the same editor form as editing; the last argument switches it to view mode before
// it is filled.
void frmNomenclature::ViewItem() {
    if (lvTable->selectedRow() < 0)
        return;
    fillEditor(m_book.editEditor, true, true);
}
