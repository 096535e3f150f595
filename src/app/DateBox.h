#pragma once

#include <QDateEdit>

// A date box that Tab enters and leaves in one step, like any other box: the day, month and year
// inside it are reached with the arrow keys or by typing the date through.
class DateBox : public QDateEdit {
    Q_OBJECT
public:
    explicit DateBox(QWidget* parent = nullptr);

protected:
    bool focusNextPrevChild(bool next) override;
};
