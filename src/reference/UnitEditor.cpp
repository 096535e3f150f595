#include "reference/UnitEditor.h"

#include "app/AppContext.h"
#include "app/Forms.h"
#include "app/ListView.h"
#include "app/WindowRegistry.h"
#include "data/RowKey.h"
#include "reference/DatabaseFailure.h"
#include "reference/NomenclatureRules.h"
#include "reference/UnitRecords.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

// Static and given the mode, because the constructor needs the name for its base class before
// m_mode is set.
QString UnitEditor::formNameOf(Mode mode) {
    return mode == Mode::Add ? Forms::frmAddUnits : Forms::frmEditUnits;
}

UnitEditor::UnitEditor(AppContext& ctx, Mode mode)
    : EditorWindow(ctx, formNameOf(mode), {true, 0, 200, 6000, 3600}), m_mode(mode) {
    setWindowTitle(mode == Mode::Add ? QStringLiteral("Добавление нового элемента")
                                     : QStringLiteral("Изменение элемента"));
    auto* layout = new QVBoxLayout(this);
    lblName = new QLabel(QStringLiteral("Единицы измерения"), this);
    lblName->setObjectName("lblName");
    QFont heading = lblName->font();
    heading.setBold(true);
    heading.setUnderline(true);
    lblName->setFont(heading);
    layout->addWidget(lblName);

    // The order of code, name and full name is that of the field numbers in checkUnit; saveChanges
    // picks the label to mark by that number.
    static const char* const captions[3] = {"Код:*", "Наименование:*", "Полное наименование:*"};
    for (int i = 0; i < 3; ++i) {
        lbl[i] = new QLabel(QString::fromUtf8(captions[i]), this);
        lbl[i]->setObjectName(QStringLiteral("lbl(%1)").arg(i));
    }
    txtCode = new QLineEdit(this);
    txtCode->setObjectName("txtCode");
    txtName = new QLineEdit(this);
    txtName->setObjectName("txtName");
    txtFullName = new QLineEdit(this);
    txtFullName->setObjectName("txtFullName");
    txtFullName->setMinimumWidth(360);
    lbl[0]->setBuddy(txtCode);
    lbl[1]->setBuddy(txtName);
    lbl[2]->setBuddy(txtFullName);

    // The code beside its caption; the names under theirs.
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(2);
    grid->addWidget(lbl[0], 0, 0);
    grid->addWidget(txtCode, 0, 1);
    grid->addWidget(lbl[1], 1, 0, 1, 2);
    grid->addWidget(txtName, 2, 0, 1, 2);
    grid->addWidget(lbl[2], 3, 0, 1, 2);
    grid->addWidget(txtFullName, 4, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    layout->addStretch(1);

    cmbOk = makeButton("cmbOk", QStringLiteral("Да"));
    cmbCancel = makeButton("cmbCancel", QStringLiteral("Отмена"));
    layout->addWidget(makeButtonRow({cmbOk, cmbCancel}));

    limitLength(txtCode, NomenclatureRules::UnitCodeLength);
    limitLength(txtName, NomenclatureRules::UnitNameLength);
    limitLength(txtFullName, NomenclatureRules::UnitFullNameLength);
    // Enter is to lead through the boxes in this order and end at "Да".
    setEnterOrder({txtCode, txtName, txtFullName}, cmbOk);

    connect(cmbOk, &QPushButton::clicked, this, &UnitEditor::okClicked);
    connect(cmbCancel, &QPushButton::clicked, this, [this] { closeWithoutAsking(); });
}

void UnitEditor::onLoad() {
    // Masks out the minimise and maximise buttons and keeps the window's other flags.
    if (QMdiSubWindow* sub = subWindow())
        sub->setWindowFlags(sub->windowFlags() &
                            ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    if (ChildWindow* book = m_ctx.windows->find(Forms::frmUnits))
        book->hideWindow();
    txtCode->setFocus();
}

// Looks the book up again instead of keeping a pointer from onLoad; when it is not open there is
// nothing to show.
void UnitEditor::onUnload() {
    if (ChildWindow* book = m_ctx.windows->find(Forms::frmUnits))
        book->showWindow();
}

void UnitEditor::fill(const QString& code, const QString& shortName, const QString& fullName,
                      qint64 rowVersion) {
    m_rowVersion = rowVersion;
    txtCode->setText(code);
    txtName->setText(shortName);
    txtFullName->setText(fullName);
    // Comes after the texts are set, so that filling the boxes does not count as a change made by
    // the user.
    markClean();
}

bool UnitEditor::SaveRecord(qint64& id) {
    // A default result means success, so after an insert just the failure has to be copied into
    // it.
    DbResult<void> saved;
    if (m_mode == Mode::Add) {
        const DbResult<qint64> added =
            UnitRecords::insert(*m_ctx.db, txtCode->text(), txtName->text(), txtFullName->text());
        if (added)
            id = added.value();
        else
            saved = added.error();
    } else {
        id = tag().toLongLong();
        saved = UnitRecords::update(*m_ctx.db, id, txtCode->text(), txtName->text(),
                                    txtFullName->text(), m_rowVersion);
        // Keeps in step with the stored row, whose version goes up by one with the update: after a
        // save that named version 4, the next one from this window names 5. A failed update leaves
        // the number alone.
        if (saved)
            ++m_rowVersion;
    }
    if (!saved)
        ReportDatabaseFailure(m_ctx, saved.error());
    return saved.ok();
}

// When the check or the database refuses, the window stays open with what was typed. After a
// successful save there is nothing left to ask about.
void UnitEditor::okClicked() {
    if (saveChanges())
        closeWithoutAsking();
}

bool UnitEditor::saveChanges() {
    resetLabels();
    const EditorVerdict verdict =
        NomenclatureRules::checkUnit(txtCode->text(), txtName->text(), txtFullName->text());
    if (!verdict.ok()) {
        QLineEdit* boxes[3] = {txtCode, txtName, txtFullName};
        return fail(lbl[verdict.field], boxes[verdict.field], verdict.error);
    }
    // The units book lists the saved unit, selected, by the change the save announces.
    qint64 id = 0;
    return SaveRecord(id);
}

QString UnitEditor::ownerForm() const {
    return Forms::frmUnits;
}
