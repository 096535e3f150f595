#pragma once

#include "app/ChoiceRequest.h"
#include "app/EditorWindow.h"
#include "books/Choosers.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The editor of one bank account, in three windows with the same fields and checks:
// - frmAddAccount ("Добавление нового счета"): a new own account (or a copy);
// - frmEditAccount ("Изменение элемента"): an own account, whose id is in the tag;
// - frmAddAccountContractor ("Добавление нового счета"): a new account of the contractor whose
//   editor asked for it (addForContractor); the stored account is handed to that editor.
// The bank is only chosen from the bank book ("..."), which hides this editor while it
// chooses and hands the bank back.
class AccountEditor : public EditorWindow {
    Q_OBJECT
public:
    enum class Mode { Add, Edit, AddForContractor };

    AccountEditor(AppContext& ctx, Mode mode);

    static QString formNameOf(Mode mode);

    Mode mode() const { return m_mode; }

    QLabel* lbl[3];
    QLineEdit* txt[3];
    QPushButton* cmbBank;
    QPushButton* cmbOk;
    QPushButton* cmbCancel;

    // Fills the fields (a copy or the account being changed); `rowVersion` is the version of
    // the account they were read with, which a change names when it is saved.
    void fill(const QString& name, const QString& number, const QString& bankName, qint64 bankId,
              qint64 rowVersion);
    // The id of the chosen bank (the tag of txt(2)); 0 while none is chosen.
    qint64 bankId() const { return m_bankId; }

    // The bank chosen in the bank book.
    void receiveBank(const QString& name, qint64 bankId);
    // frmAddAccountContractor: the account is added for `contractorId`; the request's receiver is
    // the contractor editor, which waits hidden and gets the stored account.
    void addForContractor(qint64 contractorId, ChoiceRequest<NewContractorAccount> request);
    // The account list, or the contractor editor the account is added for.
    QString ownerForm() const override;

    // Stores the account; false when the database refused (reported; nothing is written).
    bool SaveRecord();

public slots:
    // "...": opens the bank book to choose the bank.
    void SelectBank();
    // "Да": checks, saves and closes.
    void okClicked();

protected:
    void onLoad() override;
    void onUnload() override;
    // Checks and saves; the editor stays open.
    bool saveChanges() override;
    QStringList extraState() const override;

private:
    void showBank(const QString& name);

    Mode m_mode;
    qint64 m_bankId = 0;
    qint64 m_rowVersion = 0;
    qint64 m_contractorId = 0;
    ChoiceRequest<NewContractorAccount> m_forContractor;
};
