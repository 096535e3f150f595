#pragma once

#include "app/ChildWindow.h"

class QCalendarWidget;
class QLabel;
class QRadioButton;
class QPushButton;

// A month calendar that tells the running quarter and jumps to the bounds of the year and
// the quarter.
class frmCalendar : public ChildWindow {
    Q_OBJECT
public:
    explicit frmCalendar(AppContext& ctx);

    QCalendarWidget* mvCalendar;
    QLabel* lbl[1];
    QRadioButton* opt[5];
    QPushButton* cmbOk;
    QPushButton* cmbHelp;

protected:
    void onLoad() override;

private:
    void SelectDistrict();
    void optClick(int index);
};
