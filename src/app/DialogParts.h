#pragma once

#include <QDialog>
#include <QString>
#include <initializer_list>

struct AppContext;
class QDateEdit;
class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;

// The parts the program's small dialogs are built of, so that each is made one way.
namespace DialogParts {

// A date field: dd.MM.yyyy in the Russian locale, with the calendar that drops down.
QDateEdit* datePicker(const char* name, QWidget* parent);
// A push button; the default one is pressed by Enter.
QPushButton* button(const QString& text, const char* name, QWidget* parent, bool isDefault = false);
// A dialog's row of buttons, pushed to the right.
QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons);
// The row "с [date]  по [date]", pushed to the left.
QHBoxLayout* dateRow(QLabel* from, QDateEdit* beginning, QLabel* to, QDateEdit* end);
// A sunken horizontal line between a dialog's parts.
QFrame* separator(const char* name, QWidget* parent);

} // namespace DialogParts

// A modal dialog of fixed size outside the workspace, with a title and a close button only,
// which the window registry counts as open from its showing until it is answered or gone.
class MarkedDialog : public QDialog {
    Q_OBJECT
public:
    MarkedDialog(AppContext& ctx, const QString& formName, const QString& title, QWidget* parent);
    ~MarkedDialog() override;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

    AppContext& m_ctx;

private:
    QString m_formName;
};
