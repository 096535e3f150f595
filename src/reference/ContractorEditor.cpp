/*
 * Builds the three-page editor of a contractor and moves its values between the boxes and the
 * database. A new contractor is inserted once; from then on the tag holds its id and saving means
 * an update that names the row version, the state in which a contractor being changed starts.
 * m_written tells the two states apart. Accounts need the contractor's id, so adding one may write
 * the contractor first. The type box decides whether the passport tab exists, and that tab decides
 * whether the passport texts are stored.
 */
#include "reference/ContractorEditor.h"

#include "app/AppContext.h"
#include "app/Dialogs.h"
#include "app/Forms.h"
#include "app/ListView.h"
#include "app/ListWindow.h"
#include "app/WindowRegistry.h"
#include "books/AccountRecords.h"
#include "books/ContractorRecords.h"
#include "data/Database.h"
#include "data/RowKey.h"
#include "orders/ControlChecks.h"
#include "reference/AccountEditor.h"
#include "reference/ContractorRules.h"
#include "reference/DatabaseFailure.h"
#include "reference/frmContractor.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedLayout>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

// Captions 0 to 3 belong to the boxes txt[1] to txt[4], one index higher, because txt[0] stands
// beside the type box without a caption. Caption 4 heads the list of accounts, 5 to 8 the passport
// fields.
const char* const LabelCaptions[9] = {"Наименование:",
                                      "Адрес:",
                                      "Телефон:",
                                      "ИНН:",
                                      "Расчетные счета организации/предпринимателя:",
                                      "Серия:",
                                      "Номер:",
                                      "Дата выдачи:",
                                      "Кем выдан:"};

// Each value is both a tab index and a page index. Passport has to stay last: its tab is taken out
// for an organisation, and a tab after it would then no longer match its page.
enum Page { General = 0, Accounts = 1, Passport = 2 };
constexpr int InnBox = 4;
constexpr int LastBox = 7;

} // namespace

QString ContractorEditor::formNameOf(Mode mode) {
    return mode == Mode::Add ? Forms::frmAddContractor : Forms::frmEditContractor;
}

ContractorEditor::ContractorEditor(AppContext& ctx, Mode mode)
    : EditorWindow(ctx, formNameOf(mode), {true, 0, 200, 7200, 4800}), m_mode(mode) {
    setNoMinimizeButton();
    setWindowTitle(mode == Mode::Add ? QStringLiteral("Добавление нового контрагента")
                                     : QStringLiteral("Изменение элемента"));

    for (int i = 0; i < 9; ++i) {
        lbl[i] = new QLabel(QString::fromUtf8(LabelCaptions[i]), this);
        lbl[i]->setObjectName(QStringLiteral("lbl(%1)").arg(i));
    }
    for (int i = 0; i < TextCount; ++i) {
        txt[i] = new QLineEdit(this);
        txt[i]->setObjectName(QStringLiteral("txt(%1)").arg(i));
        txt[i]->installEventFilter(this);
    }
    txt[0]->setText(ContractorRules::NewName);
    digitsOnly(txt[InnBox]);
    lblKpp = new QLabel(QStringLiteral("КПП:"), this);
    lblKpp->setObjectName("lblKpp");
    txtKpp = new QLineEdit(this);
    txtKpp->setObjectName("txtKpp");
    txtKpp->installEventFilter(this);
    limitLength(txtKpp, 9);

    cbType = new QComboBox(this);
    cbType->setObjectName("cbType");
    cbType->addItems({ContractorRules::OrganisationText, ContractorRules::EntrepreneurText});
    cbType->installEventFilter(this);

    // This date remains in the picker when a contractor's record has no issue date.
    dtp = new QDateEdit(QDate(2002, 5, 30), this);
    dtp->setObjectName("dtp");
    dtp->setCalendarPopup(true);
    dtp->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    dtp->installEventFilter(this);

    tab = new QTabBar(this);
    tab->setObjectName("tab");
    tab->addTab(QStringLiteral("Общие сведения"));
    tab->addTab(QStringLiteral("Расчетные счета"));
    tab->addTab(QStringLiteral("Паспортные данные"));
    tab->installEventFilter(this);

    // Has to run before the layouts below, which are built on the frames in fra.
    QFrame* pageArea = makePageArea(fra, 3, m_pages);

    // Page 1: type and name, full name, address, telephone, INN with the KPP beside it.
    auto* general = new QGridLayout(fra[General]);
    general->setVerticalSpacing(2);
    general->addWidget(cbType, 0, 0);
    general->addWidget(txt[0], 0, 1);
    // Boxes 1 to 3 take two grid rows each, caption above box: txt[1] uses rows 1 and 2, txt[3]
    // rows 5 and 6. The INN and KPP block then starts at row 7 and spans two rows, which leaves
    // row 9 to take up the spare height.
    for (int i = 1; i < InnBox; ++i) {
        general->addWidget(lbl[i - 1], 2 * i - 1, 0, 1, 2);
        general->addWidget(txt[i], 2 * i, 0, 1, 2);
    }
    auto* numbers = new QGridLayout;
    numbers->setVerticalSpacing(2);
    numbers->addWidget(lbl[InnBox - 1], 0, 0);
    numbers->addWidget(txt[InnBox], 1, 0);
    numbers->addWidget(lblKpp, 0, 1);
    numbers->addWidget(txtKpp, 1, 1);
    numbers->setColumnStretch(0, 1);
    numbers->setColumnStretch(1, 1);
    general->addLayout(numbers, 2 * InnBox - 1, 0, 2, 2);
    general->setColumnStretch(1, 1);
    general->setRowStretch(2 * InnBox + 1, 1);

    // Page 2: the contractor's accounts.
    lvTable = new ListView(this);
    lvTable->setObjectName("lvTable");
    lvTable->setColumns({QStringLiteral("Счета")});
    lvTable->header()->setStretchLastSection(true);
    cmbAdd = new QPushButton(QStringLiteral("Добавить"), this);
    cmbAdd->setObjectName("cmbAdd");
    cmbModify = new QPushButton(QStringLiteral("Изменить"), this);
    cmbModify->setObjectName("cmbModify");
    cmbModify->setEnabled(false);
    cmbDelete = new QPushButton(QStringLiteral("Удалить"), this);
    cmbDelete->setObjectName("cmbDelete");
    auto* accounts = new QGridLayout(fra[Accounts]);
    accounts->addWidget(lbl[4], 0, 0, 1, 2);
    accounts->addWidget(lvTable, 1, 0, 4, 1);
    accounts->addWidget(cmbAdd, 1, 1);
    accounts->addWidget(cmbModify, 2, 1);
    accounts->addWidget(cmbDelete, 3, 1);
    accounts->setRowStretch(4, 1);
    accounts->setColumnStretch(0, 1);

    // Page 3: the passport of an entrepreneur.
    auto* passport = new QGridLayout(fra[Passport]);
    passport->setVerticalSpacing(2);
    passport->addWidget(lbl[5], 0, 0);
    passport->addWidget(txt[5], 1, 0);
    passport->addWidget(lbl[6], 0, 1);
    passport->addWidget(txt[6], 1, 1);
    passport->addWidget(lbl[7], 0, 2);
    passport->addWidget(dtp, 1, 2);
    passport->addWidget(lbl[8], 2, 0, 1, 3);
    passport->addWidget(txt[7], 3, 0, 1, 3);
    passport->setRowStretch(4, 1);

    cmbOk = makeButton("cmbOk", QStringLiteral("Ok"));
    cmbRecord = makeButton("cmbRecord", QStringLiteral("Записать"));
    cmbCalcel = makeButton("cmbCalcel", QStringLiteral("Закрыть"));
    cmbHelp = makeButton("cmbHelp", QStringLiteral("Справка"));
    cmbHelp->hide();
    // Enter on a focused button presses it.
    for (QPushButton* button : {cmbAdd, cmbDelete})
        button->setAutoDefault(true);
    QWidget* picButton = makeButtonRow({cmbOk, cmbRecord, cmbCalcel, cmbHelp});

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->addWidget(tab);
    layout->addWidget(pageArea, 1);
    layout->addWidget(picButton);
    setMinimumSize(480, 280);
    // The window is as wide for an organisation (two tabs) as for an entrepreneur (three): the
    // pages are at least as wide as the three tabs, so the width never follows the type.
    pageArea->setMinimumWidth(tab->sizeHint().width());

    // Enter moves to the field with the next index; INN, the passport number and the last
    // field have rules of their own (onEnterIn).
    for (int i : {0, 1, 2, 3, 5})
        setEnterTarget(txt[i], txt[i + 1]);
    setEnterTarget(txt[6], dtp);
    setEnterTarget(cbType, txt[0]);
    setEnterTarget(dtp, txt[7]);

    // Tab walks the controls as they are seen: the tabs, then the page, then the buttons.
    setTabChain({tab,    cbType,  txt[0], txt[1],    txt[2],    txt[3], txt[4],
                 txtKpp, lvTable, cmbAdd, cmbModify, cmbDelete, txt[5], txt[6],
                 dtp,    txt[7],  cmbOk,  cmbRecord, cmbCalcel, cmbHelp});

    connect(tab, &QTabBar::currentChanged, this, &ContractorEditor::showPage);
    // Connected only now, when the tabs exist: the slot works on them, and filling the type box
    // above already changes its index.
    connect(cbType, &QComboBox::currentIndexChanged, this, &ContractorEditor::applyPassportRule);
    connect(cmbRecord, &QPushButton::clicked, this, [this] {
        if (m_mode == Mode::Add && !m_written)
            recordClicked();
    });
    connect(cmbOk, &QPushButton::clicked, this, &ContractorEditor::okClicked);
    connect(cmbCalcel, &QPushButton::clicked, this, &ContractorEditor::closeClicked);
    connect(cmbAdd, &QPushButton::clicked, this, &ContractorEditor::addAccount);
    connect(cmbDelete, &QPushButton::clicked, this, &ContractorEditor::deleteAccount);
}

// Null when the book is not open; each caller has to allow for that.
frmContractor* ContractorEditor::book() const {
    return m_ctx.windows->find<frmContractor>(Forms::frmContractor);
}

QString ContractorEditor::ownerForm() const {
    return Forms::frmContractor;
}

// One of the two buttons is enabled while the contractor can be written. setViewMode disables
// both, which makes every save refuse.
bool ContractorEditor::canSave() const {
    return cmbOk->isEnabled() || cmbRecord->isEnabled();
}

void ContractorEditor::onLoad() {
    cbType->setCurrentIndex(ContractorRules::Organisation);
    if (frmContractor* b = book())
        b->hideWindow();
    // Called directly because setCurrentIndex emits nothing when the index stays the same. The
    // same holds for the tab and showPage below.
    applyPassportRule();
    tab->setCurrentIndex(General);
    showPage(General);
    // A new contractor can be written once and is "Ok"-ed only after that; a contractor
    // being changed exists already.
    m_written = m_mode == Mode::Edit;
    // This enables a button again and the type was reset above, so fillFrom and setViewMode take
    // lasting effect only when they come after the load.
    cmbOk->setEnabled(m_written);
    cmbRecord->setEnabled(!m_written);
    cbType->setFocus();
}

void ContractorEditor::onUnload() {
    if (frmContractor* b = book())
        b->showWindow();
}

// Pages

void ContractorEditor::applyPassportRule() {
    // Comparing the number of tabs first lets this run repeatedly without removing or adding a tab
    // twice. The passport boxes keep their text while the tab is away, so switching the type back
    // brings it into view again.
    const bool entrepreneur = cbType->currentIndex() == ContractorRules::Entrepreneur;
    if (!entrepreneur && tab->count() == 3)
        tab->removeTab(Passport);
    else if (entrepreneur && tab->count() < 3)
        tab->insertTab(Passport, QStringLiteral("Паспортные данные"));
}

void ContractorEditor::showPage(int index) {
    // A tab bar reports -1 when it has no current tab; the page shown then stays.
    if (index >= 0 && index < 3)
        m_pages->setCurrentIndex(index);
}

void ContractorEditor::showGeneralPage() {
    // Both calls are needed: the first selects the tab, but reaches showPage only if the tab
    // really changes.
    tab->setCurrentIndex(General);
    showPage(General);
}

// Filling

void ContractorEditor::fillFrom(const QSqlRecord& record) {
    const auto text = [&](const char* column) {
        return record.value(QLatin1String(column)).toString();
    };
    txt[0]->setText(text("name"));
    // A change of type here also runs applyPassportRule through the signal, which gives an
    // entrepreneur's record its passport tab.
    cbType->setCurrentIndex(ContractorRules::typeOf(record.value("type").toInt()));
    txt[1]->setText(text("full_name"));
    txt[2]->setText(text("post_address"));
    txt[3]->setText(text("phone"));
    txt[4]->setText(text("inn"));
    txtKpp->setText(text("kpp"));
    // Two columns that differ by an underscore: "_number" is the series of the passport and
    // "number" its number. columnValues writes them back the same way round.
    txt[5]->setText(text("_number"));
    txt[6]->setText(text("number"));
    // A missing issue date leaves the picker where it is.
    const QDate issued = Database::toDate(record.value("data"));
    if (issued.isValid())
        dtp->setDate(issued);
    txt[7]->setText(text("ovd"));
    // saveChanges names this version in its update, so that a row changed by someone else in the
    // meantime is refused.
    m_rowVersion = record.value(Database::RowVersion).toLongLong();
    // Long texts show from their beginning.
    for (QLineEdit* box : txt)
        box->setCursorPosition(0);
    markClean();
}

void ContractorEditor::fillAccounts(qint64 contractorId) {
    QVector<ListRow> rows;
    const auto accounts = AccountRecords::unmarkedOf(*m_ctx.db, contractorId);
    if (!accounts)
        ReportDatabaseFailure(m_ctx, accounts.error());
    for (const AccountRecords::ContractorAccount& a : accounts.value())
        rows.append(
            ListRow(RowKey::fromId(a.id), {ContractorRules::accountText(a.name, a.number)}));
    // Each row's key carries the account's id, from which deleteAccount learns what to mark.
    lvTable->setRows(std::move(rows));
}

void ContractorEditor::setViewMode() {
    setWindowTitle(QStringLiteral("Просмотр контрагента"));
    // "Закрыть" stays enabled as the way out, and Enter in the last field goes to it.
    for (QPushButton* button : {cmbOk, cmbRecord, cmbModify, cmbAdd, cmbDelete})
        button->setEnabled(false);
}

void ContractorEditor::receiveNewAccount(qint64 accountId, const QString& text) {
    lvTable->addRow(RowKey::fromId(accountId), {text});
}

// Writing

QVariantMap ContractorEditor::columnValues() const {
    QVariantMap values;
    const frmContractor* b = book();
    // The book is hidden while the editor is open but keeps its selected group, which is read at
    // the moment of writing. Without a book the group is 0.
    values.insert("id_field", b ? b->selectedGroupId() : 0);
    values.insert("name", txt[0]->text());
    // Any index other than the organisation's counts as an entrepreneur.
    values.insert("type", cbType->currentIndex() == ContractorRules::Organisation
                              ? int(ContractorRules::Organisation)
                              : int(ContractorRules::Entrepreneur));
    values.insert("full_name", txt[1]->text());
    values.insert("phone", txt[3]->text());
    values.insert("inn", txt[4]->text());
    values.insert("kpp", txtKpp->text().trimmed());
    values.insert("post_address", txt[2]->text());
    // Only an entrepreneur keeps passport data; an organisation stores it empty.
    const bool passport = tab->count() == 3;
    values.insert("_number", passport ? txt[5]->text() : QString(""));
    values.insert("number", passport ? txt[6]->text() : QString(""));
    // Unlike the three passport texts, the date does not depend on the type: whatever the picker
    // shows is written.
    values.insert("data", Database::dateValue(dtp->date()));
    values.insert("ovd", passport ? txt[7]->text() : QString(""));
    return values;
}

bool ContractorEditor::recordClicked() {
    // The order matters: innConfirmed may put a question to the user, so it is asked only when an
    // insert can follow. The name is not looked at here; saveChanges and addAccount check it
    // before they call.
    if (m_mode != Mode::Add || m_written || !innConfirmed())
        return false;
    const DbResult<qint64> id = ContractorRecords::insert(*m_ctx.db, columnValues());
    if (!id) {
        ReportDatabaseFailure(m_ctx, id.error());
        return false;
    }
    // From here on the tag is the contractor's own id, which the update in saveChanges and the
    // account editor both use.
    setTag(QString::number(id.value()));
    // The next update names version 0 for the row just inserted.
    m_rowVersion = 0;
    m_written = true;
    cmbRecord->setEnabled(false);
    cmbOk->setEnabled(true);
    markClean();
    return true;
}

bool ContractorEditor::nameMissing() {
    resetLabels();
    const EditorVerdict verdict = ContractorRules::check(txt[0]->text());
    if (verdict.ok())
        return false;
    // The name box is on the first page, which has to be in front before the message points to it.
    showGeneralPage();
    fail(nullptr, txt[0], verdict.error);
    return true;
}

bool ContractorEditor::innConfirmed() {
    const QString kpp = txtKpp->text().trimmed();
    const QStringList problems = ContractorRules::numberProblems(txt[4]->text(), kpp);
    // True when there is nothing to ask about or the user chose to save anyway; the question is
    // not shown for numbers that pass.
    if (problems.isEmpty() || m_ctx.dialogs->saveAnyway(ControlChecks::question(problems)))
        return true;
    showGeneralPage();
    // Checks the INN again without the KPP to find the box to return to: if the INN alone passes,
    // the KPP caused the question and gets the focus, otherwise the INN does.
    if (ContractorRules::numberProblems(txt[4]->text()).isEmpty())
        txtKpp->setFocus();
    else
        txt[4]->setFocus();
    return false;
}

void ContractorEditor::okClicked() {
    // Holds a direct call to the same rule as a click on the button.
    if (!cmbOk->isEnabled())
        return;
    if (saveChanges())
        closeWithoutAsking();
}

bool ContractorEditor::saveChanges() {
    // canSave comes first, so a view is refused before any message about the name can appear.
    if (!canSave() || nameMissing())
        return false;
    // A new contractor not written yet is written first, as "Записать" does (which also asks
    // about a doubtful INN).
    if (!m_written ? !recordClicked() : !innConfirmed())
        return false;
    // Also runs straight after the insert of a new contractor, which is thus written twice in one
    // save: inserted, then updated with the same values under version 0. The INN question still
    // comes once, since only one of the two branches above asks it.
    const DbResult<void> updated =
        ContractorRecords::update(*m_ctx.db, tag().toLongLong(), columnValues(), m_rowVersion);
    // A row that has gone from the database is not written again; any other failure (another
    // user changed or marked the contractor since it was read, ...) keeps the editor open with
    // everything typed.
    if (!updated && updated.error().number != Database::NoCurrentRecord) {
        ReportDatabaseFailure(m_ctx, updated.error());
        return false;
    }
    // Keeps step with the stored row, so that an editor left open can save again: read at version
    // 3, it names 3 now and 4 the next time. Without this the second save would be refused as
    // outdated.
    if (updated)
        ++m_rowVersion;
    else // the row has gone: the lists that showed it read theirs anew
        m_ctx.db->changes().announce(
            {QStringLiteral("contractor"), tag().toLongLong(), DataChanges::Kind::Any});
    // The book lists the contractor by the changes the writes announce.
    return true;
}

void ContractorEditor::closeClicked() {
    // Whatever was typed since the last write is dropped without a question.
    closeWithoutAsking();
}

// Accounts

void ContractorEditor::addAccount() {
    if (!cmbAdd->isEnabled())
        return;
    if (m_written) {
        openAccountEditor();
        return;
    }
    // An account is stored under the contractor's id, which does not exist before the insert. Any
    // answer but "Да" leaves everything as it was.
    if (m_ctx.dialogs->message(Dialogs::Icon::Critical, QStringLiteral("Сообщение"),
                               ContractorRules::WriteFirst,
                               Dialogs::Buttons::YesNo) != Dialogs::Answer::Yes)
        return;
    // The name is checked first and the INN inside recordClicked; if either stops the write, no
    // account editor opens. The contractor stays written even if no account is added afterwards.
    if (nameMissing() || !recordClicked())
        return;
    openAccountEditor();
}

void ContractorEditor::openAccountEditor() {
    auto* editor = m_ctx.windows->create<AccountEditor>(Forms::frmAddAccountContractor);
    if (!editor)
        return;
    // The account editor is a window of its own and may outlive this one. The guarded pointer
    // becomes null when this editor is destroyed, and the new account is then not reported to it.
    QPointer<ContractorEditor> self(this);
    // Both ways here make sure the contractor is written, so the tag is its id and not what it
    // held before the insert.
    editor->addForContractor(tag().toLongLong(), {this,
                                                  [self](const NewContractorAccount& a) {
                                                      if (self)
                                                          self->receiveNewAccount(a.id, a.text);
                                                  },
                                                  {}});
}

void ContractorEditor::deleteAccount() {
    if (!cmbDelete->isEnabled())
        return;
    const int row = lvTable->selectedRow();
    if (row < 0)
        return;
    const qint64 id = RowKey::toId(lvTable->rowKey(row));
    // The account is marked, not removed, and at once: closing the editor without saving does not
    // bring it back. fillAccounts reads unmarked accounts only, so it stays out of the list the
    // next time too.
    if (const DbResult<void> marked = AccountRecords::markDeleted(*m_ctx.db, id); !marked) {
        ReportDatabaseFailure(m_ctx, marked.error());
        return;
    }
    // Reached only when the database has taken the mark, so the list never loses an account that
    // is still unmarked there.
    lvTable->removeRow(row);
}

// Keys

bool ContractorEditor::onEnterIn(QWidget* control) {
    // True means the key has been dealt with here. The last passport box leads out of the pages to
    // the buttons.
    if (control == txt[LastBox]) {
        // "Ok" once the contractor is written, "Записать" before; in a view neither is
        // enabled and the focus goes to "Закрыть".
        if (cmbOk->isEnabled())
            cmbOk->setFocus();
        else if (cmbRecord->isEnabled())
            cmbRecord->setFocus();
        else
            cmbCalcel->setFocus();
        return true;
    }
    if (control == txt[InnBox]) {
        txtKpp->setFocus();
        return true;
    }
    if (control == txtKpp) {
        // From the KPP the way goes on to the second page, past the passport tab even for an
        // entrepreneur. The page is shown before the focus moves, because a button on a hidden
        // page cannot take it.
        tab->setCurrentIndex(Accounts);
        showPage(Accounts);
        cmbAdd->setFocus();
        return true;
    }
    if (control == tab) {
        // Enter on the tabs goes into the page they show, to the control where work on it begins.
        switch (tab->currentIndex()) {
        case General:
            cbType->setFocus();
            break;
        case Accounts:
            cmbAdd->setFocus();
            break;
        case Passport:
            txt[5]->setFocus();
            break;
        default:
            break;
        }
        return true;
    }
    // No rule here for this control; the fields with a plain successor got theirs through
    // setEnterTarget in the constructor.
    return false;
}
