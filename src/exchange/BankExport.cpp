/*
 * Writes payment orders of one own account and period into a bank exchange file and then marks
 * them as exported in the database. A run goes through the target path's refusal, a checking pass
 * over the orders, a second pass that writes them to a sink, and the marking, which starts only
 * once the sink has finished. Both passes read the orders through the same callback reader with
 * the same request, and the number passed by the first is what the second must reach. Problems are
 * gathered as texts, and a run with even one of them writes nothing.
 */
#include "exchange/BankExport.h"

#include "data/Database.h"
#include "exchange/BankExportChecks.h"
#include "exchange/ExchangeFileStream.h"
#include "exchange/ExportTarget.h"
#include "orders/OrderRecords.h"

namespace {

const QString DateFormat = QStringLiteral("dd.MM.yyyy");

// Compares with the characters 0 to 9 directly, since QChar::isDigit would also accept digits of
// other scripts. Spaces or separators inside the account make it fail.
bool twentyDigits(const QString& s) {
    if (s.size() != 20)
        return false;
    for (const QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

QString readFailure(const DbError& error) {
    return QStringLiteral("Ошибка при работе с базой данных: ") + QString::number(error.number) +
           QStringLiteral(" ") + error.description;
}

} // namespace

QString BankExport::defaultSender() {
    return QStringLiteral("Zelvano %1.%2").arg(ZELVANO_VERSION_MAJOR).arg(ZELVANO_VERSION_MINOR);
}

// Checks without writing anything. Faults in the request itself are gathered together, so a short
// account and a reversed period are reported at once, and the database is asked only when there
// are none. After that, each order read adds to found, and then either to passed and passedSum or
// to the problems.
BankExport::Plan BankExport::prepare(Database& db, const Request& request) {
    Plan plan;
    if (!twentyDigits(request.account))
        plan.problems << QStringLiteral("Счет «") + request.account +
                             QStringLiteral("» должен состоять из 20 цифр");
    if (!request.from.isValid() || !request.to.isValid())
        plan.problems << QStringLiteral(
            "Не указан период: нужны даты начала и конца в виде дд.мм.гггг");
    else if (request.from > request.to)
        plan.problems << QStringLiteral("Начало периода позже его конца");
    if (!plan.problems.isEmpty())
        return plan;

    const DbResult<bool> own = BankExportRecords::isOwnAccount(db, request.account);
    if (!own) {
        plan.problems << readFailure(own.error());
        return plan;
    }
    if (!own.value()) {
        plan.problems << QStringLiteral("Счет ") + request.account +
                             QStringLiteral(" не найден среди счетов организации");
        return plan;
    }

    const DbResult<void> read = BankExportRecords::each(
        db, request.from, request.to, request.account, request.onlyIds, [&plan](OrderToExport&& o) {
            ++plan.found;
            const QStringList problems = BankExportChecks::problems(o);
            if (problems.isEmpty()) {
                ++plan.passed;
                plan.passedSum += o.order.sum;
            } else {
                plan.problems << problems;
            }
            return true;
        });
    // A read can fail after some orders were already counted, so the partial totals are cleared:
    // after 3 orders and an error, found is 0, not 3. Problems already gathered stay in the list,
    // followed by the read error.
    if (!read) {
        plan.found = plan.passed = 0;
        plan.passedSum = Money();
        plan.problems << readFailure(read.error());
    }
    return plan;
}

// The fields are kept in the order they are added here. Creation date and time both come from
// request.created, not from the clock, so they agree with the date later given to the exported
// mark.
QList<ExchangeField> BankExport::header(const Request& request) {
    ExchangeFile f;
    f.addHeader(QStringLiteral("ВерсияФормата"), Exchange::FormatVersion);
    f.addHeader(QStringLiteral("Кодировка"), QStringLiteral("Windows"));
    f.addHeader(QStringLiteral("Отправитель"), request.sender);
    f.addHeader(QStringLiteral("Получатель"), QString());
    f.addHeader(QStringLiteral("ДатаСоздания"), request.created.date().toString(DateFormat));
    f.addHeader(QStringLiteral("ВремяСоздания"),
                request.created.time().toString(QStringLiteral("HH:mm:ss")));
    f.addHeader(QStringLiteral("ДатаНачала"), request.from.toString(DateFormat));
    f.addHeader(QStringLiteral("ДатаКонца"), request.to.toString(DateFormat));
    f.addHeader(QStringLiteral("РасчСчет"), request.account);
    f.addHeader(QStringLiteral("Документ"), Exchange::PaymentOrderKind);
    return f.header;
}

// With expected at 0 or more, the number of orders written must equal it; a negative value turns
// that comparison off. False means the sink was not finished successfully, and error, if given,
// holds the reason. True means it was, even if marking the orders failed afterwards; that is told
// in written->stateError.
bool BankExport::writeTo(Database& db, const Request& request, ExportSink& sink, int expected,
                         Written* written, QString* error) {
    Written done;
    QString failure;
    if (!sink.begin(header(request), &failure)) {
        if (error)
            *error = failure;
        return false;
    }
    bool sunk = true;
    QList<qint64> ids;
    const DbResult<void> read = BankExportRecords::each(
        db, request.from, request.to, request.account, request.onlyIds, [&](OrderToExport&& o) {
            // Checked again: an order changed since the checks is not written as it is now
            // unless it still passes.
            const ExchangeSection section = o.order.toSection();
            // Returning true skips this order and goes on to the next. Its id is not collected
            // either, so it will not be marked as exported.
            if (!BankExportChecks::problems(o, section).isEmpty())
                return true;
            if (!sink.document(section, &failure)) {
                // The reader's own result does not tell that the sink refused a document, so the
                // flag carries this out of the callback.
                sunk = false;
                return false;
            }
            ++done.orders;
            done.sum += o.order.sum;
            ids.append(o.paymentId);
            return true;
        });
    if (!read)
        failure = readFailure(read.error());
    // The orders the checks let through and no others: one changed meanwhile is not written
    // in a file said to hold every order.
    const bool asChecked = expected < 0 || done.orders == expected;
    // Set only when reading and sinking both went well, so that an earlier and more exact reason
    // is not overwritten. For example, if 5 orders passed the checks and one of them no longer
    // does, 4 are written and the export ends with this text.
    if (read && sunk && !asChecked)
        failure = QStringLiteral("платежные поручения изменились во время выгрузки, повторите ее");
    // The order of the conditions matters: finish is called last, and only if nothing failed
    // before it, so an incomplete set of orders is never finished.
    if (!read || !sunk || !asChecked || !sink.finish(&failure)) {
        if (error)
            *error = failure;
        return false;
    }
    // The file is in its place: the orders it holds are marked as sent, all or none.
    const DbResult<void> begun = db.transaction();
    // Starts as the result of opening the transaction, so a failure there skips both marking and
    // commit and its error reaches stateError below.
    DbResult<void> marked = begun;
    if (begun)
        marked = OrderRecords::setBankState(db, ids, BankState::Exported, request.created.date());
    if (marked)
        marked = db.commit();
    if (!marked) {
        // There is something to roll back only if the transaction was opened.
        if (begun)
            (void)db.rollback();
        // The file already exists at this point, so the failure is reported beside the success
        // rather than as a failed export.
        done.stateError = QStringLiteral("Файл записан, но отметка «Выгружено» не сохранена: ") +
                          readFailure(marked.error());
    }
    if (written)
        *written = done;
    return true;
}

QString BankExport::targetRefusal(const Database& db, const Request& request, const QString& path) {
    return ExportTarget::refusal(path, ExportTarget::guardedOf(db, request.programFolder));
}

// Writes without the checking pass: -1 turns off the count comparison, so orders that fail the
// checks are left out and the rest are still written.
bool BankExport::write(Database& db, const QString& path, const Request& request, Written* written,
                       QString* error) {
    if (const QString refused = targetRefusal(db, request, path); !refused.isEmpty()) {
        if (error)
            *error = refused;
        return false;
    }
    ExchangeFileStream file(path);
    return writeTo(db, request, file, -1, written, error);
}

QString BankExport::summary(int orders, Money sum) {
    return QStringLiteral("Выгружено платежных поручений: %1, на сумму %2 руб.")
        .arg(orders)
        .arg(sum.toScreen());
}

// Supplies a file stream on the path as the sink; the overload below does the work and takes any
// ExportSink.
BankExport::Outcome BankExport::run(Database& db, const Request& request, const QString& path) {
    ExchangeFileStream file(path);
    return run(db, request, path, file);
}

BankExport::Outcome BankExport::run(Database& db, const Request& request, const QString& path,
                                    ExportSink& sink) {
    Outcome outcome;
    if (const QString refused = targetRefusal(db, request, path); !refused.isEmpty())
        outcome.problems << refused;
    // Runs even when the path was refused, so the user sees the path's problem and those of the
    // orders in one go.
    const Plan plan = prepare(db, request);
    outcome.problems << plan.problems;
    // Said only when nothing else is wrong, because found is also 0 after a bad request or a
    // failed read, where this text would mislead.
    if (plan.problems.isEmpty() && plan.found == 0)
        outcome.problems << QStringLiteral("Нет платежных поручений со счета ") + request.account +
                                QStringLiteral(" за период с ") +
                                request.from.toString(DateFormat) + QStringLiteral(" по ") +
                                request.to.toString(DateFormat);
    if (!outcome.problems.isEmpty())
        return outcome;
    QString error;
    Written written;
    // No problems means that every order found has passed, so plan.passed is the full number the
    // file must hold.
    if (!writeTo(db, request, sink, plan.passed, &written, &error)) {
        outcome.problems << QStringLiteral("Не удалось записать файл ") + path +
                                QStringLiteral(": ") + error;
        return outcome;
    }
    outcome.written = true;
    outcome.summary = summary(written.orders, written.sum);
    // A failed marking goes on a second line of the summary while written stays true, since the
    // file is there.
    if (!written.stateError.isEmpty())
        outcome.summary += u'\n' + written.stateError;
    return outcome;
}
