#pragma once

#include "orders/RegistryRow.h"

#include <QString>
#include <QVector>
#include <functional>

class DrawSurface;
class TextMeasure;

// Drawing of the registry of payment orders: a ruled table on landscape A4 sheets under the
// registry's caption, with page numbers, in sheet millimetres. Positions follow the registry's
// twip arithmetic (56.7 twips to the millimetre, row tops rounded to whole twips); widths are
// measured device-independently, so a text is cut the same on every printer and in a PDF.
namespace mOutput {

inline constexpr double RegistryTwipsPerMm = 56.7;
// Height of a row, and the top of the first row on the first and on every further page.
inline constexpr double RegistryRowHeightMm = 5;
inline constexpr double RegistryFirstTopMm = 34;
inline constexpr double RegistryNextPageTopMm = 20;
// A page ends when the next row would begin this far from the sheet's top, less the printer's
// unprintable bottom margin; the maker line is printed only above it.
inline constexpr double RegistryPageEndMm = 190;
// Widths to which the contractor's name and the purpose are cut.
inline constexpr double RegistryContractorLimitMm = 48;
inline constexpr double RegistryDetailsLimitMm = 115;

// What the printer says of its page.
struct RegistrySheet {
    double printableWidthMm = 297; // width of the printable area (the title is centred in it)
    int bottomMarginMm = 0;        // unprintable bottom margin in whole millimetres
};

// Called after each finished page with the pages done and the page count; false stops the
// drawing.
using RegistryProgress = std::function<bool(int pagesDone, int pageCount)>;

// Where the rows of a registry fall: the top of each row and its page, as the registry is
// paginated.
class RegistryPager {
public:
    explicit RegistryPager(int bottomMarginMm);

    // Top of the current row in twips from the sheet's top, and its page (from 1).
    int topTwips() const { return m_top; }
    int page() const { return m_page; }
    // Moves below the current row; true when that begins a new page.
    bool advance();

private:
    int m_top;
    int m_page = 1;
    double m_threshold;
};

// The pages a registry of `rowCount` rows takes (the last row's foot on the threshold begins a
// page that holds only its number and the closing rule).
int RegistryPageCount(int rowCount, int bottomMarginMm);

// The text as a cell of `limitMm` shows it: unchanged when narrower than the limit; otherwise
// its longest beginning no wider than the limit, three characters shorter still, followed by
// "...".
QString CutRegistryText(const QString& text, double limitMm, const TextMeasure& measure);

// Draws the registry: title, header, page numbers, the rows, the closing rule and the maker
// line. The caller has set the surface's origin (the printer's margins). Returns false when
// `progress` stopped it; what was drawn until then is to be thrown away.
bool DrawRegistry(DrawSurface& surface, const QString& caption, const QVector<RegistryRow>& rows,
                  const RegistrySheet& sheet, const RegistryProgress& progress = {});

} // namespace mOutput
