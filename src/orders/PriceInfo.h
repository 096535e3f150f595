#pragma once

// A price split into its net part, the VAT (НДС) and the sales tax (НСП). The caller fills the
// inputs, CalculatePrice() fills the outputs. Amounts are roubles in double precision; a caller
// rounds them to kopecks (Money::fromReal) where it shows or stores them.
struct PriceInfo {
    double Price = 0;             // in: the price as entered
    double PriceWithTaxes = 0;    // out: price including both taxes
    double PriceWithoutTaxes = 0; // out: price net of both taxes
    int NDS = 0;                  // in: VAT rate in whole percent
    int NSP = 0;                  // in: sales-tax rate in whole percent
    double NDSSum = 0;            // out: VAT amount
    double NSPSum = 0;            // out: sales-tax amount
    bool NDSIn = false;           // in: VAT is included in Price
    bool NSPIn = false;           // in: sales tax is included in Price

    friend bool operator==(const PriceInfo&, const PriceInfo&) = default;
};
