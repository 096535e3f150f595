// Drawing of the registry of payment orders on the recording surface: pages and page numbers,
// the title and the header, where each cell's text goes, the cutting of long texts, the closing
// rule with the maker line, and stopping part way.
#include "printing/RecordingSurface.h"
#include "printing/RegistryOutput.h"
#include "printing/TextMeasure.h"
#include "printing/mOutput.h"

#include <QtTest>

using Call = RecordingSurface::Call;
using Kind = RecordingSurface::Kind;

namespace {

constexpr double Tolerance = 0.01; // mm

bool near(double a, double b) {
    return qAbs(a - b) < Tolerance;
}

RegistryRow sampleRow(int n) {
    return {QString::number(n),
            "15.05.2026",
            "Плат.п.",
            QString::number(100 + n),
            "1\u00A0234,50",
            "ООО Ромашка",
            "Оплата по счету " + QString::number(n)};
}

QVector<RegistryRow> sampleRows(int count) {
    QVector<RegistryRow> rows;
    for (int i = 1; i <= count; ++i)
        rows << sampleRow(i);
    return rows;
}

// The drawing calls page by page.
QList<QList<Call>> pagesOf(const RecordingSurface& s) {
    QList<QList<Call>> pages(1);
    for (const Call& c : s.calls()) {
        if (c.kind == Kind::NewPage)
            pages.append(QList<Call>());
        else
            pages.last() << c;
    }
    return pages;
}

// The tops of the rows on a page: the Y of every ordinal text in the first column.
QList<double> rowTops(const QList<Call>& page) {
    QList<double> tops;
    for (const Call& c : page)
        if (c.kind == Kind::Text && !c.bold && c.from.x() > 25 && c.from.x() < 36 &&
            c.pointSize == 10)
            tops << c.from.y();
    return tops;
}

// Widths as the registry measures them, rounded to whole twips.
double width(const QString& text, double pt = 10, bool bold = false) {
    return std::round(TextMeasure(pt, bold).widthMm(text) * 56.7) / 56.7;
}

double rawWidth(const QString& text) {
    static const TextMeasure measure(10, false);
    return measure.widthMm(text);
}

// A text of letters about `mm` wide in the table's font: the longest that stays within it.
QString textOfWidth(double mm) {
    const QString letters = "Общество с ограниченной ответственностью Северная звезда ";
    QString text;
    for (int i = 0;; ++i) {
        const QString longer = text + letters.at(i % letters.size());
        if (rawWidth(longer) > mm)
            return text;
        text = longer;
    }
}

// The cut as the registry describes it: characters dropped from the end one at a time.
QString cutByDropping(const QString& text, double limitMm) {
    const auto tw = [](const QString& t) { return std::round(rawWidth(t) * 56.7); };
    const double limit = limitMm * 56.7;
    if (tw(text) < limit)
        return text;
    QString rest = text;
    while (tw(rest) > limit)
        rest.chop(1);
    return text.left(rest.size() - 3) + "...";
}

const Call* textAt(const QList<Call>& calls, const QString& text) {
    for (const Call& c : calls)
        if (c.kind == Kind::Text && c.text == text)
            return &c;
    return nullptr;
}

bool hasLine(const QList<Call>& calls, QPointF from, QPointF to) {
    for (const Call& c : calls)
        if (c.kind == Kind::Line && near(c.from.x(), from.x()) && near(c.from.y(), from.y()) &&
            near(c.to.x(), to.x()) && near(c.to.y(), to.y()))
            return true;
    return false;
}

} // namespace

class tst_registryoutput : public QObject {
    Q_OBJECT
private slots:
    // Rows per page, the page that holds only its number when the last row's foot reaches the
    // threshold, and the page count the progress is told.
    void pagination_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("bottomMargin");
        QTest::addColumn<QList<int>>("rowsPerPage");
        QTest::newRow("one row") << 1 << 5 << QList<int>{1};
        QTest::newRow("first page all but full") << 30 << 5 << QList<int>{30};
        QTest::newRow("first page full") << 31 << 5 << QList<int>{31, 0};
        QTest::newRow("second page begun") << 40 << 5 << QList<int>{31, 9};
        QTest::newRow("second page full") << 64 << 5 << QList<int>{31, 33, 0};
        QTest::newRow("three pages") << 100 << 5 << QList<int>{31, 33, 33, 3};
        QTest::newRow("no bottom margin") << 70 << 0 << QList<int>{32, 34, 4};
    }
    void pagination() {
        QFETCH(int, rows);
        QFETCH(int, bottomMargin);
        QFETCH(QList<int>, rowsPerPage);
        RecordingSurface s;
        mOutput::RegistrySheet sheet{287, bottomMargin};
        QVERIFY(mOutput::DrawRegistry(s, "Реестр", sampleRows(rows), sheet));
        const QList<QList<Call>> pages = pagesOf(s);
        QCOMPARE(pages.size(), rowsPerPage.size());
        QCOMPARE(mOutput::RegistryPageCount(rows, bottomMargin), int(rowsPerPage.size()));
        for (int p = 0; p < pages.size(); ++p) {
            const QList<double> tops = rowTops(pages[p]);
            QCOMPARE(tops.size(), rowsPerPage[p]);
            // Rows 5 mm apart in whole twips, from 34 mm on the first page, 20 on the others.
            for (int i = 0; i < tops.size(); ++i)
                QVERIFY2(
                    near(tops[i], ((p == 0 ? 1928 : 1134) + 284 * i) / 56.7),
                    qPrintable(QString("page %1 row %2 at %3").arg(p + 1).arg(i).arg(tops[i])));
            // Every page has its number ending at X 280, at Y 10; the title and the header only
            // the first.
            const QString number = "Страница: " + QString::number(p + 1);
            const Call* n = textAt(pages[p], number);
            QVERIFY2(n, qPrintable(number));
            QVERIFY(near(n->from.x() + width(number), 280));
            QVERIFY(near(n->from.y(), 10));
            QCOMPARE(textAt(pages[p], "Реестр") != nullptr, p == 0);
            QCOMPARE(textAt(pages[p], "Контрагент") != nullptr, p == 0);
        }
        // The closing rule under the last row (or at 20 mm on a page just begun), the maker
        // line 2 mm below it, both on the last page only.
        const QList<Call>& last = pages.last();
        const double foot =
            rowsPerPage.last() == 0 ? 20.0 : rowTops(last).last() + std::lround(283.5) / 56.7;
        QVERIFY(hasLine(last, {25, foot}, {280, foot}));
        const Call* maker = textAt(last, mOutput::MakerLine);
        QVERIFY(maker);
        QCOMPARE(maker->pointSize, 6.0);
        QVERIFY(near(maker->from.y(), foot + 2));
        QVERIFY(near(maker->from.x() + width(mOutput::MakerLine, 6), 280));
        for (int p = 0; p + 1 < pages.size(); ++p)
            QVERIFY(!textAt(pages[p], mOutput::MakerLine));
        if (rowsPerPage.last() == 0) // nothing else on the extra page
            QCOMPARE(last.size(), 3);
    }

    // The title centred in the printable width right of 25 mm, the header's rules and texts,
    // and where each column puts its text.
    void titleHeaderAndCells() {
        RecordingSurface s;
        const QString caption = "Реестр документов: Все организации с 1 января 2026 г. по 31 "
                                "декабря 2026 г.";
        QVERIFY(mOutput::DrawRegistry(s, caption, {sampleRow(7)}, {287, 5}));
        const QList<Call> calls = s.calls();
        QCOMPARE(calls.first().kind, Kind::Pen);
        QCOMPARE(calls.first().widthPixels, 2);

        const Call* title = textAt(calls, caption);
        QVERIFY(title);
        QVERIFY(title->bold);
        QCOMPARE(title->pointSize, 12.0);
        QVERIFY(near(title->from.x(), 25 + (287 - 25 - width(caption, 12, true)) / 2));
        QVERIFY(near(title->from.y(), 20));

        QVERIFY(hasLine(calls, {25, 27}, {280, 27}));
        QVERIFY(hasLine(calls, {25, 33}, {280, 33}));
        const double rules[] = {25, 36, 55, 69, 83, 108, 160, 280};
        const char* headers[] = {"№ п/п", "Дата",       "Тип",     "Номер",
                                 "Сумма", "Контрагент", "Сведения"};
        for (int i = 0; i < 8; ++i) {
            QVERIFY(hasLine(calls, {rules[i], 27}, {rules[i], 34}));
            QVERIFY(hasLine(calls, {rules[i], 1928 / 56.7}, {rules[i], (1928 + 283.5) / 56.7}));
            if (i == 7)
                break;
            const Call* h = textAt(calls, headers[i]);
            QVERIFY2(h, headers[i]);
            QVERIFY(h->bold);
            QVERIFY(near(h->from.x(),
                         rules[i] + (rules[i + 1] - rules[i] - width(headers[i], 10, true)) / 2));
            QVERIFY(near(h->from.y(), 28));
        }

        const RegistryRow r = sampleRow(7);
        const double top = 1928 / 56.7;
        const struct {
            QString text;
            double x;
        } cells[] = {
            {r.Ordinal, 25 + (11 - width(r.Ordinal)) / 2},
            {r.DateText, 36 + (19 - width(r.DateText)) / 2},
            {r.DocType, 55 + (14 - width(r.DocType)) / 2},
            {r.DocNumber, 69 + (14 - width(r.DocNumber)) / 2},
            {r.SumText, 107 - width(r.SumText)},
            {r.Contractor, 109},
            {r.Details, 161},
        };
        for (const auto& cell : cells) {
            const Call* c = textAt(calls, cell.text);
            QVERIFY2(c, qPrintable(cell.text));
            QVERIFY(!c->bold);
            QCOMPARE(c->pointSize, 10.0);
            QVERIFY2(near(c->from.x(), cell.x), qPrintable(cell.text));
            QVERIFY(near(c->from.y(), top));
        }
    }

    // Texts of the contractor and details columns are cut to 48 and 115 mm, others kept.
    void cutting_data() {
        QTest::addColumn<int>("column"); // 5 contractor, 6 details
        QTest::addColumn<double>("widthMm");
        QTest::addColumn<bool>("cut");
        QTest::newRow("contractor 60 mm") << 5 << 60.0 << true;
        QTest::newRow("contractor 47 mm") << 5 << 47.0 << false;
        QTest::newRow("purpose 114 mm") << 6 << 114.0 << false;
        QTest::newRow("purpose 160 mm") << 6 << 160.0 << true;
    }
    void cutting() {
        QFETCH(int, column);
        QFETCH(double, widthMm);
        QFETCH(bool, cut);
        const QString text = textOfWidth(widthMm);
        const double limit = column == 5 ? 48 : 115;
        RegistryRow row = sampleRow(1);
        (column == 5 ? row.Contractor : row.Details) = text;
        RecordingSurface s;
        QVERIFY(mOutput::DrawRegistry(s, "Реестр", {row}, {287, 5}));

        const QString expected = cutByDropping(text, limit);
        QCOMPARE(expected == text, !cut);
        QVERIFY(textAt(s.calls(), expected));
        if (cut) {
            QVERIFY(expected.endsWith("..."));
            // Its longest beginning within the limit, three characters shorter, then "...".
            const QString kept = expected.chopped(3);
            QVERIFY(text.startsWith(kept));
            QVERIFY(rawWidth(text.left(kept.size() + 3)) <= limit + 0.02);
            QVERIFY(rawWidth(text.left(kept.size() + 4)) > limit - 0.02);
        }
        QCOMPARE(mOutput::CutRegistryText(text, limit, TextMeasure(10, false)), expected);
    }

    // The progress hears of every finished page; a false answer stops the drawing there.
    void progressAndStopping() {
        QList<QPair<int, int>> heard;
        RecordingSurface all;
        QVERIFY(mOutput::DrawRegistry(all, "Реестр", sampleRows(100), {287, 5},
                                      [&](int done, int count) {
                                          heard << qMakePair(done, count);
                                          return true;
                                      }));
        QCOMPARE(heard, (QList<QPair<int, int>>{{1, 4}, {2, 4}, {3, 4}, {4, 4}}));

        RecordingSurface stopped;
        QVERIFY(!mOutput::DrawRegistry(stopped, "Реестр", sampleRows(100), {287, 5},
                                       [](int done, int) { return done < 2; }));
        QCOMPARE(stopped.ofKind(Kind::NewPage).size(), 1);
        QVERIFY(stopped.textsEqual(mOutput::MakerLine).isEmpty());
    }
};

QTEST_MAIN(tst_registryoutput)
#include "tst_registryoutput.moc"
