/*
 * Asks for the period and the organisation of a registry and then opens it. The constructor builds
 * the controls, loads the organisations and presets the current year. ShowRegistryParameters runs
 * the dialog modally and, once it is accepted, passes the choices to ShowRegistry. An organisation
 * travels through the combo box as a text key, "id" plus its number, which contractorId turns back
 * into a number.
 */
#include "registry/frmRegistrySet.h"

#include "app/AppContext.h"
#include "app/Clock.h"
#include "app/Forms.h"
#include "app/MainWindow.h"
#include "app/OpenForms.h"
#include "app/WindowRegistry.h"
#include "reference/DatabaseFailure.h"
#include "registry/RegistryRecords.h"
#include "registry/frmRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString FormName = QString::fromLatin1(Forms::frmRegistrySet);

} // namespace

frmRegistrySet::frmRegistrySet(AppContext& ctx, QWidget* parent)
    : MarkedDialog(ctx, FormName, QStringLiteral("Выбор параметров реестра"), parent) {
    fraInterval = new QGroupBox(QStringLiteral("Отбор документов"), this);
    fraInterval->setObjectName("fraInterval");
    lbl[0] = new QLabel(QStringLiteral("с"), fraInterval);
    lbl[1] = new QLabel(QStringLiteral("по"), fraInterval);
    lbl[2] = new QLabel(QStringLiteral("По организации:"), fraInterval);
    for (int i = 0; i < 3; ++i)
        lbl[i]->setObjectName(QStringLiteral("lbl(%1)").arg(i));
    cldBeginning = DialogParts::datePicker("cldBeginning", fraInterval);
    cldEnd = DialogParts::datePicker("cldEnd", fraInterval);
    cbName = new QComboBox(fraInterval);
    cbName->setObjectName("cbName");
    cbName->setMinimumWidth(260);
    // The width follows the minimum length set below and not the longest name; otherwise a long
    // organisation name would widen the whole dialog, whose size is fixed to its contents.
    cbName->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbName->setMinimumContentsLength(30);

    fraDocuments = new QGroupBox(QStringLiteral("Включить в реестр"), this);
    fraDocuments->setObjectName("fraDocuments");
    chkAccount = new QCheckBox(QStringLiteral("Платежные поручения"), fraDocuments);
    chkAccount->setObjectName("chkAccount");
    chkAccount->setChecked(true);
    // Checked and disabled, the box only tells the user what the registry contains; its state is
    // not passed on to ShowRegistry.
    chkAccount->setEnabled(false);

    cmbOk = DialogParts::button(QStringLiteral("Ok"), "cmbOk", this, true);
    cmbCancel = DialogParts::button(QStringLiteral("Отмена"), "cmbCancel", this);

    auto* interval = new QGridLayout(fraInterval);
    interval->addLayout(DialogParts::dateRow(lbl[0], cldBeginning, lbl[1], cldEnd), 0, 0, 1, 2);
    interval->addWidget(lbl[2], 1, 0);
    interval->addWidget(cbName, 1, 1);
    auto* documents = new QVBoxLayout(fraDocuments);
    documents->addWidget(chkAccount);

    auto* layout = new QVBoxLayout(this);
    // The dialog keeps the size its layout asks for and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(fraInterval);
    layout->addWidget(fraDocuments);
    layout->addSpacing(4);
    layout->addLayout(DialogParts::buttonRow({cmbOk, cmbCancel}));

    connect(cmbOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmbCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Needs cbName to exist already, so it comes after the controls are built.
    LoadOrganization();
    const QDate today = m_ctx.clock->today();
    // The whole current year by the application's clock: on 15 March 2024 the preset runs from 1
    // January to 31 December 2024.
    cldBeginning->setDate(QDate(today.year(), 1, 1));
    cldEnd->setDate(QDate(today.year(), 12, 31));
}

void frmRegistrySet::LoadOrganization() {
    cbName->clear();
    // The first entry's key yields contractor 0, which the registry's queries take as no
    // restriction by contractor.
    cbName->addItem(QStringLiteral("Все организации"), QStringLiteral("id0"));
    const auto organizations = RegistryRecords::organizations(*m_ctx.db);
    if (!organizations)
        ReportDatabaseFailure(m_ctx, organizations.error());
    // The id goes into the item's data, so two organisations with the same name remain separate
    // choices.
    for (const RegistryRecords::Organization& o : organizations.value())
        cbName->addItem(o.name, QStringLiteral("id") + QString::number(o.id));
    cbName->setCurrentIndex(0);
}

QDate frmRegistrySet::beginning() const {
    return cldBeginning->date();
}

QDate frmRegistrySet::end() const {
    return cldEnd->date();
}

// Drops the two-letter prefix and reads the rest: "id17" gives 17 and "id0" gives 0. A missing key
// or one without a number also gives 0, which means all organisations.
qint64 frmRegistrySet::contractorId() const {
    const QString key = cbName->currentData().toString();
    return key.startsWith(QLatin1String("id")) ? key.mid(2).toLongLong() : 0;
}

void ShowRegistryParameters(AppContext& ctx) {
    // A second request while the dialog is open does nothing.
    if (ctx.openForms->isOpen(FormName))
        return;
    frmRegistrySet dialog(ctx, ctx.mainWindow);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The dialog is closed but still alive on the stack, so its controls can be read here. The
    // dates go on as picked; a beginning later than the end would match no orders and give an
    // empty registry.
    ShowRegistry(ctx, dialog.beginning(), dialog.end(), dialog.contractorId());
}
