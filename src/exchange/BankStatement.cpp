/*
 * Turns a parsed exchange file into a bank statement and checks it against itself and the
 * organisation's own accounts. Account sections are read first, since each document is then
 * matched to them by account number and day. A match adds an entry and feeds a running sum per
 * account; at the end these sums are compared with the totals the account sections state. A value
 * that does not read is left empty, its message goes to the shared error list and the work goes
 * on, so one fault can bring later messages with it. Only a file with no account section is given
 * up at once.
 */
#include "exchange/BankStatement.h"

#include "exchange/ExchangeReader.h"

#include <QRegularExpression>

namespace {

const QString DateFormat = QStringLiteral("dd.MM.yyyy");

// Serves the texts of messages only; the checks compare the Money values themselves.
QString money(Money m) {
    return m.toScreen();
}

// The line of the first field with `key`, or the section's own line when it has none.
int lineOf(const ExchangeSection& s, const QString& key) {
    const ExchangeField* f = s.field(key);
    return f && f->line > 0 ? f->line : s.line;
}

// Reads the date of `key`, or of the header's `key` when the section has none (the older
// formats put the period there). An empty value is no date and no fault unless `required`.
QDate dateOf(const ExchangeSection& s, const ExchangeFile& file, const QString& key, bool required,
             QStringList* errors) {
    QString text = s.value(key).trimmed();
    int line = lineOf(s, key);
    // Only an absent key sends the search to the header; a key that is present but empty stays
    // empty.
    if (!s.contains(key)) {
        text = file.headerValue(key).trimmed();
        for (const ExchangeField& f : file.header)
            if (f.key == key)
                line = f.line;
    }
    if (text.isEmpty()) {
        if (required)
            *errors << ExchangeReader::lineError(s.line, QStringLiteral("нет строки ") + key);
        return {};
    }
    const QDate date = QDate::fromString(text, DateFormat);
    // A day the calendar lacks, such as 31.02.2026, ends here too. The caller gets an invalid
    // date, which within() refuses and the check of the period's order skips.
    if (!date.isValid())
        *errors << ExchangeReader::lineError(line, key + QStringLiteral(": неверная дата «") +
                                                       text + u'»');
    return date;
}

// Unlike dateOf(), it does not look in the header: a missing key is a fault at once. After any
// fault the default amount is returned and still takes part in the balance checks.
Money sumOf(const ExchangeSection& s, const QString& key, QStringList* errors) {
    const QString text = s.value(key);
    if (!s.contains(key)) {
        *errors << ExchangeReader::lineError(s.line, QStringLiteral("нет строки ") + key);
        return {};
    }
    // A balance may be below zero (an overdraft), and a balance or total may exceed the
    // largest amount of one document: up to 15 digits of roubles, read here to the kopeck.
    static const QRegularExpression form(QStringLiteral("^(-?)(\\d{1,15})(?:\\.(\\d{1,2}))?$"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (m.hasMatch()) {
        // The fraction is padded to two digits: "-12.5" gives 12 * 100 + "50" = 1250, then the
        // sign makes it -1250; "12" has no fraction and gives 1200. Fifteen digits of roubles
        // times 100 stay far below the limit of qint64.
        const qint64 kopecks = m.captured(2).toLongLong() * 100 +
                               (m.captured(3) + QStringLiteral("00")).left(2).toLongLong();
        return Money::fromKopecks(m.captured(1).isEmpty() ? kopecks : -kopecks);
    }
    *errors << ExchangeReader::lineError(lineOf(s, key),
                                         key + QStringLiteral(": неверная сумма «") + text + u'»');
    return {};
}

// Both ends of the period belong to it. The validity test matters when the account's own dates
// failed to read: an invalid day would equal both invalid ends and pass.
bool within(const QDate& day, const StatementAccount& a) {
    return day.isValid() && day >= a.from && day <= a.to;
}

} // namespace

bool BankStatement::isAccountNumber(const QString& text) {
    if (text.size() != 20)
        return false;
    // Compared with '0' and '9' directly, because QChar::isDigit() would also accept the digits of
    // other scripts.
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

BankStatement BankStatement::fromFile(const ExchangeFile& file, const QSet<QString>& own,
                                      QStringList* errors) {
    BankStatement st;
    if (file.accounts.isEmpty()) {
        *errors << ExchangeReader::lineError(1, QStringLiteral("в файле нет секции ") +
                                                    Exchange::AccountStart +
                                                    QStringLiteral(": это не выписка из банка"));
        return st;
    }
    for (const ExchangeSection& s : file.accounts) {
        StatementAccount a;
        a.line = s.line;
        a.account = s.value(QStringLiteral("РасчСчет")).trimmed();
        // A malformed number is not looked up among the own accounts as well, so it brings one
        // message here and not two.
        if (!isAccountNumber(a.account))
            *errors << ExchangeReader::lineError(
                lineOf(s, QStringLiteral("РасчСчет")),
                QStringLiteral("счет «") + a.account +
                    QStringLiteral("» должен состоять из 20 цифр"));
        else if (!own.contains(a.account))
            *errors << ExchangeReader::lineError(
                s.line, QStringLiteral("счет ") + a.account +
                            QStringLiteral(" не найден среди счетов организации"));
        a.from = dateOf(s, file, QStringLiteral("ДатаНачала"), true, errors);
        a.to = dateOf(s, file, QStringLiteral("ДатаКонца"), true, errors);
        // Compared only when both dates were read; a period of a single day, with equal ends, is
        // accepted.
        if (a.from.isValid() && a.to.isValid() && a.from > a.to)
            *errors << ExchangeReader::lineError(
                s.line, QStringLiteral("начало периода ") + a.from.toString(DateFormat) +
                            QStringLiteral(" позже его конца ") + a.to.toString(DateFormat));
        a.opening = sumOf(s, QStringLiteral("НачальныйОстаток"), errors);
        a.incoming = sumOf(s, QStringLiteral("ВсегоПоступило"), errors);
        a.outgoing = sumOf(s, QStringLiteral("ВсегоСписано"), errors);
        a.closing = sumOf(s, QStringLiteral("КонечныйОстаток"), errors);
        // For example 1000.00 + 250.00 - 300.00 must give exactly 950.00. An amount that failed to
        // read enters the sum as the default, so this message may follow its own.
        if (a.opening + a.incoming - a.outgoing != a.closing)
            *errors << ExchangeReader::lineError(
                s.line, QStringLiteral("остатки счета ") + a.account +
                            QStringLiteral(" не сходятся: ") + money(a.opening) +
                            QStringLiteral(" + ") + money(a.incoming) + QStringLiteral(" − ") +
                            money(a.outgoing) + QStringLiteral(" ≠ ") + money(a.closing));
        // Added even when faulty, so documents can still be matched to it. Entries refer to
        // accounts by their position in this list.
        st.accounts << a;
    }

    // Both lists run parallel to st.accounts: element i is what the documents bring to, or take
    // from, account i.
    QList<Money> in(st.accounts.size()), out(st.accounts.size());
    st.documents.reserve(file.documents.size());
    st.entries.reserve(file.documents.size());
    for (const ExchangeSection& s : file.documents) {
        StatementDocument d;
        d.line = s.line;
        d.kind = s.kind;
        d.order = BankOrder::fromSection(s, errors);
        // Neither day is required by itself. A document needs only the day for its own side of the
        // statement, and one with no usable day is reported below as belonging nowhere.
        d.debited = dateOf(s, file, QStringLiteral("ДатаСписано"), false, errors);
        d.credited = dateOf(s, file, QStringLiteral("ДатаПоступило"), false, errors);
        // An empty account number is let through, but one that is given must be well formed, even
        // if it belongs to the other party.
        for (const auto& [account, key] :
             {std::pair{d.order.payer.account, QStringLiteral("ПлательщикСчет")},
              std::pair{d.order.payee.account, QStringLiteral("ПолучательСчет")}})
            if (!account.isEmpty() && !isAccountNumber(account))
                *errors << ExchangeReader::lineError(
                    s.line, QStringLiteral("счет «") + account +
                                QStringLiteral("» должен состоять из 20 цифр (") + key + u')');
        // The place the document will take when it is appended at the end of this pass; nothing
        // may be added to st.documents before then.
        const int index = int(st.documents.size());
        bool belongs = false;
        // Goes through all accounts without stopping at a match, as the other side of a transfer,
        // or another section of the same account, may come later.
        for (int i = 0; i < st.accounts.size(); ++i) {
            const StatementAccount& a = st.accounts[i];
            // Two separate tests, not a choice: if document 0 moves 100.00 from account 0 to
            // account 1, it gives the entries {0, 0, false} and {0, 1, true}, and adds 100.00 to
            // out[0] and to in[1].
            if (d.order.payer.account == a.account && within(d.debited, a)) {
                st.entries.append({index, i, false});
                out[i] += d.order.sum;
                belongs = true;
            }
            if (d.order.payee.account == a.account && within(d.credited, a)) {
                st.entries.append({index, i, true});
                in[i] += d.order.sum;
                belongs = true;
            }
        }
        if (!belongs)
            *errors << ExchangeReader::lineError(
                s.line, QStringLiteral("документ № ") + d.order.number +
                            QStringLiteral(" не относится ни к одному счету и периоду выписки "
                                           "(нет ДатаСписано или ДатаПоступило в периоде)"));
        // Moved last, since the messages above still read d.
        st.documents.append(std::move(d));
    }
    for (int i = 0; i < st.accounts.size(); ++i) {
        const StatementAccount& a = st.accounts[i];
        // A document that matched no account was added to no sum, so besides its own message it
        // can show up here as a difference.
        if (in[i] != a.incoming)
            *errors << ExchangeReader::lineError(
                a.line, QStringLiteral("по документам на счет ") + a.account +
                            QStringLiteral(" поступило ") + money(in[i]) +
                            QStringLiteral(", а в выписке ВсегоПоступило ") + money(a.incoming));
        if (out[i] != a.outgoing)
            *errors << ExchangeReader::lineError(
                a.line, QStringLiteral("по документам со счета ") + a.account +
                            QStringLiteral(" списано ") + money(out[i]) +
                            QStringLiteral(", а в выписке ВсегоСписано ") + money(a.outgoing));
    }
    return st;
}
