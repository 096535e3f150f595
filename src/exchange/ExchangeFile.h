#pragma once

#include <QList>
#include <QString>

// The content of a client-bank exchange file (the text format every Russian internet bank
// imports and exports, first line "1CClientBankExchange"): the header's lines, the account
// sections of a statement and the documents, each a list of Key=Value lines in file order.

struct ExchangeField {
    QString key;
    QString value;
    int line = 0; // line number in the file read (1 is the first); 0 for a field not read
};

struct ExchangeSection {
    QString kind; // the value of "СекцияДокумент=" ("Платежное поручение"); empty for accounts
    QList<ExchangeField> fields;
    int line = 0; // the line that opens the section

    // The value of the first field with this key, and whether there is one.
    QString value(const QString& key) const;
    bool contains(const QString& key) const;
    const ExchangeField* field(const QString& key) const;
    void add(const QString& key, const QString& value) { fields.append({key, value, 0}); }
};

struct ExchangeFile {
    QList<ExchangeField> header; // the lines after "1CClientBankExchange", in order
    QList<ExchangeSection> accounts; // "СекцияРасчСчет" ... "КонецРасчСчет" of a statement
    QList<ExchangeSection> documents; // "СекцияДокумент=…" ... "КонецДокумента"

    QString headerValue(const QString& key) const;
    void addHeader(const QString& key, const QString& value) { header.append({key, value, 0}); }
};

// The fixed words of the format.
namespace Exchange {
inline const QString FirstLine = QStringLiteral("1CClientBankExchange");
inline const QString FormatVersion = QStringLiteral("1.03");
inline const QString DocumentStart = QStringLiteral("СекцияДокумент");
inline const QString DocumentEnd = QStringLiteral("КонецДокумента");
inline const QString AccountStart = QStringLiteral("СекцияРасчСчет");
inline const QString AccountEnd = QStringLiteral("КонецРасчСчет");
inline const QString FileEnd = QStringLiteral("КонецФайла");
inline const QString PaymentOrderKind = QStringLiteral("Платежное поручение");
inline const QByteArray LineEnd = QByteArrayLiteral("\r\n");
} // namespace Exchange
