/*
 * Lets the user enter a bank account's name and number, pick its bank from the bank book, and
 * stores the result as a new or changed record. The mode fixed at construction decides the form
 * name, the title, which window is hidden meanwhile and how the record is written. Saving runs
 * from okClicked through saveChanges, which checks the fields, to SaveRecord, which writes them.
 * The bank's id is kept apart from its displayed name and has to change together with it. For a
 * contractor, the request passed to addForContractor must be stored before the window is shown,
 * since closing and saving both rely on it.
 */
#include "reference/AccountEditor.h"

#include "app/AppContext.h"
#include "app/Dialogs.h"
#include "app/Forms.h"
#include "app/ListWindow.h"
#include "app/WindowRegistry.h"
#include "books/AccountRecords.h"
#include "data/Database.h"
#include "orders/ControlChecks.h"
#include "reference/AccountRules.h"
#include "reference/DatabaseFailure.h"
#include "reference/frmBank.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Static, because the constructor needs the name for its base class before m_mode is set. The
// empty string after the switch is reached only by a value outside the enumeration.
QString AccountEditor::formNameOf(Mode mode) {
    switch (mode) {
    case Mode::Add:
        return Forms::frmAddAccount;
    case Mode::Edit:
        return Forms::frmEditAccount;
    case Mode::AddForContractor:
        return Forms::frmAddAccountContractor;
    }
    return {};
}

AccountEditor::AccountEditor(AppContext& ctx, Mode mode)
    : EditorWindow(ctx, formNameOf(mode), {true, 0, 200, 8500, 4500}), m_mode(mode) {
    setNoMinimizeButton();
    setWindowTitle(mode == Mode::Edit ? QStringLiteral("Изменение элемента")
                                      : QStringLiteral("Добавление нового счета"));
    // The order of captions, labels and boxes follows AccountRules::Field (0 name, 1 number, 2
    // bank), because saveChanges uses the verdict's field as the index into lbl and txt.
    static const char* const captions[3] = {
        "Наименование:", "Номер расчетного счета:", "Наименование банка, в котором открыт счет:"};
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(2);
    for (int i = 0; i < 3; ++i) {
        lbl[i] = new QLabel(QString::fromUtf8(captions[i]), this);
        lbl[i]->setObjectName(QStringLiteral("lbl(%1)").arg(i));
        txt[i] = new QLineEdit(this);
        txt[i]->setObjectName(QStringLiteral("txt(%1)").arg(i));
        limitLength(txt[i], AccountRules::MaxLength);
        txt[i]->setMinimumWidth(380);
        lbl[i]->setBuddy(txt[i]);
    }
    cmbBank = new QPushButton(QStringLiteral("..."), this);
    cmbBank->setObjectName("cmbBank");
    cmbBank->setFixedWidth(32);
    // The bank is shown only; it is chosen with "...".
    txt[2]->setEnabled(false);

    for (int i = 0; i < 2; ++i) {
        layout->addWidget(lbl[i]);
        layout->addWidget(txt[i]);
    }
    layout->addWidget(lbl[2]);
    auto* bankRow = new QHBoxLayout;
    bankRow->addWidget(txt[2], 1);
    bankRow->addWidget(cmbBank);
    layout->addLayout(bankRow);

    cmbOk = new QPushButton(QStringLiteral("Да"), this);
    cmbOk->setObjectName("cmbOk");
    cmbCancel = new QPushButton(QStringLiteral("Отмена"), this);
    cmbCancel->setObjectName("cmbCancel");
    // Enter on a focused button presses it.
    for (QPushButton* button : {cmbBank, cmbOk, cmbCancel})
        button->setAutoDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmbOk);
    buttons->addWidget(cmbCancel);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    digitsOnly(txt[AccountRules::Number]);
    // Enter goes from the name to the number and then to the "..." button, since the disabled bank
    // box cannot take the focus.
    setEnterOrder({txt[0], txt[1]}, cmbBank);

    connect(cmbBank, &QPushButton::clicked, this, &AccountEditor::SelectBank);
    connect(cmbOk, &QPushButton::clicked, this, &AccountEditor::okClicked);
    connect(cmbCancel, &QPushButton::clicked, this, [this] { closeWithoutAsking(); });
}

// The contractor mode hides nothing here: its waiting window is the request's receiver, which
// addForContractor hides itself. The accounts list may also not be open, hence the test of the
// pointer.
void AccountEditor::onLoad() {
    if (m_mode != Mode::AddForContractor) {
        if (ChildWindow* list = m_ctx.windows->find(Forms::frmAccount))
            list->hideWindow();
    }
    txt[0]->setFocus();
}

// Brings back whichever window was hidden for this editor. The contractor's window is shown before
// `returned` is called, so that the callback works on a visible window. `returned` carries no
// account; that is passed by `chosen`, which SaveRecord calls only after a successful insert, so a
// cancelled editor hands over nothing.
void AccountEditor::onUnload() {
    if (m_mode == Mode::AddForContractor) {
        if (ChildWindow* owner = m_forContractor.receiver) {
            owner->showWindow();
            if (m_forContractor.returned)
                m_forContractor.returned();
        }
        return;
    }
    if (ChildWindow* list = m_ctx.windows->find(Forms::frmAccount))
        list->showWindow();
}

// The id and the request are stored before showWindow(), because ownerForm() and onUnload() read
// them. The receiver is hidden only once this editor is really visible; otherwise the user could
// be left with neither window.
void AccountEditor::addForContractor(qint64 contractorId,
                                     ChoiceRequest<NewContractorAccount> request) {
    m_contractorId = contractorId;
    m_forContractor = std::move(request);
    showWindow();
    if (m_forContractor.hideReceiver && m_forContractor.receiver && isVisible())
        m_forContractor.receiver->hideWindow();
}

// Empty in the contractor mode when there is no receiver to name.
QString AccountEditor::ownerForm() const {
    if (m_mode != Mode::AddForContractor)
        return Forms::frmAccount;
    return m_forContractor.receiver ? m_forContractor.receiver->formName() : QString();
}

void AccountEditor::showBank(const QString& name) {
    // A long bank name shows from its beginning, and whole in the tool tip.
    txt[2]->setText(name);
    txt[2]->setCursorPosition(0);
    txt[2]->setToolTip(name);
}

// markClean() comes last, after the bank id is set too, so that the loaded values count as the
// unchanged state.
void AccountEditor::fill(const QString& name, const QString& number, const QString& bankName,
                         qint64 bankId, qint64 rowVersion) {
    m_rowVersion = rowVersion;
    txt[0]->setText(name);
    txt[1]->setText(number);
    showBank(bankName);
    m_bankId = bankId;
    markClean();
}

// Unlike fill(), this does not mark the editor clean: a newly chosen bank is a change still to be
// saved.
void AccountEditor::receiveBank(const QString& name, qint64 bankId) {
    showBank(name);
    m_bankId = bankId;
}

// No box holds the bank's id, so it is reported separately. Two banks with the same name but ids 5
// and 8 show the same text, yet the states differ.
QStringList AccountEditor::extraState() const {
    return {QString::number(m_bankId)};
}

void AccountEditor::SelectBank() {
    auto* book = m_ctx.windows->create<frmBank>(Forms::frmBank);
    if (!book)
        return;
    // The bank book may call back after this editor has been deleted, so the callbacks hold a
    // guarded pointer and do nothing once it is null. The first takes over the bank; the second
    // only moves the focus to the confirming button.
    QPointer<AccountEditor> self(this);
    book->choose({this,
                  [self](const ChosenBank& bank) {
                      if (self)
                          self->receiveBank(bank.name, bank.id);
                  },
                  [self] {
                      if (self)
                          self->cmbOk->setFocus();
                  }});
}

// Does no field checks of its own; saveChanges() has to run them first. In the Edit mode the tag
// must hold the account's id.
bool AccountEditor::SaveRecord() {
    QVariantMap values{
        {"id_bank", m_bankId}, {"name", txt[0]->text()}, {"r_account", txt[1]->text()}};
    switch (m_mode) {
    case Mode::Add:
        if (const DbResult<qint64> id = AccountRecords::insert(*m_ctx.db, values); !id) {
            ReportDatabaseFailure(m_ctx, id.error());
            return false;
        }
        return true;
    case Mode::Edit:
        if (const DbResult<void> updated =
                AccountRecords::update(*m_ctx.db, tag().toLongLong(), values, m_rowVersion);
            !updated) {
            ReportDatabaseFailure(m_ctx, updated.error());
            return false;
        }
        // The editor may stay open after a save, so its version has to keep up: if the account was
        // read at version 4, the next save must name 5. A refused update leaves the number as it
        // was.
        ++m_rowVersion;
        return true;
    case Mode::AddForContractor: {
        // Without a receiver the contractor counts as 0, so the save is refused even when an id
        // had been given.
        const qint64 contractor = m_forContractor.receiver ? m_contractorId : 0;
        if (contractor <= 0) {
            // Without its contractor the account would belong to nobody.
            m_ctx.dialogs->critical(
                QStringLiteral("Ошибка"),
                QStringLiteral("Не найден контрагент, которому добавляется счет."));
            return false;
        }
        // This column ties the account to its contractor; the Add mode leaves it out for an own
        // account.
        values.insert(QStringLiteral("id_org"), contractor);
        const DbResult<qint64> id = AccountRecords::insert(*m_ctx.db, values);
        if (!id) {
            ReportDatabaseFailure(m_ctx, id.error());
            return false;
        }
        // The receiver gets the new id and a caption made of name and number: "Основной" and "123"
        // become "Основной №123".
        if (m_forContractor.receiver && m_forContractor.chosen)
            m_forContractor.chosen(
                {id.value(), txt[0]->text() + QStringLiteral(" №") + txt[1]->text()});
        return true;
    }
    }
    return false;
}

// A failed check, a declined question or a database error leaves the editor open with the entries
// intact.
void AccountEditor::okClicked() {
    if (saveChanges())
        closeWithoutAsking();
}

bool AccountEditor::saveChanges() {
    resetLabels();
    // Stays empty while no bank is chosen. That does no harm, since AccountRules::check reports
    // the missing bank before it uses the BIK.
    QString bik;
    if (m_bankId > 0) {
        const DbResult<QString> bankBik = AccountRecords::bikOfBank(*m_ctx.db, m_bankId);
        if (!bankBik) {
            ReportDatabaseFailure(m_ctx, bankBik.error());
            return false;
        }
        bik = bankBik.value();
    }
    const EditorVerdict verdict =
        AccountRules::check(txt[0]->text(), txt[1]->text(), txt[2]->text(), m_bankId, bik);
    if (!verdict.ok()) {
        // The bank box is disabled and cannot take the focus, so an error about the bank leads to
        // the "..." button instead.
        QWidget* focus = verdict.field == AccountRules::Bank ? static_cast<QWidget*>(cmbBank)
                                                             : txt[verdict.field];
        return fail(lbl[verdict.field], focus, verdict.error);
    }
    // Questions, unlike errors, can be overridden by the user. The number is the only field
    // AccountRules::check asks about, so a refusal always returns there.
    if (!verdict.questions.isEmpty() &&
        !m_ctx.dialogs->saveAnyway(ControlChecks::question(verdict.questions))) {
        txt[AccountRules::Number]->setFocus();
        return false;
    }
    // The accounts book lists the saved account by the change the save announces.
    return SaveRecord();
}
