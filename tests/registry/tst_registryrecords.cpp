// The registry's rows as printed: the orders of a period (all or one contractor's) in date
// order, numbered from 1, with the payee's name (empty without its row) and the purpose on one
// line.
#include "TestDatabase.h"
#include "registry/RegistryRecords.h"

#include <QtTest>

class tst_registryrecords : public QObject {
    Q_OBJECT
private slots:
    void printedRows() {
        TestDatabase database;
        Database db;
        QString why;
        QVERIFY2(database.make(db, {}, &why), qPrintable(why));
        QVERIFY(db.execute("INSERT INTO contractor (name, isdelete) VALUES ('А', 0), ('Б', 0), "
                           "('В', 1)"));
        // Outside the period, marked, of a marked and of a missing payee, two of one day.
        QVERIFY(db.execute(
            "INSERT INTO payment (number, id_org, data_plat, sum, commenting, isdelete) VALUES "
            "(1, 1, '2025-12-31', 1, 'до', 0), (2, 1, '2026-06-01', 2, ' две\r\nстроки ', 0), "
            "(3, 1, '2026-01-01', 3, 'помечен', 1), (4, 3, '2026-06-01', 1234.5, 'в', 0), "
            "(5, 99, '2026-01-01', 5, 'нет', 0), (6, 2, '2026-01-01', 6, 'б', 0)"));
        QList<qint64> ids;
        QList<RegistryRow> rows;
        const auto collect = [&](qint64 id, RegistryRow&& row) {
            ids << id;
            rows << row;
        };
        QVERIFY(
            RegistryRecords::payments(db, QDate(2026, 1, 1), QDate(2026, 12, 31), 0, collect).ok());
        QCOMPARE(ids, (QList<qint64>{5, 6, 2, 4}));
        QCOMPARE(rows.last().Ordinal, "4");
        QCOMPARE(rows[0].Contractor, "");
        QCOMPARE(rows[0].DateText, "01.01.2026");
        QCOMPARE(rows[2].Details, "две строки");
        QCOMPARE(rows[3].Contractor, "В");
        QCOMPARE(rows[3].SumText, Money::fromReal(1234.5).toScreen());
        QCOMPARE(rows[3].DocNumber, "4");
        QCOMPARE(rows[3].DocType, RegistryRecords::DocType);
        ids.clear();
        rows.clear();
        QVERIFY(
            RegistryRecords::payments(db, QDate(2026, 1, 1), QDate(2026, 12, 31), 1, collect).ok());
        QCOMPARE(ids, QList<qint64>{2});
        QCOMPARE(rows.first().Ordinal, "1");
    }
};

QTEST_GUILESS_MAIN(tst_registryrecords)
#include "tst_registryrecords.moc"
