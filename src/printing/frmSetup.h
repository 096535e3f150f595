#pragma once

#include <QDialog>

struct AppContext;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// frmSetup, "Настройка программы": the number of copies of a printed payment order, the form
// it is printed on and the printer (chosen in frmSetupPrinter). "Да" stores the copies and the
// form; closing the window otherwise stores nothing.
class frmSetup : public QDialog {
    Q_OBJECT
public:
    frmSetup(AppContext& ctx, QWidget* parent = nullptr);

    // Fills the window from the settings: the copies, the stored printer and, when that
    // printer is installed, its port (for the PDF printer, where it saves) and driver. While
    // no printer has been chosen it shows the one printing takes, marked DefaultMark.
    void ShowDataSetting();

    QGroupBox* fraPrint;
    QLabel* lbl[2];
    QLineEdit* txtPrintCount;
    // "Бланк:": today's form 0401060 or the program's older layout; stored by "Да".
    QLabel* lblForm;
    QComboBox* cbForm;
    // Under "Бланк": orders to the budget are printed on today's form whatever is chosen.
    QLabel* lblFormBudget;
    QLabel* lblDeviceName;
    QLabel* lblDriverPort;
    QLabel* lblDriverName;
    QPushButton* cmbChange;
    QPushButton* cmbOk;

    static inline const QString NoInformation = QStringLiteral("Не могу получить сведения");
    static inline const QString DefaultMark = QStringLiteral(" (по умолчанию)");
    static inline const QString BudgetFormNote =
        QStringLiteral("Платежи в бюджет печатаются на действующем бланке 0401060: в прежнем "
                       "нет полей 101, 104–109 и 22.");

private:
    void changePrinter();
    void accept() override;

    AppContext& m_ctx;
};
