#pragma once

#include "app/EditorWindow.h"
#include "books/Choosers.h"
#include "orders/NumberReservation.h"
#include "orders/PaymentOrder.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The payment order editor: frmAddPayment ("Создание платежного поручения") makes a new order,
// frmEditPayment ("Изменение платежного поручения") changes one the journal gives it by id in
// its tag, and shows it read-only for the journal's view command. The payer account and the
// payee are chosen in the accounts and contractors windows, which hand them back here while this
// window waits hidden.
class PaymentEditor : public EditorWindow {
    Q_OBJECT
public:
    enum class Mode { Add, Edit };

    PaymentEditor(AppContext& ctx, Mode mode);

    // "frmAddPayment" or "frmEditPayment".
    static QString formNameOf(Mode mode);

    Mode mode() const { return m_mode; }

    QWidget* fra[2]; // fra(0) holds every field; fra(1) frames the preview label
    QLabel* lbl[14];
    QLineEdit* txt[7];    // txt(0)..txt(6); there is no txt(2)
    QPlainTextEdit* txt7; // txt(7): the purpose text
    // Under the purpose: how many characters field 24 prints (the text and the sentence the
    // printing appends) of the most it may hold.
    QLabel* lblPurposeCount;
    QDateEdit* dtp;
    QPushButton* cmbMyAccount;
    QPushButton* cmbReceive;
    QFrame* l[2];
    QComboBox* cbAccount;
    QComboBox* cbAspect;
    QComboBox* cbAuto;
    QCheckBox* chkKPP;
    QWidget* picButton;
    QPushButton* cmbOk;
    QPushButton* cmbCalcel;
    QPushButton* cmbHelp;

    // The page "Бюджетный платеж" under the purpose: shown for every order, its fields open
    // once "Платеж в бюджет" is ticked; "Единый налоговый платеж" fills it and the payee.
    QGroupBox* fraBudget;
    QCheckBox* chkBudget;
    QPushButton* cmbSingleTax;
    QLabel* lblBudget[8];    // the captions of the eight fields, in the order of BudgetRules::Field
    QComboBox* cbStatus;     // 101, offers the usual statuses, any two digits may be typed
    QLineEdit* txtKbk;       // 104
    QLineEdit* txtOktmo;     // 105
    QComboBox* cbBasis;      // 106, offers the usual bases
    QLineEdit* txtPeriod;    // 107
    QLineEdit* txtDocNumber; // 108
    QLineEdit* txtDocDate;   // 109
    QLineEdit* txtUin;       // 22

    // The budget fields as typed (empty unless "Платеж в бюджет" is ticked).
    BudgetFields budgetFields() const;
    // The preset of the single tax payment: the Treasury as payee (made in the reference books
    // when missing) and the fields of the page; false when the database failed (reported).
    bool applySingleTaxPayment();

    // The keys of the chosen payer account and payee ("id17"), empty until chosen.
    QString payerKey() const { return m_payerKey; }
    QString payeeKey() const { return m_payeeKey; }

    // The choosers hand their choice back here.
    // The payer account and the payee the choosers hand back.
    void receiveAccount(const ChosenAccount& account);
    void receiveContractor(const ChosenContractor& contractor);
    // The contractor book has given this window back, with or without a payee.
    void contractorChooserClosed();

    // Fills every field from a stored order (the journal's edit, view and copy); false, and the
    // window as its load left it, when there is no such order or it could not be read (reported).
    bool fillFromPayment(qint64 paymentId);
    // The journal's view: the caption says so and nothing can be changed or saved.
    void setViewMode();
    // Puts the focus on the number box (the journal's edit command).
    void focusNumber();
    // The journal opened this window (and waits hidden for it when it is an edit window or a
    // new order made from the journal).
    void setOpenedByJournal(bool opened) { m_openedByJournal = opened; }
    bool openedByJournal() const { return m_openedByJournal; }

    // Recomputes the VAT amount (unless it is to be kept as typed) and the preview label.
    void GetPrice(bool recalculate);
    // Validates and writes the order, then closes; false when a check refused it or the
    // database failed (the window then stays open with everything typed).
    bool SaveRecord();

    // The journal, for its own editors.
    QString ownerForm() const override;

protected:
    void onLoad() override;
    void onUnload() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool canSave() const override;
    // Validates and writes the order; the window stays open.
    bool saveChanges() override;
    QString fieldState(const QWidget* control) const override;
    QStringList extraState() const override;

private:
    void InitFields();
    void LoadMyData();
    void SelectAccount();
    void SelectReceive();
    // The leave rules of the amount, rate and VAT boxes.
    void leaveBox(QLineEdit* box);
    void setPayer(const QString& key, const QString& caption);
    void showPayerCaption(const QString& caption);
    void showPayeeName(const QString& name);
    void focusWhenShown(QWidget* control);
    PaymentOrder collect() const;
    bool refuse(QWidget* focus, const QString& text);
    QWidget* budgetControl(int field) const;
    void showBudget(const BudgetFields& fields);
    void openBudget(bool open);
    int printedPurposeLength() const;
    void showPurposeCount();

    const Mode m_mode;
    bool m_openedByJournal = false;
    // The edited order's version as it was read; its save names it.
    qint64 m_rowVersion = 0;
    // The number a new order's window proposed, held until the order is saved or the window
    // closes.
    std::unique_ptr<NumberReservation> m_number;
    QString m_payerKey;
    QString m_payeeKey;
    QPointer<QWidget> m_focusOnShow;
    // The amount and rate of the VAT amount the box shows.
    Money m_priceAmount;
    int m_priceRate = 0;
};
