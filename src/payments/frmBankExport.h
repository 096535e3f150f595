#pragma once

#include "app/Forms.h"
#include "exchange/BankExport.h"

#include <QDialog>

struct AppContext;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "Выгрузка платежных поручений в банк": the period, the own account the orders are paid
// from, "только выделенные" when the journal has several rows selected, and the file. "Выгрузить"
// checks the orders, lists every problem found, lets the user write those that passed, asks
// before it replaces a file and reports what was written in the status line.
class frmBankExport : public QDialog {
    Q_OBJECT
public:
    static inline const QString FormName = QString::fromLatin1(Forms::frmBankExport);
    static inline const QString Title = QStringLiteral("Выгрузка платежных поручений в банк");

    frmBankExport(AppContext& ctx, QWidget* parent = nullptr);

    // What the journal hands over: its interval, its selected orders (the check box shows only
    // for two or more) and the order whose payer account is proposed.
    void setPeriod(const QDate& from, const QDate& to);
    void setSelection(const QList<qint64>& paymentIds);
    void proposeAccountOf(qint64 paymentId);

    // "Выгрузить": true when the file was written (the dialog then closes).
    bool exportOrders();

    QLabel* lbl[4];
    QDateEdit* dtIn;
    QDateEdit* dtOut;
    QComboBox* cbAccount;
    QCheckBox* chkSelected;
    QLineEdit* txtFile;
    QPushButton* cmbFile;
    QPlainTextEdit* txtProblems;
    QPushButton* cmbOk;
    QPushButton* cmbCancel;

private:
    void loadAccounts();
    void chooseFile();
    void showProblems(const QStringList& problems);
    QString folder() const;

    AppContext& m_ctx;
    QList<qint64> m_selection;
};
