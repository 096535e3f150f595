/*
 * Builds the statements that read, count and update payment orders from an OrderFilter and turns
 * their rows into PaymentOrder objects. The filter gives both the condition and its parameters, so
 * whatever is added to the SQL after it must append its own parameters in the same order. Lists in
 * date order are paged by date and id through DateKeyset, other sorts by a pair of sorted value
 * and id. Long id lists are split into batches by the reads of whole orders and by the bank state
 * updates. Failures are passed up as the error of the returned DbResult.
 */
#include "orders/OrderRecords.h"

#include "data/Database.h"
#include "data/DateKeyset.h"
#include "data/Schema.h"
#include "data/SearchIndex.h"
#include "data/SearchText.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>

namespace {

// Built at first use and shared by paging, positions and the default order. The id settles the
// order within one day, so a date and an id together name exactly one place.
const DateKeyset& keyset() {
    static const DateKeyset k(QStringLiteral("payment.data_plat"), QStringLiteral("payment.id"));
    return k;
}

// The default order is the keyset's own ascending one, so a list read whole and one read by pages
// agree. The other order puts the number ahead of the id within a day.
QString orderBy(OrderRecords::Sort sort) {
    if (sort == OrderRecords::Sort::DateNumberAndId)
        return QStringLiteral("ORDER BY payment.data_plat, payment.number, payment.id");
    return keyset().orderBy(true);
}

// Takes the query's result as it comes, so that a caller can pass db.query() straight in; a failed
// query comes back as the same error. One RowReader serves all the rows, which lets it reuse the
// date of the row before.
DbResult<QList<PaymentOrder>> readAll(DbResult<QSqlQuery> q) {
    if (!q)
        return q.error();
    QList<PaymentOrder> orders;
    OrderRecords::RowReader read;
    QSqlQuery& r = q.value();
    while (r.next())
        orders.append(read(r));
    return orders;
}

// The same order as orderBy(), for merging rows read by several statements. The two must change
// together, or a list read in batches would be ordered differently from one read at once.
bool before(OrderRecords::Sort sort, const PaymentOrder& a, const PaymentOrder& b) {
    if (a.date != b.date)
        return a.date < b.date;
    if (sort == OrderRecords::Sort::DateNumberAndId && a.number != b.number)
        return a.number < b.number;
    return a.id < b.id;
}

// The filter's ids in batches a statement takes.
QList<QList<qint64>> batches(const QList<qint64>& ids) {
    // An empty list gives no batches, so a caller's loop then runs no statement. The last batch is
    // as short as what is left.
    QList<QList<qint64>> out;
    for (qsizetype at = 0; at < ids.size(); at += OrderRecords::IdsPerRead)
        out << ids.mid(at, OrderRecords::IdsPerRead);
    return out;
}

// The columns a sorted list is ordered by, the id last so that equal values keep their order.
QStringList sortColumns(const OrderSort& sort) {
    // The date falls through to the return at the end, which also gives the function a value after
    // the switch.
    switch (sort.column) {
    case OrderSort::Column::Number:
        return {QStringLiteral("payment.number"), QStringLiteral("payment.id")};
    case OrderSort::Column::Sum:
        return {QStringLiteral("payment.sum"), QStringLiteral("payment.id")};
    case OrderSort::Column::Payee:
        return {QStringLiteral("contractor.name"), QStringLiteral("payment.id")};
    case OrderSort::Column::Date:
        break;
    }
    return {QStringLiteral("payment.data_plat"), QStringLiteral("payment.id")};
}

// A key value read back, as it is bound again: a server's date as ISO text.
QVariant keyValue(const QVariant& value) {
    // Only a QDate is changed; text and numbers, a date already held as text among them, pass
    // through untouched.
    return value.typeId() == QMetaType::QDate ? QVariant(Database::isoDate(value.toDate())) : value;
}

// "(a, b) > (?, ?)": the rows after a place (`after`) or before it in ascending order.
QString keyCondition(const QStringList& columns, bool after) {
    // The database compares the pair column by column: after the place (100, 7), a row (100, 9)
    // matches through its id and (120, 2) through its first column, while (100, 7) itself does
    // not. There is one mark per column, and the caller binds the values in the same order.
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    return u'(' + columns.join(QStringLiteral(", ")) +
           (after ? QStringLiteral(") > (") : QStringLiteral(") < (")) +
           marks.join(QStringLiteral(", ")) + u')';
}

// How many orders next to a page's place a filter looks through in the list's order before it
// lets the database choose its index.
constexpr int NearbyRows = 4096;

// A page looked for among the NearbyRows orders next to its place, stepping the date index and
// looking at each order's text itself: a search or a payee that many orders have fills its
// page there at once, while a text index costs as much as the orders it matches (a common
// word, tens of thousands), the server's gram index makes the server make the grams of every
// order it steps past, and the payee's index makes every order of the payee read and sorted.
// Nothing when the page was not filled there and more orders lie beyond: an index that finds the
// few must answer then.
DbResult<std::optional<QList<PaymentOrder>>>
pageNearby(Database& db, const OrderFilter& filter, const std::optional<OrderRecords::Key>& from,
           bool forward, int limit) {
    // The last day of those orders, from the journal's index alone.
    OrderFilter days;
    // Only the dates and the marks are copied: the payee and the search words are left out on
    // purpose, so that the rows counted are the orders stepped past and not those that match. The
    // caller has already narrowed the dates to the place, so the count starts with the place's
    // day.
    days.from = filter.from;
    days.to = filter.to;
    days.marks = filter.marks;
    QVariantList params;
    const QString last = QStringLiteral("SELECT payment.data_plat FROM payment WHERE ") +
                         days.condition(db.backend(), params) +
                         (forward ? QStringLiteral(" ORDER BY payment.data_plat")
                                  : QStringLiteral(" ORDER BY payment.data_plat DESC")) +
                         QStringLiteral(" LIMIT 1 OFFSET ?");
    // Offset 4095 lands on the 4096th order. With fewer orders there is no such row, the day stays
    // invalid and the range is left as it was.
    params << NearbyRows - 1;
    const DbResult<QVariant> bound = db.scalar(last, params);
    if (!bound)
        return bound.error();
    OrderFilter nearby = filter;
    const QDate boundDay = Database::toDate(bound.value());
    // Going forward the day closes the range from above, going backward from below. Both ends of a
    // filter's interval are included, so the whole of that day is read and somewhat more than
    // NearbyRows orders may be looked at.
    if (boundDay.isValid())
        (forward ? nearby.to : nearby.from) = boundDay;
    params.clear();
    QString sql = QStringLiteral("SELECT ") + OrderRecords::columns() + u' ' + nearby.tables() +
                  QStringLiteral("WHERE ") + nearby.condition(db.backend(), params, true);
    // The parameters follow the text: first the condition's, then those of the place, then the
    // limit.
    if (from)
        sql += keyset().beyond(*from, forward, params);
    sql += u' ' + keyset().orderBy(forward) + QStringLiteral(" LIMIT ?");
    params << qMax(0, limit);
    DbResult<QList<PaymentOrder>> orders = readAll(db.query(sql, params));
    if (!orders)
        return orders.error();
    // Fewer than a page: all there are when no orders lie beyond those looked through.
    if (orders.value().size() >= limit || !boundDay.isValid())
        return std::optional(std::move(orders.value()));
    // An empty optional means "not decided here" and sends page() on to its ordinary query; an
    // empty list inside the optional would mean that there are no orders.
    return std::optional<QList<PaymentOrder>>();
}

} // namespace

// The order of the columns is a contract with RowReader, which reads them by position, from 0 for
// the id to 26 for the payee's name. A column added here needs its place there and in ColumnCount,
// since sortedPage() finds its keys right after these. The last column needs the contractor table,
// so the statement must use tables() and not countedTables().
QString OrderRecords::columns() {
    return QStringLiteral(
        "payment.id, payment.number, payment.my_account, payment.id_org, payment.org_account, "
        "payment.data_plat, payment.aspect, payment.iskpp, payment.queue, payment.commenting, "
        "payment.sum, payment.nds, payment.nds_sum, payment.auto, payment.isdelete, "
        "payment.status, payment.kbk, payment.oktmo, payment.basis, payment.period, "
        "payment.docnumber, payment.docdate, payment.uin, payment.row_version, payment.bank_state, "
        "payment.bank_date, contractor.name");
}

// `first` is the position of payment.id in the row, for a statement that selects other columns
// ahead of these. The reader remembers the last date, so one reader should be kept for the whole
// result.
PaymentOrder OrderRecords::RowReader::operator()(const QSqlQuery& q, int first) {
    const auto v = [&q, first](int i) { return q.value(first + i); };
    PaymentOrder o;
    o.id = v(0).toLongLong();
    o.number = v(1).toLongLong();
    o.myAccount = v(2).toLongLong();
    o.idOrg = v(3).toLongLong();
    o.orgAccount = v(4).toLongLong();
    // Rows mostly come in date order, so one date read serves every order of the same day.
    const QVariant date = v(5);
    const QString iso = date.toString();
    // Three rows of 2024-03-01 in succession convert the date once. An empty text is converted
    // each time rather than taken as equal to the last one.
    if (iso != m_lastIso || iso.isEmpty()) {
        m_lastIso = iso;
        m_date = Database::toDate(date);
    }
    o.date = m_date;
    o.aspect = v(6).toString();
    o.iskpp = v(7).toInt() != 0;
    o.queue = v(8).toInt();
    o.commenting = v(9).toString();
    o.sum = Money::fromReal(v(10).toDouble());
    o.nds = v(11).toInt();
    o.ndsSum = Money::fromReal(v(12).toDouble());
    o.autoText = v(13).toString();
    o.isDeleted = v(14).toInt() != 0;
    o.budget.status = v(15).toString();
    o.budget.kbk = v(16).toString();
    o.budget.oktmo = v(17).toString();
    o.budget.basis = v(18).toString();
    o.budget.period = v(19).toString();
    o.budget.docNumber = v(20).toString();
    o.budget.docDate = v(21).toString();
    o.budget.uin = v(22).toString();
    o.rowVersion = v(23).toLongLong();
    const int state = v(24).toInt();
    // A number that is neither Exported nor Executed is read as None, so an unknown state in the
    // table never becomes an enum value the program lacks.
    o.bankState = state == int(BankState::Exported)   ? BankState::Exported
                  : state == int(BankState::Executed) ? BankState::Executed
                                                      : BankState::None;
    o.bankDate = Database::toDate(v(25));
    o.payeeName = v(26).toString();
    return o;
}

DbResult<std::optional<PaymentOrder>> OrderRecords::read(Database& db, qint64 id) {
    OrderFilter filter;
    // The filter's default lets only unmarked orders through; an order asked for by its id is to
    // be found even when marked as deleted.
    filter.marks = OrderFilter::Marks::Any;
    filter.ids = QList<qint64>{id};
    DbResult<QList<PaymentOrder>> orders = list(db, filter);
    if (!orders)
        return orders.error();
    // An order that is not there is an empty optional, not an error.
    if (orders.value().isEmpty())
        return std::optional<PaymentOrder>();
    return std::optional<PaymentOrder>(std::move(orders.value().first()));
}

// Hands the orders on while the rows are being read, without keeping them in a list. When `each`
// returns false the reading stops, and that still counts as success.
DbResult<void> OrderRecords::each(Database& db, const OrderFilter& filter, Sort sort,
                                  const EachOrder& each) {
    if (filter.ids && filter.ids->size() > IdsPerRead) {
        // Too many ids for one statement: read in batches and handed on in the list's order.
        DbResult<QList<PaymentOrder>> all = list(db, filter, sort);
        if (!all)
            return all.error();
        for (PaymentOrder& o : all.value())
            if (!each(std::move(o)))
                break;
        return {};
    }
    QVariantList params;
    const QString where = filter.condition(db.backend(), params);
    DbResult<QSqlQuery> q =
        db.query(QStringLiteral("SELECT ") + columns() + u' ' + filter.tables() +
                     QStringLiteral("WHERE ") + where + u' ' + orderBy(sort),
                 params);
    if (!q)
        return q.error();
    RowReader read;
    QSqlQuery& r = q.value();
    while (r.next())
        if (!each(read(r)))
            break;
    return {};
}

DbResult<QList<PaymentOrder>> OrderRecords::list(Database& db, const OrderFilter& filter,
                                                 Sort sort) {
    // Each batch holds at most IdsPerRead ids, so the inner call takes the single statement below
    // and the recursion goes one level deep.
    if (filter.ids && filter.ids->size() > IdsPerRead) {
        QList<PaymentOrder> all;
        for (const QList<qint64>& batch : batches(*filter.ids)) {
            OrderFilter part = filter;
            part.ids = batch;
            DbResult<QList<PaymentOrder>> read = list(db, part, sort);
            if (!read)
                return read.error();
            all << read.value();
        }
        // Each batch is ordered only within itself: one may hold orders of the 1st and the 5th and
        // the next one an order of the 3rd, so the joined list has to be sorted again.
        std::stable_sort(
            all.begin(), all.end(),
            [sort](const PaymentOrder& a, const PaymentOrder& b) { return before(sort, a, b); });
        return all;
    }
    QVariantList params;
    const QString where = filter.condition(db.backend(), params);
    return readAll(db.query(QStringLiteral("SELECT ") + columns() + u' ' + filter.tables() +
                                QStringLiteral("WHERE ") + where + u' ' + orderBy(sort),
                            params));
}

DbResult<QList<qint64>> OrderRecords::ids(Database& db, const OrderFilter& filter) {
    QVariantList params;
    const QString where = filter.condition(db.backend(), params);
    // The unary plus keeps the id out of the index choice: SQLite then reads the ids from the
    // journal's covering index and sorts each day's few by id (ten times faster on a million
    // orders than stepping the date index into the table); the order is the same.
    DbResult<QSqlQuery> q = db.query(QStringLiteral("SELECT payment.id ") + filter.countedTables() +
                                         QStringLiteral("WHERE ") + where +
                                         QStringLiteral(" ORDER BY payment.data_plat, +payment.id"),
                                     params);
    if (!q)
        return q.error();
    QList<qint64> ids;
    QSqlQuery& r = q.value();
    while (r.next())
        ids.append(r.value(0).toLongLong());
    return ids;
}

// The answer has one entry per id asked for, in the same order, and an empty one where no order
// was found: for 7, 3, 7 with order 3 gone it is order 7, nothing, order 7. Orders are copied out
// of the hash rather than moved, because a repeated id needs its order again.
DbResult<QList<std::optional<PaymentOrder>>> OrderRecords::byIds(Database& db,
                                                                 const QList<qint64>& ids) {
    QHash<qint64, PaymentOrder> found;
    found.reserve(ids.size());
    for (const QList<qint64>& batch : batches(ids)) {
        OrderFilter filter;
        filter.marks = OrderFilter::Marks::Any;
        filter.ids = batch;
        DbResult<QList<PaymentOrder>> read = list(db, filter);
        if (!read)
            return read.error();
        for (PaymentOrder& o : read.value())
            found.insert(o.id, std::move(o));
    }
    QList<std::optional<PaymentOrder>> orders;
    orders.reserve(ids.size());
    for (const qint64 id : ids) {
        const auto it = found.constFind(id);
        orders.append(it == found.cend() ? std::optional<PaymentOrder>()
                                         : std::optional<PaymentOrder>(*it));
    }
    return orders;
}

DbResult<int> OrderRecords::count(Database& db, const OrderFilter& filter) {
    QVariantList params;
    const QString where = filter.condition(db.backend(), params);
    const DbResult<QVariant> n =
        db.scalar(QStringLiteral("SELECT count(*) ") + filter.countedTables() +
                      QStringLiteral("WHERE ") + where,
                  params);
    if (!n)
        return n.error();
    return n.value().toInt();
}

DbResult<QList<PaymentOrder>> OrderRecords::page(Database& db, const OrderFilter& filter,
                                                 const std::optional<Key>& from, bool forward,
                                                 int skip, int limit) {
    // The place narrows the interval's range on the date index itself, so a page next to it
    // reads at most the other orders of its day before its own rows.
    OrderFilter narrowed = filter;
    // Only the dates are narrowed here, and they reach no finer than a day; the orders of the
    // place's own day on the wrong side of it are left out by beyond() further down.
    if (from)
        DateKeyset::narrow(narrowed.from, narrowed.to, *from, forward);
    // The nearby read has no offset, so it is tried only when nothing is to be skipped. If it
    // cannot settle the page, the full query below answers with the same narrowed filter.
    if (skip == 0 && narrowed.narrowsByIndex(db.backend())) {
        DbResult<std::optional<QList<PaymentOrder>>> nearby =
            pageNearby(db, narrowed, from, forward, limit);
        if (!nearby)
            return nearby.error();
        if (nearby.value())
            return std::move(*nearby.value());
    }
    QVariantList params;
    QString sql = QStringLiteral("SELECT ") + columns() + u' ' + narrowed.tables() +
                  QStringLiteral("WHERE ") + narrowed.condition(db.backend(), params);
    if (from)
        sql += keyset().beyond(*from, forward, params);
    sql += u' ' + keyset().orderBy(forward) + QStringLiteral(" LIMIT ? OFFSET ?");
    // A negative number is raised to 0: SQLite would take a negative limit as no limit at all, and
    // PostgreSQL would refuse it. Going backward the rows come back nearest the place first, and
    // the caller puts them in the list's order.
    params << qMax(0, limit) << qMax(0, skip);
    return readAll(db.query(sql, params));
}

DbResult<int> OrderRecords::position(Database& db, const OrderFilter& filter, qint64 id,
                                     int count) {
    // The order itself must be listed; then the listed orders on its nearer side give its place.
    OrderFilter itself = filter;
    // The filter's own ids are about to be replaced by this single one, so whether they hold it
    // must be checked first; otherwise an order outside the list would be given a position.
    if (itself.ids && !itself.ids->contains(id))
        return -1;
    itself.ids = QList<qint64>{id};
    QVariantList params;
    const QString where = itself.condition(db.backend(), params);
    DbResult<QSqlQuery> q = db.query(QStringLiteral("SELECT payment.data_plat ") +
                                         itself.countedTables() + QStringLiteral("WHERE ") + where,
                                     params);
    if (!q)
        return q.error();
    if (!q.value().next())
        return -1;
    const Key place{Database::toDate(q.value().value(0)), id};
    // When true, the orders after the place are counted instead of those before it. Such a number
    // gives a position only together with the total, which is why `count` is handed on to
    // DateKeyset::position().
    const bool fromEnd = DateKeyset::countFromEnd(filter.from, filter.to, place.date, count);
    OrderFilter side = filter;
    // The same flag serves as the direction here and in beyond() below; the two must agree, or the
    // dates and the place would cut off opposite sides.
    DateKeyset::narrow(side.from, side.to, place, fromEnd);
    params.clear();
    QString sql = QStringLiteral("SELECT count(*) ") + side.countedTables() +
                  QStringLiteral("WHERE ") + side.condition(db.backend(), params);
    sql += keyset().beyond(place, fromEnd, params);
    const DbResult<QVariant> n = db.scalar(sql, params);
    if (!n)
        return n.error();
    return DateKeyset::position(n.value().toInt(), fromEnd, count);
}

// Returns the rows in the order they were read, so going backward the first one is the nearest to
// the place. Every row carries its key values, from which the caller makes the places of the next
// read.
DbResult<QList<OrderRecords::Placed>>
OrderRecords::sortedPage(Database& db, const OrderFilter& filter, const OrderSort& sort,
                         const QVariantList& from, bool forward, int skip, int limit) {
    const QStringList keys = sortColumns(sort);
    // Reading a descending list backward steps the database upward: with sums 300, 200, 100, the
    // page before 100 looks for greater keys in ascending order and meets 200 first.
    const bool ascending = sort.descending ? !forward : forward;
    QVariantList params;
    QString sql = QStringLiteral("SELECT ") + columns() + QStringLiteral(", ") +
                  keys.join(QStringLiteral(", ")) + u' ' + filter.tables() +
                  QStringLiteral("WHERE ") + filter.condition(db.backend(), params);
    // An empty list stands for no place, and the page then starts at the end of the list that the
    // direction begins from.
    if (from.size() == keys.size()) {
        sql += QStringLiteral(" AND ") + keyCondition(keys, ascending);
        for (const QVariant& value : from)
            params << keyValue(value);
    }
    QStringList order;
    // The id takes the same direction as the sorted column. The key condition compares both
    // columns one way, so mixed directions would skip or repeat orders of equal value at a page's
    // edge.
    for (const QString& key : keys)
        order << key + (ascending ? QString() : QStringLiteral(" DESC"));
    sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", ")) +
           QStringLiteral(" LIMIT ? OFFSET ?");
    params << qMax(0, limit) << qMax(0, skip);
    DbResult<QSqlQuery> q = db.query(sql, params);
    if (!q)
        return q.error();
    QList<Placed> placed;
    RowReader read;
    QSqlQuery& r = q.value();
    while (r.next()) {
        Placed p{read(r), {}};
        // The key columns were selected after those of columns(), so the first is at ColumnCount.
        for (qsizetype i = 0; i < keys.size(); ++i)
            p.key << r.value(ColumnCount + int(i));
        placed.append(std::move(p));
    }
    return placed;
}

DbResult<int> OrderRecords::sortedPosition(Database& db, const OrderFilter& filter,
                                           const OrderSort& sort, qint64 id) {
    // Checked before the ids are replaced, as in position().
    if (filter.ids && !filter.ids->contains(id))
        return -1;
    const QStringList keys = sortColumns(sort);
    OrderFilter itself = filter;
    itself.ids = QList<qint64>{id};
    QVariantList params;
    DbResult<QSqlQuery> q = db.query(QStringLiteral("SELECT ") + keys.join(QStringLiteral(", ")) +
                                         u' ' + itself.tables() + QStringLiteral("WHERE ") +
                                         itself.condition(db.backend(), params),
                                     params);
    if (!q)
        return q.error();
    if (!q.value().next())
        return -1;
    QVariantList key;
    for (qsizetype i = 0; i < keys.size(); ++i)
        key << keyValue(q.value().value(int(i)));
    // The key has been read, and the list is now emptied for the second statement, which has the
    // whole filter's condition again.
    params.clear();
    // The orders ahead of this one are those with smaller keys, or with greater keys when the list
    // is descending. Their number is the position counted from 0: with sums 300, 200, 100
    // descending, the order of 200 has one ahead of it and gets 1.
    const QString sql = QStringLiteral("SELECT count(*) ") + filter.tables() +
                        QStringLiteral("WHERE ") + filter.condition(db.backend(), params) +
                        QStringLiteral(" AND ") + keyCondition(keys, sort.descending);
    params << key;
    const DbResult<QVariant> n = db.scalar(sql, params);
    if (!n)
        return n.error();
    return n.value().toInt();
}

DbResult<OrderTotals> OrderRecords::totals(Database& db, const OrderFilter& filter) {
    QVariantList params;
    const QString where = filter.condition(db.backend(), params);
    DbResult<QSqlQuery> q = db.query(QStringLiteral("SELECT count(*), sum(payment.sum) ") +
                                         filter.countedTables() + QStringLiteral("WHERE ") + where,
                                     params);
    if (!q)
        return q.error();
    OrderTotals totals;
    if (q.value().next()) {
        totals.count = q.value().value(0).toInt();
        totals.sum = Money::fromReal(q.value().value(1).toDouble());
    }
    return totals;
}

// The payee's row is joined even when payeeListed is not set, since its name and INN are part of
// the text. The left join keeps orders without a payee's row, with both read as NULL.
DbResult<void> OrderRecords::writeSearchText(Database& db, const OrderFilter& which) {
    QVariantList params;
    const QString where = which.condition(db.backend(), params);
    DbResult<QSqlQuery> q = db.query(
        QStringLiteral("SELECT payment.id, payment.number, contractor.name, contractor.inn, "
                       "payment.commenting ") +
            which.tables() + QStringLiteral("WHERE ") + where,
        params);
    return SearchIndex::rewrite(db, std::move(q));
}

// The number and the purpose are taken from the object and not from its row, so the text matches
// the order as the caller holds it. The payee is looked up by idOrg; if it is not there, its name
// and INN stay empty.
DbResult<QString> OrderRecords::searchTextOf(Database& db, const PaymentOrder& order) {
    DbResult<QSqlQuery> q =
        db.query(QStringLiteral("SELECT name, inn FROM contractor WHERE id = ?"), {order.idOrg});
    if (!q)
        return q.error();
    QString name;
    QString inn;
    if (q.value().next()) {
        name = q.value().value(0).toString();
        inn = q.value().value(1).toString();
    }
    return SearchText::ofOrder(order.number, name, inn, order.commenting);
}

DbResult<void> OrderRecords::ensureCountIndex(Database& db) {
    // Looked up first, so that an open of a file that has it writes nothing.
    const DbResult<bool> found = db.hasIndex(Schema::JournalIndex);
    if (!found)
        return found.error();
    if (found.value())
        return {};
    return db.execute(Schema::journalIndexStatement(db.backend() == Database::Backend::PostgreSQL));
}

DbResult<void> OrderRecords::markDeleted(Database& db, qint64 paymentId) {
    return db.markDeleted(QStringLiteral("payment"), paymentId);
}

// With no further condition the new state replaces whatever was there, Executed included, unlike
// markExported().
DbResult<void> OrderRecords::setBankState(Database& db, const QList<qint64>& ids, BankState state,
                                          const QDate& date) {
    return updateBankState(db, ids, state, date, QString());
}

DbResult<void> OrderRecords::markExported(Database& db, const QList<qint64>& ids,
                                          const QDate& date) {
    // What the bank reported outranks having sent the order to it once more.
    return updateBankState(db, ids, BankState::Exported, date,
                           QStringLiteral(" AND bank_state <> %1").arg(int(BankState::Executed)));
}

// `condition` is joined to the statement as SQL text, so it must start with " AND " and hold no
// placeholders, as only the state and the date are bound. The first failure ends the loop and
// leaves later batches untouched. No transaction is opened here: a caller that needs all batches
// or none has to hold one.
DbResult<void> OrderRecords::updateBankState(Database& db, const QList<qint64>& ids,
                                             BankState state, const QDate& date,
                                             const QString& condition) {
    for (const QList<qint64>& batch : batches(ids)) {
        // Ids are numbers the program read itself; the state and date are bound.
        QString in;
        for (const qint64 id : batch)
            in += (in.isEmpty() ? QString() : QStringLiteral(",")) + QString::number(id);
        // An order without a bank state has no bank date either, so None writes NULL whatever date
        // was passed.
        const QVariant when = state == BankState::None ? QVariant() : Database::dateValue(date);
        // The row version goes up with the state, so a copy of the order read earlier can be told
        // from the current row.
        if (const DbResult<void> done = db.execute(
                QStringLiteral("UPDATE payment SET bank_state = ?, bank_date = ?, row_version = "
                               "row_version + 1 WHERE id IN (") +
                    in + u')' + condition,
                {int(state), when});
            !done)
            return done;
        // One note is made per batch: a batch holding only order 42 names 42, while one of several
        // orders passes 0 in place of an id.
        if (const DbResult<void> noted =
                db.noteChange(QStringLiteral("payment"), batch.size() == 1 ? batch.first() : 0,
                              DataChanges::Kind::Updated);
            !noted)
            return noted;
    }
    return {};
}
