#pragma once

#include "data/DateKeyset.h"
#include "data/DbResult.h"
#include "orders/OrderFilter.h"
#include "orders/OrderSort.h"
#include "orders/OrderTotals.h"
#include "orders/PaymentOrder.h"

#include <QDate>
#include <QList>
#include <functional>
#include <optional>

class Database;
class QSqlQuery;

// The one reader of the payment table: orders read whole into PaymentOrder, by id, by a
// filter (all at once, one at a time as they are read, or a page at a time), counted, and the
// place of one among them. Lists are in date order and then in the order the orders were
// added (the keyset of date and id); the bank file's order is by date, number and id.
class OrderRecords {
public:
    enum class Sort { DateAndId, DateNumberAndId };
    // A place in the date-and-id order: an order's date and id.
    using Key = DateKeyset::Place;
    // Receives each order read; false stops the read.
    using EachOrder = std::function<bool(PaymentOrder&& order)>;
    // How many ids one statement asks for at most.
    static constexpr int IdsPerRead = 512;

    // The order `id` whatever its mark, with its payee's name; nothing when there is none.
    static DbResult<std::optional<PaymentOrder>> read(Database& db, qint64 id);
    // The orders of the filter, in the order `sort`.
    static DbResult<QList<PaymentOrder>> list(Database& db, const OrderFilter& filter,
                                              Sort sort = Sort::DateAndId);
    // The same handed to `each` as they are read, none kept.
    static DbResult<void> each(Database& db, const OrderFilter& filter, Sort sort,
                               const EachOrder& each);
    // The ids of the orders of the filter, in date-and-id order, read by one statement (so they
    // are those of one moment however the database changes meanwhile).
    static DbResult<QList<qint64>> ids(Database& db, const OrderFilter& filter);
    // The orders `ids` whatever their mark now, in the order of `ids`; nothing in the place of
    // one that is gone. Read in batches of IdsPerRead.
    static DbResult<QList<std::optional<PaymentOrder>>> byIds(Database& db,
                                                              const QList<qint64>& ids);

    // How many orders list() gives.
    static DbResult<int> count(Database& db, const OrderFilter& filter);
    // Up to `limit` orders of the filter, after `skip` passed over: going forward, those after
    // `from` (from the first when there is none) in date-and-id order; going backward, those
    // before `from` (from the last) nearest first.
    static DbResult<QList<PaymentOrder>> page(Database& db, const OrderFilter& filter,
                                              const std::optional<Key>& from, bool forward,
                                              int skip, int limit);
    // The position of order `id` among those of the filter, or -1 when it is not among them.
    // With the `count` of them known it is counted from the nearer end of the interval.
    static DbResult<int> position(Database& db, const OrderFilter& filter, qint64 id,
                                  int count = -1);

    // An order read for a sorted list with its place there: the values of its sort columns
    // as the database gave them.
    struct Placed {
        PaymentOrder order;
        QVariantList key;
    };
    // page() in any order `sort`: up to `limit` orders after `skip` passed over, going forward
    // those after the place `from` (a key of Placed; from the first when empty), going
    // backward those before it, nearest first.
    static DbResult<QList<Placed>> sortedPage(Database& db, const OrderFilter& filter,
                                              const OrderSort& sort, const QVariantList& from,
                                              bool forward, int skip, int limit);
    // position() in the order `sort`.
    static DbResult<int> sortedPosition(Database& db, const OrderFilter& filter,
                                        const OrderSort& sort, qint64 id);
    // The number of the orders of the filter and their amounts added up, by one statement.
    static DbResult<OrderTotals> totals(Database& db, const OrderFilter& filter);
    // Writes the search text (SearchText::ofOrder) of the orders of the filter, whatever their
    // mark, as they are stored now: after an order is saved, and after its payee's name or INN
    // changed. The row's version stays: the text is no change of the order.
    static DbResult<void> writeSearchText(Database& db, const OrderFilter& which);
    // The search text the order will have once stored, with its payee's name and INN as they
    // are stored now: what its record class writes with it.
    static DbResult<QString> searchTextOf(Database& db, const PaymentOrder& order);

    // Creates the index that lets the journal's count read only an index, when the database
    // lacks it.
    static DbResult<void> ensureCountIndex(Database& db);
    static DbResult<void> markDeleted(Database& db, qint64 paymentId);
    // Sets what the bank did with the orders `ids` and when (no date for BankState::None),
    // counting their versions up, and announces the change. In batches of IdsPerRead.
    static DbResult<void> setBankState(Database& db, const QList<qint64>& ids, BankState state,
                                       const QDate& date);
    // Marks the orders `ids` as written to a bank file on `date`, like setBankState(); an
    // order the bank already executed keeps its state and date.
    static DbResult<void> markExported(Database& db, const QList<qint64>& ids, const QDate& date);

    // The columns an order is read from ("payment.id, ..., contractor.name"), for the record
    // classes that join more to them.
    static QString columns();
    static constexpr int ColumnCount = 27;
    // Reads orders from the rows of a query over columns(), starting at its column `first`;
    // orders of one day in a row share one date read.
    class RowReader {
    public:
        PaymentOrder operator()(const QSqlQuery& q, int first = 0);

    private:
        QString m_lastIso;
        QDate m_date;
    };

private:
    // setBankState() for the orders `ids` that also meet `condition` (" AND ...", fixed text).
    static DbResult<void> updateBankState(Database& db, const QList<qint64>& ids, BankState state,
                                          const QDate& date, const QString& condition);
};
