/*
 * Shows the units of measure as a flat list and doubles as a picker for other windows. ShowRecord
 * turns the unit records into rows, and fillEditor later reads the selected row back from the list
 * to fill the editor. For a choice, choose() keeps the caller's callback, selectCommand passes the
 * selected unit to it, and the choosing state itself is kept by the inherited beginChoosing,
 * isChoosing and finishChoosing.
 */
#include "reference/frmUnits.h"

#include "app/AppContext.h"
#include "app/Dialogs.h"
#include "app/Forms.h"
#include "app/ListView.h"
#include "app/Toolbar.h"
#include "app/WindowRegistry.h"
#include "data/RowKey.h"
#include "reference/DatabaseFailure.h"
#include "reference/UnitEditor.h"
#include "reference/UnitRecords.h"

namespace {

ListWindow::Design unitsDesign() {
    ListWindow::Design design;
    design.formName = Forms::frmUnits;
    design.caption = QStringLiteral("Справочник: Единицы измерения");
    design.placement = {false, 0, 200, 5400, 4000};
    design.columns = {{QStringLiteral("Код"), ColumnSample::UnitCode},
                      {QStringLiteral("Наименование"), ColumnSample::UnitName},
                      {QStringLiteral("Полное наименование"), ColumnSample::UnitFullName}};
    design.disabledButtons = {
        Toolbar::NewGroup,    Toolbar::Print,  Toolbar::PrintPreview,    Toolbar::View,
        Toolbar::DeleteGroup, Toolbar::Select, Toolbar::JournalInterval, Toolbar::About};
    design.editorForms = {Forms::frmAddUnits, Forms::frmEditUnits};
    design.refuseCloseWhileChoosing = true;
    design.tables = {QStringLiteral("units")};
    return design;
}

} // namespace

frmUnits::frmUnits(AppContext& ctx) : FlatBookWindow(ctx, unitsDesign(), 2) {}

void frmUnits::ShowRecord() {
    const DbResult<QList<UnitRecords::Unit>> units = UnitRecords::unmarked(*m_ctx.db);
    if (!units)
        ReportDatabaseFailure(m_ctx, units.error());
    QVector<ListRow> rows;
    for (const UnitRecords::Unit& unit : units.value()) {
        // The cell order (code, short name, full name) matches the design's columns and is what
        // fillEditor and selectCommand index by.
        ListRow row(RowKey::fromId(unit.id), {unit.code, unit.shortName, unit.fullName});
        for (int column = 0; column < row.texts.size(); ++column)
            row.setToolTip(column, row.texts.at(column));
        // The unit's version the row shows.
        row.setTag(0, QString::number(unit.rowVersion));
        rows.append(std::move(row));
    }
    lvTable->setRows(std::move(rows));
}

// The callback is stored before choosing begins, so it is in place as soon as selectCommand can
// act on the choosing state.
void frmUnits::choose(ChoiceRequest<ChosenUnit> request) {
    m_chosen = std::move(request.chosen);
    beginChoosing(request.receiver, std::move(request.returned), request.hideReceiver);
}

// Everything is copied from the selected row before the editor is shown. The id goes into the tag
// only when `withId` is set; otherwise the tag is left as it is, though the row's version is still
// passed.
void frmUnits::fillEditor(const QString& formName, bool withId) {
    const int row = lvTable->selectedRow();
    const QString code = lvTable->text(row, 0);
    const QString shortName = lvTable->text(row, 1);
    const QString fullName = lvTable->text(row, 2);
    const qint64 rowVersion = lvTable->tag(row, 0).toLongLong();
    const qint64 id = selectedId();
    auto* editor = m_ctx.windows->show<UnitEditor>(formName);
    if (!editor)
        return;
    editor->fill(code, shortName, fullName, rowVersion);
    if (withId)
        editor->setTag(QString::number(id));
}

DbResult<void> frmUnits::markDeleted(qint64 id) {
    return UnitRecords::markDeleted(*m_ctx.db, id);
}

void frmUnits::selectCommand() {
    // Browsing: Enter, a double click and "Выбрать" do nothing.
    if (!isChoosing())
        return;
    const int row = lvTable->selectedRow();
    // With no row selected the callback is not called, but choosing still ends below. The name
    // handed over is the full one from column 2, not the short one from column 1.
    if (row >= 0 && m_chosen)
        m_chosen({selectedId(), lvTable->text(row, 2)});
    // Dropped before choosing ends, so the callback serves one request only and cannot clear one
    // set during finishChoosing.
    m_chosen = nullptr;
    finishChoosing();
}
