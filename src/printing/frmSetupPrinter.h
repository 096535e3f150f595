#pragma once

#include <QDialog>

struct AppContext;
class QComboBox;
class QLabel;
class QPushButton;

// frmSetupPrinter, "Выбор принтера": the choice of the printer payment orders and the registry
// are printed on. It always opens on the first installed printer; selecting one makes it the
// current printer at once, and only "Ок" stores its name.
class frmSetupPrinter : public QDialog {
    Q_OBJECT
public:
    frmSetupPrinter(AppContext& ctx, QWidget* parent = nullptr);

    // The load handler: the hint in the main window's status line, then LoadDriversName.
    void load();
    // Fills cbName with the installed printers in the system's order and selects the first;
    // with none installed, says so.
    void LoadDriversName();

    QLabel* lbl[3];
    QComboBox* cbName;
    QLabel* lblDriverName;
    QLabel* lblPort;
    QPushButton* cmbOk;

    static inline const QString StatusHint = QStringLiteral("Выберите принтер для печати");

    void done(int result) override;

private:
    void showPrinter(int comboIndex);
    void accept() override;

    AppContext& m_ctx;
};
