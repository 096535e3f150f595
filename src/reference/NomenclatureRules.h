#pragma once

#include "data/Money.h"
#include "orders/EditorVerdict.h"
#include "reference/NomenclatureRecords.h"

#include <QString>
#include <array>

// The rules of the nomenclature window's information panel and of the nomenclature editors:
// prices and tax amounts through Money and CalculatePrice, the keys the price and rate boxes
// take, and what "Да" requires.
namespace NomenclatureRules {

inline constexpr int NameLength = 50;
inline constexpr int CountryLength = 50;
inline constexpr int NdsRateLength = 2; // 0 to 99 per cent
inline constexpr int NspRateLength = 1; // 0 to 9 per cent
inline const QString Russia = QStringLiteral("Россия");

// An amount with two decimals, a decimal comma and no grouping ("12500,00", "0,00").
QString figure(Money amount);
// The "Цена" cell of a stored price: its figure, empty when null.
QString priceCell(const QVariant& price);

// The texts of the panel's labels lbl(0) to lbl(8) for one item. A row the amounts cannot be
// worked out for (a null price, a null rate that applies, sales tax included while VAT is not)
// shows its rates and, in place of the prices, what is wrong; its amounts stay empty.
struct Panel {
    std::array<QString, 9> lbl;
    QString problem; // empty when the amounts were worked out
};
Panel panelFor(const NomenclatureRecords::Item& item);

// What the editor's tax boxes hold.
struct EditorTaxes {
    QString price; // as typed, decimal comma; empty is 0
    bool nds = false;
    QString ndsRate;
    bool ndsIn = false;
    bool nsp = false;
    QString nspRate;
    bool nspIn = false;
};
// The amounts shown beside the boxes (lblNDS, lblNSP); both empty when the combination is
// refused (the editor's rules never let it arise).
struct EditorAmounts {
    QString nds;
    QString nsp;
};
EditorAmounts editorAmounts(const EditorTaxes& taxes);

// A rate box's text as a whole per cent: 0 when empty.
int rateOf(const QString& text);
// The price box's text as an amount (an empty box is 0).
Money priceOf(const QString& text);

// What a typed character puts into the price box that holds `text`: the character itself for
// a digit, "," for "." or "," when the text is not empty and has no comma yet, nothing (the key
// is discarded) otherwise.
QString priceKey(const QString& text, const QString& typed);

// "Да" of the nomenclature editors: field 0 the name, 1 the unit, 2 a price too large to be an
// amount of money.
EditorVerdict check(const QString& name, bool unitChosen, const QString& price = {});

// "Да" of the unit editors: field 0 the code, 1 the short name, 2 the full name.
inline constexpr int UnitCodeLength = 50;
inline constexpr int UnitNameLength = 50;
inline constexpr int UnitFullNameLength = 225;
EditorVerdict checkUnit(const QString& code, const QString& shortName, const QString& fullName);

} // namespace NomenclatureRules
