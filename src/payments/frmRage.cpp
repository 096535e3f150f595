#include "payments/frmRage.h"

#include "app/AppContext.h"
#include "app/Forms.h"
#include "app/WindowRegistry.h"
#include "payments/frmPayment.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QDateEdit* datePicker(const char* name, QWidget* parent) {
    auto* picker = new QDateEdit(parent);
    picker->setObjectName(name);
    picker->setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    picker->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    picker->setCalendarPopup(true);
    return picker;
}

} // namespace

frmRage::frmRage(AppContext& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      m_ctx(ctx) {
    setObjectName(Forms::frmRage);
    setWindowTitle(QStringLiteral("Временной интервал журнала"));
    setModal(true);

    lbl[0] = new QLabel(QStringLiteral("Отображать документы, имеющие дату создания:"), this);
    lbl[1] = new QLabel(QStringLiteral("с"), this);
    lbl[2] = new QLabel(QStringLiteral("по"), this);
    for (int i = 0; i < 3; ++i)
        lbl[i]->setObjectName(QStringLiteral("lbl(%1)").arg(i));
    dtIn = datePicker("dtIn", this);
    dtOut = datePicker("dtOut", this);
    cmbOk = new QPushButton(QStringLiteral("Задать"), this);
    cmbOk->setObjectName("cmbOk");
    cmbOk->setDefault(true);
    cmbCancel = new QPushButton(QStringLiteral("Отмена"), this);
    cmbCancel->setObjectName("cmbCancel");

    auto* dates = new QHBoxLayout;
    dates->addWidget(lbl[1]);
    dates->addWidget(dtIn);
    dates->addSpacing(12);
    dates->addWidget(lbl[2]);
    dates->addWidget(dtOut);
    dates->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmbOk);
    buttons->addWidget(cmbCancel);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(lbl[0]);
    layout->addLayout(dates);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    connect(cmbOk, &QPushButton::clicked, this, [this] { apply(); });
    connect(cmbCancel, &QPushButton::clicked, this, &QDialog::reject);
}

frmRage::~frmRage() {
    m_ctx.windows->markDialog(Forms::frmRage, false);
}

void frmRage::showEvent(QShowEvent* event) {
    m_ctx.windows->markDialog(Forms::frmRage, true);
    QDialog::showEvent(event);
}

void frmRage::done(int result) {
    m_ctx.windows->markDialog(Forms::frmRage, false);
    QDialog::done(result);
}

void frmRage::apply() {
    if (!m_journal)
        return;
    m_journal->SetRage(dtIn->date(), dtOut->date());
    accept();
}
