#include "app/OpenForms.h"

#include "app/WindowRegistry.h"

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
    return m_windows.isOpen(form);
}
