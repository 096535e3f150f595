/*
 * Edits one bank's six text fields, either as a new record in a group or as a change to an
 * existing one, and helps fill them from the loaded directory of BIKs. Typing a full BIK copies
 * the directory's name, location and correspondent account into the boxes, and a BIK the directory
 * lacks gets a note beside its caption. Saving goes from okClicked through the checks in
 * saveChanges to SaveRecord. The bank book is hidden while the editor is open and shown again when
 * it closes. The confirming button's enabled state doubles as the flag that saving is allowed.
 */
#include "reference/BankEditor.h"

#include "app/AppContext.h"
#include "app/Dialogs.h"
#include "app/Forms.h"
#include "app/WindowRegistry.h"
#include "data/Database.h"
#include "reference/BankRules.h"
#include "reference/BicDirectoryRecords.h"
#include "reference/ControlChecks.h"
#include "reference/DatabaseFailure.h"
#include "reference/GroupedRecords.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QVBoxLayout>

QString BankEditor::formNameOf(Mode mode) {
    return mode == Mode::Add ? Forms::frmAddBank : Forms::frmEditBank;
}

// The position in this list is also the index of the box: "bik" is number 2 and belongs to txt[2],
// captioned "БИК:". fillFrom() and SaveRecord() both pair columns with boxes this way, so a change
// of order here must be repeated in the captions and in the indices of BankRules.
const QStringList& BankEditor::fieldColumns() {
    static const QStringList columns = {"name", "sity", "bik", "k_account", "address", "phones"};
    return columns;
}

BankEditor::BankEditor(AppContext& ctx, Mode mode)
    : EditorWindow(ctx, formNameOf(mode), {true, 0, 200, 8500, 4500}), m_mode(mode) {
    setNoMinimizeButton();
    setWindowTitle(mode == Mode::Add ? QStringLiteral("Добавление нового элемента")
                                     : QStringLiteral("Изменение элемента"));
    static const char* const captions[6] = {
        "Наименование банка:", "Местонахождение банка:", "БИК:",
        "Корр. счет:",         "Почтовый адрес банка:",  "Телефоны:"};
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(2);
    for (int i = 0; i < 6; ++i) {
        lbl[i] = new QLabel(QString::fromUtf8(captions[i]), this);
        lbl[i]->setObjectName(QStringLiteral("lbl(%1)").arg(i));
        txt[i] = new QLineEdit(this);
        txt[i]->setObjectName(QStringLiteral("txt(%1)").arg(i));
        lbl[i]->setBuddy(txt[i]);
    }
    // Name and location over the full width; BIK beside the correspondent account; address and
    // telephones below.
    txt[0]->setMinimumWidth(420);
    // Each field takes two grid rows, caption above box. The full-width ones span both columns;
    // the BIK and the correspondent account share rows 4 and 5.
    grid->addWidget(lbl[0], 0, 0, 1, 2);
    grid->addWidget(txt[0], 1, 0, 1, 2);
    grid->addWidget(lbl[1], 2, 0, 1, 2);
    grid->addWidget(txt[1], 3, 0, 1, 2);
    lblBikInfo = new QLabel(this);
    lblBikInfo->setObjectName("lblBikInfo");
    lblBikInfo->setStyleSheet(QStringLiteral("color: rgb(128, 0, 0);"));
    // The note about an unknown BIK shares the cell of the BIK's caption, so its appearance moves
    // no other box.
    auto* bikCaption = new QHBoxLayout;
    bikCaption->addWidget(lbl[2]);
    bikCaption->addWidget(lblBikInfo, 1, Qt::AlignRight);
    grid->addLayout(bikCaption, 4, 0);
    grid->addWidget(txt[2], 5, 0);
    grid->addWidget(lbl[3], 4, 1);
    grid->addWidget(txt[3], 5, 1);
    grid->addWidget(lbl[4], 6, 0, 1, 2);
    grid->addWidget(txt[4], 7, 0, 1, 2);
    grid->addWidget(lbl[5], 8, 0, 1, 2);
    grid->addWidget(txt[5], 9, 0, 1, 2);
    // Spare width is split 1 to 2 between the BIK and the correspondent account.
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(0, 1);
    layout->addLayout(grid);

    cmbOk = new QPushButton(QStringLiteral("Да"), this);
    cmbOk->setObjectName("cmbOk");
    cmbCancel = new QPushButton(QStringLiteral("Отмена"), this);
    cmbCancel->setObjectName("cmbCancel");
    // Enter on a focused button presses it.
    cmbOk->setAutoDefault(true);
    cmbCancel->setAutoDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmbOk);
    buttons->addWidget(cmbCancel);
    layout->addSpacing(6);
    layout->addLayout(buttons);

    digitsOnly(txt[BankRules::Bik]);
    digitsOnly(txt[BankRules::CorrAccount]);
    setEnterOrder({txt[0], txt[1], txt[2], txt[3], txt[4], txt[5]}, cmbOk);

    // textEdited is emitted for the user's typing but not for setText(). With textChanged,
    // fillFrom() would start the lookup too, and the stored name, location and account would be
    // replaced by the directory's just by opening the bank.
    connect(txt[BankRules::Bik], &QLineEdit::textEdited, this, &BankEditor::bikEdited);
    connect(cmbOk, &QPushButton::clicked, this, &BankEditor::okClicked);
    connect(cmbCancel, &QPushButton::clicked, this, [this] { closeWithoutAsking(); });
}

// Paired with onUnload(), which shows the book again; both allow for a book that is not open.
void BankEditor::onLoad() {
    if (ChildWindow* book = m_ctx.windows->find(Forms::frmBank))
        book->hideWindow();
    txt[0]->setFocus();
}

void BankEditor::onUnload() {
    if (ChildWindow* book = m_ctx.windows->find(Forms::frmBank))
        book->showWindow();
}

// The record must contain the six columns and the row version. markBik() reads the BIK box and
// therefore follows the filling, and markClean() comes last so that the loaded values count as
// unchanged.
void BankEditor::fillFrom(const QSqlRecord& record) {
    const QStringList& columns = fieldColumns();
    for (int i = 0; i < 6; ++i)
        txt[i]->setText(record.value(columns[i]).toString());
    m_rowVersion = record.value(Database::RowVersion).toLongLong();
    markBik();
    markClean();
}

// The lookup waits for exactly nine digits: "04452522" changes nothing, while a ninth digit
// triggers it. A match overwrites the name, location and correspondent account, even those typed
// by hand; the address and telephones stay. The mark is refreshed after each edit, so it also
// disappears when the BIK becomes incomplete.
void BankEditor::bikEdited(const QString& bik) {
    if (ControlChecks::isDigits(bik, 9)) {
        // A directory that cannot be read only leaves the boxes as they are.
        if (const std::optional<BicEntry> entry =
                BicDirectoryRecords::find(*m_ctx.db, bik).value()) {
            txt[BankRules::Name]->setText(entry->name);
            txt[BankRules::City]->setText(entry->city());
            txt[BankRules::CorrAccount]->setText(entry->corrAccount);
        }
    }
    markBik();
}

void BankEditor::markBik() {
    const QString bik = txt[BankRules::Bik]->text();
    QString mark;
    QString tip;
    // Nothing to compare with until a directory has been loaded.
    // A directory that cannot be read only leaves the BIK unmarked.
    const DbResult<std::optional<BicEntry>> entry =
        ControlChecks::isDigits(bik, 9) ? BicDirectoryRecords::find(*m_ctx.db, bik)
                                        : DbResult<std::optional<BicEntry>>(std::nullopt);
    // An empty entry can mean either "not found" or "BIK incomplete, no search made", so the
    // digits are tested again to tell them apart.
    if (entry && !entry.value() && ControlChecks::isDigits(bik, 9)) {
        const QDate date = BicDirectoryRecords::date(*m_ctx.db).value();
        // Without a valid directory date there is nothing to compare with, and the BIK stays
        // unmarked.
        if (date.isValid()) {
            mark = QStringLiteral("нет в справочнике");
            tip = QStringLiteral("БИК %1 нет в справочнике БИК от %2")
                      .arg(bik, date.toString(QStringLiteral("dd.MM.yyyy")));
        }
    }
    // Set in every case, so that an earlier mark is cleared once it no longer applies.
    lblBikInfo->setText(mark);
    lblBikInfo->setToolTip(tip);
}

// Disabling this button is what blocks saving: canSave() and saveChanges() both look at it.
void BankEditor::setViewMode() {
    setWindowTitle(QStringLiteral("Просмотр элемента."));
    cmbOk->setEnabled(false);
}

// The meaning of the tag depends on the mode: for a new bank it is the group the bank goes into,
// for a change it is the id of the bank itself.
bool BankEditor::SaveRecord() {
    QVariantMap values;
    const QStringList& columns = fieldColumns();
    for (int i = 0; i < 6; ++i)
        values.insert(columns[i], txt[i]->text());
    // Left as it is by a successful insert, whose new id is not needed here; only an error is
    // copied into it.
    DbResult<void> saved;
    if (m_mode == Mode::Add) {
        values.insert(QStringLiteral("id_field"), tag().toLongLong());
        if (const DbResult<qint64> id = GroupedRecords::insertElement(*m_ctx.db, "bank", values);
            !id)
            saved = id.error();
    } else {
        saved = GroupedRecords::updateElement(*m_ctx.db, "bank", tag().toLongLong(), values,
                                              m_rowVersion);
        // Raised only after a successful update, so that another save from the still open editor
        // names the version just written. After a failure the old number remains.
        if (saved)
            ++m_rowVersion;
    }
    if (!saved)
        ReportDatabaseFailure(m_ctx, saved.error());
    return saved.ok();
}

void BankEditor::okClicked() {
    if (saveChanges())
        closeWithoutAsking();
}

bool BankEditor::saveChanges() {
    // A disabled button cannot be clicked, but saveChanges() can also be reached without it, so
    // viewing is refused here too.
    if (!cmbOk->isEnabled())
        return false;
    resetLabels();
    QStringList fields;
    // Collected in the order of the boxes, which lets the BankRules indices address the texts, the
    // labels and the boxes alike.
    for (QLineEdit* box : txt)
        fields << box->text();
    const EditorVerdict verdict = BankRules::check(fields);
    if (!verdict.ok())
        return fail(lbl[verdict.field], txt[verdict.field], verdict.error);
    if (!verdict.questions.isEmpty() &&
        !m_ctx.dialogs->saveAnyway(ControlChecks::question(verdict.questions))) {
        // The question may concern the BIK, the correspondent account or both. The BIK is tested
        // again and gets the focus first; only when it passes does the focus go to the account.
        const bool bikWrong = !ControlChecks::bik(fields[BankRules::Bik]).isEmpty();
        txt[bikWrong ? BankRules::Bik : BankRules::CorrAccount]->setFocus();
        return false;
    }
    // The bank book lists the saved bank, selected, by the change the save announces.
    return SaveRecord();
}

bool BankEditor::canSave() const {
    return cmbOk->isEnabled();
}

QString BankEditor::ownerForm() const {
    return Forms::frmBank;
}
