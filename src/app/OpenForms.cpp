#include "app/OpenForms.h"

const QStringList& OpenForms::names() {
    static const QStringList list = {"frmMeInfo",
                                     "frmAddNomenclature",
                                     "frmEditNomenclature",
                                     "frmNomenclature",
                                     "frmAddUnits",
                                     "frmEditUnits",
                                     "frmUnits",
                                     "frmBank",
                                     "frmAddBank",
                                     "frmEditBank",
                                     "frmAccount",
                                     "frmAddAccount",
                                     "frmEditAccount",
                                     "frmCalendar",
                                     "frmCalc",
                                     "frmContractor",
                                     "frmAddContractor",
                                     "frmAddAccountContractor",
                                     "frmEditContractor",
                                     "frmAddPayment",
                                     "frmPayment",
                                     "frmEditPayment",
                                     "frmRage",
                                     "frmPreview",
                                     "frmRegistry",
                                     "frmRegistrySet"};
    return list;
}

bool OpenForms::isOpen(const QString& form) const {
    const int i = names().indexOf(form);
    return i >= 0 && (m_bits >> i) & 1u;
}

void OpenForms::set(const QString& form, bool open) {
    const int i = names().indexOf(form);
    if (i < 0)
        return;
    if (open)
        m_bits |= 1u << i;
    else
        m_bits &= ~(1u << i);
}
