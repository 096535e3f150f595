#pragma once

#include <QDialog>
#include <QPointer>

struct AppContext;
class QDateEdit;
class QLabel;
class QPushButton;
class frmPayment;

// "Временной интервал журнала": the modal dialog in which the journal's interval is set.
// "Задать" hands the two dates to the journal that opened it.
class frmRage : public QDialog {
    Q_OBJECT
public:
    frmRage(AppContext& ctx, QWidget* parent = nullptr);
    ~frmRage() override;

    // The journal the dates are for; nothing is handed over once it has closed.
    void setJournal(frmPayment* journal) { m_journal = journal; }

    QLabel* lbl[3];
    QDateEdit* dtIn;
    QDateEdit* dtOut;
    QPushButton* cmbOk;
    QPushButton* cmbCancel;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void apply();

    AppContext& m_ctx;
    QPointer<frmPayment> m_journal;
};
