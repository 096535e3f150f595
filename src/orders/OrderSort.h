#pragma once

// The order of the journal's list: by date (the days, then the orders in the order they were
// added), by number, by amount or by payee, either way; orders of the same value stay in the
// order they were added.
struct OrderSort {
    enum class Column { Date, Number, Sum, Payee };
    Column column = Column::Date;
    bool descending = false;

    bool operator==(const OrderSort&) const = default;
};
