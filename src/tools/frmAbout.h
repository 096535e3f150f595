#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// "О программе": the program's name, maker and version, shown modally.
class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent);

    QLabel* lbl[12] = {};
    QPushButton* cmbOk;
};
