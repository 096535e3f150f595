#pragma once

#include "data/Money.h"

// How many orders a filter lets through, and their amounts added up.
struct OrderTotals {
    int count = 0;
    Money sum;

    bool operator==(const OrderTotals&) const = default;
};
