#include "printing/FormBox.h"

#include "printing/PrintFont.h"

double FormBox::lineTop(int index, int count, double pointSize) const {
    const double step = stepMm * pointSize / BaseSize;
    if (!growsUpwards)
        return firstTop + step * index;
    if (count <= 1)
        return singleTop;
    return firstTop - step * (count - 1 - index);
}

bool FormBox::holds(int count, double pointSize) const {
    if (count <= 0)
        return true;
    // A hair of tolerance for the rounding of the measurement.
    constexpr double Tolerance = 1e-6;
    return lineTop(0, count, pointSize) >= top - Tolerance &&
           lineTop(count - 1, count, pointSize) + PrintFont::lineHeightMm(pointSize) <=
               bottom + Tolerance;
}

int FormBox::capacity(double pointSize) const {
    int n = 0;
    while (n < 100 && holds(n + 1, pointSize))
        ++n;
    return n;
}

// Each box ends above the label or rule below it and before the rule on its right: the party
// texts and bank names before the column at X 120 (where "Сч. №" and "БИК" stand), the amount
// in words and the purpose before the form's right edge at 200.
const FormBox& FormBox::sumWords() {
    static const FormBox b{QStringLiteral("Сумма прописью"), 42, 27.5, 200, 20, 35, 5, true, 25.5};
    return b;
}
const FormBox& FormBox::payer() {
    static const FormBox b{QStringLiteral("Плательщик"), 21, 36, 120, 35, 61};
    return b;
}
const FormBox& FormBox::payerBank() {
    static const FormBox b{QStringLiteral("Банк плательщика"), 21, 66, 120, 65, 76};
    return b;
}
const FormBox& FormBox::payeeBank() {
    static const FormBox b{QStringLiteral("Банк получателя"), 21, 81, 120, 80, 91};
    return b;
}
const FormBox& FormBox::payee() {
    static const FormBox b{QStringLiteral("Получатель"), 21, 96, 120, 95, 121};
    return b;
}
const FormBox& FormBox::purpose() {
    static const FormBox b{QStringLiteral("Назначение платежа"), 21, 130, 200, 129, 155};
    return b;
}

// Today's form: the ИНН | КПП row of the payer fills 35 to 40, its name 40 to 61; that of the
// payee 95 to 100 and 100 to 121; the row of fields 104 to 110 fills 125 to 130 and the purpose
// stands between it and its label at 151.
const FormBox& FormBox::currentPayer() {
    static const FormBox b{QStringLiteral("Плательщик"), 21, 41, 120, 40, 61};
    return b;
}
const FormBox& FormBox::currentPayee() {
    static const FormBox b{QStringLiteral("Получатель"), 21, 101, 120, 100, 121};
    return b;
}
const FormBox& FormBox::currentPurpose() {
    static const FormBox b{QStringLiteral("Назначение платежа"), 21, 131, 200, 130, 151};
    return b;
}

namespace {
// The height of the figures at a size: what the lines of a cell are spaced by.
PrintFont::Ink figures(double pointSize) {
    return PrintFont::inkMm(QStringLiteral("0123456789"), pointSize);
}
} // namespace

double FormCell::lineTop(int index, int count, double pointSize) const {
    if (count <= 1)
        return top;
    // Equal room above the first line, between the lines and below the last one.
    const PrintFont::Ink ink = figures(pointSize);
    const double height = ink.bottomMm - ink.topMm;
    const double room = (lower - upper - count * height) / (count + 1);
    return upper + room * (index + 1) + height * index - ink.topMm;
}

bool FormCell::holds(const QStringList& texts, double pointSize) const {
    constexpr double Tolerance = 1e-6;
    const int count = int(texts.size());
    if (count == 0)
        return true;
    if (count > lines)
        return false;
    for (const QString& t : texts)
        if (PrintFont::textWidthMm(t, pointSize, false) > widthMm() + Tolerance)
            return false;
    if (count == 1)
        return top + PrintFont::lineHeightMm(pointSize) <= lower + Tolerance;
    // Several lines overlap in their line heights: their letters must keep clear of the
    // rules and of each other.
    double above = upper;
    for (int i = 0; i < count; ++i) {
        const PrintFont::Ink ink = PrintFont::inkMm(texts.at(i), pointSize);
        if (ink.bottomMm <= ink.topMm)
            continue;
        const double lineTopMm = lineTop(i, count, pointSize);
        if (lineTopMm + ink.topMm < above + LineGapMm - Tolerance)
            return false;
        above = lineTopMm + ink.bottomMm;
    }
    return above <= lower - LineGapMm + Tolerance;
}

const FormCell& FormCell::of(Id id) {
    // The row of fields 104 to 110 splits the 180 mm width at 65, 93, 103, 130, 165 and 190.
    // "Код (22)" starts half a millimetre after its rule, so that half of a UIN of 25 figures
    // (13 of them) fits a line at 8 points.
    static const FormCell cells[Count] = {
        {QStringLiteral("ИНН плательщика"), 29, 35.5, 70, 35, 40},
        {QStringLiteral("КПП плательщика"), 79, 35.5, 120, 35, 40},
        {QStringLiteral("ИНН получателя"), 29, 95.5, 70, 95, 100},
        {QStringLiteral("КПП получателя"), 79, 95.5, 120, 95, 100},
        {QStringLiteral("Статус плательщика (101)"), 189, 10.2, 200, 10, 15},
        {QStringLiteral("КБК (104)"), 21, 125.5, 65, 125, 130},
        {QStringLiteral("ОКТМО (105)"), 66, 125.5, 93, 125, 130},
        {QStringLiteral("Основание (106)"), 94, 125.5, 103, 125, 130},
        {QStringLiteral("Период (107)"), 104, 125.5, 130, 125, 130},
        {QStringLiteral("Номер документа (108)"), 131, 125.5, 165, 125, 130},
        {QStringLiteral("Дата документа (109)"), 166, 125.5, 190, 125, 130},
        {QStringLiteral("Код (22)"), 135.5, 120.5, 155, 120, 125, 2},
    };
    return cells[id];
}
