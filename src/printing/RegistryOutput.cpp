/*
 * Lays out the registry table page by page on a DrawSurface. DrawRegistry walks the rows with a
 * RegistryPager, which tells where a row's top falls and when a page ends, while a Drawing paints
 * ruling and texts there. RegistryPageCount runs the same pager without drawing, so the total
 * handed to the progress callback agrees with the pages drawn. Row tops are kept in whole twips
 * and become millimetres only for drawing.
 */
#include "printing/RegistryOutput.h"

#include "printing/DrawSurface.h"
#include "printing/TextMeasure.h"
#include "printing/mOutput.h"

#include <cmath>

namespace mOutput {

namespace {

enum class Place { Centre, EndAt107, From };

struct Column {
    double from, to;
    const char* header;
    Place place;
    double x;     // where a From text starts
    double limit; // width a text is cut to, 0 for none
};

// Each column begins where the one before it ends, so a row draws left edges only and closes the
// table at TableRight. The order must match the texts array in Drawing::row. The last two values
// are read for From columns alone, so the zeros of the others never reach CutRegistryText.
constexpr Column Columns[] = {
    {25, 36, "№ п/п", Place::Centre, 0, 0},
    {36, 55, "Дата", Place::Centre, 0, 0},
    {55, 69, "Тип", Place::Centre, 0, 0},
    {69, 83, "Номер", Place::Centre, 0, 0},
    {83, 108, "Сумма", Place::EndAt107, 0, 0},
    {108, 160, "Контрагент", Place::From, 109, RegistryContractorLimitMm},
    {160, 280, "Сведения", Place::From, 161, RegistryDetailsLimitMm},
};
constexpr double TableLeft = 25;
constexpr double TableRight = 280;
constexpr double HeaderTop = 27;
constexpr double HeaderRule = 33;
// The header's verticals run 1 mm past its lower rule to meet the first row, which begins at 34
// mm.
constexpr double HeaderFoot = 34;
constexpr double HeaderTextY = 28;
constexpr double TitleY = 20;
constexpr double PageNumberY = 10;
constexpr double MakerBelowMm = 2;

constexpr double TitlePt = 12;
constexpr double TablePt = 10;
constexpr double MakerPt = 6;
constexpr int LineWidthPixels = 2;

int toTwips(double mm) {
    return static_cast<int>(std::lround(mm * RegistryTwipsPerMm));
}
double fromTwips(double twips) {
    return twips / RegistryTwipsPerMm;
}
// A measured width as the drawing uses it: rounded to whole twips.
double widthMm(const TextMeasure& measure, const QString& text) {
    return fromTwips(std::round(measure.widthMm(text) * RegistryTwipsPerMm));
}

// The UTF-8 headers are converted once, on the first call; later calls return references into the
// same static list.
const QString& headerText(int column) {
    static const QList<QString> texts = [] {
        QList<QString> list;
        for (const Column& c : Columns)
            list << QString::fromUtf8(c.header);
        return list;
    }();
    return texts.at(column);
}

QString pageNumberText(int page) {
    return QStringLiteral("Страница: ") + QString::number(page);
}

// Holds references to the surface and the sheet, so both must outlive it. There is one measure for
// each font used, and a text must be measured in the size and weight it is drawn in, or its
// centring and right alignment shift.
class Drawing {
public:
    Drawing(DrawSurface& s, const RegistrySheet& sheet)
        : s(s), sheet(sheet), regular(TablePt, false), bold(TablePt, true), title(TitlePt, true),
          maker(MakerPt, false) {}

    void titleAndHeader(const QString& caption) {
        // The caption is centred between the table's left edge and the right end of the printable
        // width: 100 mm of text on a 297 mm width starts at 25 + (297 - 25 - 100) / 2 = 111 mm.
        s.text(
            QPointF(TableLeft + (sheet.printableWidthMm - TableLeft - widthMm(title, caption)) / 2,
                    TitleY),
            caption, TitlePt, true);
        s.line(QPointF(TableLeft, HeaderTop), QPointF(TableRight, HeaderTop));
        s.line(QPointF(TableLeft, HeaderRule), QPointF(TableRight, HeaderRule));
        for (int i = 0; i < int(std::size(Columns)); ++i) {
            const Column& c = Columns[i];
            s.line(QPointF(c.from, HeaderTop), QPointF(c.from, HeaderFoot));
            const QString& text = headerText(i);
            s.text(QPointF(c.from + (c.to - c.from - widthMm(bold, text)) / 2, HeaderTextY), text,
                   TablePt, true);
        }
        s.line(QPointF(TableRight, HeaderTop), QPointF(TableRight, HeaderFoot));
    }

    void pageNumber(int page) {
        const QString text = pageNumberText(page);
        s.text(QPointF(TableRight - widthMm(regular, text), PageNumberY), text, TablePt, false);
    }

    void row(const RegistryRow& r, double top) {
        const QString* texts[] = {&r.Ordinal, &r.DateText,   &r.DocType, &r.DocNumber,
                                  &r.SumText, &r.Contractor, &r.Details};
        const double foot = top + RegistryRowHeightMm;
        for (int i = 0; i < int(std::size(Columns)); ++i) {
            const Column& c = Columns[i];
            s.line(QPointF(c.from, top), QPointF(c.from, foot));
            const QString& text = *texts[i];
            // The column's left edge is already drawn, so an empty cell leaves no gap in the
            // ruling.
            if (text.isEmpty())
                continue;
            switch (c.place) {
            case Place::Centre:
                s.text(QPointF(c.from + (c.to - c.from - widthMm(regular, text)) / 2, top), text,
                       TablePt, false);
                break;
            // Amounts end 1 mm before the column's right edge at 108, so their last digits line
            // up; one 20 mm wide starts at 87.
            case Place::EndAt107:
                s.text(QPointF(107 - widthMm(regular, text), top), text, TablePt, false);
                break;
            case Place::From:
                s.text(QPointF(c.x, top), CutRegistryText(text, c.limit, regular), TablePt, false);
                break;
            }
        }
        s.line(QPointF(TableRight, top), QPointF(TableRight, foot));
    }

    void closing(double y) {
        s.line(QPointF(TableLeft, y), QPointF(TableRight, y));
        if (y < RegistryPageEndMm)
            s.text(QPointF(TableRight - widthMm(maker, MakerLine), y + MakerBelowMm), MakerLine,
                   MakerPt, false);
    }

private:
    DrawSurface& s;
    const RegistrySheet& sheet;
    TextMeasure regular, bold, title, maker;
};

} // namespace

// The bottom margin is rounded to twips before it is subtracted: a margin of 5 mm gives 10773 -
// 284 = 10489.
RegistryPager::RegistryPager(int bottomMarginMm)
    : m_top(toTwips(RegistryFirstTopMm)),
      m_threshold(RegistryPageEndMm * RegistryTwipsPerMm - toTwips(bottomMarginMm)) {}

bool RegistryPager::advance() {
    // A row is 283.5 twips high and the half rounds up, so a top of 1928 moves to 2212, then 2496.
    // Rounding at each step makes rows 284 twips apart; multiplying by a row index instead would
    // give other positions.
    m_top = static_cast<int>(std::lround(m_top + RegistryRowHeightMm * RegistryTwipsPerMm));
    if (m_top < m_threshold)
        return false;
    ++m_page;
    m_top = toTwips(RegistryNextPageTopMm);
    return true;
}

// Advances after the last row too, as DrawRegistry does. Without a bottom margin the 32nd row ends
// the first page, so 32 rows take two pages; no rows take one.
int RegistryPageCount(int rowCount, int bottomMarginMm) {
    RegistryPager pager(bottomMarginMm);
    for (int i = 0; i < rowCount; ++i)
        pager.advance();
    return pager.page();
}

QString CutRegistryText(const QString& text, double limitMm, const TextMeasure& measure) {
    const double limitTwips = limitMm * RegistryTwipsPerMm;
    const auto twips = [](double mm) { return std::round(mm * RegistryTwipsPerMm); };
    // Only a strictly narrower text passes unchanged; one exactly at the limit goes on to be
    // shortened.
    if (twips(measure.widthMm(text)) < limitTwips)
        return text;
    // The longest beginning no wider than the limit: what is left when characters are dropped
    // from the end one at a time until it fits.
    qsizetype fitting = 0;
    double width = 0;
    for (QChar c : text) {
        width += measure.advanceMm(c);
        if (twips(width) > limitTwips)
            break;
        ++fitting;
    }
    // If 30 characters fit, 27 are kept before the dots; with three or fewer fitting, only the
    // dots remain.
    return text.left(std::max<qsizetype>(0, fitting - 3)) + QStringLiteral("...");
}

bool DrawRegistry(DrawSurface& s, const QString& caption, const QVector<RegistryRow>& rows,
                  const RegistrySheet& sheet, const RegistryProgress& progress) {
    const int pageCount = RegistryPageCount(int(rows.size()), sheet.bottomMarginMm);
    Drawing d(s, sheet);
    s.setPen(DrawSurface::LineStyle::Solid, LineWidthPixels);
    d.titleAndHeader(caption);
    d.pageNumber(1);

    RegistryPager pager(sheet.bottomMarginMm);
    for (const RegistryRow& r : rows) {
        d.row(r, fromTwips(pager.topTwips()));
        // Taken before advance(), which may already move the pager to the next page. Progress is
        // reported before newPage(), so a stopped drawing starts no further page.
        const int page = pager.page();
        if (pager.advance()) {
            if (progress && !progress(page, pageCount))
                return false;
            s.newPage();
            d.pageNumber(pager.page());
        }
    }
    // The pager now stands at the last row's foot, or at the top of a fresh page if that row ended
    // one.
    d.closing(fromTwips(pager.topTwips()));
    if (progress && !progress(pageCount, pageCount))
        return false;
    return true;
}

} // namespace mOutput
