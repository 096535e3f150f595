#pragma once

#include "app/ListModel.h"
#include "data/DbResult.h"

#include <QVariant>
#include <QVector>

// The rows of a long list read a page at a time, for a ListModel that shows only what is
// scrolled into view. The rows have a fixed order given by a keyset (a sort value and the row's
// id, whatever the list is ordered by): a page is read next to a row whose place is known, so no
// read walks the list from its start more than it must.
class ListSource {
public:
    // Rows in the list's order, with the keyset places of the first and the last one.
    struct Page {
        QVector<ListRow> rows;
        QVariant first;
        QVariant last;
    };

    virtual ~ListSource() = default;

    // How many rows the list has.
    virtual DbResult<int> count() = 0;
    // The list's count comes later, from elsewhere (ListModel::setCount): the model reads the
    // first page at once and shows it before the count is known.
    virtual bool countsLater() const { return false; }
    // Up to `limit` rows after `skip` rows passed over: going forward, the rows after the place
    // `from` (from the first row when it is null); going backward, the rows before it (from the
    // last row). The page holds them in the list's order either way.
    virtual DbResult<Page> read(const QVariant& from, bool forward, int skip, int limit) = 0;
    // The row number of the row with this key, or -1 when the list does not hold it; `count` is
    // the number of rows as the model knows it.
    virtual DbResult<int> position(const QString& key, int count) = 0;
};
