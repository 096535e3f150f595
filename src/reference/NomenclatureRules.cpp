/*
 * Turns stored items and typed box texts into the strings the windows show, and tells which field
 * stops a save. Both panelFor and editorAmounts fill a PriceInfo, let CalculatePrice write the
 * sums back into it and format them with figure; the panel words a refusal, while the editor just
 * gets empty amounts. The functions keep no state between calls, so each answer depends on the
 * arguments alone.
 */
#include "reference/NomenclatureRules.h"

#include "orders/CalculatePrice.h"

namespace NomenclatureRules {

// Puts the sign in front by hand, since a rouble part of 0 prints without one: minus fifty kopecks
// has to come out as "-0,50". Kopecks are padded to two digits, so 5 becomes "05".
QString figure(Money amount) {
    const QString kopecks = QStringLiteral("%1").arg(amount.kopecksPart(), 2, 10, QLatin1Char('0'));
    const qint64 roubles = amount.roubles() < 0 ? -amount.roubles() : amount.roubles();
    return (amount.isNegative() ? QStringLiteral("-") : QString()) + QString::number(roubles) +
           QLatin1Char(',') + kopecks;
}

QString priceCell(const QVariant& price) {
    if (price.isNull())
        return QString();
    return figure(Money::fromReal(price.toDouble()));
}

namespace {

// A stored rate as a whole per cent; false when it is null or not a number.
bool storedRate(const QVariant& value, int& rate) {
    // A null leaves `rate` as the caller had it; text that is no number sets it to 0. Both return
    // false.
    if (value.isNull())
        return false;
    bool ok = false;
    // Whole numbers are read from the text first; anything else goes through double and loses its
    // fraction, so 18.5 gives 18.
    rate = value.toString().trimmed().toInt(&ok);
    if (!ok) {
        const double real = value.toDouble(&ok);
        rate = ok ? static_cast<int>(real) : 0;
    }
    return ok;
}

// Shows the rate as stored, fraction included, although the calculation takes only the whole part
// from storedRate.
QString rateText(const QVariant& value) {
    return value.isNull() ? QString() : value.toString();
}

} // namespace

Panel panelFor(const NomenclatureRecords::Item& item) {
    Panel panel;
    panel.lbl[0] = QStringLiteral("НДС, %:");
    panel.lbl[1] = QStringLiteral("Налог с продаж, %:");

    PriceInfo info;
    // Only a tax that applies can clear this: an item with isNds false and a null nds still gets
    // its amounts.
    bool ratesKnown = true;
    if (item.isNds) {
        panel.lbl[3] = rateText(item.nds);
        ratesKnown = storedRate(item.nds, info.NDS) && ratesKnown;
    } else {
        panel.lbl[3] = QStringLiteral("-");
    }
    info.NDSIn = item.ndsIn;
    panel.lbl[4] = item.ndsIn ? QStringLiteral("НДС в том числе") : QString();
    if (item.isNsp) {
        panel.lbl[5] = rateText(item.nsp);
        ratesKnown = storedRate(item.nsp, info.NSP) && ratesKnown;
    } else {
        panel.lbl[5] = QStringLiteral("-");
    }
    info.NSPIn = item.nspIn;
    panel.lbl[6] = item.nspIn ? QStringLiteral("НСП в том числе") : QString();

    // One problem is shown at a time, the missing price before the missing rate. CalculatePrice
    // runs only when neither was found, and its own refusal then becomes the problem.
    if (item.price.isNull())
        panel.problem = QStringLiteral("Цена не указана: налоги не рассчитаны.");
    else if (!ratesKnown)
        panel.problem = QStringLiteral("Ставка налога не указана: налоги не рассчитаны.");
    if (panel.problem.isEmpty()) {
        // The price passes through Money as in priceCell, so the taxes are worked out from the
        // same amount the list shows.
        info.Price = Money::fromReal(item.price.toDouble()).toReal();
        const CalculatePriceResult result = CalculatePrice(info);
        if (!result.ok())
            panel.problem = result.description;
    }
    if (!panel.problem.isEmpty()) {
        panel.lbl[2] = item.name + QStringLiteral("\r\n") + panel.problem;
        return panel;
    }
    // From here on `info` holds what CalculatePrice wrote into it; the Price put in above is not
    // shown itself.
    panel.lbl[2] = item.name + QStringLiteral("\r\nЦена без налогов: ") +
                   figure(Money::fromReal(info.PriceWithoutTaxes)) +
                   QStringLiteral(" / Цена с налогами: ") +
                   figure(Money::fromReal(info.PriceWithTaxes));
    panel.lbl[7] = QStringLiteral("= ") + figure(Money::fromReal(info.NDSSum));
    panel.lbl[8] = QStringLiteral("= ") + figure(Money::fromReal(info.NSPSum));
    return panel;
}

// Text that toInt cannot read gives 0 with no sign of failure, just as an empty box does.
int rateOf(const QString& text) {
    return text.trimmed().toInt();
}

// Drops the parse's success flag, so a refused text cannot be told from a real amount here; check
// is the function that looks at the flag.
Money priceOf(const QString& text) {
    return Money::parse(text);
}

EditorAmounts editorAmounts(const EditorTaxes& taxes) {
    PriceInfo info;
    info.Price = priceOf(taxes.price).toReal();
    // The rate of an unticked tax counts as 0 whatever its box still holds: "18" with nds false is
    // calculated as 0.
    info.NDS = taxes.nds ? rateOf(taxes.ndsRate) : 0;
    info.NSP = taxes.nsp ? rateOf(taxes.nspRate) : 0;
    info.NDSIn = taxes.ndsIn;
    info.NSPIn = taxes.nspIn;
    if (!CalculatePrice(info).ok())
        return {};
    return {figure(Money::fromReal(info.NDSSum)), figure(Money::fromReal(info.NSPSum))};
}

// Decides from the whole text, not the cursor position: "." typed into "12" gives ",", but into
// "12,5" or an empty box it gives nothing. Keys that type no character arrive as an empty string
// and give nothing too.
QString priceKey(const QString& text, const QString& typed) {
    if (typed.size() != 1)
        return QString();
    const QChar c = typed.at(0);
    // An explicit range, because QChar::isDigit would also accept the digits of other scripts.
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        return typed;
    if ((c == QLatin1Char('.') || c == QLatin1Char(',')) && !text.isEmpty() &&
        !text.contains(QLatin1Char(',')))
        return QStringLiteral(",");
    return QString();
}

// Reports only the first failure, in the order name, unit, price: with the name empty and no unit
// chosen, the field is 0. When all three pass, the verdict is returned as it was constructed.
EditorVerdict check(const QString& name, bool unitChosen, const QString& price) {
    EditorVerdict verdict;
    bool priceOk = true;
    Money::parse(price, &priceOk);
    if (name.isEmpty()) {
        verdict.field = 0;
        verdict.error = QStringLiteral("Необходимо ввести НАИМЕНОВАНИЕ.");
    } else if (!unitChosen) {
        verdict.field = 1;
        verdict.error = QStringLiteral("Необходимо выбрать ЕДИНИЦЫ ИЗМЕРЕНИЯ.");
    } else if (!priceOk) {
        // Stored as it stands it would become 0.
        verdict.field = 2;
        verdict.error = QStringLiteral("Цена слишком велика: не более 9 999 999 999 999,99.");
    }
    return verdict;
}

// Names the first empty box in the order code, short name, full name. The classifier reference is
// built once and ends each of the three messages.
EditorVerdict checkUnit(const QString& code, const QString& shortName, const QString& fullName) {
    static const QString classifier = QStringLiteral(
        " согласно Общероссийскому классификатору единиц измерения ОК 015-94 (ОКЕИ) (утвержден "
        "постановлением Госстандарта РФ от 26 декабря 1994 г. №366).");
    EditorVerdict verdict;
    if (code.isEmpty()) {
        verdict.field = 0;
        verdict.error = QStringLiteral("Необходимо ввести КОД") + classifier;
    } else if (shortName.isEmpty()) {
        verdict.field = 1;
        verdict.error = QStringLiteral("Необходимо ввести НАИМЕНОВАНИЕ") + classifier;
    } else if (fullName.isEmpty()) {
        verdict.field = 2;
        verdict.error = QStringLiteral("Необходимо ввести ПОЛНОЕ НАИМЕНОВАНИЕ") + classifier;
    }
    return verdict;
}

} // namespace NomenclatureRules
