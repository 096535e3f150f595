/*
 * Takes an order from its editor through the checks to the database. The checks on the draft alone
 * come first, those that read the database after them, and the first refusal, database error or
 * "no" ends the save before anything is written. Each of these ends has its own outcome in the
 * Result, so the editor can tell a wrong field from a failed read. Marking and clearing the bank's
 * state go to OrderRecords, copying to PaymentRecords.
 */
#include "orders/OrderService.h"

#include "data/Database.h"
#include "orders/BudgetRecords.h"
#include "orders/BudgetRules.h"
#include "orders/NumberReservation.h"
#include "orders/OrderRecords.h"
#include "orders/PaymentChecks.h"
#include "orders/PaymentRecords.h"
#include "orders/PaymentRules.h"
#include "orders/PurposeText.h"

OrderService::Result OrderService::refused(Check check, int field, const QString& error) const {
    Result result;
    result.outcome = Result::Outcome::Refused;
    result.check = check;
    result.field = field;
    result.error = error;
    return result;
}

namespace {

OrderService::Result failed(const DbError& error) {
    OrderService::Result result;
    result.outcome = OrderService::Result::Outcome::Failed;
    result.failure = error;
    return result;
}

} // namespace

OrderService::Result OrderService::save(const Draft& draft, const Confirm& confirm,
                                        NumberReservation* number) {
    const EditorVerdict parties = PaymentRules::check(
        draft.payerChosen, draft.payeeChosen, draft.payeeAccounts, draft.payeeAccountChosen);
    if (!parties.ok())
        return refused(Check::Parties, parties.field, parties.error);

    const PaymentOrder& order = draft.order;
    // The length is that of the purpose as printed, with what autoText adds for the sum and VAT,
    // so a purpose that fits by itself can still be refused.
    if (!PurposeText::withinLimit(PurposeText::printedLength(order.commenting, order.autoText,
                                                             order.sum, order.nds, order.ndsSum)))
        return refused(Check::Purpose, 0, PurposeText::tooLongMessage());

    if (draft.toBudget) {
        const DbResult<TaxIds> own = BudgetRecords::own(m_db);
        if (!own)
            return failed(own.error());
        const DbResult<TaxIds> payee = BudgetRecords::contractor(m_db, order.idOrg);
        if (!payee)
            return failed(payee.error());
        // The KPP passes through the same BudgetRules::payerKpp() that OrderTexts prints from, so
        // the value checked is the value on the document.
        const TaxIds payer{own.value().inn, BudgetRules::payerKpp(own.value().kpp)};
        const EditorVerdict budget = BudgetRules::check(order.budget, payer, payee.value());
        if (!budget.ok())
            return refused(Check::Budget, budget.field, budget.error);
    }

    const DbResult<QStringList> problems = PaymentChecks::problems(m_db, order);
    if (!problems)
        return failed(problems.error());
    // Without problems the question is not asked. An empty `confirm` counts as "no": a doubtful
    // order is then declined, not saved silently.
    if (!problems.value().isEmpty() && !(confirm && confirm(problems.value()))) {
        Result declined;
        declined.outcome = Result::Outcome::Declined;
        return declined;
    }

    Result result;
    if (draft.storedId) {
        // Refused when another user changed or marked the order since it was read.
        if (const DbResult<void> updated =
                PaymentRecords::update(m_db, *draft.storedId, order, draft.readVersion);
            !updated)
            return failed(updated.error());
        result.id = *draft.storedId;
        // The row is not read again: this relies on update() counting the version up by exactly
        // one, and the editor's next save names this number.
        result.rowVersion = draft.readVersion + 1;
    } else {
        const DbResult<qint64> inserted = PaymentRecords::insert(m_db, order);
        if (!inserted)
            return failed(inserted.error());
        result.id = inserted.value();
    }
    // The stored order is now the last one: the next proposal follows it.
    if (number)
        number->release();
    result.outcome = Result::Outcome::Saved;
    return result;
}

DbResult<void> OrderService::mark(qint64 id) {
    return OrderRecords::markDeleted(m_db, id);
}

DbResult<void> OrderService::clearBankState(const QList<qint64>& ids) {
    if (ids.isEmpty())
        return {};
    if (const DbResult<void> begun = m_db.transaction(); !begun)
        return begun;
    // Ids go in batches of OrderRecords::IdsPerRead, so 1000 of them take two statements (512 and
    // 488). The transaction around them undoes the first when the second fails.
    if (const DbResult<void> cleared =
            OrderRecords::setBankState(m_db, ids, BankState::None, QDate());
        !cleared) {
        (void)m_db.rollback();
        return cleared;
    }
    // A failed commit is rolled back too, so that no transaction stays open. The rollback's own
    // result is dropped, and the caller gets the error that came first.
    if (const DbResult<void> committed = m_db.commit(); !committed) {
        (void)m_db.rollback();
        return committed;
    }
    return {};
}

DbResult<std::optional<PaymentOrder>> OrderService::copy(qint64 id) {
    DbResult<std::optional<PaymentOrder>> read = PaymentRecords::read(m_db, id);
    if (!read || !read.value())
        return read;
    PaymentOrder order = *read.value();
    order.id = 0;
    order.rowVersion = 0;
    order.isDeleted = false;
    return std::optional<PaymentOrder>(order);
}
