// Today's form 0401060: a single tax payment assembled from the database and drawn on the
// recording surface, each budget field, INN and KPP in its cell at 8 points or more (a UIN of
// 25 characters on two lines of "Код"); orders to the budget printed on today's form whatever
// the settings choose; the older layout of the same orders.
#include "PdfCheck.h"
#include "data/Database.h"
#include "orders/BudgetRecords.h"
#include "orders/DatabaseMaker.h"
#include "printing/FormBox.h"
#include "printing/LoadPaymentDocument.h"
#include "printing/PdfFileJob.h"
#include "printing/PrintFont.h"
#include "printing/RecordingSurface.h"
#include "printing/TextLines.h"
#include "printing/mOutput.h"

#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

using Call = RecordingSurface::Call;
using Kind = RecordingSurface::Kind;

namespace {

// Turns a point given in the form's own millimetres into sheet millimetres. Only y moves, by
// FormTopMm; x is already measured from the sheet's edge, so expected positions can be written as
// form coordinates throughout.
QPointF sheet(double x, double formY) {
    return QPointF(x, formY + mOutput::FormTopMm);
}

// Compares with a tolerance because the expected and the drawn coordinate may be summed in a
// different order, and exact equality of doubles could then fail on the last bit.
bool near(QPointF a, QPointF b) {
    return qAbs(a.x() - b.x()) < 1e-9 && qAbs(a.y() - b.y()) < 1e-9;
}

// The ends are compared in order, so a line recorded from right to left or from bottom to top does
// not match. Callers give the left or upper end first.
bool hasLine(const RecordingSurface& s, QPointF from, QPointF to) {
    for (const Call& c : s.ofKind(Kind::Line))
        if (near(c.from, from) && near(c.to, to))
            return true;
    return false;
}

// What is wrong with the drawing of the cell, or nothing: its lines are the texts drawn at its
// X between its rules, together the expected text, each at 8 points or more, no wider than the
// cell, and inside its height: a single line as a whole, several by their letters, which keep
// clear of the rules and of each other.
QString cellFault(const RecordingSurface& s, FormCell::Id id, const QString& expected) {
    const FormCell& cell = FormCell::of(id);
    QList<Call> lines;
    for (const Call& c : s.ofKind(Kind::Text)) {
        const double y = c.from.y() - mOutput::FormTopMm;
        if (qAbs(c.from.x() - cell.x) < 1e-9 && y >= cell.upper - 2 && y < cell.lower)
            lines << c;
    }
    std::sort(lines.begin(), lines.end(),
              [](const Call& a, const Call& b) { return a.from.y() < b.from.y(); });
    QString joined;
    double above = cell.upper;
    for (const Call& c : lines) {
        joined += c.text;
        const double top = c.from.y() - mOutput::FormTopMm;
        const QString where =
            QString("\"%1\" at %2 pt, top %3").arg(c.text).arg(c.pointSize).arg(top);
        if (c.pointSize < FormBox::SmallestSize)
            return where + ": below the floor";
        if (cell.x + PrintWidthMm(c.text, c.pointSize) > cell.right)
            return where + ": past the rule on the right";
        if (lines.size() == 1) {
            if (top < cell.upper || top + PrintFont::lineHeightMm(c.pointSize) > cell.lower)
                return where + ": outside the cell's height";
            continue;
        }
        const PrintFont::Ink ink = PrintFont::inkMm(c.text, c.pointSize);
        if (top + ink.topMm < above + FormCell::LineGapMm - 1e-9)
            return where + ": touches the rule or line above";
        above = top + ink.bottomMm;
    }
    if (lines.size() > 1 && above > cell.lower - FormCell::LineGapMm + 1e-9)
        return QString("the last line reaches %1, the rule is at %2").arg(above).arg(cell.lower);
    if (joined != expected)
        return QString("drawn \"%1\" in %2 lines").arg(joined).arg(lines.size());
    return {};
}

} // namespace

class tst_currentform : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Declared after m_dir, so it is destroyed first, before the temporary directory and the
    // database file in it are removed.
    Database m_db;
    // Row ids of the budget order and of the ordinary order; they stay 0 until initTestCase has
    // stored both.
    qint64 m_tax = 0, m_ordinary = 0;

    // Stops the whole run on a failed insert. QVERIFY is no use here: it leaves the function with
    // a bare return, which a function returning an id cannot have.
    qint64 add(const QString& table, const QVariantMap& values) {
        const DbResult<qint64> id = m_db.insert(table, values);
        if (!id)
            qFatal("cannot add to %s", qPrintable(table));
        return id.value();
    }

private slots:
    // The rows go in by dependency: the bank before the account that names it, the parties and
    // accounts before the payments that carry their ids.
    void initTestCase() {
        const QString path = m_dir.filePath(Database::FileName);
        QVERIFY(DatabaseMaker::create(path));
        QVERIFY(m_db.connectFile(path));
        add("org_info", {{"name", "ООО «Ромашка»"}, {"inn", "7701234567"}, {"kpp", "770101001"}});
        const qint64 bank = add("bank", {{"name", "ПАО Банк"},
                                         {"sity", "г. Москва"},
                                         {"bik", "044525225"},
                                         {"k_account", "30101810400000000225"}});
        // The organisation's own account has no id_org, unlike the account of the ordinary payee
        // further down, which names its contractor.
        const qint64 own = add("account", {{"name", "Основной"},
                                           {"r_account", "40702810900000000001"},
                                           {"id_bank", bank},
                                           {"isdefault", 1}});
        // The payee of the budget order and its account come from this call; the test inserts
        // neither, so the INN, KPP and account numbers expected later are not taken from its own
        // rows.
        const DbResult<BudgetRecords::SingleTaxPayee> payee = BudgetRecords::singleTaxPayee(m_db);
        QVERIFY(payee);
        // Only the period, document date and UIN are set by hand. Status, KBK, OKTMO, basis and
        // document number keep what singleTaxPayment() gives, and the cell table below expects
        // those values literally.
        BudgetFields f = BudgetRules::singleTaxPayment();
        f.period = "КВ.01.2026";
        f.docDate = "15.01.2026";
        f.uin = "1820996526001234567890123";
        // Columns shared by both orders. The zero in iskpp matters: the budget order has to print
        // the payer's KPP in spite of it, while the ordinary one has to leave it out.
        const QVariantMap common{{"number", 31},
                                 {"my_account", own},
                                 {"data_plat", "2026-01-28"},
                                 {"aspect", "Электронно"},
                                 {"iskpp", 0},
                                 {"queue", 5},
                                 {"sum", 15000.0},
                                 {"nds", 0},
                                 {"auto", "Только сумму платежа"},
                                 {"commenting", "Единый налоговый платеж"}};
        QVariantMap tax = common;
        tax.insert({{"id_org", payee.value().contractor.id},
                    {"org_account", payee.value().accountId},
                    {"status", f.status},
                    {"kbk", f.kbk},
                    {"oktmo", f.oktmo},
                    {"basis", f.basis},
                    {"period", f.period},
                    {"docnumber", f.docNumber},
                    {"docdate", f.docDate},
                    {"uin", f.uin}});
        m_tax = add("payment", tax);
        // An ordinary order to a payee that has a KPP.
        const qint64 vector = add("contractor", {{"name", "Вектор"},
                                                 {"full_name", "ООО \"Вектор\""},
                                                 {"inn", "2310012345"},
                                                 {"kpp", "231001001"}});
        const qint64 account = add("account", {{"name", "Основной"},
                                               {"r_account", "40702810100000000003"},
                                               {"id_bank", bank},
                                               {"id_org", vector}});
        QVariantMap ordinary = common;
        // Inserting a map replaces the keys already present, so number 31 taken from the common
        // columns becomes 32 and the two orders differ in number as well as in payee.
        ordinary.insert({{"id_org", vector}, {"org_account", account}, {"number", 32}});
        m_ordinary = add("payment", ordinary);
    }

    // Every budget field, INN and KPP in its cell, at a size that keeps it inside; field 110
    // stays empty; the boxes hold the names alone.
    void singleTaxPaymentInItsCells() {
        const std::optional<PaymentDocument> doc =
            LoadPaymentDocument(m_db, m_tax, FormLayout::Current).value();
        QVERIFY(doc);
        QVERIFY(doc->Unfit.isEmpty());
        RecordingSurface s;
        mOutput::DrawPaymentOrder(s, *doc, mOutput::Target::Printer);
        const struct {
            FormCell::Id cell;
            const char* text;
        } cells[] = {
            {FormCell::PayerInn, "7701234567"},
            {FormCell::PayerKpp, "770101001"},
            {FormCell::PayeeInn, "7727406020"},
            {FormCell::PayeeKpp, "770801001"},
            {FormCell::Status, "01"},
            {FormCell::Kbk, "18201061201010000510"},
            {FormCell::Oktmo, "0"},
            {FormCell::Basis, "0"},
            {FormCell::Period, "КВ.01.2026"},
            {FormCell::DocNumber, "0"},
            {FormCell::DocDate, "15.01.2026"},
            {FormCell::Uin, "1820996526001234567890123"},
        };
        for (const auto& c : cells) {
            const QString fault = cellFault(s, c.cell, QString::fromUtf8(c.text));
            QVERIFY2(fault.isEmpty(), qPrintable(FormCell::of(c.cell).field + ": " + fault));
        }
        // The UIN of 25 figures takes both lines of its cell at the floor.
        QCOMPARE(SplitLines(doc->Cells[FormCell::Uin].Text).size(), 2);
        QCOMPARE(doc->Cells[FormCell::Uin].Pt, FormBox::SmallestSize);
        // Nothing in field 110, the last cell of the row.
        for (const Call& c : s.ofKind(Kind::Text))
            QVERIFY2(!(c.from.x() >= 190 && qAbs(c.from.y() - sheet(0, 125.5).y()) < 1e-9),
                     qPrintable(c.text));
        QCOMPARE(doc->PayerText, QString("ООО «Ромашка»"));
        QCOMPARE(doc->PayeeText, QString("Казначейство России (ФНС России)"));
        Call payee;
        QCOMPARE(s.textsEqual(doc->PayeeText).size(), 1);
        payee = s.textsEqual(doc->PayeeText).first();
        QVERIFY(near(payee.from, sheet(21, 101)));
        QVERIFY(!s.textsEqual("03100643000000018500").isEmpty());
        QVERIFY(!s.textsEqual("40102810445370000059").isEmpty());
    }

    // The frame of today's form: 0401060 in its frame, fields 62 and 71, the box of 101, the
    // ИНН | КПП cells and the row of seven cells across the 180 mm, the 100 / 15 / 65 mm columns.
    void frameOfTheForm() {
        // A default document with only the layout set needs no database: what is looked for here
        // are the form's own labels and rules, which do not depend on an order's data.
        PaymentDocument doc;
        doc.Layout = FormLayout::Current;
        RecordingSurface s;
        mOutput::DrawPaymentOrder(s, doc, mOutput::Target::Preview);
        QCOMPARE(s.textsEqual("0401060").size(), 1);
        for (const char* label : {"Поступ. в банк плат.", "Списано со сч. плат.", "ИНН", "КПП",
                                  "Код", "Вид платежа", "Назначение платежа"})
            QVERIFY2(!s.textsEqual(QString::fromUtf8(label)).isEmpty(), label);
        // One pair of labels belongs to the payer and one to the payee.
        QCOMPARE(s.textsEqual("ИНН").size(), 2);
        QCOMPARE(s.textsEqual("КПП").size(), 2);
        const QList<Call> rects = s.ofKind(Kind::Rectangle);
        // The size is checked before indexing, and the checks below also fix the drawing order:
        // the form number's frame first, then the box of field 101.
        QCOMPARE(rects.size(), 2);
        QVERIFY(near(rects[0].from, sheet(182, 0)) && near(rects[0].to, sheet(200, 5)));
        QVERIFY(near(rects[1].from, sheet(188, 10)) && near(rects[1].to, sheet(200, 15)));
        QVERIFY(hasLine(s, sheet(20, 5), sheet(60, 5)));
        QVERIFY(hasLine(s, sheet(70, 5), sheet(110, 5)));
        // The form spans x from 20 to 200, so rules at 120 and 135 leave columns of 120 - 20 =
        // 100, 135 - 120 = 15 and 200 - 135 = 65 mm.
        QVERIFY(hasLine(s, sheet(120, 35), sheet(120, 125)));
        QVERIFY(hasLine(s, sheet(135, 35), sheet(135, 125)));
        // Short rules at x = 70 split the 5 mm INN and KPP rows, the payer's at 35 to 40 and the
        // payee's at 95 to 100.
        QVERIFY(hasLine(s, sheet(70, 35), sheet(70, 40)));
        QVERIFY(hasLine(s, sheet(70, 95), sheet(70, 100)));
        QVERIFY(hasLine(s, sheet(20, 125), sheet(200, 125)));
        QVERIFY(hasLine(s, sheet(20, 130), sheet(200, 130)));
        // Six rules between the edges at 20 and 200 make seven cells, 45, 28, 10, 27, 35, 25 and
        // 10 mm wide, which add up to 180.
        for (double x : {65.0, 93.0, 103.0, 130.0, 165.0, 190.0})
            QVERIFY2(hasLine(s, sheet(x, 125), sheet(x, 130)), qPrintable(QString::number(x)));
        // The cells lie inside the form and do not cross each other's lines.
        for (int i = 0; i < FormCell::Count; ++i) {
            const FormCell& c = FormCell::of(FormCell::Id(i));
            QVERIFY2(c.x >= 20 && c.right <= 200 && c.widthMm() > 0, qPrintable(c.field));
        }
        // Every line stays on the form, but the cut line across the sheet.
        for (const Call& l : s.ofKind(Kind::Line))
            if (l.from.y() != sheet(0, 205).y())
                QVERIFY(l.from.x() >= 20 && l.to.x() <= 200 && l.to.y() <= sheet(0, 205).y());
    }

    // The older layout prints both KPPs of a budget order whatever "печатать КПП" says, and is
    // unchanged for an ordinary order: no payee KPP, no payer KPP unless asked for.
    void olderLayout() {
        const std::optional<PaymentDocument> tax = LoadPaymentDocument(m_db, m_tax).value();
        QVERIFY(tax);
        QCOMPARE(tax->Layout, FormLayout::Older);
        QCOMPARE(tax->PayerText, QString("ИНН 7701234567 КПП 770101001 ООО «Ромашка»"));
        QCOMPARE(SplitLines(tax->PayeeText).join(' '),
                 QString("ИНН 7727406020 КПП 770801001 Казначейство России (ФНС России)"));
        const std::optional<PaymentDocument> ordinary =
            LoadPaymentDocument(m_db, m_ordinary).value();
        QVERIFY(ordinary);
        QCOMPARE(ordinary->PayerText, QString("ИНН 7701234567 ООО «Ромашка»"));
        QCOMPARE(ordinary->PayeeText, QString("ИНН 2310012345 ООО \"Вектор\""));
        RecordingSurface s;
        mOutput::DrawPaymentOrder(s, *ordinary, mOutput::Target::Printer);
        QVERIFY(s.textsEqual("Списано со сч. плат.").isEmpty());
        QCOMPARE(s.ofKind(Kind::Rectangle).size(), 1);
    }
    // One floor for every cell: a value fits on one line at 11 points down to 8, a UIN also on
    // the two lines of "Код (22)"; what does not fit so is refused with its field named and the
    // message naming 8 points, never set smaller.
    void cellsFitOrAreRefused_data() {
        QTest::addColumn<int>("cell");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("lines");   // 0: refused
        QTest::addColumn<double>("size"); // the largest size that fits
        QTest::newRow("UIN of 25 figures")
            << int(FormCell::Uin) << "1820996526001234567890123" << 2 << 8.0;
        QTest::newRow("UIN of 20 figures")
            << int(FormCell::Uin) << "18209965260012345678" << 2 << 8.5;
        QTest::newRow("UIN 0") << int(FormCell::Uin) << "0" << 1 << 11.0;
        QTest::newRow("UIN of 25 capitals") << int(FormCell::Uin) << QString(25, u'W') << 0 << 0.0;
        // Letters below the line of figures would touch the line under them.
        QTest::newRow("UIN with descenders")
            << int(FormCell::Uin) << "gjpqygjpqygjpqygjpqy" << 0 << 0.0;
        QTest::newRow("KBK") << int(FormCell::Kbk) << "18201061201010000510" << 1 << 11.0;
        // Seven figures fit the 8 mm of field 106 only below 8 points: refused.
        QTest::newRow("basis below the floor") << int(FormCell::Basis) << "0000000" << 0 << 0.0;
        QTest::newRow("basis") << int(FormCell::Basis) << "ТП" << 1 << 11.0;
    }
    void cellsFitOrAreRefused() {
        QFETCH(int, cell);
        QFETCH(QString, value);
        QFETCH(int, lines);
        QFETCH(double, size);
        PaymentDocument doc;
        doc.Number = 31;
        doc.Layout = FormLayout::Current;
        doc.Cells[cell].Text = value;
        FitDocumentTexts(doc, "Налог", {});
        const CellText& fitted = doc.Cells[cell];
        const FormCell& c = FormCell::of(FormCell::Id(cell));
        if (lines == 0) {
            QCOMPARE(doc.Unfit, QStringList{c.field});
            QCOMPARE(UnfitMessage(doc),
                     "Платежное поручение N 31 не может быть напечатано: поле \"" + c.field +
                         "\" не помещается на бланке даже шрифтом 8 пт.\n"
                         "Сократите текст.");
            return;
        }
        QVERIFY2(doc.Unfit.isEmpty(), qPrintable(doc.Unfit.join(", ")));
        QCOMPARE(fitted.Pt, size);
        QCOMPARE(SplitLines(fitted.Text).size(), lines);
        RecordingSurface s;
        mOutput::DrawPaymentOrder(s, doc, mOutput::Target::Printer);
        const QString fault = cellFault(s, FormCell::Id(cell), value);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // An order to the budget is shown and printed on today's form whatever "Бланк" says: the
    // older layout has no place for fields 101, 104 to 109 and 22. Any other order keeps the
    // chosen layout, and the assembly for the bank exchange file keeps the older texts.
    void budgetOrdersOnTodaysForm_data() {
        QTest::addColumn<bool>("tax");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<int>("printed");
        QTest::newRow("tax, older chosen")
            << true << int(FormLayout::Older) << int(FormLayout::Current);
        QTest::newRow("tax, today's chosen")
            << true << int(FormLayout::Current) << int(FormLayout::Current);
        QTest::newRow("ordinary, older chosen")
            << false << int(FormLayout::Older) << int(FormLayout::Older);
        QTest::newRow("ordinary, today's chosen")
            << false << int(FormLayout::Current) << int(FormLayout::Current);
    }
    void budgetOrdersOnTodaysForm() {
        QFETCH(bool, tax);
        QFETCH(int, chosen);
        QFETCH(int, printed);
        const qint64 id = tax ? m_tax : m_ordinary;
        const std::optional<PaymentDocument> doc =
            LoadPrintedDocument(m_db, id, FormLayout(chosen)).value();
        QVERIFY(doc);
        QCOMPARE(int(doc->Layout), printed);
        QVERIFY(doc->Unfit.isEmpty());
        // The same as the assembly for that layout.
        const std::optional<PaymentDocument> same =
            LoadPaymentDocument(m_db, id, FormLayout(printed)).value();
        QCOMPARE(doc->PayerText, same->PayerText);
        QCOMPARE(doc->Cells[FormCell::Kbk].Text, same->Cells[FormCell::Kbk].Text);
        RecordingSurface s;
        mOutput::DrawPaymentOrder(s, *doc, mOutput::Target::Printer);
        QCOMPARE(!s.textsEqual("Списано со сч. плат.").isEmpty(),
                 printed == int(FormLayout::Current));
        if (tax) {
            QVERIFY(!s.textsEqual("18201061201010000510").isEmpty());
            QVERIFY(!s.textsEqual("КВ.01.2026").isEmpty());
        }
        // What the exchange file is made from is assembled as before.
        const std::optional<PaymentDocument> older = LoadPaymentDocument(m_db, id).value();
        QCOMPARE(older->Layout, FormLayout::Older);
        QVERIFY(older->PayerText.startsWith("ИНН 7701234567"));
    }

    // The printed UIN, looked at in a real PDF: both lines of figures between the rule under
    // "Код" and the height of the line above, with light rows between them and the rule, and
    // nothing in field 20 above.
    void pdfOfTheUinStaysInItsCell() {
        if (!PdfCheck::toolsAvailable())
            QSKIP("pdftoppm (poppler-utils) is not installed");
        const std::optional<PaymentDocument> doc =
            LoadPrintedDocument(m_db, m_tax, FormLayout::Older).value();
        QVERIFY(doc && doc->Unfit.isEmpty());
        const QString file = m_dir.filePath("uin.pdf");
        QString error;
        JobSettings settings;
        settings.documentName = "uin";
        std::unique_ptr<PdfFileJob> job = PdfFileJob::open(file, settings, &error);
        QVERIFY2(job, qPrintable(error));
        QVERIFY(job->surface());
        mOutput::DrawPaymentOrder(*job->surface(), *doc, mOutput::Target::Printer);
        QVERIFY2(job->finish(), qPrintable(job->error()));
        const QImage page = PdfCheck::page(file);
        QVERIFY(!page.isNull());

        // Rows of the value column 136..154 mm (10 pixels a millimetre) from form Y 112 to
        // 127: how many of its pixels are dark.
        const auto darkIn = [&page](int row) {
            int n = 0;
            for (int x = 1360; x <= 1540; ++x)
                if (qGray(page.pixel(x, row)) < 128)
                    ++n;
            return n;
        };
        const int form = qRound(mOutput::FormTopMm * 10);
        const int width = 1540 - 1360 + 1;
        int rule = -1; // the first row of the rule under the cell
        for (int y = form + 1200; y <= form + 1270 && rule < 0; ++y)
            if (darkIn(y) == width)
                rule = y;
        QVERIFY2(rule >= form + 1245 && rule <= form + 1255, qPrintable(QString::number(rule)));
        // Field 20's height above the cell stays empty.
        for (int y = form + 1160; y < form + 1195; ++y)
            QVERIFY2(darkIn(y) == 0, qPrintable(QString::number(y - form)));
        // Bands of dark rows between form Y 119.5 and the rule: exactly two lines of figures,
        // the second ending before the rule.
        QList<QPair<int, int>> bands;
        for (int y = form + 1195; y < rule; ++y) {
            if (darkIn(y) == 0)
                continue;
            if (!bands.isEmpty() && bands.last().second == y - 1)
                bands.last().second = y;
            else
                bands.append({y, y});
        }
        QCOMPARE(bands.size(), 2);
        QVERIFY(bands.first().first >= form + 1200);
        QVERIFY2(bands.last().second < rule - 1,
                 qPrintable(QString::number(rule - bands.last().second)));
        for (const auto& b : bands)
            QVERIFY2(b.second - b.first >= 15, "figures less than 1.5 mm tall");
    }
};

// The moc output has to be included below because the Q_OBJECT class is defined in this source
// file and not in a header.
QTEST_MAIN(tst_currentform)
#include "tst_currentform.moc"
