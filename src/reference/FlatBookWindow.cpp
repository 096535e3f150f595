/*
 * Runs the commands of a book shown as one list. The toolbar position picks a command; copy, edit
 * and delete look at the selected row first, and the derived class does the book's own part
 * through fillEditor, markDeleted and selectCommand. New and copy open the first of the design's
 * editor forms, edit the second.
 */
#include "reference/FlatBookWindow.h"

#include "app/AppContext.h"
#include "app/Dialogs.h"
#include "app/ListView.h"
#include "app/Toolbar.h"
#include "app/WindowRegistry.h"
#include "reference/DatabaseFailure.h"

FlatBookWindow::FlatBookWindow(AppContext& ctx, const Design& design, int nameColumn)
    : ListWindow(ctx, design), m_nameColumn(nameColumn) {}

void FlatBookWindow::onToolbar(int position) {
    switch (position) {
    case Toolbar::NewElement:
        AddItem();
        break;
    case Toolbar::Edit:
        EditItem();
        break;
    case Toolbar::CopyElement:
        AddItemPlus();
        break;
    case Toolbar::DeleteElement:
        DeleteRecord();
        break;
    case Toolbar::Select:
        selectCommand();
        break;
    default:
        break;
    }
}

void FlatBookWindow::onEnter() {
    selectCommand();
}

void FlatBookWindow::AddItem() {
    m_ctx.windows->show(m_design.editorForms.value(0));
}

void FlatBookWindow::AddItemPlus() {
    if (lvTable->selectedRow() < 0) {
        AddItem();
        return;
    }
    // Without the id the filled editor stands for a new element, not for the row it was copied
    // from.
    fillEditor(m_design.editorForms.value(0), false);
}

void FlatBookWindow::EditItem() {
    if (lvTable->selectedRow() < 0)
        return;
    fillEditor(m_design.editorForms.value(1), true);
}

void FlatBookWindow::DeleteRecord() {
    const int row = lvTable->selectedRow();
    if (row < 0 || lvTable->selectedKey().isEmpty())
        return;
    // Taken before the question is shown, so the answer applies to the row that was selected when
    // it was asked.
    const qint64 id = selectedId();
    const QString question = QStringLiteral("Пометить запись на удаление?\r\nНаименование: ") +
                             lvTable->text(row, m_nameColumn);
    if (m_ctx.dialogs->message(Dialogs::Icon::Question, QStringLiteral("Внимание"), question,
                               Dialogs::Buttons::OkCancel) != Dialogs::Answer::Ok)
        return;
    if (const DbResult<void> marked = markDeleted(id); !marked) {
        ReportDatabaseFailure(m_ctx, marked.error());
        return;
    }
    // The mark announces the change that lists the book anew.
    lvTable->setFocus();
}
