#pragma once

#include "app/EditorWindow.h"
#include "reference/Choosers.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The editor of one bank account, in three windows with the same fields and checks:
// - frmAddAccount ("Добавление нового счета"): a new own account (or a copy);
// - frmEditAccount ("Изменение элемента"): an own account, whose id is in the tag;
// - frmAddAccountContractor ("Добавление нового счета"): a new account of the contractor whose
//   editor opened it; the tag holds that editor's caller string ("ADDCONTRACTOR",
//   "EDITCONTRACTOR") and the editor's own tag the contractor's id. The stored account is
//   handed to that editor through ContractorAccountReceiver.
// The bank is only chosen from the bank book ("..."), which hides this editor while it
// chooses and hands the bank back through BankReceiver.
class AccountEditor : public EditorWindow, public BankReceiver {
    Q_OBJECT
public:
    enum class Mode { Add, Edit, AddForContractor };

    AccountEditor(AppContext& ctx, Mode mode);

    static QString formNameOf(Mode mode);
    // The caller string written into the bank book.
    static QString bankCallerOf(Mode mode);

    Mode mode() const { return m_mode; }

    QLabel* lbl[3];
    QLineEdit* txt[3];
    QPushButton* cmbBank;
    QPushButton* cmbOk;
    QPushButton* cmbCancel;

    // Fills the fields (a copy or the account being changed).
    void fill(const QString& name, const QString& number, const QString& bankName, qint64 bankId);
    // The id of the chosen bank (the tag of txt(2)); 0 while none is chosen.
    qint64 bankId() const { return m_bankId; }

    void receiveBank(const QString& name, qint64 bankId) override;
    // The account list, or the contractor editor the account is added for.
    QString ownerForm() const override;
    void bankChooserClosed() override;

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
    // The contractor editor this account is added for (contractor mode), if it is open.
    ChildWindow* contractorEditor() const;

    Mode m_mode;
    qint64 m_bankId = 0;
};
