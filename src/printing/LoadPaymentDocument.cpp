/*
 * Turns one stored order into a document ready to draw, with its texts broken into lines and sized
 * for the form's boxes and cells. Both public loaders read the order, assemble the document and
 * fit its texts last; they differ only in whether an order to the budget overrides the layout
 * asked for. A text that stays too large is not a load error: its field is listed in Unfit, the
 * document is still returned, and UnfitReason and UnfitMessage put that list into words.
 */
#include "printing/LoadPaymentDocument.h"

#include "orders/OrderDocuments.h"
#include "orders/OrderTexts.h"
#include "printing/FormBox.h"
#include "printing/TextLines.h"
#include "printing/mFigures.h"

#include <type_traits>

namespace {

QString capitalised(QString s) {
    if (!s.isEmpty())
        s[0] = s.at(0).toUpper();
    return s;
}

// The account number and the bank of an account; empty where a row is missing.
void bankDetails(const DocumentAccount& account, PartyDetails& party) {
    // Set before the bank is checked, so an account without a bank still shows its number.
    party.Account = account.number;
    if (!account.hasBank)
        return;
    party.Bank.NameCity = account.bankName + u' ' + account.bankCity;
    party.Bank.Bik = account.bik;
    party.Bank.CorrAccount = account.corrAccount;
}

// Sets a text in its cell: on one line at the base size, or half a point smaller at a time
// down to the floor; where that is not enough and the cell takes more lines, broken by width
// onto them at the same sizes. False when it does not fit even so (the text is then left on
// one line at the floor).
bool fitCell(CellText& c, const FormCell& cell) {
    constexpr double Step = 0.5;
    // The sizes tried are 11, 10.5, 10 and so on to 8, seven in all, and the first that holds
    // wins, so the text gets the largest size that fits.
    for (double pt = FormBox::BaseSize; pt >= FormBox::SmallestSize - 1e-9; pt -= Step) {
        if (cell.holds({c.Text}, pt)) {
            c.Pt = pt;
            return true;
        }
    }
    // One line at 8 points is preferred to two lines at 11, since this second round starts only
    // after each single-line size has failed.
    if (cell.lines > 1) {
        for (double pt = FormBox::BaseSize; pt >= FormBox::SmallestSize - 1e-9; pt -= Step) {
            // Breaking can give more lines than the cell takes; holds refuses those. The text is
            // replaced only on success, so each size breaks the original text afresh.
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

// One index runs over both the document's cells and FormCell::of, so the array must have exactly
// one element for each Id.
static_assert(std::extent_v<decltype(PaymentDocument::Cells)> == FormCell::Count);

} // namespace

// Replaces each text with its broken lines, so the texts must arrive unbroken: a second call would
// take the line breaks of the first as input.
void FitDocumentTexts(PaymentDocument& doc, const QString& commenting, const QString& taxSentence) {
    // The parts are a list of their own, so overwriting the text they were copied from is
    // harmless. The text and size are stored even when the box is too small; only the entry in
    // Unfit tells the difference.
    const auto fit = [&doc](QString& text, double& size, const QStringList& parts,
                            const FormBox& box) {
        const FittedText f = FitToBox(parts, box);
        text = f.lines.join(LineBreak);
        size = f.pointSize;
        if (!f.fits)
            doc.Unfit << box.field;
    };
    const bool current = doc.Layout == FormLayout::Current;
    // Starts the list anew, so it describes this fitting only. Boxes are entered first, then
    // cells, and messages name the fields in that order.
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
    // The tax sentence is a part of its own rather than being appended to the purpose text.
    // PurposeWhole keeps the parts before fitting, with a break only between them, while Purpose
    // gets the breaks of the box as well.
    QStringList purpose{commenting};
    if (!taxSentence.isEmpty())
        purpose << taxSentence;
    doc.PurposeWhole = purpose.join(LineBreak);
    fit(doc.Purpose, doc.PurposePt, purpose,
        current ? FormBox::currentPurpose() : FormBox::purpose());
    // The older layout has no cell texts to fit: AssemblePaymentDocument fills them for today's
    // form only.
    if (!current)
        return;
    for (int i = 0; i < FormCell::Count; ++i) {
        const FormCell& cell = FormCell::of(FormCell::Id(i));
        if (!fitCell(doc.Cells[i], cell))
            doc.Unfit << cell.field;
    }
}

// Expects at least one entry in Unfit, as the sentence is built around the field names. With
// "Плательщик" alone it reads: поле "Плательщик" не помещается на бланке даже шрифтом 8 пт; two or
// more fields switch both the noun and the verb to the plural.
QString UnfitReason(const PaymentDocument& doc) {
    QStringList fields;
    for (const QString& f : doc.Unfit)
        fields << u'"' + f + u'"';
    const bool one = fields.size() == 1;
    return QStringLiteral("%1 %2 %3 на бланке даже шрифтом %4 пт")
        .arg(one ? QStringLiteral("поле") : QStringLiteral("поля"),
             fields.join(QStringLiteral(", ")),
             one ? QStringLiteral("не помещается") : QStringLiteral("не помещаются"),
             QString::number(FormBox::SmallestSize));
}

QString UnfitMessage(const PaymentDocument& doc) {
    return QStringLiteral(
               "Платежное поручение N %1 не может быть напечатано: %2.\nСократите текст.")
        .arg(QString::number(doc.Number), UnfitReason(doc));
}

// The chosen layout counts only for orders outside the budget; a budget order gets today's form
// even when the older one was chosen.
FormLayout PrintedLayout(FormLayout chosen, const BudgetFields& budget) {
    return budget.isBudget() ? FormLayout::Current : chosen;
}

PaymentDocument AssemblePaymentDocument(const OrderDocumentData& d, FormLayout layout) {
    const PaymentOrder& o = d.order;
    PaymentDocument doc;
    doc.Number = o.number;
    // An order without a valid date prints an empty date field.
    doc.PaymentDate = o.date.isValid() ? o.date.toString(QStringLiteral("dd.MM.yyyy")) : QString();
    doc.PaymentKind = o.aspect;
    doc.SumFigures = o.sum.toKopeckDash();
    doc.SumWords = capitalised(mFigures::SumInWords(o.sum));
    doc.Budget = o.budget;
    doc.Layout = layout;

    doc.Payer.Name = d.organisation.name;
    doc.Payer.Inn = d.organisation.inn;
    doc.Payer.Kpp = OrderTexts::payerKpp(d);
    bankDetails(d.payerAccount, doc.Payer);
    doc.Payee.Inn = d.payee.inn;
    doc.Payee.Name = d.payee.fullName;
    doc.Payee.Kpp = OrderTexts::payeeKpp(d);
    bankDetails(d.payeeAccount, doc.Payee);

    doc.Queue = QString::number(o.queue);
    doc.OperationKind = QStringLiteral("01");
    doc.PayerText = OrderTexts::payerText(d, layout);
    doc.PayeeText = OrderTexts::payeeText(d, layout);
    // The values must stand in the order of FormCell::Id, because the index alone pairs them:
    // index 3 is PayeeKpp and takes doc.Payee.Kpp. The compiler would not notice two values
    // swapped.
    if (layout == FormLayout::Current) {
        // Today's form has cells of their own for the numbers; the boxes hold the names.
        const QString values[FormCell::Count] = {
            doc.Payer.Inn,     doc.Payer.Kpp,        doc.Payee.Inn,      doc.Payee.Kpp,
            doc.Budget.status, doc.Budget.kbk,       doc.Budget.oktmo,   doc.Budget.basis,
            doc.Budget.period, doc.Budget.docNumber, doc.Budget.docDate, doc.Budget.uin};
        for (int i = 0; i < FormCell::Count; ++i)
            doc.Cells[i].Text = values[i];
    }
    // Must come last: it measures the amount in words, the party texts, the bank names and the
    // cells set above, and picks the boxes by doc.Layout.
    FitDocumentTexts(doc, o.commenting, OrderTexts::taxSentence(d));
    return doc;
}

namespace {

// The document in `layout`, or, when `budgetOnCurrent`, in today's form for an order to the
// budget whatever `layout` says.
DbResult<std::optional<PaymentDocument>> load(Database& db, qint64 paymentId, FormLayout layout,
                                              bool budgetOnCurrent) {
    const DbResult<std::optional<OrderDocumentData>> read = OrderDocuments::read(db, paymentId);
    if (!read)
        return read.error();
    // An order that is not found is a successful result holding an empty optional, so callers must
    // check for the error and for the value separately.
    if (!read.value())
        return std::optional<PaymentDocument>();
    const OrderDocumentData& d = *read.value();
    // Whether the order goes to the budget is known only once it has been read, so the layout is
    // settled here and not by the callers.
    if (budgetOnCurrent)
        layout = PrintedLayout(layout, d.order.budget);
    return std::optional<PaymentDocument>(AssemblePaymentDocument(d, layout));
}

} // namespace

// Keeps the layout asked for, even for an order to the budget.
DbResult<std::optional<PaymentDocument>> LoadPaymentDocument(Database& db, qint64 paymentId,
                                                             FormLayout layout) {
    return load(db, paymentId, layout, false);
}

DbResult<std::optional<PaymentDocument>> LoadPrintedDocument(Database& db, qint64 paymentId,
                                                             FormLayout chosen) {
    return load(db, paymentId, chosen, true);
}
