#pragma once

#include "app/EditorWindow.h"
#include "app/ElidedLabel.h"
#include "books/Choosers.h"
#include "reference/OrgInfoRules.h"

#include <optional>

class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedLayout;
class QTabBar;

// "Сведения об организации": the details of the user's own organisation (the one row of
// org_info) on three pages, and its main account, chosen from the own accounts of frmAccount
// and kept as the isdefault flag of that account.
class frmMeInfo : public EditorWindow {
    Q_OBJECT
public:
    explicit frmMeInfo(AppContext& ctx);

    QTabBar* tab;
    QFrame* fra[3];
    QDateEdit* dtRegDate;
    QLineEdit* txt[OrgInfoRules::TextCount];
    QLabel* lbl[18];
    ElidedLabel* lblInfo[6];
    QPushButton* cmbMyAccount;
    QPushButton* cmbOk;
    QPushButton* cmbRecord;
    QPushButton* cmbCalcel;
    QPushButton* cmbHelp;

    // The main account shown on page 3 (the tag of "..."); 0 while there is none.
    qint64 myAccountId() const { return m_accountId; }

    // Loads the window from the database; false (reported) when the details could not be read.
    bool ShowRecord();
    // Stores the details and, when a main account is shown, makes it the only flagged own
    // account. False when the database refused (reported; nothing is kept).
    bool SaveRecord();
    // Opens the own accounts to choose the main one; this window stays visible.
    void SelectAccount();

    // The main account chosen in frmAccount.
    void receiveAccount(const ChosenAccount& account);

public slots:
    // "Ok": checks, stores and closes.
    void okClicked();
    // "Записать": checks, stores, reloads and stays open.
    void recordClicked();

protected:
    void onLoad() override;
    bool onEnterIn(QWidget* control) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Checks and stores; the window stays open.
    bool saveChanges() override;
    QStringList extraState() const override;

private:
    bool validate();
    void showPage(int index);
    void showAccount(const ChosenAccount& account);

    QStackedLayout* m_pages;
    qint64 m_accountId = 0;
    // The details' version as they were read; nothing while there were none.
    std::optional<qint64> m_rowVersion;
};
