#include "registry/RegistrySnapshot.h"

#include "data/DateText.h"

RegistryRow RegistrySnapshot::RowTexts::operator()(const RegistryRecords::Row& row,
                                                   const QString& ordinal) {
    RegistryRow r;
    r.Ordinal = ordinal;
    if (row.date != m_date || m_dateText.isEmpty()) {
        m_date = row.date;
        m_dateText = DateText::shortDate(row.date);
    }
    r.DateText = m_dateText;
    r.DocType = RegistryRecords::DocType;
    r.DocNumber = QString::number(row.number);
    r.SumText = row.sum.toScreen();
    r.Contractor = row.contractor;
    r.Details = RegistryRecords::detailsText(row.commenting);
    return r;
}

RegistrySnapshot::RegistrySnapshot(Database& db, const QDate& from, const QDate& to,
                                   qint64 contractorId)
    : m_db(db), m_from(from), m_to(to), m_contractorId(contractorId) {}

const QList<qint64>& RegistrySnapshot::ids() const {
    static const QList<qint64> none;
    return m_pager ? *m_pager->filter().ids : none;
}

DbResult<void> RegistrySnapshot::take() {
    m_pager.reset();
    m_read.clear();
    DbResult<QList<qint64>> ids = RegistryRecords::listedIds(m_db, m_from, m_to, m_contractorId);
    if (!ids)
        return ids.error();
    m_read.reserve(qMin<qsizetype>(ids.value().size(), 4096));
    m_pager.emplace(m_db, RegistryRecords::snapshotFilter(std::move(ids.value())));
    return {};
}

const RegistryRecords::Row& RegistrySnapshot::kept(PaymentOrder&& order) {
    auto at = m_read.find(order.id);
    if (at == m_read.end())
        at = m_read.insert(order.id, RegistryRecords::rowOf(std::move(order)));
    return at.value();
}

DbResult<RegistrySnapshot::Page> RegistrySnapshot::read(const QVariant& from, bool forward,
                                                        int skip, int limit) {
    if (!m_pager)
        return Page();
    DbResult<OrderPager::Page> orders = m_pager->read(from, forward, skip, limit);
    if (!orders)
        return orders.error();
    Page page;
    page.rows.reserve(orders.value().orders.size());
    for (PaymentOrder& order : orders.value().orders)
        page.rows.append(kept(std::move(order)));
    page.first = std::move(orders.value().first);
    page.last = std::move(orders.value().last);
    return page;
}

DbResult<int> RegistrySnapshot::position(qint64 id) {
    if (!m_pager)
        return -1;
    return m_pager->position(id, count());
}

DbResult<QVector<RegistryRow>> RegistrySnapshot::printRows() {
    if (!m_pager)
        return QVector<RegistryRow>();
    DbResult<QList<PaymentOrder>> orders = m_pager->all();
    if (!orders)
        return orders.error();
    QVector<RegistryRow> printed;
    printed.reserve(orders.value().size());
    RowTexts texts;
    int ordinal = 0;
    for (PaymentOrder& order : orders.value())
        printed.append(texts(kept(std::move(order)), QString::number(++ordinal)));
    return printed;
}
