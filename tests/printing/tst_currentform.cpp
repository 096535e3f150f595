// Today's form 0401060: a single tax payment assembled from the database and drawn on the
// recording surface, each budget field, INN and KPP in its cell; the older layout of the same
// orders.
#include "data/Database.h"
#include "data/DatabaseMaker.h"
#include "payments/BudgetRecords.h"
#include "printing/FormBox.h"
#include "printing/LoadPaymentDocument.h"
#include "printing/RecordingSurface.h"
#include "printing/TextLines.h"
#include "printing/mOutput.h"

#include <QTemporaryDir>
#include <QtTest>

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

} // namespace

// QtTest runs initTestCase once before the other slots. They only read the two payments it stores,
// so they do not depend on one another's order.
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
        // value() of the result is itself an optional, empty when no document was assembled; hence
        // the check on doc before it is dereferenced.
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
            // Position and right edge are read from the same FormCell table that names the field,
            // so the check follows the cell if its coordinates change.
            const FormCell& cell = FormCell::of(c.cell);
            const QString text = QString::fromUtf8(c.text);
            bool found = false;
            // One text can be drawn in several places: "0" is expected for OKTMO, basis and
            // document number alike. The calls are therefore searched for the one that starts at
            // this cell's corner, and the others are skipped.
            for (const Call& call : s.textsEqual(text)) {
                if (!near(call.from, sheet(cell.x, cell.top)))
                    continue;
                found = true;
                // The right edge of the text is its start plus its printed width at the size
                // actually used, so a long value such as the 25-digit UIN passes only if it was
                // set small enough for its cell.
                QVERIFY2(call.pointSize >= FormCell::SmallestSize &&
                             cell.x + PrintWidthMm(text, call.pointSize) <= cell.right,
                         qPrintable(cell.field));
            }
            QVERIFY2(found, qPrintable(cell.field + ": " + text));
        }
        // Nothing in field 110, the last cell of the row.
        for (const Call& c : s.ofKind(Kind::Text))
            QVERIFY2(!(c.from.x() >= 190 && qAbs(c.from.y() - sheet(0, 125.5).y()) < 1e-9),
                     qPrintable(c.text));
        QCOMPARE(doc->PayerText, QString("ООО «Ромашка»"));
        QCOMPARE(doc->PayeeText, QString("Казначейство России (ФНС России)"));
        Call payee;
        // The count is checked first because first() on an empty list is not allowed; it also
        // shows that the name is drawn once.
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
        // No layout is passed, and the check on Layout below pins that the default is the older
        // one.
        const std::optional<PaymentDocument> tax = LoadPaymentDocument(m_db, m_tax).value();
        QVERIFY(tax);
        QCOMPARE(tax->Layout, FormLayout::Older);
        QCOMPARE(tax->PayerText, QString("ИНН 7701234567 КПП 770101001 ООО «Ромашка»"));
        // The payee's text may be wrapped to its box; joining its lines with spaces keeps the
        // comparison independent of where the break falls.
        QCOMPARE(SplitLines(tax->PayeeText).join(' '),
                 QString("ИНН 7727406020 КПП 770801001 Казначейство России (ФНС России)"));
        const std::optional<PaymentDocument> ordinary =
            LoadPaymentDocument(m_db, m_ordinary).value();
        QVERIFY(ordinary);
        // Both parties have a KPP in the database. The payer's is missing here because iskpp is 0,
        // the payee's because this layout prints it for budget orders only.
        QCOMPARE(ordinary->PayerText, QString("ИНН 7701234567 ООО «Ромашка»"));
        QCOMPARE(ordinary->PayeeText, QString("ИНН 2310012345 ООО \"Вектор\""));
        RecordingSurface s;
        mOutput::DrawPaymentOrder(s, *ordinary, mOutput::Target::Printer);
        // This label is drawn in today's form, so its absence, together with a single rectangle
        // instead of two, shows that the older frame was drawn.
        QVERIFY(s.textsEqual("Списано со сч. плат.").isEmpty());
        QCOMPARE(s.ofKind(Kind::Rectangle).size(), 1);
    }
};

// The moc output has to be included below because the Q_OBJECT class is defined in this source
// file and not in a header.
QTEST_MAIN(tst_currentform)
#include "tst_currentform.moc"
