#pragma once

#include <QDialog>

struct AppContext;
class QFrame;
class QLabel;
class QPushButton;

// "Создание резервной копии базы данных": a greeting, four step labels that light up in turn
// while the backup runs, "Продолжить >" to start and "Отмена" (later "Закрыть") to leave.
// While the steps run the window cannot be closed.
class frmCreateBackup : public QDialog {
    Q_OBJECT
public:
    explicit frmCreateBackup(AppContext& ctx, QWidget* parent = nullptr);

    // Shows a step's label in bold and lets the window repaint.
    void highlightStep(int step);
    // Sets a step's label back to normal weight; it stays visible.
    void finishStep(int step);
    void setRunning(bool running) { m_running = running; }
    bool isRunning() const { return m_running; }

    QLabel* lbl;
    QFrame* l;
    QLabel* lblStep[4];
    QPushButton* cmbNext;
    QPushButton* cmbCancel;

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    AppContext& m_ctx;
    bool m_running = false;
};
