#pragma once

#include <QString>
#include <QStringList>

// One open-window flag per child window, in the program's fixed order.
class OpenForms {
public:
    static const QStringList& names();

    bool isOpen(const QString& form) const;
    void set(const QString& form, bool open);

private:
    quint32 m_bits = 0;
};
