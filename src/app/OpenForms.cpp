/*
 * Gives the program's window names in a fixed order and answers whether one is open by asking the
 * registry each time, so no flag here can go stale, but the registry must outlive the object that
 * refers to it.
 */
#include "app/OpenForms.h"

#include "app/Forms.h"
#include "app/WindowRegistry.h"

const QStringList& OpenForms::names() {
    // Built once, on the first call, and kept until the program ends, so callers may hold on to
    // the reference. The order is part of the result: a name moved here changes its position for
    // everyone who goes through the list.
    static const QStringList list = {Forms::frmMeInfo,
                                     Forms::frmAddNomenclature,
                                     Forms::frmEditNomenclature,
                                     Forms::frmNomenclature,
                                     Forms::frmAddUnits,
                                     Forms::frmEditUnits,
                                     Forms::frmUnits,
                                     Forms::frmBank,
                                     Forms::frmAddBank,
                                     Forms::frmEditBank,
                                     Forms::frmAccount,
                                     Forms::frmAddAccount,
                                     Forms::frmEditAccount,
                                     Forms::frmCalendar,
                                     Forms::frmCalc,
                                     Forms::frmContractor,
                                     Forms::frmAddContractor,
                                     Forms::frmAddAccountContractor,
                                     Forms::frmEditContractor,
                                     Forms::frmAddPayment,
                                     Forms::frmPayment,
                                     Forms::frmEditPayment,
                                     Forms::frmRage,
                                     Forms::frmPreview,
                                     Forms::frmRegistry,
                                     Forms::frmRegistrySet};
    return list;
}

bool OpenForms::isOpen(const QString& form) const {
    // The name is not checked against names(); it goes to the registry as it is.
    return m_windows.isOpen(form);
}
