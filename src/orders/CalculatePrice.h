#pragma once

#include "orders/PriceInfo.h"

#include <QString>
#include <QtGlobal>

// The outcome of CalculatePrice(): number 0 when the outputs were set, otherwise the error's
// number, source and description.
struct CalculatePriceResult {
    qint32 number = 0;
    QString source;
    QString description;

    bool ok() const { return number == 0; }
};

// The error number of a refused combination (the base of user-defined errors plus 1).
inline constexpr qint32 CalculatePriceErrorNumber = -2147221503;

// Sets the four outputs of info from its price, rates and inclusion flags. Sales tax included
// without VAT included is refused: the result carries the error and info is left unchanged.
[[nodiscard]] CalculatePriceResult CalculatePrice(PriceInfo& info);
