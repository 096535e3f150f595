// Every text of the printed payment order stays inside its box of the form and loses no
// character: for every order of a demo database and for a table of hard cases, the document is
// assembled, drawn on the recording surface, and each drawn line's measured extent is checked
// against the rules around its box; a real PDF of hard cases is checked with pdftotext -bbox.
#include "PdfCheck.h"
#include "data/Database.h"
#include "data/DatabaseMaker.h"
#include "printing/FormBox.h"
#include "printing/LoadPaymentDocument.h"
#include "printing/PainterSurface.h"
#include "printing/PdfFileJob.h"
#include "printing/PreviewSheet.h"
#include "printing/PrintFont.h"
#include "printing/PurposeText.h"
#include "printing/RecordingSurface.h"
#include "printing/TextLines.h"
#include "printing/mFigures.h"
#include "printing/mOutput.h"

#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

namespace {

using Call = RecordingSurface::Call;

// The boxes as the form draws them (form millimetres): where their lines start, the rule on
// the right, and what lies above and below (a rule or the box's own label).
struct Box {
    const char* field;
    double x, fromY, toY; // anchors of the box's lines lie in [fromY, toY)
    double right, top, bottom;
};
constexpr Box Boxes[] = {
    {"Сумма прописью", 42, 15, 35, 200, 20, 35},   // X 40 to the edge, Y 20 to the rule at 35
    {"Плательщик", 21, 36, 61, 120, 35, 61},       // down to the label "Плательщик"
    {"Банк плательщика", 21, 66, 76, 120, 65, 76}, // down to its label
    {"Банк получателя", 21, 81, 91, 120, 80, 91},
    {"Получатель", 21, 96, 121, 120, 95, 121},
    {"Назначение платежа", 21, 130, 155, 200, 126, 155}, // down to the rule at 155
};

constexpr double FormTop = 15; // the form's Y 0 on the sheet

QString noSpaces(QString s) {
    s.removeIf([](QChar c) { return c.isSpace(); });
    return s;
}

// The field's texts as stored, unbroken, read straight from the database.
struct Expected {
    QString byField[6];
};

Expected expectedTexts(Database& db, qint64 id) {
    Expected e;
    QSqlQuery p = db.query("SELECT sum, iskpp, id_org, my_account, org_account, commenting, auto, "
                           "nds, nds_sum, status FROM payment WHERE id = ?",
                           {id})
                      .value();
    if (!p.next())
        qFatal("no payment %lld", static_cast<long long>(id));
    const Money sum = Money::fromReal(p.value(0).toDouble());
    QString words = mFigures::SumInWords(sum);
    words[0] = words[0].toUpper();
    e.byField[0] = words;
    QSqlQuery org = db.query("SELECT name, inn, kpp FROM org_info ORDER BY id LIMIT 1").value();
    org.next();
    // An order to the budget carries both KPPs, "0" for an organisation without one.
    const bool budget = !p.value(9).toString().isEmpty();
    const QString ownKpp = org.value(2).toString();
    e.byField[1] = "ИНН " + org.value(1).toString() +
                   (budget ? " КПП " + (ownKpp.isEmpty() ? QString("0") : ownKpp)
                    : p.value(1).toInt() == 1 && !ownKpp.isEmpty() ? " КПП " + ownKpp
                                                                   : QString()) +
                   " " + org.value(0).toString();
    const auto bank = [&db](const QVariant& account) {
        QSqlQuery b = db.query("SELECT bank.name, bank.sity FROM account JOIN bank ON bank.id = "
                               "account.id_bank WHERE account.id = ?",
                               {account})
                          .value();
        return b.next() ? b.value(0).toString() + " " + b.value(1).toString() : QString();
    };
    e.byField[2] = bank(p.value(3));
    e.byField[3] = bank(p.value(4));
    QSqlQuery c =
        db.query("SELECT inn, full_name, kpp FROM contractor WHERE id = ?", {p.value(2)}).value();
    c.next();
    e.byField[4] =
        "ИНН " + c.value(0).toString() +
        (budget && !c.value(2).toString().isEmpty() ? " КПП " + c.value(2).toString() : QString()) +
        " " + c.value(1).toString();
    const double nds = p.value(7).toDouble();
    e.byField[5] =
        p.value(5).toString() +
        PurposeText::taxSentence(p.value(6).toString(), sum.toKopeckDash(), QString::number(nds),
                                 Money::fromReal(p.value(8).toDouble()).toKopeckDash());
    return e;
}

// Where a drawn text lies on the sheet, in millimetres.
struct Extent {
    double left, right, top, bottom;
};

// The extent of a text as the drawing measures it: its advance from its anchor, a line high.
Extent measuredExtent(DrawSurface& s, const Call& c) {
    const double width = s.textWidth(c.text, c.pointSize, c.bold);
    const double left = c.align == DrawSurface::Align::Centre ? c.from.x() - width / 2 : c.from.x();
    return {left, left + width, c.from.y(), c.from.y() + PrintFont::lineHeightMm(c.pointSize)};
}

// The ink of a text as the preview paints it on the screen: the text alone on a strip of the
// preview's sheet at the screen's resolution, the extent of the pixels it darkened. A pixel
// stands for the millimetres it covers.
Extent screenExtent(const Call& c) {
    const double pxPerMm = PreviewSheet::Dpi / 25.4;
    const double stripTop = c.from.y() - 2; // sheet millimetres of the strip's first row
    QImage image(qCeil(210 * pxPerMm), qCeil(12 * pxPerMm), QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(PreviewSheet::Dpi / 0.0254));
    image.setDotsPerMeterY(qRound(PreviewSheet::Dpi / 0.0254));
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        PainterSurface surface(painter, QPointF(0, stripTop));
        surface.text(c.from, c.text, c.pointSize, c.bold, c.align);
    }
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qGray(line[x]) < 192) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    }
    if (right < 0) // nothing to see: a text of spaces
        return {c.from.x(), c.from.x(), c.from.y(), c.from.y()};
    return {left / pxPerMm, (right + 1) / pxPerMm, stripTop + top / pxPerMm,
            stripTop + (bottom + 1) / pxPerMm};
}

// The first text that crosses a rule of the form, by the extent `extentOf` gives it (with
// `slack` millimetres allowed on each side), or nothing. The texts of each box are added to
// `drawn`.
QString boxFault(const QList<Call>& texts, const std::function<Extent(const Call&)>& extentOf,
                 double slack, QStringList (*drawn)[6] = nullptr) {
    for (const Call& c : texts) {
        const Extent e = extentOf(c);
        const double y = c.from.y() - FormTop;
        const double top = e.top - FormTop, bottom = e.bottom - FormTop;
        // Nothing outside the form's width on the sheet.
        if (e.left < -slack || e.right > 200 + slack + 1e-6)
            return QString("\"%1\" runs from %2 to %3 mm").arg(c.text).arg(e.left).arg(e.right);
        for (int b = 0; b < 6; ++b) {
            const Box& box = Boxes[b];
            if (qAbs(c.from.x() - box.x) > 1e-9 || y < box.fromY || y >= box.toY)
                continue;
            if (e.right > box.right + slack || top < box.top - slack || bottom > box.bottom + slack)
                return QString("%1: \"%2\" at %3 pt covers X %4..%5, Y %6..%7")
                    .arg(box.field, c.text)
                    .arg(c.pointSize)
                    .arg(e.left)
                    .arg(e.right)
                    .arg(top)
                    .arg(bottom);
            if (c.pointSize < 8 || c.pointSize > 11)
                return QString("%1 set at %2 pt").arg(box.field).arg(c.pointSize);
            if (drawn)
                (*drawn)[b] << c.text;
        }
    }
    return {};
}

// What is wrong with the drawing of the order, or nothing.
QString drawingFault(Database& db, qint64 id) {
    const std::optional<PaymentDocument> doc = LoadPaymentDocument(db, id).value();
    if (!doc)
        return "not assembled";
    if (!doc->Unfit.isEmpty())
        return "refused: " + doc->Unfit.join(", ");
    RecordingSurface s;
    mOutput::DrawPaymentOrder(s, *doc, mOutput::Target::Printer);
    QStringList drawn[6];
    const QString fault = boxFault(
        s.ofKind(RecordingSurface::Kind::Text),
        [&s](const Call& c) { return measuredExtent(s, c); }, 0, &drawn);
    if (!fault.isEmpty())
        return fault;
    const Expected e = expectedTexts(db, id);
    for (int b = 0; b < 6; ++b)
        if (noSpaces(drawn[b].join(QString())) != noSpaces(e.byField[b]))
            return QString("%1 drawn as \"%2\", stored \"%3\"")
                .arg(Boxes[b].field, drawn[b].join('|'), e.byField[b]);
    return {};
}

QString repeated(const QString& piece, int length) {
    QString s;
    while (s.size() < length)
        s += piece;
    return s.left(length).trimmed();
}

} // namespace

class tst_formfit : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    Database m_db;
    QList<qint64> m_demo;

    // A copy of the first demo order with its own contractor, payee account and bank.
    qint64 hardCase(const QString& payee, const QString& bankName, const QString& purpose,
                    const QString& autoMode) {
        const qint64 bank = m_db.insert("bank", {{"name", bankName},
                                                 {"sity", "г. Москва"},
                                                 {"bik", "044525225"},
                                                 {"k_account", "30101810400000000225"}})
                                .value();
        const qint64 contractor =
            m_db.insert("contractor", {{"name", "x"}, {"full_name", payee}, {"inn", "7701234567"}})
                .value();
        const qint64 account = m_db.insert("account", {{"r_account", "40702810900000000001"},
                                                       {"id_bank", bank},
                                                       {"id_org", contractor}})
                                   .value();
        QSqlQuery q =
            m_db.query("SELECT my_account FROM payment WHERE id = ?", {m_demo.first()}).value();
        q.next();
        return m_db
            .insert("payment", {{"number", 9001},
                                {"my_account", q.value(0)},
                                {"id_org", contractor},
                                {"org_account", account},
                                {"data_plat", "2026-05-15"},
                                {"aspect", "Электронно"},
                                {"iskpp", 1},
                                {"queue", 5},
                                {"commenting", purpose},
                                {"sum", 9999999999999.99},
                                {"nds", 20},
                                {"nds_sum", 1666666666666.67},
                                {"auto", autoMode}})
            .value();
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        const QString path = m_dir.filePath("my_database.mdb");
        DatabaseMaker::Options options;
        options.demo = true;
        options.payments = 300;
        options.year = 2026;
        QString error;
        QVERIFY2(DatabaseMaker::create(path, options, &error), qPrintable(error));
        QVERIFY(m_db.connectFile(path));
        QSqlQuery q = m_db.query("SELECT id FROM payment ORDER BY id").value();
        while (q.next())
            m_demo << q.value(0).toLongLong();
        QCOMPARE(m_demo.size(), 300);
    }

    void everyDemoOrderFitsItsForm() {
        for (qint64 id : m_demo) {
            const QString fault = drawingFault(m_db, id);
            QVERIFY2(fault.isEmpty(), qPrintable(QString("order %1: %2").arg(id).arg(fault)));
        }
    }

    // On today's form too every demo order fits, its lines inside the boxes and its cells.
    void everyDemoOrderFitsTodaysForm() {
        for (qint64 id : m_demo) {
            const std::optional<PaymentDocument> doc =
                LoadPaymentDocument(m_db, id, FormLayout::Current).value();
            QVERIFY(doc);
            QVERIFY2(doc->Unfit.isEmpty(),
                     qPrintable(QString("order %1: %2").arg(id).arg(doc->Unfit.join(", "))));
            const FormBox* boxes[] = {&FormBox::currentPayer(), &FormBox::currentPayee(),
                                      &FormBox::currentPurpose()};
            const QString texts[] = {doc->PayerText, doc->PayeeText, doc->Purpose};
            const double sizes[] = {doc->PayerTextPt, doc->PayeeTextPt, doc->PurposePt};
            for (int b = 0; b < 3; ++b) {
                const QStringList lines = SplitLines(texts[b]);
                QVERIFY(boxes[b]->holds(int(lines.size()), sizes[b]));
                for (const QString& line : lines)
                    QVERIFY(PrintWidthMm(line, sizes[b]) <= boxes[b]->widthMm() + 1e-9);
            }
        }
    }

    void hardCases_data() {
        QTest::addColumn<QString>("payee");
        QTest::addColumn<QString>("bank");
        QTest::addColumn<QString>("purpose");
        QTest::addColumn<QString>("autoMode");
        QTest::addColumn<QString>("refused"); // the field named when it cannot be printed
        const QString sentence = PurposeText::taxSentence(
            "Сумму платежа и НДС", Money::fromKopecks(999999999999999).toKopeckDash(), "20",
            Money::fromKopecks(166666666666667).toKopeckDash());
        // A purpose that, with the tax sentence, is the 210 characters field 24 may hold.
        const QString purpose210 =
            repeated("ОПЛАТА ПО ДОГОВОРУ ПОСТАВКИ ОБОРУДОВАНИЯ № 17/2026 ", 209 - sentence.size());
        QTest::newRow("capitals")
            << "ОБЩЕСТВО С ОГРАНИЧЕННОЙ ОТВЕТСТВЕННОСТЬЮ \"ШИРОКОШАГАЮЩИЙ МАШИНОСТРОИТЕЛЬНЫЙ "
               "ЗАВОД ЩЁЛКОВСКОГО МУНИЦИПАЛЬНОГО РАЙОНА МОСКОВСКОЙ ОБЛАСТИ\""
            << "ПУБЛИЧНОЕ АКЦИОНЕРНОЕ ОБЩЕСТВО \"СБЕРБАНК РОССИИ\" МОСКОВСКИЙ БАНК" << purpose210
            << "Сумму платежа и НДС"
            << "";
        QTest::newRow("Ш repeated")
            << QString(120, u'Ш') << QString(70, u'Ш') << QString(180, u'Ш') << "Не изменять текст"
            << "";
        QTest::newRow("60-character word")
            << "ООО " + QString(60, u'Ж') + " и партнеры"
            << "АО Банк " + QString(60, u'Щ') << "Оплата " + QString(60, u'Ш') + " по счету 17"
            << "Только сумму НДС"
            << "";
        QTest::newRow("210-character purpose")
            << "ООО Ромашка"
            << "ПАО Банк"
            << repeated("оплата по договору поставки № 17 от 01.11.2026, ", 209 - sentence.size())
            << "Сумму платежа и НДС"
            << "";
        QTest::newRow("150-character bank name, set smaller")
            << "ООО Ромашка" << repeated("Акционерный коммерческий банк развития ", 150)
            << "Оплата по счету 17"
            << "Только сумму платежа"
            << "";
        // With its city it needs four lines even at 8 points; the box holds three.
        QTest::newRow("200-character bank name, refused")
            << "ООО Ромашка" << repeated("Акционерный коммерческий банк развития ", 200)
            << "Оплата по счету 17"
            << "Только сумму платежа"
            << "Банк получателя";
        QTest::newRow("own line breaks, each short") << "ООО Ромашка"
                                                     << "ПАО Банк"
                                                     << "раз\r\nдва\r\nтри\r\nчетыре\r\nпять"
                                                     << "Сумму платежа и НДС"
                                                     << "";
    }
    void hardCases() {
        QFETCH(QString, payee);
        QFETCH(QString, bank);
        QFETCH(QString, purpose);
        QFETCH(QString, autoMode);
        QFETCH(QString, refused);
        const qint64 id = hardCase(payee, bank, purpose, autoMode);
        QVERIFY(id > 0);
        const QString fault = drawingFault(m_db, id);
        QCOMPARE(fault, refused.isEmpty() ? QString() : "refused: " + refused);
    }

    // On the screen too the hard cases stay inside their boxes: the preview paints each line
    // no wider than the document measured it when it broke the lines. A pixel of
    // anti-aliasing is allowed on each side.
    void previewOfHardCasesStaysInsideTheForm_data() { hardCases_data(); }
    void previewOfHardCasesStaysInsideTheForm() {
        QFETCH(QString, payee);
        QFETCH(QString, bank);
        QFETCH(QString, purpose);
        QFETCH(QString, autoMode);
        QFETCH(QString, refused);
        if (!refused.isEmpty())
            return; // never shown
        const qint64 id = hardCase(payee, bank, purpose, autoMode);
        const std::optional<PaymentDocument> doc = LoadPaymentDocument(m_db, id).value();
        QVERIFY(doc && doc->Unfit.isEmpty());
        RecordingSurface s;
        mOutput::DrawPaymentOrder(s, *doc, mOutput::Target::Preview);
        const QList<Call> texts = s.ofKind(RecordingSurface::Kind::Text);
        QVERIFY(texts.size() > 20);
        QCOMPARE(boxFault(texts, screenExtent, 25.4 / PreviewSheet::Dpi), QString());
    }

    // What cannot fit even at 8 points is refused with the order and the field named, and a
    // shown or printed document of it never comes about.
    void tooLongIsRefused() {
        const qint64 id =
            hardCase("ООО Ромашка", QString(200, u'Щ'), "Оплата", "Не изменять текст");
        const std::optional<PaymentDocument> doc = LoadPaymentDocument(m_db, id).value();
        QVERIFY(doc);
        QCOMPARE(doc->Unfit, QStringList({"Банк получателя"}));
        QVERIFY(UnfitMessage(*doc).startsWith("Платежное поручение N 9001 не может быть "
                                              "напечатано: поле \"Банк получателя\""));
    }

    // A real PDF of the hard cases: pdftotext finds every word inside the sheet's form, none
    // beyond 200 mm, and the words of the purpose as stored.
    void pdfOfHardCasesStaysInsideTheForm() {
        if (!PdfCheck::toolsAvailable())
            QSKIP("pdftotext (poppler-utils) is not installed");
        const qint64 id = hardCase(
            "ОБЩЕСТВО С ОГРАНИЧЕННОЙ ОТВЕТСТВЕННОСТЬЮ \"ШИРОКОШАГАЮЩИЙ МАШИНОСТРОИТЕЛЬНЫЙ ЗАВОД\"",
            "ПАО " + QString(40, u'Ш'),
            "ОПЛАТА ПО СЧЕТУ " + QString(60, u'Ш') + " ЗА ШИРОКОФОРМАТНОЕ ОБОРУДОВАНИЕ",
            "Сумму платежа и НДС");
        const std::optional<PaymentDocument> doc = LoadPaymentDocument(m_db, id).value();
        QVERIFY(doc && doc->Unfit.isEmpty());
        const QString file = m_dir.filePath("hard.pdf");
        QString error;
        JobSettings settings;
        settings.documentName = "hard";
        std::unique_ptr<PdfFileJob> job = PdfFileJob::open(file, settings, &error);
        QVERIFY2(job, qPrintable(error));
        QVERIFY(job->surface());
        mOutput::DrawPaymentOrder(*job->surface(), *doc, mOutput::Target::Printer);
        QVERIFY2(job->finish(), qPrintable(job->error()));

        const QString html = QString::fromUtf8(PdfCheck::run("pdftotext", {"-bbox", file, "-"}));
        const QRegularExpression word(
            R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
        constexpr double MmPerPt = 25.4 / 72;
        int words = 0;
        QString purposeDrawn;
        for (auto it = word.globalMatch(html); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            ++words;
            const double xMax = m.captured(3).toDouble() * MmPerPt;
            const double yMin = m.captured(2).toDouble() * MmPerPt;
            QVERIFY2(xMax <= 200.0,
                     qPrintable(QString("\"%1\" ends at %2 mm").arg(m.captured(5)).arg(xMax)));
            if (yMin >= 130 + FormTop - 1 && yMin < 155 + FormTop)
                purposeDrawn += m.captured(5);
        }
        QVERIFY(words > 40);
        QVERIFY2(purposeDrawn.startsWith(noSpaces("ОПЛАТА ПО СЧЕТУ " + QString(60, u'Ш'))),
                 qPrintable(purposeDrawn));
    }
};

QTEST_MAIN(tst_formfit)
#include "tst_formfit.moc"
