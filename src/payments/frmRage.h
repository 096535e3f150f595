#pragma once

#include "app/DialogParts.h"

#include <QPointer>

struct AppContext;
class QDateEdit;
class QLabel;
class QPushButton;
class frmPayment;

// "Временной интервал журнала": the modal dialog in which the journal's interval is set.
// "Задать" hands the two dates to the journal that opened it.
class frmRage : public MarkedDialog {
    Q_OBJECT
public:
    frmRage(AppContext& ctx, QWidget* parent = nullptr);

    // The journal the dates are for; nothing is handed over once it has closed.
    void setJournal(frmPayment* journal) { m_journal = journal; }

    QLabel* lbl[3];
    QDateEdit* dtIn;
    QDateEdit* dtOut;
    QPushButton* cmbOk;
    QPushButton* cmbCancel;

private:
    void apply();

    QPointer<frmPayment> m_journal;
};
