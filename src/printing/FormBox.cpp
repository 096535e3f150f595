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

const FormCell& FormCell::of(Id id) {
    // The row of fields 104 to 110 splits the 180 mm width at 65, 93, 103, 130, 165 and 190.
    static const FormCell cells[Count] = {
        {QStringLiteral("ИНН плательщика"), 29, 35.5, 70},
        {QStringLiteral("КПП плательщика"), 79, 35.5, 120},
        {QStringLiteral("ИНН получателя"), 29, 95.5, 70},
        {QStringLiteral("КПП получателя"), 79, 95.5, 120},
        {QStringLiteral("Статус плательщика (101)"), 189, 10.2, 200},
        {QStringLiteral("КБК (104)"), 21, 125.5, 65},
        {QStringLiteral("ОКТМО (105)"), 66, 125.5, 93},
        {QStringLiteral("Основание (106)"), 94, 125.5, 103},
        {QStringLiteral("Период (107)"), 104, 125.5, 130},
        {QStringLiteral("Номер документа (108)"), 131, 125.5, 165},
        {QStringLiteral("Дата документа (109)"), 166, 125.5, 190},
        {QStringLiteral("Код (22)"), 136, 120.5, 155},
    };
    return cells[id];
}
