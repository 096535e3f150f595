/*
 * Draws one payment order on a surface, in either of two layouts, from tables of rules and labels
 * in form millimetres. DrawPaymentOrder picks the layout by doc.Layout: it hands the current one
 * to drawCurrentForm and draws the older one itself. Both run the same way: solid pen, rules,
 * labels, cut line, then the short values through commonValues and the longer texts through block.
 * Positions pass through sheet, which adds the form's top offset. No text is wrapped here; the
 * document brings its texts already broken into lines, with their point sizes.
 */
#include "printing/mOutput.h"

#include "printing/DrawSurface.h"
#include "printing/FormBox.h"
#include "printing/PaymentDocument.h"
#include "printing/TextLines.h"

#include <algorithm>
#include <cmath>

namespace mOutput {

namespace {

// A rule at height y from x1 to x2; the tables give y first, so {35, 20, 200} lies 35 down and
// runs from 20 to 200.
struct HLine {
    double y, x1, x2;
};
struct VLine {
    double x, y1, y2;
};
struct Label {
    const char* text;
    double x, y;
};

// Horizontal rules of the form, in form millimetres.
constexpr HLine HorizontalLines[] = {
    {0, 20, 65},     {15, 105, 140},  {15, 145, 180},  {35, 20, 200},   {50, 120, 200},
    {65, 20, 135},   {70, 120, 135},  {80, 20, 200},   {85, 120, 135},  {95, 20, 135},
    {110, 120, 200}, {115, 120, 135}, {120, 120, 135}, {115, 155, 175}, {120, 155, 175},
    {125, 20, 200},  {155, 20, 200},  {170, 70, 130},  {185, 70, 130},
};

constexpr VLine VerticalLines[] = {
    {40, 20, 35}, {120, 35, 125}, {135, 35, 125}, {155, 110, 125}, {175, 110, 125},
};

// The 9-point regular labels.
constexpr Label SmallLabels[] = {
    {"Дата", 120, 15.5},
    {"Вид платежа", 155, 15.5},
    {"Сумма", 21, 22},
    {"прописью", 21, 26},
    {"Плательщик", 21, 61},
    {"Банк плательщика", 21, 76},
    {"Банк получателя", 21, 91},
    {"Получатель", 21, 121},
    {"Сумма", 122, 36},
    {"Сч. №", 122, 51},
    {"БИК", 122, 66},
    {"Сч. №", 122, 71},
    {"БИК", 122, 81},
    {"Сч. №", 122, 86},
    {"Сч. №", 122, 96},
    {"Вид оп.", 122, 111},
    {"Наз.пл.", 122, 116},
    {"Код", 122, 121},
    {"Срок плат.", 158, 111},
    {"Очер.плат.", 158, 116},
    {"Рез.поле", 158, 121},
    {"Назначение платежа", 21, 126},
    {"Подписи", 95, 156},
    {"Отметки банка", 165, 156},
    {"М.П.", 40, 170},
};

// Today's form 0401060: the party column 20 to 120 with the ИНН | КПП cells above each name,
// the label column 120 to 135, the amounts column 135 to 200, and the row of fields 104 to 110
// under the payee.
constexpr HLine CurrentHorizontalLines[] = {
    {5, 20, 60},     {5, 70, 110},    {15, 105, 140},  {15, 145, 180},  {35, 20, 200},
    {40, 20, 120},   {50, 120, 200},  {65, 20, 135},   {70, 120, 135},  {80, 20, 200},
    {85, 120, 135},  {95, 20, 135},   {100, 20, 120},  {110, 120, 200}, {115, 120, 135},
    {120, 120, 135}, {115, 155, 175}, {120, 155, 175}, {125, 20, 200},  {130, 20, 200},
    {155, 20, 200},  {170, 70, 130},  {185, 70, 130},
};

// The two short rules at 70 part ИНН from КПП, whose labels stand at 21 and 71. The six from 125
// to 130 divide the row between 20 and 200 into seven cells.
constexpr VLine CurrentVerticalLines[] = {
    {40, 20, 35},    {70, 35, 40},    {70, 95, 100},   {120, 35, 125}, {135, 35, 125},
    {155, 110, 125}, {175, 110, 125}, {65, 125, 130},  {93, 125, 130}, {103, 125, 130},
    {130, 125, 130}, {165, 125, 130}, {190, 125, 130},
};

// "Назначение платежа" stands at 151 here and at 126 in the older table, because the row of cells
// fills 125 to 130.
constexpr Label CurrentLabels[] = {
    {"Поступ. в банк плат.", 21, 5.5},
    {"Списано со сч. плат.", 71, 5.5},
    {"Дата", 120, 15.5},
    {"Вид платежа", 155, 15.5},
    {"Сумма", 21, 22},
    {"прописью", 21, 26},
    {"ИНН", 21, 35.8},
    {"КПП", 71, 35.8},
    {"Плательщик", 21, 61},
    {"Банк плательщика", 21, 76},
    {"Банк получателя", 21, 91},
    {"ИНН", 21, 95.8},
    {"КПП", 71, 95.8},
    {"Получатель", 21, 121},
    {"Сумма", 122, 36},
    {"Сч. №", 122, 51},
    {"БИК", 122, 66},
    {"Сч. №", 122, 71},
    {"БИК", 122, 81},
    {"Сч. №", 122, 86},
    {"Сч. №", 122, 96},
    {"Вид оп.", 122, 111},
    {"Наз.пл.", 122, 116},
    {"Код", 122, 121},
    {"Срок плат.", 158, 111},
    {"Очер.плат.", 158, 116},
    {"Рез.поле", 158, 121},
    {"Назначение платежа", 21, 151},
    {"Подписи", 95, 156},
    {"Отметки банка", 165, 156},
    {"М.П.", 40, 170},
};

constexpr double LabelPt = 9;
constexpr double ValuePt = 11;

// Each drawing call here takes its points from this function, so changing FormTopMm moves the
// whole form, cut line included, while x stays as written.
QPointF sheet(double x, double formY) {
    return QPointF(x, formY + FormTopMm);
}

// The lines of a text in its box at its size. The assembly broke them to fit; lines past what
// the box holds (a document that was refused as too long) are never drawn over the rules.
void block(DrawSurface& s, const QString& text, double pointSize, const FormBox& box) {
    // Written as a negation so that a size that is not a number is replaced too, along with zero
    // and negative ones.
    if (!(pointSize > 0))
        pointSize = FormBox::BaseSize;
    const QStringList lines = SplitLines(text);
    // With five lines and room for three, the first three are drawn, and lineTop gets 3, the count
    // drawn, since a line's place may depend on how many there are.
    const int count = int(std::min<qsizetype>(lines.size(), box.capacity(pointSize)));
    for (int i = 0; i < count; ++i)
        s.text(sheet(box.x, box.lineTop(i, count, pointSize)), lines.at(i), pointSize, false);
}

// The values both layouts put in the same places.
void commonValues(DrawSurface& s, const PaymentDocument& doc) {
    using Align = DrawSurface::Align;
    // Centred over the short rules of both layouts: 105 to 140 has its middle at 122.5, and 145 to
    // 180 at 162.5.
    s.text(sheet(122.5, 10), doc.PaymentDate, ValuePt, false, Align::Centre);
    s.text(sheet(162.5, 10), doc.PaymentKind, ValuePt, false, Align::Centre);
    // Values of this column start 1 mm right of the rule at 135 and half a millimetre below a
    // rule's height, here 35. Both layouts share these positions, so such a rule has to move in
    // both tables together.
    s.text(sheet(136, 35.5), doc.SumFigures, ValuePt, false);
    s.text(sheet(136, 50.5), doc.Payer.Account, ValuePt, false);
    s.text(sheet(136, 65.5), doc.Payer.Bank.Bik, ValuePt, false);
    s.text(sheet(136, 70.5), doc.Payer.Bank.CorrAccount, ValuePt, false);
    s.text(sheet(136, 80.5), doc.Payee.Bank.Bik, ValuePt, false);
    s.text(sheet(136, 85.5), doc.Payee.Bank.CorrAccount, ValuePt, false);
    s.text(sheet(136, 95.5), doc.Payee.Account, ValuePt, false);
    s.text(sheet(176, 115.5), doc.Queue, ValuePt, false);
    s.text(sheet(136, 110.5), doc.OperationKind, ValuePt, false);
}

// width is the form's own line width: the pen is set back to it so that lines drawn after the cut
// line do not come out dashed.
void cutLine(DrawSurface& s, int width) {
    using Style = DrawSurface::LineStyle;
    s.setPen(Style::DashDotDot, 1);
    s.line(sheet(0, 205), sheet(210, 205));
    s.setPen(Style::Solid, width);
}

void drawCurrentForm(DrawSurface& s, const PaymentDocument& doc) {
    const int width = FormLineWidthPixels(s.scale());
    s.setPen(DrawSurface::LineStyle::Solid, width);
    for (const HLine& l : CurrentHorizontalLines)
        s.line(sheet(l.x1, l.y), sheet(l.x2, l.y));
    for (const VLine& l : CurrentVerticalLines)
        s.line(sheet(l.x, l.y1), sheet(l.x, l.y2));
    s.rectangle(sheet(182, 0), sheet(200, 5));
    // Field 101 in its box beside "Вид платежа".
    s.rectangle(sheet(188, 10), sheet(200, 15));

    s.text(sheet(20, 10), QStringLiteral("ПЛАТЕЖНОЕ ПОРУЧЕНИЕ N ") + QString::number(doc.Number),
           11, true);
    s.text(sheet(185, 0.8), QStringLiteral("0401060"), 10, false);
    for (const Label& l : CurrentLabels)
        s.text(sheet(l.x, l.y), QString::fromUtf8(l.text), LabelPt, false);
    s.text(sheet(165, 202), MakerLine, 6, false);
    cutLine(s, width);

    commonValues(s, doc);
    // The index serves both FormCell::of and doc.Cells, so Cells has to be filled in the order of
    // FormCell::Id.
    for (int i = 0; i < FormCell::Count; ++i) {
        const FormCell& cell = FormCell::of(FormCell::Id(i));
        const CellText& c = doc.Cells[i];
        if (c.Text.isEmpty())
            continue;
        const double pt = c.Pt > 0 ? c.Pt : ValuePt;
        const QStringList lines = SplitLines(c.Text);
        const int count = int(std::min<qsizetype>(lines.size(), cell.lines));
        for (int l = 0; l < count; ++l)
            s.text(sheet(cell.x, cell.lineTop(l, count, pt)), lines.at(l), pt, false);
    }

    block(s, doc.PayerText, doc.PayerTextPt, FormBox::currentPayer());
    block(s, doc.PayeeText, doc.PayeeTextPt, FormBox::currentPayee());
    // The banks and the amount in words use the same boxes as the older layout; the two parties
    // and the purpose have boxes of their own.
    block(s, doc.Payer.Bank.NameCity, doc.Payer.Bank.NameCityPt, FormBox::payerBank());
    block(s, doc.Payee.Bank.NameCity, doc.Payee.Bank.NameCityPt, FormBox::payeeBank());
    block(s, doc.SumWords, doc.SumWordsPt, FormBox::sumWords());
    block(s, doc.Purpose, doc.PurposePt, FormBox::currentPurpose());
}

} // namespace

// Below a scale of 1 the width stays 1 pixel: 0.9 gives 1, though twice that would round to 2.
// From 1 on it is twice the scale, rounded: 1 gives 2 and 1.3 gives 3.
int FormLineWidthPixels(double scale) {
    return scale >= 1 ? std::max(1, static_cast<int>(std::lround(2 * scale))) : 1;
}

void DrawPaymentOrder(DrawSurface& s, const PaymentDocument& doc, Target target) {
    if (doc.Layout == FormLayout::Current) {
        drawCurrentForm(s, doc);
        return;
    }
    using Style = DrawSurface::LineStyle;
    const int width = FormLineWidthPixels(s.scale());
    s.setPen(Style::Solid, width);

    for (const HLine& l : HorizontalLines)
        s.line(sheet(l.x1, l.y), sheet(l.x2, l.y));
    for (const VLine& l : VerticalLines)
        s.line(sheet(l.x, l.y1), sheet(l.x, l.y2));
    s.rectangle(sheet(182, 0), sheet(200, 5));

    s.text(sheet(20, 10), QStringLiteral("ПЛАТЕЖНОЕ ПОРУЧЕНИЕ N ") + QString::number(doc.Number),
           11, true);
    s.text(sheet(185, 0.8), QStringLiteral("0401060"), 10, false);
    // This label is kept out of SmallLabels because its height depends on the target: half a
    // millimetre lower on the printer. target has no effect in the current layout.
    s.text(sheet(30, target == Target::Printer ? 0.5 : 0), QStringLiteral("Поступ. в банк плат."),
           LabelPt, false);
    for (const Label& l : SmallLabels)
        s.text(sheet(l.x, l.y), QString::fromUtf8(l.text), LabelPt, false);
    s.text(sheet(165, 202), MakerLine, 6, false);

    // The cut line across the whole sheet.
    cutLine(s, width);

    commonValues(s, doc);

    block(s, doc.PayerText, doc.PayerTextPt, FormBox::payer());
    block(s, doc.PayeeText, doc.PayeeTextPt, FormBox::payee());
    block(s, doc.Payer.Bank.NameCity, doc.Payer.Bank.NameCityPt, FormBox::payerBank());
    block(s, doc.Payee.Bank.NameCity, doc.Payee.Bank.NameCityPt, FormBox::payeeBank());
    // The amount in words grows upwards from its last line.
    block(s, doc.SumWords, doc.SumWordsPt, FormBox::sumWords());
    block(s, doc.Purpose, doc.PurposePt, FormBox::purpose());
}

} // namespace mOutput
