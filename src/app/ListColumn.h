#pragma once

#include <QString>

// A column of a list: its caption and the widest text it is expected to show. Until the user
// gives the column a width of their own, the list makes it as wide as the wider of the two, so
// that a list opened for the first time shows its data.
struct ListColumn {
    QString caption;
    QString sample;
};

// The widest values the lists show, one for each kind of value.
namespace ColumnSample {
inline const QString Date = QStringLiteral("31.12.2026");
// An amount as Money shows it, its groups divided by no-break spaces.
inline const QString Amount = QStringLiteral("1\u00a0000\u00a0000\u00a0000,00");
// A bank account, 20 digits.
inline const QString Account = QStringLiteral("40702810900000012345");
inline const QString Bik = QStringLiteral("044525225");
inline const QString Inn = QStringLiteral("771234567890");
// A document number (the form has six places for it).
inline const QString Number = QStringLiteral("999999");
inline const QString Name = QStringLiteral("ООО «Торговый дом Северо-Запад»");
inline const QString Goods = QStringLiteral("Бумага офисная А4, 500 листов");
inline const QString Bank = QStringLiteral("ПАО «Банк Санкт-Петербург»");
inline const QString Place = QStringLiteral("г. Санкт-Петербург");
inline const QString Address = QStringLiteral("г. Москва, ул. Тверская, д. 12, оф. 5");
inline const QString Purpose = QStringLiteral("Оплата по счету № 125 от 12.05.2026");
inline const QString UnitCode = QStringLiteral("796");
inline const QString UnitName = QStringLiteral("упак.");
inline const QString UnitFullName = QStringLiteral("Квадратный метр");
inline const QString Country = QStringLiteral("Россия");
} // namespace ColumnSample
