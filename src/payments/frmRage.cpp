/*
 * Lets the user pick two dates and hands them to a journal as its interval. The opener calls
 * setJournal and fills both date fields before exec; confirming runs apply, while cancelling
 * leaves the journal's dates alone. Reading the list again is left to the opener.
 */
#include "payments/frmRage.h"

#include "app/AppContext.h"
#include "app/Forms.h"
#include "payments/frmPayment.h"

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

frmRage::frmRage(AppContext& ctx, QWidget* parent)
    : MarkedDialog(ctx, Forms::frmRage, QStringLiteral("Временной интервал журнала"), parent) {
    lbl[0] = new QLabel(QStringLiteral("Отображать документы, имеющие дату создания:"), this);
    lbl[1] = new QLabel(QStringLiteral("с"), this);
    lbl[2] = new QLabel(QStringLiteral("по"), this);
    for (int i = 0; i < 3; ++i)
        lbl[i]->setObjectName(QStringLiteral("lbl(%1)").arg(i));
    dtIn = DialogParts::datePicker("dtIn", this);
    dtOut = DialogParts::datePicker("dtOut", this);
    cmbOk = DialogParts::button(QStringLiteral("Задать"), "cmbOk", this, true);
    cmbCancel = DialogParts::button(QStringLiteral("Отмена"), "cmbCancel", this);

    auto* layout = new QVBoxLayout(this);
    // The dialog takes the size its layout asks for and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(lbl[0]);
    layout->addLayout(DialogParts::dateRow(lbl[1], dtIn, lbl[2], dtOut));
    layout->addSpacing(8);
    layout->addLayout(DialogParts::buttonRow({cmbOk, cmbCancel}));

    connect(cmbOk, &QPushButton::clicked, this, [this] { apply(); });
    connect(cmbCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmRage::apply() {
    // The QPointer turns null when the journal is destroyed, so this test prevents a call on a
    // dead object.
    if (!m_journal)
        return;
    m_journal->SetRage(dtIn->date(), dtOut->date());
    accept();
}
