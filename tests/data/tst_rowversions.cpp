// Several users on one database, through the record classes the windows use: a save of an
// edited row that another user changed or marked since it was read is refused and keeps the
// other user's row; the own details stay one row with one main account when two users save at
// once.
#include "SharedDatabase.h"
#include "books/AccountRecords.h"
#include "books/ContractorRecords.h"
#include "data/Database.h"
#include "orders/OrderRecords.h"
#include "orders/PaymentRecords.h"
#include "reference/BankDirectoryCompare.h"
#include "reference/BicDirectoryRecords.h"
#include "reference/GroupedRecords.h"
#include "reference/NomenclatureRecords.h"
#include "reference/OrgInfoRecords.h"
#include "reference/UnitRecords.h"

#include <QSemaphore>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QtTest>
#include <functional>

namespace {

// Two users, A and B, each with a connection of its own to one database.
struct TwoUsers {
    // Members are initialized in the order they are declared, so the shared database exists before
    // the connections and `open` comes last, as its initializer uses all three. Destruction runs
    // backwards, and both connections go before the database they use.
    SharedDatabase shared;
    Database a;
    Database b;
    bool open = shared.made() && shared.open(a).ok() && shared.open(b).ok();
};

// A failed insert ends the whole run through qFatal, so callers can use the id without checking
// it. It is meant for preparing rows, not for writes whose refusal is being tested.
qint64 insert(Database& db, const QString& table, const QVariantMap& values) {
    const DbResult<qint64> id = db.insert(table, values);
    if (!id)
        qFatal("insert into %s: %s", qPrintable(table), qPrintable(id.error().description));
    return id.value();
}

// One book as its editor reads and saves a row, and how the book marks it.
struct Book {
    // Goes into SQL text as it stands, and also names the test's data row.
    QString table;
    QString column; // what the save writes
    std::function<qint64(Database&)> make;
    // Reads the version the way the book's own record class gives it. Where the class only offers
    // a list, the row is searched for by id and -1 means it was not found.
    std::function<qint64(Database&, qint64 id)> readVersion;
    // `version` is the one the caller read earlier, not the row's present one. An implementation
    // must pass it on unchanged, or a save over another user's change would look current.
    std::function<DbResult<void>(Database&, qint64 id, qint64 version, const QString& value)> save;
    std::function<DbResult<void>(Database&, qint64 id)> mark; // none for the own details
};

// Serves both as the row of the "bank" book and as the bank that the accounts below refer to.
qint64 bankRow(Database& db) {
    return insert(db, "bank", {{"name", "Банк"}, {"bik", "044525225"}});
}

// Builds the same list in the same order on each call. The _data slots pass only an index and the
// test looks the book up again by it, so the order must not depend on anything that changes
// between calls.
QList<Book> books() {
    QList<Book> list;
    list.append(
        {"payment", "commenting",
         [](Database& db) {
             return insert(db, "payment", {{"number", 7}, {"commenting", "Оплата"}});
         },
         [](Database& db, qint64 id) { return PaymentRecords::read(db, id).value()->rowVersion; },
         [](Database& db, qint64 id, qint64 version, const QString& value) {
             // The order is read again here, so its other fields already hold what the other user
             // saved. Only the separate `version` argument tells that the edit began earlier, and
             // the refusal rests on it.
             PaymentOrder order = *PaymentRecords::read(db, id).value();
             order.commenting = value;
             return PaymentRecords::update(db, id, order, version);
         },
         OrderRecords::markDeleted});
    list.append(
        {"bank", "name", bankRow,
         [](Database& db, qint64 id) {
             return GroupedRecords::element(db, "bank", id)
                 .value()
                 ->value(Database::RowVersion)
                 .toLongLong();
         },
         [](Database& db, qint64 id, qint64 version, const QString& value) {
             return GroupedRecords::updateElement(db, "bank", id, {{"name", value}}, version);
         },
         [](Database& db, qint64 id) {
             return GroupedRecords::markElementDeleted(db, "bank", id);
         }});
    list.append({"contractor", "name",
                 [](Database& db) {
                     return insert(db, "contractor", {{"name", "Поставщик"}});
                 },
                 [](Database& db, qint64 id) {
                     return GroupedRecords::element(db, "contractor", id)
                         .value()
                         ->value(Database::RowVersion)
                         .toLongLong();
                 },
                 [](Database& db, qint64 id, qint64 version, const QString& value) {
                     return ContractorRecords::update(db, id, {{"name", value}}, version);
                 },
                 [](Database& db, qint64 id) {
                     return GroupedRecords::markElementDeleted(db, "contractor", id);
                 }});
    list.append({"account", "name",
                 [](Database& db) {
                     // The inner bankRow call runs first, as the account needs the bank's id. No
                     // id_org is given, and the row must still be listed among the own accounts
                     // for readVersion to find it.
                     return insert(db, "account", {{"name", "Основной"}, {"id_bank", bankRow(db)}});
                 },
                 [](Database& db, qint64 id) {
                     for (const ChosenAccount& a : AccountRecords::ownAccounts(db).value())
                         if (a.id == id)
                             return a.rowVersion;
                     // Versions in these tests start at 0 and count up, so -1 cannot pass for one:
                     // a row missing from the list fails the first comparison with 0.
                     return qint64(-1);
                 },
                 [](Database& db, qint64 id, qint64 version, const QString& value) {
                     return AccountRecords::update(db, id, {{"name", value}}, version);
                 },
                 AccountRecords::markDeleted});
    list.append({"nomenclature", "name",
                 [](Database& db) {
                     // The unit goes in first because the nomenclature row stores its id.
                     const qint64 unit = insert(db, "units", {{"shortname", "шт"}});
                     return insert(db, "nomenclature", {{"name", "Бумага"}, {"unit", unit}});
                 },
                 [](Database& db, qint64 id) {
                     // The row was made without a group, so it is looked for under group 0.
                     for (const auto& item : NomenclatureRecords::inGroup(db, 0).value())
                         if (item.id == id)
                             return item.rowVersion;
                     return qint64(-1);
                 },
                 [](Database& db, qint64 id, qint64 version, const QString& value) {
                     return NomenclatureRecords::update(db, id, {{"name", value}}, version);
                 },
                 [](Database& db, qint64 id) {
                     return GroupedRecords::markElementDeleted(db, "nomenclature", id);
                 }});
    list.append({"units", "fullname",
                 [](Database& db) {
                     return insert(db, "units", {{"fullname", "Штука"}});
                 },
                 [](Database& db, qint64 id) {
                     for (const UnitRecords::Unit& unit : UnitRecords::unmarked(db).value())
                         if (unit.id == id)
                             return unit.rowVersion;
                     return qint64(-1);
                 },
                 [](Database& db, qint64 id, qint64 version, const QString& value) {
                     // The first two texts are the same on every save; only `value` varies, and it
                     // lands in fullname, the column this book checks.
                     return UnitRecords::update(db, id, "796", "шт", value, version);
                 },
                 UnitRecords::markDeleted});
    list.append({"org_info",
                 "name",
                 [](Database& db) {
                     return insert(db, "org_info", {{"name", "Ромашка"}});
                 },
                 [](Database& db, qint64) {
                     // The id is not needed, since the own details are read as a single row.
                     // Details without a stored version give -1.
                     return OrgInfoRecords::read(db).value()->rowVersion.value_or(-1);
                 },
                 [](Database& db, qint64, qint64 version, const QString& value) {
                     OrgInfo info = *OrgInfoRecords::read(db).value();
                     info.texts[0] = value;
                     // Replaces the version just read with the caller's older one. Without this
                     // line the save would carry the present version and an outdated edit would no
                     // longer be refused.
                     info.rowVersion = version;
                     // No account is made for this book, so 0 goes where concurrentOwnDetailsSaves
                     // passes the id of the main account.
                     return OrgInfoRecords::save(db, info, 0);
                 },
                 {}});
    return list;
}

// Reads the column with plain SQL, past the record classes, so a save is not checked by the code
// that made it. Table and column names cannot be bound as parameters and are put into the text;
// the id is bound.
QString valueOf(Database& db, const Book& book, qint64 id) {
    return db.scalar(QString("SELECT %1 FROM %2 WHERE id=?").arg(book.column, book.table), {id})
        .value()
        .toString();
}

// Checks the error number as well as the failure, so that another error, such as NoCurrentRecord,
// does not pass for a refusal. A failed check here returns from this helper only: the test is
// marked as failed, but the calling slot runs on.
void verifyRefused(const DbResult<void>& saved) {
    QVERIFY(!saved);
    QCOMPARE(saved.error().number, int(Database::ChangedByOther));
    QCOMPARE(saved.error().description,
             QString("Запись изменена другим пользователем. Обновите и повторите."));
    // The user must see this message as it is, with nothing added by failureText.
    QCOMPARE(Database::failureText(saved.error()), saved.error().description);
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the table of rows for
// the slot of the same name. Each test makes its own database, so none depends on rows left by
// another.
class tst_rowversions : public QObject {
    Q_OBJECT
private slots:
    void editedRowChangedByOther_data() {
        QTest::addColumn<int>("book");
        for (int i = 0; i < books().size(); ++i)
            QTest::newRow(qPrintable(books()[i].table)) << i;
    }
    // A and B both read the row; B saves; A's save is refused and the row keeps B's values.
    // Read again, A's save goes through; every save counts the version up by one.
    void editedRowChangedByOther() {
        QFETCH(int, book);
        const Book b = books()[book];
        TwoUsers users;
        QVERIFY(users.open);
        const qint64 id = b.make(users.a);
        const qint64 readByA = b.readVersion(users.a, id);
        const qint64 readByB = b.readVersion(users.b, id);
        // The insert names no version, so a new row must start at 0. The numbers below follow from
        // it: B's save makes it 1, A's refused save leaves 1, A's repeated save makes it 2.
        QCOMPARE(readByA, 0);
        QCOMPARE(readByB, readByA);

        const DbResult<void> byB = b.save(users.b, id, readByB, "Значение B");
        QVERIFY2(byB, qPrintable(byB.error().description));
        // Read through A's connection, which shows that B's save has reached the other user.
        QCOMPARE(b.readVersion(users.a, id), readByA + 1);
        verifyRefused(b.save(users.a, id, readByA, "Значение A"));
        QCOMPARE(valueOf(users.a, b, id), QString("Значение B"));
        // A refused save must not count the version up either; otherwise it would make other
        // users' current reads outdated.
        QCOMPARE(b.readVersion(users.a, id), readByA + 1);

        QVERIFY(b.save(users.a, id, b.readVersion(users.a, id), "Значение A"));
        QCOMPARE(valueOf(users.b, b, id), QString("Значение A"));
        QCOMPARE(b.readVersion(users.b, id), readByA + 2);
        // B's first read is now two versions old.
        verifyRefused(b.save(users.b, id, readByB, "Снова B"));
    }

    void markedRowIsNotBroughtBack_data() {
        QTest::addColumn<int>("book");
        // An empty std::function tests as false, so the own details get no row here; calling their
        // `mark` would throw.
        for (int i = 0; i < books().size(); ++i)
            if (books()[i].mark)
                QTest::newRow(qPrintable(books()[i].table)) << i;
    }
    // B marks the row A has open: A's save is refused and the row stays marked.
    void markedRowIsNotBroughtBack() {
        QFETCH(int, book);
        const Book b = books()[book];
        TwoUsers users;
        QVERIFY(users.open);
        const qint64 id = b.make(users.a);
        // Read straight from the table, here and after the marking, so the check does not depend
        // on whether a book's list still shows a marked row.
        const qint64 readByA =
            users.a.row(b.table, id).value()->value(Database::RowVersion).toLongLong();
        QVERIFY(b.mark(users.b, id));
        verifyRefused(b.save(users.a, id, readByA, "Значение A"));
        const QSqlRecord row = *users.a.row(b.table, id).value();
        QCOMPARE(row.value("isdelete").toInt(), 1);
        // Marking is a change like a save: it takes the version from 0 to 1, and that is why A's
        // save with 0 was refused.
        QCOMPARE(row.value(Database::RowVersion).toLongLong(), readByA + 1);
        QCOMPARE(valueOf(users.a, b, id), valueOf(users.b, b, id));
        QVERIFY(valueOf(users.a, b, id) != "Значение A");
    }

    // A group marked with its elements counts up the version of each; an element of another
    // group keeps its own. A save of a missing row is no current record, not a change.
    void groupMarkAndMissingRow() {
        TwoUsers users;
        QVERIFY(users.open);
        const qint64 group = GroupedRecords::addGroup(users.a, "fieldsbank", "Московские").value();
        const qint64 inGroup = insert(users.a, "bank", {{"name", "Первый"}, {"id_field", group}});
        const qint64 outside = insert(users.a, "bank", {{"name", "Второй"}});
        // B marks the group while A's versions are still 0. The group and its one element go to 1,
        // and the bank without a group stays at 0.
        QVERIFY(GroupedRecords::markGroupDeleted(users.b, "fieldsbank", group));
        const auto versionOf = [&](const QString& table, qint64 id) {
            return users.a.row(table, id).value()->value(Database::RowVersion).toLongLong();
        };
        QCOMPARE(versionOf("fieldsbank", group), 1);
        QCOMPARE(versionOf("bank", inGroup), 1);
        QCOMPARE(versionOf("bank", outside), 0);
        verifyRefused(GroupedRecords::updateElement(users.a, "bank", inGroup, {{"name", "x"}}, 0));
        QCOMPARE(users.a.row("bank", inGroup).value()->value("isdelete").toInt(), 1);

        // No bank has this id, so there is no version to compare. The caller must be able to tell
        // a row that is gone from one that was changed, hence the separate error number.
        const DbResult<void> missing =
            GroupedRecords::updateElement(users.a, "bank", outside + 100, {{"name", "x"}}, 0);
        QCOMPARE(missing.error().number, int(Database::NoCurrentRecord));
        // A write without a version (a program's own update) still counts the row's version.
        QVERIFY(users.a.update("bank", outside, {{"phones", "1"}}));
        QCOMPARE(versionOf("bank", outside), 1);
    }

    // The directory's update of the banks compared before is refused when another user has
    // changed one of them since; nothing of it is kept.
    void bankDirectoryUpdateAfterAnotherSave() {
        TwoUsers users;
        QVERIFY(users.open);
        BicEntry entry;
        entry.bik = "044525225";
        entry.name = "ПАО Сбербанк";
        entry.settlementType = "г";
        entry.settlement = "Москва";
        entry.corrAccount = "30101810400000000225";
        QString error;
        QVERIFY2(BicDirectoryRecords::replace(users.a, QDate(2026, 3, 11), {entry}, &error),
                 qPrintable(error));
        // Both banks carry the entry's BIK but another name, so each one differs from the
        // directory and the comparison gives two differences.
        const qint64 first = insert(users.a, "bank", {{"name", "Сбербанк"}, {"bik", entry.bik}});
        const qint64 second = insert(users.a, "bank", {{"name", "Старое"}, {"bik", entry.bik}});
        const auto differences = BankDirectoryCompare::differences(users.a).value();
        QCOMPARE(differences.size(), 2);

        // B changes only the phones, which the directory does not supply. The version of the
        // second bank still goes from 0 to 1, and the differences computed earlier are out of
        // date.
        QVERIFY(GroupedRecords::updateElement(users.b, "bank", second, {{"phones", "123"}}, 0));
        verifyRefused(BankDirectoryCompare::update(users.a, differences));
        // The first bank was not touched by B, yet it keeps its old name too: one refused row
        // undoes the whole update.
        QCOMPARE(users.a.row("bank", first).value()->value("name").toString(), "Сбербанк");
        QCOMPARE(users.a.row("bank", second).value()->value("name").toString(), "Старое");

        // Comparing again picks up the new version, so the same update now passes. It writes the
        // directory's name and leaves the phones B entered.
        QVERIFY(BankDirectoryCompare::update(users.a,
                                             BankDirectoryCompare::differences(users.a).value()));
        QCOMPARE(users.a.row("bank", second).value()->value("name").toString(), entry.name);
        QCOMPARE(users.a.row("bank", second).value()->value("phones").toString(), "123");
    }

    // With `stored` false only round 0 meets an empty table, as the rounds share one database and
    // later ones save over the row the first winner left.
    void concurrentOwnDetailsSaves_data() {
        QTest::addColumn<bool>("stored");
        QTest::newRow("into the empty table") << false;
        QTest::newRow("over stored details") << true;
    }
    // Two users read the details and save them at the same moment, each with another main
    // account, round after round: one save wins, the other is refused; one row stays, and
    // exactly one own account is the main one, the winner's.
    void concurrentOwnDetailsSaves() {
        QFETCH(bool, stored);
        SharedDatabase shared;
        QVERIFY(shared.made());
        qint64 accounts[2];
        {
            Database db;
            QVERIFY(shared.open(db));
            const qint64 bank = bankRow(db);
            for (qint64& account : accounts)
                account = insert(db, "account", {{"name", "Свой"}, {"id_bank", bank}});
            // The id_org makes this another organization's account. It is never offered as the
            // main one, but the isdefault query below covers it as well.
            insert(db, "account", {{"name", "Чужой"}, {"id_bank", bank}, {"id_org", 1}});
            if (stored) {
                OrgInfo info;
                info.texts[0] = "Начальная";
                QVERIFY(OrgInfoRecords::save(db, info, accounts[0]));
            }
        }
        constexpr int Rounds = 8;
        for (int round = 0; round < Rounds; ++round) {
            // The two semaphores line the threads up: each one reports its read on `read`, then
            // waits on `go` until both have read.
            QSemaphore read;
            QSemaphore go;
            // Both results start as failures, so a thread that never saved cannot be counted as a
            // winner. Each thread writes only its own element, and the main thread looks at them
            // after waiting for both.
            DbResult<void> saved[2] = {DbError{-1, "not run"}, DbError{-1, "not run"}};
            QThread* users[2];
            for (int user = 0; user < 2; ++user) {
                // `user` is captured by copy because the loop counter moves on while the thread
                // runs; the rest is shared by reference.
                users[user] = QThread::create([&, user] {
                    // The connection is opened inside the thread, since a Qt SQL connection may be
                    // used only by the thread that created it.
                    Database db;
                    const DbResult<void> opened = shared.open(db);
                    const DbResult<std::optional<OrgInfo>> details =
                        opened ? OrgInfoRecords::read(db)
                               : DbResult<std::optional<OrgInfo>>(opened.error());
                    // Released even when opening or reading failed; otherwise the main thread
                    // would wait for its second permit forever.
                    read.release();
                    go.acquire();
                    if (!details) {
                        saved[user] = details.error();
                        return;
                    }
                    // An empty table gives no details, so both users start from a new OrgInfo, and
                    // the save has to detect the other user's first row.
                    OrgInfo info = details.value().value_or(OrgInfo());
                    info.texts[0] = QString("Пользователь %1").arg(user);
                    saved[user] = OrgInfoRecords::save(db, info, accounts[user]);
                });
                users[user]->start();
            }
            // Waits for both reads before letting either save. Without it a slow thread could read
            // the winner's row, save over it correctly, and both saves would succeed.
            read.acquire(2);
            go.release(2);
            for (QThread* thread : users) {
                QVERIFY(thread->wait(20000));
                delete thread;
            }
            const QString at = QString("round %1").arg(round);
            // Comparing the two flags with != holds only when exactly one save succeeded; two
            // successes and two failures both fail here.
            QVERIFY2(saved[0].ok() != saved[1].ok(),
                     qPrintable(at + ": " + saved[0].error().description + " / " +
                                saved[1].error().description));
            const int winner = saved[0].ok() ? 0 : 1;
            // The loser must be refused as outdated; a locked database or another failure would
            // not do.
            QCOMPARE(saved[1 - winner].error().number, int(Database::ChangedByOther));

            Database db;
            // A new connection, apart from those of the two threads, sees only what was committed.
            QVERIFY(shared.open(db));
            QCOMPARE(db.scalar("SELECT COUNT(*) FROM org_info").value().toInt(), 1);
            QCOMPARE(OrgInfoRecords::read(db).value()->name(),
                     QString("Пользователь %1").arg(winner));
            QSqlQuery main = db.query("SELECT id FROM account WHERE isdefault=1").value();
            QVERIFY2(main.next(), qPrintable(at));
            // The winner can change between rounds: if user 0 wins one and user 1 the next, the
            // mark has to move from accounts[0] to accounts[1], and the second next() shows that
            // the old one was cleared.
            QCOMPARE(main.value(0).toLongLong(), accounts[winner]);
            QVERIFY2(!main.next(), qPrintable(at + ": two main accounts"));
        }
    }
};

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(tst_rowversions)
#include "tst_rowversions.moc"
