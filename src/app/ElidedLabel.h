#pragma once

#include <QLabel>

// A one-line label that shows data: a text too long for the label ends in "…", and the whole
// text is in the tool tip. text() keeps the whole text; the label's width never follows its
// text, so a long name cannot push the window's other controls aside.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString& text = QString(), QWidget* parent = nullptr);

    void setText(const QString& text);
    // Whether the text is shown cut (with "…").
    bool isElided() const;
    // What the label shows.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
