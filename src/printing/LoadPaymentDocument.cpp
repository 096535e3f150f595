#include "printing/LoadPaymentDocument.h"

#include "data/Database.h"
#include "data/Money.h"
#include "printing/FormBox.h"
#include "printing/PurposeText.h"
#include "printing/TextLines.h"
#include "printing/mFigures.h"

#include <QSqlQuery>
#include <QVariant>

#include <cmath>
#include <type_traits>

namespace {

QString text(const QSqlQuery& q, const QString& column) {
    return q.value(column).toString();
}

// A stored number as the program writes it in texts ("20", "6"); empty for NULL.
QString numberText(const QVariant& v) {
    if (v.isNull())
        return QString();
    bool isNumber = false;
    const double d = v.toDouble(&isNumber);
    if (!isNumber)
        return v.toString();
    if (d == std::trunc(d) && std::abs(d) < 1e15)
        return QString::number(static_cast<qint64>(d));
    return Money::plainText(d);
}

Money money(const QVariant& v) {
    return Money::fromReal(v.toDouble());
}

QString capitalised(QString s) {
    if (!s.isEmpty())
        s[0] = s.at(0).toUpper();
    return s;
}

// "ИНН … КПП … name" of the older form's payer and payee box; the KPP only when given, and
// without an INN the name alone.
QString partyText(const QString& inn, const QString& kpp, const QString& name) {
    if (inn.isEmpty())
        return name;
    QString text = QStringLiteral("ИНН ") + inn;
    if (!kpp.isEmpty())
        text += QStringLiteral(" КПП ") + kpp;
    return text + u' ' + name;
}

// The account number and the bank of the account row `accountId`; empty where a row is missing.
DbResult<void> readAccount(Database& db, const QVariant& accountId, PartyDetails& party) {
    DbResult<QSqlQuery> read =
        db.query(QStringLiteral("SELECT account.r_account, bank.id, bank.name, "
                                "bank.sity, bank.bik, bank.k_account "
                                "FROM account LEFT JOIN bank ON bank.id = account.id_bank "
                                "WHERE account.id = ?"),
                 {accountId.toLongLong()});
    if (!read)
        return read.error();
    QSqlQuery& q = read.value();
    if (!q.next())
        return {};
    party.Account = q.value(0).toString();
    if (q.value(1).isNull())
        return {};
    party.Bank.NameCity = q.value(2).toString() + u' ' + q.value(3).toString();
    party.Bank.Bik = q.value(4).toString();
    party.Bank.CorrAccount = q.value(5).toString();
    return {};
}

// Sets a text in its cell: on one line at the base size, or half a point smaller at a time
// down to the floor; where that is not enough and the cell takes more lines, broken by width
// onto them at the same sizes. False when it does not fit even so (the text is then left on
// one line at the floor).
bool fitCell(CellText& c, const FormCell& cell) {
    constexpr double Step = 0.5;
    for (double pt = FormBox::BaseSize; pt >= FormBox::SmallestSize - 1e-9; pt -= Step) {
        if (cell.holds({c.Text}, pt)) {
            c.Pt = pt;
            return true;
        }
    }
    if (cell.lines > 1) {
        for (double pt = FormBox::BaseSize; pt >= FormBox::SmallestSize - 1e-9; pt -= Step) {
            const QStringList lines = BreakLines(c.Text, cell.widthMm(), pt);
            if (cell.holds(lines, pt)) {
                c.Text = lines.join(LineBreak);
                c.Pt = pt;
                return true;
            }
        }
    }
    c.Pt = FormBox::SmallestSize;
    return false;
}

static_assert(std::extent_v<decltype(PaymentDocument::Cells)> == FormCell::Count);

} // namespace

void FitDocumentTexts(PaymentDocument& doc, const QString& commenting, const QString& taxSentence) {
    const auto fit = [&doc](QString& text, double& size, const QStringList& parts,
                            const FormBox& box) {
        const FittedText f = FitToBox(parts, box);
        text = f.lines.join(LineBreak);
        size = f.pointSize;
        if (!f.fits)
            doc.Unfit << box.field;
    };
    const bool current = doc.Layout == FormLayout::Current;
    doc.Unfit.clear();
    fit(doc.SumWords, doc.SumWordsPt, {doc.SumWords}, FormBox::sumWords());
    fit(doc.PayerText, doc.PayerTextPt, {doc.PayerText},
        current ? FormBox::currentPayer() : FormBox::payer());
    fit(doc.Payer.Bank.NameCity, doc.Payer.Bank.NameCityPt, {doc.Payer.Bank.NameCity},
        FormBox::payerBank());
    fit(doc.Payee.Bank.NameCity, doc.Payee.Bank.NameCityPt, {doc.Payee.Bank.NameCity},
        FormBox::payeeBank());
    fit(doc.PayeeText, doc.PayeeTextPt, {doc.PayeeText},
        current ? FormBox::currentPayee() : FormBox::payee());
    QStringList purpose{commenting};
    if (!taxSentence.isEmpty())
        purpose << taxSentence;
    doc.PurposeWhole = purpose.join(LineBreak);
    fit(doc.Purpose, doc.PurposePt, purpose,
        current ? FormBox::currentPurpose() : FormBox::purpose());
    if (!current)
        return;
    for (int i = 0; i < FormCell::Count; ++i) {
        const FormCell& cell = FormCell::of(FormCell::Id(i));
        if (!fitCell(doc.Cells[i], cell))
            doc.Unfit << cell.field;
    }
}

QString UnfitMessage(const PaymentDocument& doc) {
    QStringList fields;
    for (const QString& f : doc.Unfit)
        fields << u'"' + f + u'"';
    const bool one = fields.size() == 1;
    return QStringLiteral("Платежное поручение N %1 не может быть напечатано: %2 %3 %4 на бланке "
                          "даже шрифтом %5 пт.\nСократите текст.")
        .arg(QString::number(doc.Number), one ? QStringLiteral("поле") : QStringLiteral("поля"),
             fields.join(QStringLiteral(", ")),
             one ? QStringLiteral("не помещается") : QStringLiteral("не помещаются"),
             QString::number(FormBox::SmallestSize));
}

FormLayout PrintedLayout(FormLayout chosen, const BudgetFields& budget) {
    return budget.isBudget() ? FormLayout::Current : chosen;
}

namespace {

// The document in `layout`, or, when `budgetOnCurrent`, in today's form for an order to the
// budget whatever `layout` says.
DbResult<std::optional<PaymentDocument>> load(Database& db, qint64 paymentId, FormLayout layout,
                                              bool budgetOnCurrent) {
    DbResult<QSqlQuery> order =
        db.query(QStringLiteral("SELECT * FROM payment WHERE id = ?"), {paymentId});
    if (!order)
        return order.error();
    QSqlQuery& p = order.value();
    if (!p.next())
        return std::optional<PaymentDocument>();

    PaymentDocument doc;
    doc.Number = p.value(QStringLiteral("number")).toLongLong();
    const QDate date = Database::toDate(p.value(QStringLiteral("data_plat")));
    doc.PaymentDate = date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString();
    doc.PaymentKind = text(p, QStringLiteral("aspect"));
    const Money sum = money(p.value(QStringLiteral("sum")));
    doc.SumFigures = sum.toKopeckDash();
    doc.SumWords = capitalised(mFigures::SumInWords(sum));

    doc.Budget = {text(p, QStringLiteral("status")),  text(p, QStringLiteral("kbk")),
                  text(p, QStringLiteral("oktmo")),   text(p, QStringLiteral("basis")),
                  text(p, QStringLiteral("period")),  text(p, QStringLiteral("docnumber")),
                  text(p, QStringLiteral("docdate")), text(p, QStringLiteral("uin"))};
    const bool budget = doc.Budget.isBudget();
    if (budgetOnCurrent)
        layout = PrintedLayout(layout, doc.Budget);
    doc.Layout = layout;
    // An order to the budget always carries both KPPs (fields 102 and 103).
    const bool withKpp = budget || p.value(QStringLiteral("iskpp")).toLongLong() == 1;
    {
        DbResult<QSqlQuery> read = db.query(QStringLiteral("SELECT name, inn, kpp FROM org_info "
                                                           "ORDER BY id LIMIT 1"));
        if (!read)
            return read.error();
        QSqlQuery& org = read.value();
        if (org.next()) {
            doc.Payer.Name = org.value(0).toString();
            doc.Payer.Inn = org.value(1).toString();
            if (budget)
                doc.Payer.Kpp = BudgetRules::payerKpp(org.value(2).toString());
            else if (withKpp)
                doc.Payer.Kpp = org.value(2).toString();
        }
    }
    if (auto read = readAccount(db, p.value(QStringLiteral("my_account")), doc.Payer); !read)
        return read.error();
    {
        DbResult<QSqlQuery> read =
            db.query(QStringLiteral("SELECT inn, full_name, kpp FROM contractor WHERE id = ?"),
                     {p.value(QStringLiteral("id_org")).toLongLong()});
        if (!read)
            return read.error();
        QSqlQuery& c = read.value();
        if (c.next()) {
            doc.Payee.Inn = c.value(0).toString();
            doc.Payee.Name = c.value(1).toString();
            doc.Payee.Kpp = c.value(2).toString().trimmed();
        }
    }
    if (auto read = readAccount(db, p.value(QStringLiteral("org_account")), doc.Payee); !read)
        return read.error();

    doc.Queue = numberText(p.value(QStringLiteral("queue")));
    doc.OperationKind = QStringLiteral("01");
    const QString commenting = text(p, QStringLiteral("commenting"));
    const QString sentence = PurposeText::taxSentence(
        text(p, QStringLiteral("auto")), doc.SumFigures, numberText(p.value(QStringLiteral("nds"))),
        money(p.value(QStringLiteral("nds_sum"))).toKopeckDash());

    if (layout == FormLayout::Current) {
        // Today's form has cells of their own for the numbers; the boxes hold the names.
        doc.PayerText = doc.Payer.Name;
        doc.PayeeText = doc.Payee.Name;
        const QString values[FormCell::Count] = {
            doc.Payer.Inn,     doc.Payer.Kpp,        doc.Payee.Inn,      doc.Payee.Kpp,
            doc.Budget.status, doc.Budget.kbk,       doc.Budget.oktmo,   doc.Budget.basis,
            doc.Budget.period, doc.Budget.docNumber, doc.Budget.docDate, doc.Budget.uin};
        for (int i = 0; i < FormCell::Count; ++i)
            doc.Cells[i].Text = values[i];
        FitDocumentTexts(doc, commenting, sentence);
        return std::optional<PaymentDocument>(doc);
    }
    doc.PayerText = partyText(doc.Payer.Inn, doc.Payer.Kpp, doc.Payer.Name);
    doc.PayeeText = partyText(doc.Payee.Inn, budget ? doc.Payee.Kpp : QString(), doc.Payee.Name);

    FitDocumentTexts(doc, commenting, sentence);
    return std::optional<PaymentDocument>(doc);
}

} // namespace

DbResult<std::optional<PaymentDocument>> LoadPaymentDocument(Database& db, qint64 paymentId,
                                                             FormLayout layout) {
    return load(db, paymentId, layout, false);
}

DbResult<std::optional<PaymentDocument>> LoadPrintedDocument(Database& db, qint64 paymentId,
                                                             FormLayout chosen) {
    return load(db, paymentId, chosen, true);
}
