/*
 * Builds a modal window over the print settings, shows what is stored and writes back the copies
 * and the form when confirmed. The constructor creates the widgets and then has ShowDataSetting
 * fill them, so the filling can count on them existing. The printer takes another path:
 * changePrinter opens a second dialog that stores the name itself, after which ShowDataSetting
 * reads the settings again. Closing this window without accept therefore drops the copies and form
 * entered, but not a printer already confirmed in that second dialog.
 */
#include "printing/frmSetup.h"

#include "app/AppContext.h"
#include "app/Dialogs.h"
#include "app/EditorWindow.h"
#include "app/Forms.h"
#include "printing/PrintSettings.h"
#include "printing/PrinterSystem.h"
#include "printing/frmSetupPrinter.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {
const QString NoData = QStringLiteral("Нет данных");
// Copies are a whole number from 1 to 999.
constexpr int CopiesDigits = 3;

QLabel* centred(const QString& name, QWidget* parent) {
    auto* label = new QLabel(NoData, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setMinimumWidth(260);
    return label;
}
} // namespace

frmSetup::frmSetup(AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName(Forms::frmSetup);
    setWindowTitle(QStringLiteral("Настройка программы"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);

    fraPrint = new QGroupBox(QStringLiteral("Настройки печати"), this);
    fraPrint->setObjectName("fraPrint");
    lbl[0] = new QLabel(QStringLiteral("Количество копий документа:"), fraPrint);
    lbl[1] = new QLabel(QStringLiteral("Текущий принтер:"), fraPrint);
    for (int i = 0; i < 2; ++i)
        lbl[i]->setObjectName(QStringLiteral("lbl(%1)").arg(i));
    txtPrintCount = new QLineEdit(fraPrint);
    txtPrintCount->setObjectName("txtPrintCount");
    txtPrintCount->setAlignment(Qt::AlignRight);
    // The pattern also matches an empty text and "0", which have to stay possible while typing;
    // accept turns them away.
    txtPrintCount->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]*")), txtPrintCount));
    EditorWindow::limitLength(txtPrintCount, CopiesDigits);
    txtPrintCount->setMaximumWidth(60);
    lblForm = new QLabel(QStringLiteral("Бланк:"), fraPrint);
    lblForm->setObjectName("lblForm");
    cbForm = new QComboBox(fraPrint);
    cbForm->setObjectName("cbForm");
    // The entries must stand in the order of the FormLayout values, since the index is cast to and
    // from that type.
    cbForm->addItems(PrintSettings::formChoices());
    lblFormBudget = new QLabel(BudgetFormNote, fraPrint);
    lblFormBudget->setObjectName("lblFormBudget");
    lblFormBudget->setWordWrap(true);
    lblDeviceName = centred("lblDeviceName", fraPrint);
    lblDriverPort = centred("lblDriverPort", fraPrint);
    lblDriverName = centred("lblDriverName", fraPrint);
    // Where the PDF printer saves is a long line.
    lblDriverPort->setWordWrap(true);
    cmbChange = new QPushButton(QStringLiteral("Изменить"), fraPrint);
    cmbChange->setObjectName("cmbChange");
    // A push button in a dialog is otherwise an automatic default and would take Enter while
    // focused; this leaves Enter to cmbOk.
    cmbChange->setAutoDefault(false);
    cmbOk = new QPushButton(QStringLiteral("Да"), this);
    cmbOk->setObjectName("cmbOk");
    cmbOk->setDefault(true);

    auto* copies = new QHBoxLayout;
    copies->addWidget(lbl[0]);
    copies->addWidget(txtPrintCount);
    copies->addStretch();
    auto* change = new QHBoxLayout;
    change->addStretch();
    change->addWidget(cmbChange);
    auto* form = new QHBoxLayout;
    form->addWidget(lblForm);
    form->addWidget(cbForm, 1);
    auto* frame = new QVBoxLayout(fraPrint);
    frame->addLayout(copies);
    frame->addLayout(form);
    frame->addWidget(lblFormBudget);
    frame->addWidget(lbl[1]);
    frame->addWidget(lblDeviceName);
    frame->addWidget(lblDriverPort);
    frame->addWidget(lblDriverName);
    frame->addLayout(change);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmbOk);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fraPrint);
    layout->addLayout(buttons);
    // The window takes its size from the contents, so it grows and shrinks with the printer texts
    // and cannot be dragged to another size.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmbChange, &QPushButton::clicked, this, &frmSetup::changePrinter);
    connect(cmbOk, &QPushButton::clicked, this, &frmSetup::accept);

    ShowDataSetting();
}

void frmSetup::ShowDataSetting() {
    txtPrintCount->setText(PrintSettings::copiesText(*m_ctx.settings));
    cbForm->setCurrentIndex(int(PrintSettings::formLayout(*m_ctx.settings)));
    const QString name = PrintSettings::printerName(*m_ctx.settings);
    const QList<PrinterInfo> printers =
        m_ctx.printers ? m_ctx.printers->printers() : QList<PrinterInfo>();
    // A name of nothing but spaces counts as no choice, and the printer found below is then shown
    // with DefaultMark.
    const bool chosen = !name.trimmed().isEmpty();
    const int index = PrinterForPrinting(printers, name);
    // The lines after this branch use m_ctx.printers, so an empty list has to end here.
    if (index < 0) {
        // The one line that says so; the driver's line stays empty.
        lblDeviceName->setText(name);
        lblDriverPort->setText(NoInformation);
        lblDriverName->clear();
        return;
    }
    // Showing the settings also makes this printer the current one; after changePrinter this
    // replaces a selection that was tried but not confirmed.
    m_ctx.printers->setCurrentPrinter(index);
    const PrinterInfo& printer = printers.at(index);
    // While none has been chosen, the one printing takes.
    lblDeviceName->setText(chosen ? name : printer.deviceName + DefaultMark);
    lblDriverPort->setText(m_ctx.printers->portText(printer));
    lblDriverName->setText(printer.driverName);
}

void frmSetup::changePrinter() {
    if (!m_ctx.printers || m_ctx.printers->printers().isEmpty()) {
        m_ctx.dialogs->message(Dialogs::Icon::Critical, QStringLiteral("Внимание"),
                               QStringLiteral("На вашем компьютере нет доступного принтера"));
        return;
    }
    frmSetupPrinter choice(m_ctx, this);
    choice.load();
    choice.LoadDriversName();
    // The result is not looked at: a confirmed name is already in the settings, and after a cancel
    // the old one is read again.
    choice.exec();
    // The copies and the form chosen meanwhile are not stored yet; they stay as they are.
    const QString typed = txtPrintCount->text();
    const int form = cbForm->currentIndex();
    ShowDataSetting();
    txtPrintCount->setText(typed);
    cbForm->setCurrentIndex(form);
}

void frmSetup::accept() {
    bool ok = false;
    // An empty text makes ok false, and "0" or "000" gives 0, so these are refused; "012" gives 12
    // and passes. The upper bound of 999 comes from the field's limit of three digits.
    const int copies = txtPrintCount->text().toInt(&ok);
    if (!ok || copies < 1) {
        m_ctx.dialogs->message(
            Dialogs::Icon::Critical, QStringLiteral("Внимание"),
            QStringLiteral("Количество копий документа должно быть целым числом от 1 до 999"));
        txtPrintCount->setFocus();
        txtPrintCount->selectAll();
        return;
    }
    // The text is handed over as typed, not the parsed number: "012" goes on as "012".
    PrintSettings::setCopiesText(*m_ctx.settings, txtPrintCount->text());
    PrintSettings::setFormLayout(*m_ctx.settings, FormLayout(cbForm->currentIndex()));
    QDialog::accept();
}
