/*
 * Splits a price into its net part, VAT and sales tax, without rounding; sales tax is reckoned on
 * the price with VAT.
 */
#include "orders/CalculatePrice.h"

CalculatePriceResult CalculatePrice(PriceInfo& info) {
    const double p = info.Price;
    const double v = info.NDS;
    const double s = info.NSP;
    // The outer tax comes off first: 126 at 20 and 5 percent gives 6 of sales tax, then 20 of VAT
    // out of 120, leaving 100.
    if (info.NDSIn && info.NSPIn) {
        info.NSPSum = p * s / (s + 100);
        info.NDSSum = (p - info.NSPSum) * v / (v + 100);
        info.PriceWithTaxes = p;
        info.PriceWithoutTaxes = p - info.NDSSum - info.NSPSum;
    } else if (info.NDSIn) {
        info.NDSSum = p * v / (v + 100);
        info.PriceWithoutTaxes = p - info.NDSSum;
        info.NSPSum = p * s / 100;
        info.PriceWithTaxes = p + info.NSPSum;
    } else if (!info.NSPIn) {
        info.NDSSum = p * v / 100;
        const double gross = p + info.NDSSum;
        info.NSPSum = gross * s / 100;
        info.PriceWithoutTaxes = p;
        info.PriceWithTaxes = gross + info.NSPSum;
    } else {
        return {CalculatePriceErrorNumber, QStringLiteral("CalculatePrice"),
                QStringLiteral("Ошибка при вычислении цены: Если НСП в том числе, то и НДС тоже "
                               "должен быть в цене.")};
    }
    return {};
}
