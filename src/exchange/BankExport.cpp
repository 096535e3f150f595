#include "exchange/BankExport.h"

#include "data/Database.h"
#include "exchange/BankExportChecks.h"
#include "exchange/ExchangeWriter.h"
#include "exchange/ExportTarget.h"

#include <QSet>

namespace {

const QString DateFormat = QStringLiteral("dd.MM.yyyy");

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

    DbResult<QList<OrderToExport>> orders =
        BankExportRecords::orders(db, request.from, request.to, request.account);
    if (!orders) {
        plan.problems << readFailure(orders.error());
        return plan;
    }
    const QSet<qint64> only(request.onlyIds.cbegin(), request.onlyIds.cend());
    for (OrderToExport& o : orders.value()) {
        if (!only.isEmpty() && !only.contains(o.paymentId))
            continue;
        ++plan.found;
        const QStringList problems = BankExportChecks::problems(o);
        if (problems.isEmpty())
            plan.passed << std::move(o);
        else
            plan.problems << problems;
    }
    return plan;
}

ExchangeFile BankExport::file(const Request& request, const QList<OrderToExport>& orders) {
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
    for (const OrderToExport& o : orders)
        f.documents << o.order.toSection();
    return f;
}

QString BankExport::targetRefusal(const Database& db, const Request& request, const QString& path) {
    return ExportTarget::refusal(path, ExportTarget::guardedOf(db, request.programFolder));
}

bool BankExport::write(const Database& db, const QString& path, const Request& request,
                       const QList<OrderToExport>& orders, QString* error) {
    if (const QString refused = targetRefusal(db, request, path); !refused.isEmpty()) {
        if (error)
            *error = refused;
        return false;
    }
    const QByteArray bytes = ExchangeWriter::write(file(request, orders), error);
    if (bytes.isEmpty())
        return false;
    return ExchangeWriter::save(path, bytes, error);
}

QString BankExport::summary(const QList<OrderToExport>& orders) {
    Money total;
    for (const OrderToExport& o : orders)
        total += o.order.sum;
    return QStringLiteral("Выгружено платежных поручений: %1, на сумму %2 руб.")
        .arg(orders.size())
        .arg(total.toScreen());
}

BankExport::Outcome BankExport::run(Database& db, const Request& request, const QString& path) {
    Outcome outcome;
    if (const QString refused = targetRefusal(db, request, path); !refused.isEmpty())
        outcome.problems << refused;
    const Plan plan = prepare(db, request);
    outcome.problems << plan.problems;
    if (plan.problems.isEmpty() && plan.found == 0)
        outcome.problems << QStringLiteral("Нет платежных поручений со счета ") + request.account +
                                QStringLiteral(" за период с ") +
                                request.from.toString(DateFormat) + QStringLiteral(" по ") +
                                request.to.toString(DateFormat);
    if (!outcome.problems.isEmpty())
        return outcome;
    QString error;
    if (!write(db, path, request, plan.passed, &error)) {
        outcome.problems << QStringLiteral("Не удалось записать файл ") + path +
                                QStringLiteral(": ") + error;
        return outcome;
    }
    outcome.written = true;
    outcome.summary = summary(plan.passed);
    return outcome;
}
