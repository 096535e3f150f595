#include "app/DateBox.h"

DateBox::DateBox(QWidget* parent) : QDateEdit(parent) {}

bool DateBox::focusNextPrevChild(bool next) {
    // QDateEdit takes Tab to its next section; the box hands it to the next control instead.
    return QAbstractSpinBox::focusNextPrevChild(next);
}
