/*
 * Puts together the payer, payee and purpose texts from the assembled data of an order's document.
 * The layout picks the form of a party's box: the name alone on the current one, otherwise
 * partyText() with the INN and KPP in front. Whether the order is to the budget decides which KPP
 * is handed to it.
 */
#include "orders/OrderTexts.h"

#include "orders/BudgetRules.h"
#include "orders/LineBreaks.h"
#include "orders/OrderDocuments.h"
#include "orders/PurposeText.h"

namespace {

// "ИНН … КПП … name" of the older form's payer and payee box; the KPP only when given, and
// without an INN the name alone.
QString partyText(const QString& inn, const QString& kpp, const QString& name) {
    if (inn.isEmpty())
        return name;
    QString text = QStringLiteral("ИНН ") + inn;
    if (!kpp.isEmpty())
        text += QStringLiteral(" КПП ") + kpp;
    return text + u' ' + name;
}

} // namespace

QString OrderTexts::payerKpp(const OrderDocumentData& d) {
    if (!d.organisation.present)
        return QString();
    // Tested before iskpp, so that flag has no say in an order to the budget.
    if (d.order.budget.isBudget())
        return BudgetRules::payerKpp(d.organisation.kpp);
    return d.order.iskpp ? d.organisation.kpp : QString();
}

QString OrderTexts::payeeKpp(const OrderDocumentData& d) {
    return d.payee.kpp.trimmed();
}

QString OrderTexts::payerText(const OrderDocumentData& d, FormLayout layout) {
    if (layout == FormLayout::Current)
        return d.organisation.name;
    return partyText(d.organisation.inn, payerKpp(d), d.organisation.name);
}

QString OrderTexts::payeeText(const OrderDocumentData& d, FormLayout layout) {
    if (layout == FormLayout::Current)
        return d.payee.fullName;
    // An empty KPP makes partyText() drop its label as well, so other orders read "ИНН … name".
    return partyText(d.payee.inn, d.order.budget.isBudget() ? payeeKpp(d) : QString(),
                     d.payee.fullName);
}

QString OrderTexts::taxSentence(const OrderDocumentData& d) {
    return PurposeText::taxSentence(d.order.autoText, d.order.sum.toKopeckDash(),
                                    QString::number(d.order.nds), d.order.ndsSum.toKopeckDash());
}

QString OrderTexts::purposeWhole(const OrderDocumentData& d) {
    const QString sentence = taxSentence(d);
    // The break is added only with a sentence, so a purpose without one gets no empty last line.
    return sentence.isEmpty() ? d.order.commenting : d.order.commenting + LineBreak + sentence;
}
