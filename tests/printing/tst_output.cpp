// Drawing of the payment order form on the recording and the painting surfaces, the print
// font and the printer margins.
#include "printing/PainterSurface.h"
#include "printing/PaymentDocument.h"
#include "printing/PrintFont.h"
#include "printing/PrinterMargins.h"
#include "printing/RecordingSurface.h"
#include "printing/TextLines.h"
#include "printing/mOutput.h"

#include <QFontInfo>
#include <QImage>
#include <QPageLayout>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using Call = RecordingSurface::Call;
using Kind = RecordingSurface::Kind;

namespace {

// Form positions are given from the top of the form, 15 mm below the sheet's top edge.
QPointF sheet(double x, double formY) {
    // Only Y is shifted: sheet(21, 36) gives (21, 51). Positions that are not tied to the form,
    // such as the cut line at Y 220, are compared as plain sheet points without this helper.
    return QPointF(x, formY + 15);
}

// Each axis is compared on its own with a tolerance wide enough for rounding in computed positions
// such as 27.5 - 40.0 / 11, yet far too narrow to accept a line moved by a visible amount.
bool near(QPointF a, QPointF b) {
    return qAbs(a.x() - b.x()) < 1e-9 && qAbs(a.y() - b.y()) < 1e-9;
}

// A short order whose accounts, BIKs and names all differ between payer and payee, because the
// tests look a text up by its full wording and require exactly one hit. Text sizes that are not
// set here keep the defaults of PaymentDocument.
PaymentDocument sampleDocument() {
    PaymentDocument d;
    d.Number = 70000;
    d.PaymentDate = "05.11.2002";
    d.PaymentKind = "Электронно";
    // The thousands are parted by a no-break space. The tables below spell it the same way, since
    // an ordinary space would not compare equal.
    d.SumFigures = "1\u00A0200=";
    d.SumWords = "Одна тысяча двести рублей 00 копеек";
    d.Payer.Name = "ООО Ромашка";
    d.Payer.Inn = "7701234567";
    d.Payer.Account = "40702810900000000001";
    d.Payer.Bank = {"ПАО Банк Москва", "044525225", "30101810400000000225", 11};
    d.PayerText = "ИНН 7701234567 ООО Ромашка";
    d.Payee.Name = "АО Лютик";
    d.Payee.Inn = "7802345678";
    d.Payee.Account = "40702810500000000002";
    // The line break makes two drawn lines out of this text, which the tests look up separately;
    // the whole string is not found as one text call.
    d.Payee.Bank = {"АО Северный банк\r\nСанкт-Петербург", "044030653", "30101810500000000653", 11};
    d.PayeeText = "ИНН 7802345678 АО Лютик";
    d.Queue = "6";
    d.Purpose = "Оплата по счету 17\r\nСумма 1\u00A0200=, в т.ч. НДС(20%) 200=.";
    return d;
}

// Draws into a fresh surface and hands it back with the recorded calls, so a test can change its
// document first and inspect the result afterwards without any real device.
RecordingSurface drawn(const PaymentDocument& d, mOutput::Target t = mOutput::Target::Printer,
                       double scale = 1.0) {
    RecordingSurface s(scale);
    mOutput::DrawPaymentOrder(s, d, t);
    return s;
}

// The one text call with this text; fails the test when there is not exactly one.
bool single(const RecordingSurface& s, const QString& text, Call& out) {
    // The whole text must match, so a value that is broken into lines has to be looked up line by
    // line.
    const QList<Call> found = s.textsEqual(text);
    // On failure out keeps whatever it held before, so callers test the result before they read
    // the call.
    if (found.size() != 1)
        return false;
    out = found.first();
    return true;
}

// Count of pixels darker than mid-grey in a rectangle of the image.
int darkPixels(const QImage& img, const QRect& r) {
    int n = 0;
    // Clipping keeps pixel() within the image when printer margins push an area past its edge:
    // with an origin of (5, 4) mm the sheet's corner lies at pixel (-19, -15). An area wholly
    // outside counts as 0.
    const QRect area = r.intersected(img.rect());
    // bottom() and right() of a QRect name the last row and column inside it, hence the <= in both
    // loops.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(img.pixel(x, y)) < 128)
                ++n;
    return n;
}

// A paint device at 600 dpi that keeps where its engine was told to draw: each text and line
// at its device position, and how often the transformation changed, as a PDF or printer engine
// sees it (each change makes them write out their graphics state again).
class TracingDevice : public QPaintDevice {
public:
    struct Text {
        QString text;
        QPointF at; // device pixels of the text's origin (its baseline)
    };
    struct Engine : QPaintEngine {
        Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        Type type() const override { return QPaintEngine::User; }
        void updateState(const QPaintEngineState& state) override {
            if (state.state() & QPaintEngine::DirtyTransform) {
                ++transformChanges;
                transform = state.transform();
            }
        }
        void drawTextItem(const QPointF& p, const QTextItem& item) override {
            texts << Text{item.text(), transform.map(p)};
        }
        void drawLines(const QLineF* lines, int count) override {
            for (int i = 0; i < count; ++i)
                this->lines << transform.map(lines[i]);
        }
        // Rectangles come as paths; neither is kept.
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        QTransform transform;
        int transformChanges = 0;
        QList<Text> texts;
        QList<QLineF> lines;
    };
    static constexpr int Dpi = 600;

    QPaintEngine* paintEngine() const override { return &engine; }
    mutable Engine engine;

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmWidth:
            return 210 * Dpi * 10 / 254;
        case PdmHeight:
            return 297 * Dpi * 10 / 254;
        case PdmWidthMM:
            return 210;
        case PdmHeightMM:
            return 297;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return Dpi;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        case PdmNumColors:
            return 2;
        case PdmDepth:
            return 1;
        default:
            return 0;
        }
    }
};

} // namespace

class tst_output : public QObject {
    Q_OBJECT
private slots:
    void labelsAndValuesAtTheirPlaces_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y"); // form millimetres
        QTest::addColumn<double>("size");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("centred");
        QTest::newRow("heading, number in full")
            << "ПЛАТЕЖНОЕ ПОРУЧЕНИЕ N 70000" << 20.0 << 10.0 << 11.0 << true << false;
        QTest::newRow("form number") << "0401060" << 185.0 << 0.8 << 10.0 << false << false;
        QTest::newRow("Дата") << "Дата" << 120.0 << 15.5 << 9.0 << false << false;
        QTest::newRow("прописью") << "прописью" << 21.0 << 26.0 << 9.0 << false << false;
        QTest::newRow("Плательщик") << "Плательщик" << 21.0 << 61.0 << 9.0 << false << false;
        QTest::newRow("Получатель") << "Получатель" << 21.0 << 121.0 << 9.0 << false << false;
        QTest::newRow("Очер.плат.") << "Очер.плат." << 158.0 << 116.0 << 9.0 << false << false;
        QTest::newRow("Назначение платежа")
            << "Назначение платежа" << 21.0 << 126.0 << 9.0 << false << false;
        QTest::newRow("Отметки банка")
            << "Отметки банка" << 165.0 << 156.0 << 9.0 << false << false;
        QTest::newRow("М.П.") << "М.П." << 40.0 << 170.0 << 9.0 << false << false;
        QTest::newRow("maker") << mOutput::MakerLine << 165.0 << 202.0 << 6.0 << false << false;
        // For centred text the recorded X is the middle of the text, not its left edge, so 122.5
        // holds for a date of any width.
        QTest::newRow("date centred") << "05.11.2002" << 122.5 << 10.0 << 11.0 << false << true;
        QTest::newRow("kind centred") << "Электронно" << 162.5 << 10.0 << 11.0 << false << true;
        QTest::newRow("sum figures") << "1\u00A0200=" << 136.0 << 35.5 << 11.0 << false << false;
        QTest::newRow("payer account")
            << "40702810900000000001" << 136.0 << 50.5 << 11.0 << false << false;
        QTest::newRow("payer BIK") << "044525225" << 136.0 << 65.5 << 11.0 << false << false;
        QTest::newRow("payer corr. account")
            << "30101810400000000225" << 136.0 << 70.5 << 11.0 << false << false;
        QTest::newRow("payee BIK") << "044030653" << 136.0 << 80.5 << 11.0 << false << false;
        QTest::newRow("payee corr. account")
            << "30101810500000000653" << 136.0 << 85.5 << 11.0 << false << false;
        QTest::newRow("payee account")
            << "40702810500000000002" << 136.0 << 95.5 << 11.0 << false << false;
        QTest::newRow("queue") << "6" << 176.0 << 115.5 << 11.0 << false << false;
        // The sample document sets no such value. The drawing supplies "01" itself, which is why
        // the empty document further down shows it too.
        QTest::newRow("operation kind") << "01" << 136.0 << 110.5 << 11.0 << false << false;
        QTest::newRow("payer text")
            << "ИНН 7701234567 ООО Ромашка" << 21.0 << 36.0 << 11.0 << false << false;
        QTest::newRow("payee text, one line only")
            << "ИНН 7802345678 АО Лютик" << 21.0 << 96.0 << 11.0 << false << false;
        QTest::newRow("payer bank") << "ПАО Банк Москва" << 21.0 << 66.0 << 11.0 << false << false;
        QTest::newRow("payee bank line 1")
            << "АО Северный банк" << 21.0 << 81.0 << 11.0 << false << false;
        // The first bank line is anchored at 81 and this one at 85; the purpose lines use the same
        // step, while the sum in words uses 5 mm at 11 points.
        QTest::newRow("payee bank line 2, 4 mm lower")
            << "Санкт-Петербург" << 21.0 << 85.0 << 11.0 << false << false;
        QTest::newRow("one-line sum in words")
            << "Одна тысяча двести рублей 00 копеек" << 42.0 << 25.5 << 11.0 << false << false;
    }
    void labelsAndValuesAtTheirPlaces() {
        QFETCH(QString, text);
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(double, size);
        QFETCH(bool, bold);
        QFETCH(bool, centred);
        const RecordingSurface s = drawn(sampleDocument());
        Call c;
        // QVERIFY2 leaves the function on failure, so the comparisons below read c only after it
        // has been filled.
        QVERIFY2(single(s, text, c), qPrintable("not drawn exactly once: " + text));
        // The failure message takes the 15 mm off again, so the reported position can be compared
        // directly with the table's form millimetres.
        QVERIFY2(near(c.from, sheet(x, y)),
                 qPrintable(QString("at %1, %2").arg(c.from.x()).arg(c.from.y() - 15)));
        QCOMPARE(c.pointSize, size);
        QCOMPARE(c.bold, bold);
        QCOMPARE(c.align == DrawSurface::Align::Centre, centred);
    }

    // The same label is anchored at sheet Y 15.5 for the printer and at Y 15 for the preview, so
    // the target passed to the drawing changes the layout here and not just the device.
    void receivedLabelSitsHigherInThePreview() {
        Call printer, preview;
        QVERIFY(single(drawn(sampleDocument(), mOutput::Target::Printer), "Поступ. в банк плат.",
                       printer));
        QVERIFY(single(drawn(sampleDocument(), mOutput::Target::Preview), "Поступ. в банк плат.",
                       preview));
        QVERIFY(near(printer.from, sheet(30, 0.5)));
        QVERIFY(near(preview.from, sheet(30, 0)));
    }

    void linesOfTheForm() {
        const RecordingSurface s = drawn(sampleDocument());
        const QList<Call> lines = s.ofKind(Kind::Line);
        // 19 horizontal, 5 vertical and the cut line.
        QCOMPARE(lines.size(), 25);
        // The direction counts: a line drawn from b to a would not match. The expected lines run
        // left to right and top to bottom.
        auto has = [&](QPointF a, QPointF b) {
            return std::any_of(lines.begin(), lines.end(),
                               [&](const Call& c) { return near(c.from, a) && near(c.to, b); });
        };
        QVERIFY(has(sheet(20, 0), sheet(65, 0)));
        QVERIFY(has(sheet(20, 35), sheet(200, 35)));
        QVERIFY(has(sheet(155, 115), sheet(175, 115)));
        QVERIFY(has(sheet(70, 185), sheet(130, 185)));
        QVERIFY(has(sheet(40, 20), sheet(40, 35)));
        QVERIFY(has(sheet(135, 35), sheet(135, 125)));
        QVERIFY(has(sheet(175, 110), sheet(175, 125)));
        for (const Call& c : lines) {
            // Exact comparison is enough, because a horizontal or vertical line passes the same
            // coordinate at both ends. The slightest slant fails.
            QVERIFY(c.from.x() == c.to.x() || c.from.y() == c.to.y());
            // The limits are the far end of the cut line, X 210 and Y 220 on the sheet. Checking
            // only from for the left side and only to for the right relies on lines running left
            // to right.
            QVERIFY(c.from.x() >= 0 && c.to.x() <= 210 && c.to.y() <= 220);
        }
        const QList<Call> rects = s.ofKind(Kind::Rectangle);
        // The only rectangle is the frame around the form number, whose text is anchored inside it
        // at (185, 0.8).
        QCOMPARE(rects.size(), 1);
        QVERIFY(near(rects[0].from, sheet(182, 0)));
        QVERIFY(near(rects[0].to, sheet(200, 5)));
    }

    void cutLineIsDashedAcrossTheSheetThenSolidAgain() {
        const RecordingSurface s = drawn(sampleDocument());
        const QList<Call>& calls = s.calls();
        qsizetype cut = -1;
        // The cut line is recognised by its start at the sheet's left edge, given in sheet
        // millimetres. The index is needed because the neighbouring calls are checked as well.
        for (qsizetype i = 0; i < calls.size(); ++i)
            if (calls[i].kind == Kind::Line && near(calls[i].from, QPointF(0, 220)))
                cut = i;
        // Both neighbours must exist before calls[cut - 1] and calls[cut + 1] are read; this also
        // fails when no cut line was found and cut is still -1.
        QVERIFY(cut > 0 && cut + 1 < calls.size());
        QVERIFY(near(calls[cut].to, QPointF(210, 220)));
        QCOMPARE(calls[cut - 1].kind, Kind::Pen);
        QCOMPARE(calls[cut - 1].style, DrawSurface::LineStyle::DashDotDot);
        QCOMPARE(calls[cut - 1].widthPixels, 1);
        QCOMPARE(calls[cut + 1].kind, Kind::Pen);
        // The pen is set back right after the cut line, otherwise lines drawn later would come out
        // dashed and thin. At scale 1 the restored width is 2, the same as for the form's rules.
        QCOMPARE(calls[cut + 1].style, DrawSurface::LineStyle::Solid);
        QCOMPARE(calls[cut + 1].widthPixels, 2);
        // The labels come before the cut line, the values after it.
        const auto indexOf = [&](const QString& t) {
            for (qsizetype i = 0; i < calls.size(); ++i)
                if (calls[i].kind == Kind::Text && calls[i].text == t)
                    return i;
            // Both returns of the lambda must have one type, so -1 is converted to the type of the
            // index.
            return qsizetype(-1);
        };
        QVERIFY(indexOf("Отметки банка") < cut);
        QVERIFY(indexOf("05.11.2002") > cut);
        // The rules and the frame come before the first text.
        qsizetype firstText = -1, lastRule = -1;
        for (qsizetype i = 0; i < calls.size(); ++i) {
            if (calls[i].kind == Kind::Text && firstText < 0)
                firstText = i;
            // The cut line is left out because it comes after the labels. The order held here is
            // rules and frame, labels, cut line, values.
            if ((calls[i].kind == Kind::Line || calls[i].kind == Kind::Rectangle) && i != cut)
                lastRule = i;
        }
        // A drawing without any text fails too, since firstText then stays at -1 and no valid
        // index is below it.
        QVERIFY(lastRule >= 0 && lastRule < firstText);
    }

    // A rule is 2 pixels wide at scale 1 and its width is multiplied by the scale: 2 * 2.0 is 4
    // and 2 * 0.5 is 1.
    void lineWidthFollowsTheScale_data() {
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("width");
        QTest::newRow("1") << 1.0 << 2;
        QTest::newRow("2") << 2.0 << 4;
        QTest::newRow("0.5") << 0.5 << 1;
    }
    void lineWidthFollowsTheScale() {
        QFETCH(double, scale);
        QFETCH(int, width);
        const RecordingSurface s = drawn(sampleDocument(), mOutput::Target::Preview, scale);
        const QList<Call> pens = s.ofKind(Kind::Pen);
        // The three pens are the one for the rules, the dashed one for the cut line and the
        // restored one. Only the first and last are compared with the scaled width.
        QCOMPARE(pens.size(), 3);
        QCOMPARE(pens.first().widthPixels, width);
        QCOMPARE(pens.last().widthPixels, width);
    }

    // With two or three lines the last one stays at Y 27.5 and the others are stacked above it, 5
    // mm apart at 11 points. At 8 points the step is 5 * 8 / 11, about 3.64 mm, so three lines
    // start near 20.23, just under the rule at Y 20. A single line has its own place at 25.5.
    void sumInWordsGrowsUpwards_data() {
        QTest::addColumn<QString>("words");
        QTest::addColumn<double>("size");
        QTest::addColumn<QList<double>>("ys");
        QTest::newRow("one line") << "Один рубль 00 копеек" << 11.0 << QList<double>{25.5};
        QTest::newRow("two lines")
            << "Две тысячи\r\nрублей 00 копеек" << 11.0 << QList<double>{22.5, 27.5};
        // Smaller lines come closer together, and three stay below "Дата".
        QTest::newRow("three lines at 8 points")
            << "Один миллион\r\nдвести тысяч\r\nрублей 00 копеек" << 8.0
            << QList<double>{27.5 - 80.0 / 11, 27.5 - 40.0 / 11, 27.5};
    }
    void sumInWordsGrowsUpwards() {
        QFETCH(QString, words);
        QFETCH(double, size);
        QFETCH(QList<double>, ys);
        PaymentDocument d = sampleDocument();
        d.SumWords = words;
        d.SumWordsPt = size;
        const RecordingSurface s = drawn(d);
        const QStringList lines = SplitLines(words);
        // The counts must agree before ys is indexed with the line number.
        QCOMPARE(lines.size(), ys.size());
        for (qsizetype i = 0; i < lines.size(); ++i) {
            Call c;
            QVERIFY(single(s, lines[i], c));
            QVERIFY2(near(c.from, sheet(42, ys[i])), qPrintable(lines[i]));
            QCOMPARE(c.pointSize, size);
        }
    }

    // Lines past what a box holds (a document refused as too long) are never drawn over the
    // rules: three lines of words at 11 points would cross "Дата".
    void linesPastTheBoxAreNotDrawn() {
        PaymentDocument d = sampleDocument();
        d.SumWords = "Один миллион\r\nдвести тысяч\r\nрублей 00 копеек";
        d.Payee.Bank.NameCity = "раз\r\nдва\r\nтри";
        const RecordingSurface s = drawn(d);
        // Either the first or the last line may be the one left out. The test only demands that
        // the three lines are not drawn together.
        QVERIFY(s.textsEqual("рублей 00 копеек").isEmpty() ||
                s.textsEqual("Один миллион").isEmpty());
        // The payee bank box takes two lines at this size, at Y 81 and 85. The third is dropped
        // while the second must still appear, so the limit does not cut too early.
        QCOMPARE(s.textsEqual("три").size(), 0);
        QCOMPARE(s.textsEqual("два").size(), 1);
    }

    void purposeEndsWithItsTaxSentence() {
        PaymentDocument d = sampleDocument();
        d.Purpose = "Оплата по счету 17 от 01.11.2002\r\nза канцелярские товары\r\n"
                    "В т.ч. НДС(20%) 200=.";
        const RecordingSurface s = drawn(d);
        const QList<Call> texts = s.ofKind(Kind::Text);
        // The purpose is the last block drawn; its lines go 4 mm down from (21, 130).
        QCOMPARE(texts.size() >= 3, true);
        const Call& last = texts.last();
        QCOMPARE(last.text, QString("В т.ч. НДС(20%) 200=."));
        QVERIFY(near(last.from, sheet(21, 138)));
        QVERIFY(near(texts[texts.size() - 2].from, sheet(21, 134)));
        QVERIFY(near(texts[texts.size() - 3].from, sheet(21, 130)));
        QCOMPARE(texts[texts.size() - 3].text, QString("Оплата по счету 17 от 01.11.2002"));
    }

    // A default document has number 0 and empty texts. The full set of 25 lines must still come
    // out, and the number is printed as "N 0" rather than left blank.
    void emptyDocumentStillDrawsTheForm() {
        const RecordingSurface s = drawn(PaymentDocument());
        QCOMPARE(s.ofKind(Kind::Line).size(), 25);
        Call c;
        QVERIFY(single(s, "ПЛАТЕЖНОЕ ПОРУЧЕНИЕ N 0", c));
        QVERIFY(single(s, "01", c));
    }

    void printFontIsTimesOrItsSubstitute() {
        QVERIFY2(PrintFont::available(), "neither Times New Roman nor Liberation Serif");
        const QString family = PrintFont::family();
        QVERIFY(family == "Times New Roman" || family == "Liberation Serif");
        // QFontInfo reports the font the system really matched, while QFont would just repeat the
        // requested family. A silent substitution is caught this way.
        QCOMPARE(QFontInfo(PrintFont::font(11, true)).family(), family);
        QVERIFY(QFontInfo(PrintFont::font(11, true)).bold());
        QCOMPARE(PrintFont::unavailableMessage(),
                 QString("Русский шрифт Times New Roman недоступен\nв вашей системе. "
                         "Качество печати не гарантируется."));
        // Widths scale with the size and grow with bold type.
        const double w11 = PrintFont::textWidthMm("ПЛАТЕЖНОЕ ПОРУЧЕНИЕ", 11, false);
        // A wide window that still catches a wrong unit: the same width given in points would be
        // about 2.83 times larger, at least 85, and fall outside.
        QVERIFY(w11 > 30 && w11 < 60);
        QVERIFY(qAbs(PrintFont::textWidthMm("ПЛАТЕЖНОЕ ПОРУЧЕНИЕ", 22, false) - 2 * w11) < 0.5);
        QVERIFY(PrintFont::textWidthMm("ПЛАТЕЖНОЕ ПОРУЧЕНИЕ", 11, true) > w11);
    }

    // A width measured again, or in another size or weight, or after many other texts have
    // been measured, is what the print font's metrics give for it.
    void textWidthsAreTheFontsWhateverWasMeasuredBefore() {
        const QStringList texts{"ИНН 7701234567 ООО Ромашка", "ПАО Банк Москва", "Сч. №", "W"};
        const auto fresh = [](const QString& text, double pointSize, bool bold) {
            const PrintFont::Metrics& m = PrintFont::metrics(pointSize, bold);
            return QFontMetricsF(m.font).horizontalAdvance(text) * m.mmPerPixel;
        };
        const auto check = [&](const char* when) {
            for (const QString& text : texts)
                for (const double size : {8.0, 9.5, 11.0})
                    for (const bool bold : {false, true})
                        QVERIFY2(PrintFont::textWidthMm(text, size, bold) ==
                                     fresh(text, size, bold),
                                 qPrintable(QString("%1 at %2 pt, bold %3, %4")
                                                .arg(text)
                                                .arg(size)
                                                .arg(bold)
                                                .arg(when)));
        };
        check("first");
        check("again");
        for (int i = 0; i < 10000; ++i)
            PrintFont::textWidthMm(QString::number(i), 11, false);
        check("after many others");
    }

    // Draws on an A4 image at 96 dpi and looks for the ink where the form puts it.
    void painterSurfaceDrawsAtSheetPositions_data() {
        QTest::addColumn<QPointF>("origin");
        QTest::newRow("sheet origin") << QPointF(0, 0);
        // The origin is the sheet point that falls on the device's pixel (0, 0), as on a printer
        // that cannot reach the paper's edge. The whole drawing moves left and up by it.
        QTest::newRow("printer margins 5 and 4 mm") << QPointF(5, 4);
    }
    void painterSurfaceDrawsAtSheetPositions() {
        QFETCH(QPointF, origin);
        QImage img(794, 1123, QImage::Format_RGB32); // A4 at 96 dpi
        // 96 dpi is about 3780 dots per metre. It is set before the painter is opened so that
        // millimetres are converted with the same resolution as px below.
        img.setDotsPerMeterX(3780);
        img.setDotsPerMeterY(3780);
        img.fill(Qt::white);
        {
            // The inner block ends the painter before the image's pixels are read.
            QPainter p(&img);
            PainterSurface s(p, origin);
            QVERIFY(s.isActive());
            mOutput::DrawPaymentOrder(s, sampleDocument(), mOutput::Target::Preview);
            QVERIFY(!s.newPage()); // an image has one page
        }
        const double px = 96 / 25.4;
        // Turns sheet millimetres into image pixels with the origin taken off. X 42, Y 50 becomes
        // (159, 189) for origin (0, 0) and (140, 174) for (5, 4).
        auto at = [&](double xMm, double sheetYMm) {
            return QPoint(qRound((xMm - origin.x()) * px), qRound((sheetYMm - origin.y()) * px));
        };
        // The rule at form Y 35 from X 20 to 200: ink on it, none just above it (between the
        // vertical rules at X 40 and 120).
        const QPoint a = at(42, 50), b = at(118, 50);
        // Three rows around the rule must hold more dark pixels than one full row, 287 for the
        // sheet origin, so a single thin row would not pass. The second check looks at three rows
        // about 1 mm higher.
        QVERIFY(darkPixels(img, QRect(a.x(), a.y() - 1, b.x() - a.x(), 3)) > (b.x() - a.x()));
        QCOMPARE(darkPixels(img, QRect(a.x(), a.y() - 6, b.x() - a.x(), 3)), 0);
        // Nothing left of the form except the cut line.
        const QPoint l = at(0, 0), r = at(18, 200);
        // The area stops at X 18, short of the form's left edge at 20, and at Y 200, above the cut
        // line at 220.
        QCOMPARE(darkPixels(img, QRect(l, r)), 0);
        // The heading's ink lies in its line: from its top (sheet Y 25) to about 5 mm lower.
        const QPoint h1 = at(20, 25), h2 = at(80, 30);
        QVERIFY(darkPixels(img, QRect(h1, h2)) > 100);
        QCOMPARE(darkPixels(img, QRect(at(20, 22), at(80, 24.5))), 0);
        // The cut line runs across the sheet at 220 mm, dashed: some ink, some gaps.
        const QPoint c1 = at(2, 220), c2 = at(208, 220);
        const int cutInk = darkPixels(img, QRect(c1.x(), c1.y() - 1, c2.x() - c1.x(), 3));
        QVERIFY(cutInk > 100);
        // A solid line would fill its middle row. Fewer dark pixels than the 778 columns between X
        // 2 and 208 show that there are gaps.
        QVERIFY(darkPixels(img, QRect(c1.x(), c1.y(), c2.x() - c1.x(), 1)) < c2.x() - c1.x());
    }

    // The texts of the form come out on the device exactly where the sheet puts them (their
    // tops, at the measuring resolution's ascent), the lines where they are, and the painter's
    // own transformation (a shifted device here) is kept under both; texts of one size share one
    // scaling, so a printer or PDF engine is not made to write its graphics state out again for
    // every text.
    void painterSurfaceScalesOncePerRunOfTexts() {
        const PaymentDocument doc = sampleDocument();
        const RecordingSurface recorded = drawn(doc);
        TracingDevice device;
        const QTransform own = QTransform::fromTranslate(7, 11);
        {
            QPainter p(&device);
            p.setWorldTransform(own);
            {
                PainterSurface s(p);
                mOutput::DrawPaymentOrder(s, doc, mOutput::Target::Printer);
            }
            QCOMPARE(p.worldTransform(), own);
        }
        const double px = TracingDevice::Dpi / 25.4;
        // Where each recorded call lands, and how often the scaling must change: for a text of
        // another scaling than the one set, and for a line or rectangle after texts.
        QList<TracingDevice::Text> expectedTexts;
        QList<QLineF> expectedLines;
        int changes = 0;
        double set = 0; // scaling set for texts, 0 for the painter's own
        for (const Call& c : recorded.calls()) {
            if (c.kind == Kind::Text) {
                const PrintFont::Metrics& m = PrintFont::metrics(c.pointSize, c.bold);
                const double k = m.mmPerPixel * px;
                QPointF at = own.map(c.from * px) + QPointF(0, m.metrics.ascent() * k);
                if (c.align == DrawSurface::Align::Centre)
                    at.rx() -= PrintFont::textWidthMm(c.text, c.pointSize, c.bold) * px / 2;
                expectedTexts << TracingDevice::Text{c.text, at};
                changes += set != k;
                set = k;
            } else if (c.kind == Kind::Line || c.kind == Kind::Rectangle) {
                if (c.kind == Kind::Line)
                    expectedLines << own.map(QLineF(c.from * px, c.to * px));
                changes += set != 0;
                set = 0;
            }
        }
        // A text of two scripts reaches the engine in pieces, one a script; its first piece
        // starts where the text does.
        const QList<TracingDevice::Text>& pieces = device.engine.texts;
        qsizetype piece = 0;
        for (const TracingDevice::Text& expected : expectedTexts) {
            QVERIFY2(piece < pieces.size(), qPrintable(expected.text));
            const QPointF off = pieces.at(piece).at - expected.at;
            QString text;
            while (piece < pieces.size() && text.size() < expected.text.size())
                text += pieces.at(piece++).text;
            QCOMPARE(text, expected.text);
            // A hundredth of a device pixel: what the engine's fixed-point positions round.
            QVERIFY2(qAbs(off.x()) < 0.01 && qAbs(off.y()) < 0.01,
                     qPrintable(QString("\"%1\" off by %2, %3 px")
                                    .arg(expected.text)
                                    .arg(off.x())
                                    .arg(off.y())));
        }
        QCOMPARE(piece, pieces.size());
        // The rectangle is drawn as a rectangle, not lines.
        QCOMPARE(device.engine.lines.size(), expectedLines.size());
        for (qsizetype i = 0; i < expectedLines.size(); ++i) {
            const QLineF& a = device.engine.lines.at(i);
            const QLineF& b = expectedLines.at(i);
            QVERIFY(near(a.p1(), b.p1()) && near(a.p2(), b.p2()));
        }
        // The painter's own transformation at the start, then each change the calls need.
        QVERIFY2(device.engine.transformChanges <= changes + 2,
                 qPrintable(QString("%1 changes of the transformation for %2 texts, %3 needed")
                                .arg(device.engine.transformChanges)
                                .arg(expectedTexts.size())
                                .arg(changes)));
        QVERIFY(changes < expectedTexts.size() / 4);
    }

    void centredTextIsCentredOnThePainter() {
        QImage img(794, 300, QImage::Format_RGB32);
        img.setDotsPerMeterX(3780);
        img.setDotsPerMeterY(3780);
        img.fill(Qt::white);
        {
            QPainter p(&img);
            PainterSurface s(p);
            s.text(QPointF(100, 10), "ЦЕНТР ЦЕНТР", 11, false, DrawSurface::Align::Centre);
        }
        // Leftmost and rightmost ink columns lie symmetric around X 100 mm.
        int left = img.width(), right = -1;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qGray(img.pixel(x, y)) < 160) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        QVERIFY(right > left);
        // The +1 takes the right edge of the last inked pixel. Ink from column 300 to 455 gives
        // 756 / 2 = 378 pixels, or about 100 mm. The 1 mm allowance covers the blank space that
        // letters carry on either side.
        const double centreMm = (left + right + 1) / 2.0 / (96 / 25.4);
        QVERIFY2(qAbs(centreMm - 100) < 1.0, qPrintable(QString::number(centreMm)));
    }

    // The painter has no device, as when a print job could not be started. Drawing must then do
    // nothing, while measuring text still gives a usable width.
    void inactivePainterDrawsNothingAndDoesNotCrash() {
        QPainter p;
        PainterSurface s(p);
        QVERIFY(!s.isActive());
        mOutput::DrawPaymentOrder(s, sampleDocument(), mOutput::Target::Printer);
        QVERIFY(s.textWidth("Сумма", 9, false) > 0);
    }

    // A PDF page of the form: the texts are there, and device widths agree with the
    // device-independent measure.
    void pdfOfTheForm() {
        QTemporaryDir dir;
        const QString file = dir.filePath("order.pdf");
        {
            QPdfWriter pdf(file);
            pdf.setResolution(1200);
            // With zero margins the painter's origin is the corner of the sheet, so the surface
            // needs no origin of its own.
            pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                          QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
            QPainter p(&pdf);
            PainterSurface s(p);
            QVERIFY(s.isActive());
            QCOMPARE(s.pixelsPerMmX(), 1200 / 25.4);
            const double device = s.textWidth("ПЛАТЕЖНОЕ ПОРУЧЕНИЕ N 70000", 11, true);
            const double independent =
                PrintFont::textWidthMm("ПЛАТЕЖНОЕ ПОРУЧЕНИЕ N 70000", 11, true);
            // The two measures may differ by 2 percent, because glyph widths are rounded
            // differently at 1200 dpi.
            QVERIFY2(qAbs(device - independent) < 0.02 * independent,
                     qPrintable(QString("%1 vs %2").arg(device).arg(independent)));
            mOutput::DrawPaymentOrder(s, sampleDocument(), mOutput::Target::Printer);
        }
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.read(5) == "%PDF-");
        QVERIFY(f.size() > 2000);
        f.close();

        const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
        // Only the text search depends on this tool; the checks of the widths and of the file
        // itself have already run.
        if (pdftotext.isEmpty())
            QSKIP("pdftotext is not installed");
        QProcess proc;
        // The last argument "-" sends the text to standard output, and UTF-8 keeps the Cyrillic
        // letters intact for fromUtf8.
        proc.start(pdftotext, {"-enc", "UTF-8", file, "-"});
        QVERIFY(proc.waitForFinished(30000));
        const QString text = QString::fromUtf8(proc.readAllStandardOutput());
        QVERIFY2(text.contains("ПЛАТЕЖНОЕ ПОРУЧЕНИЕ N 70000"), qPrintable(text));
        QVERIFY(text.contains("40702810500000000002"));
        QVERIFY(text.contains("Назначение платежа"));
    }

    void printerMargins_data() {
        QTest::addColumn<double>("dpi");
        QTest::addColumn<QList<double>>("device"); // offX, offY, physW, physH, printW, printH
        QTest::addColumn<QList<int>>("expected");  // top, left, right, bottom
        // 4.6 mm at 600 dpi is 108.66 pixels: whole millimetres, rounded.
        QTest::newRow("600 dpi, 4.6 mm left")
            << 600.0 << QList<double>{108.66, 100, 4960, 7016, 4720, 6800}
            << QList<int>{4, 5, 6, 5};
        QTest::newRow("no margins")
            << 300.0 << QList<double>{0, 0, 2480, 3508, 2480, 3508} << QList<int>{0, 0, 0, 0};
        // At 254 dpi a millimetre is exactly 10 pixels, so 44 pixels are 4.4 mm. The right margin
        // is 2100 - 2012 - 44 = 44 pixels, the same again.
        QTest::newRow("4.4 mm rounds down")
            << 254.0 << QList<double>{44, 44, 2100, 2970, 2012, 2882} << QList<int>{4, 4, 4, 4};
    }
    void printerMargins() {
        QFETCH(double, dpi);
        QFETCH(QList<double>, device);
        QFETCH(QList<int>, expected);
        PageDeviceMetrics d;
        d.dpiX = d.dpiY = dpi;
        d.physicalOffsetX = device[0];
        d.physicalOffsetY = device[1];
        d.physicalWidth = device[2];
        d.physicalHeight = device[3];
        d.printableWidth = device[4];
        d.printableHeight = device[5];
        // Right and bottom are what the sheet leaves after offset and printable area. In the 600
        // dpi row the right margin is 4960 - 4720 - 108.66 = 131.34 pixels, 5.56 mm, so 6; the
        // bottom is 7016 - 6800 - 100 = 116 pixels, 4.91 mm, so 5.
        const PrinterMargins m = GetPrinterMargins(d);
        QCOMPARE(QList<int>({m.Top, m.Left, m.Right, m.Bottom}), expected);
        // The origin for the drawing uses the rounded whole millimetres, X from the left margin
        // and Y from the top.
        QCOMPARE(PrinterOrigin(m), QPointF(m.Left, m.Top));
    }

    void printerMarginsOfAPageLayout() {
        // QMarginsF takes left, top, right, bottom, unlike the top, left, right, bottom order of
        // the table above. 4.6 rounds up to 5 and 6.4 down to 6.
        const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                 QMarginsF(4.6, 3.2, 6.4, 12.0), QPageLayout::Millimeter);
        const PrinterMargins m = GetPrinterMargins(layout, 600);
        QCOMPARE(m.Left, 5);
        QCOMPARE(m.Top, 3);
        QCOMPARE(m.Right, 6);
        QCOMPARE(m.Bottom, 12);
    }

    void previewOriginIsTheBorder() {
        // A 2-pixel border at 96 dpi is 30 twips, 30 / 56.7 mm.
        const QPointF o = PreviewOrigin(804, 800, 96);
        // The tolerance pins the factor 56.7 twips per millimetre: the exact 1440 / 25.4 would
        // differ by about 0.00007 mm and fail.
        QVERIFY(qAbs(o.x() - 30 / 56.7) < 1e-9);
        QCOMPARE(o.x(), o.y());
        QCOMPARE(PreviewOrigin(800, 800, 96), QPointF(0, 0));
    }
};

// Creates the application object that fonts and painting need before the tests run. The moc
// include after it is required because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(tst_output)
#include "tst_output.moc"
