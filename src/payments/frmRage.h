#pragma once

#include <QDialog>

struct AppContext;
class QDateEdit;
class QLabel;
class QPushButton;

// "Временной интервал журнала": the modal dialog in which the journal's interval is set.
// "Задать" hands the two dates to the journal that wrote "PAYMENT" into the tag.
class frmRage : public QDialog {
    Q_OBJECT
public:
    frmRage(AppContext& ctx, QWidget* parent = nullptr);
    ~frmRage() override;

    const QString& tag() const { return m_tag; }
    void setTag(const QString& tag) { m_tag = tag; }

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
    QString m_tag;
};
