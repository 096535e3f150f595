/*
 * Offers the installed printers in a combo box and shows the driver and port of the one selected.
 * LoadDriversName fills the box and selects the first entry; that change, like one by the user,
 * reaches showPrinter, which makes the printer current at once. The name goes to the settings in
 * accept, so closing the window otherwise leaves the stored name alone, though the current printer
 * may have changed. load must run before the window is shown, since the constructor leaves the box
 * empty.
 */
#include "printing/frmSetupPrinter.h"

#include "app/AppContext.h"
#include "app/Dialogs.h"
#include "app/Forms.h"
#include "app/MainWindow.h"
#include "printing/PrintSettings.h"
#include "printing/PrinterSystem.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString NoData = QStringLiteral("Нет данных");
}

frmSetupPrinter::frmSetupPrinter(AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName(Forms::frmSetupPrinter);
    setWindowTitle(QStringLiteral("Выбор принтера"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);

    const char* captions[3] = {"Имя принтера:", "Драйвер:", "Порт:"};
    for (int i = 0; i < 3; ++i) {
        lbl[i] = new QLabel(QString::fromUtf8(captions[i]), this);
        lbl[i]->setObjectName(QStringLiteral("lbl(%1)").arg(i));
    }
    cbName = new QComboBox(this);
    cbName->setObjectName("cbName");
    cbName->setEditable(false);
    cbName->setMinimumWidth(260);
    lblDriverName = new QLabel(NoData, this);
    lblDriverName->setObjectName("lblDriverName");
    lblPort = new QLabel(NoData, this);
    lblPort->setObjectName("lblPort");
    cmbOk = new QPushButton(QStringLiteral("Ок"), this);
    cmbOk->setObjectName("cmbOk");
    cmbOk->setDefault(true);

    auto* grid = new QGridLayout;
    grid->addWidget(lbl[0], 0, 0);
    grid->addWidget(cbName, 0, 1);
    grid->addWidget(lbl[1], 1, 0);
    grid->addWidget(lblDriverName, 1, 1);
    grid->addWidget(lbl[2], 2, 0);
    grid->addWidget(lblPort, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmbOk);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cbName, &QComboBox::currentIndexChanged, this, &frmSetupPrinter::showPrinter);
    connect(cmbOk, &QPushButton::clicked, this, &frmSetupPrinter::accept);
}

void frmSetupPrinter::load() {
    if (m_ctx.mainWindow)
        m_ctx.mainWindow->showStatus(StatusHint);
    LoadDriversName();
}

void frmSetupPrinter::LoadDriversName() {
    const QList<PrinterInfo> printers =
        m_ctx.printers ? m_ctx.printers->printers() : QList<PrinterInfo>();
    // Returns with the box and the labels untouched, so on a first call the box stays empty and
    // accept stores nothing.
    if (printers.isEmpty()) {
        m_ctx.dialogs->message(Dialogs::Icon::Critical, QStringLiteral("Внимание"),
                               QStringLiteral("На вашем компьютере нет доступного принтера"));
        return;
    }
    {
        // Adding the first item to an empty box selects it, which would run showPrinter halfway
        // through. The box is filled silently and put back to -1, because choosing 0 while 0 is
        // already current sends no signal and would leave the labels unfilled.
        const QSignalBlocker blocker(cbName);
        cbName->clear();
        for (const PrinterInfo& p : printers)
            cbName->addItem(p.deviceName);
        cbName->setCurrentIndex(-1);
    }
    // Selecting the first entry shows it, as a selection by the user does.
    cbName->setCurrentIndex(0);
}

void frmSetupPrinter::showPrinter(int comboIndex) {
    if (comboIndex < 0)
        return;
    const QList<PrinterInfo> printers =
        m_ctx.printers ? m_ctx.printers->printers() : QList<PrinterInfo>();
    // The printers are read anew on each call, so the entry is looked up by name; its place in the
    // box may no longer be its place in the list.
    const int index = FindPrinter(printers, cbName->itemText(comboIndex));
    if (index < 0) {
        // Gone since the list was filled.
        lblDriverName->setText(NoData);
        lblPort->setText(NoData);
        return;
    }
    m_ctx.printers->setCurrentPrinter(index);
    lblDriverName->setText(printers.at(index).driverName);
    lblPort->setText(m_ctx.printers->portText(printers.at(index)));
}

void frmSetupPrinter::accept() {
    // With no printer in the list there is nothing to choose; the stored one stays.
    if (!cbName->currentText().isEmpty())
        PrintSettings::setPrinterName(*m_ctx.settings, cbName->currentText());
    QDialog::accept();
}

// QDialog leads accept, reject and closing by the title bar through here, so the hint set by load
// is cleared whichever way the window ends.
void frmSetupPrinter::done(int result) {
    if (m_ctx.mainWindow)
        m_ctx.mainWindow->showStatus(QString());
    QDialog::done(result);
}
