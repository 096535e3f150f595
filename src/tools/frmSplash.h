#pragma once

#include <QWidget>

class QLabel;
class QTimer;

// The start-up window: no title bar, above all other windows, closes itself after 2 s.
class frmSplash : public QWidget {
    Q_OBJECT
public:
    frmSplash();

    QLabel* lblVersion;
    QTimer* tim;

protected:
    void changeEvent(QEvent* event) override;

private:
    void ShowVersion();
};
