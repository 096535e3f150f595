#pragma once

#include <QComboBox>

// A combo box of data (accounts, say): a chosen item too long for the box is shown ending in
// "…" rather than cut off, and the whole text is the box's tool tip.
class ElidedComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit ElidedComboBox(QWidget* parent = nullptr);

    // What the box shows of the chosen item.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
