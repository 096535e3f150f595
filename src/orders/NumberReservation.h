#pragma once

#include "data/DbResult.h"

#include <QString>

class Database;

// The number a new payment order's editor proposes, held while the editor is open, so that two
// editors (in this program or in another user's) are never proposed the same number at the same
// moment. A number typed by the user is not held and may repeat any number.
//
// On a database file a held number is a row of number_hold (NumberHoldRecords), written in the
// same immediate transaction that reads the last order and the numbers held, so that every
// program on the file, on this computer or another, skips it; a hold that its program left
// behind is cleared or expires. On PostgreSQL a held number is a session advisory lock (class
// AdvisoryClass, the number), so that another user's program skips it and a program that ends
// or breaks off gives it back with its session. Every program also keeps the numbers its own
// editors hold, per database (the file, or the server database): two editors on one connection
// skip each other's numbers as well.
class NumberReservation {
public:
    // The first key of the advisory locks: it sets this program's number locks apart from any
    // other use of advisory locks on the server.
    static constexpr int AdvisoryClass = 23120;

    explicit NumberReservation(Database& db);
    // Gives the number back.
    ~NumberReservation();
    NumberReservation(const NumberReservation&) = delete;
    NumberReservation& operator=(const NumberReservation&) = delete;

    struct Proposal {
        qint64 number = 1;
        // No order at all yet: the editor keeps its "00001".
        bool first = false;
        // The number after which the numbering started again at 1 (it was the largest that
        // fits the number field); 0 when it did not.
        qint64 restartedAfter = 0;
    };

    // Proposes the number of a new order and holds it: the number of the order added last
    // (marked ones included) plus one, 1 when there is no order or the next one would not fit;
    // a number another editor holds is passed over for the one after it. A number held before
    // is given back first.
    DbResult<Proposal> propose();
    // The number held; 0 when none is.
    qint64 number() const { return m_number; }
    // Gives the held number back (the order was saved, or its editor closed); nothing when
    // none is held.
    void release();

    // Holds `number` unless another editor holds it (false then). A number held before is
    // given back first.
    DbResult<bool> hold(qint64 number);

private:
    // What the program's own list of held numbers is kept under for the open database.
    QString databaseKey() const;
    // propose() and hold() on a server and on a file.
    DbResult<Proposal> proposeOnServer();
    DbResult<Proposal> proposeInFile();
    DbResult<bool> lockOnServer(qint64 number);
    DbResult<bool> holdInFile(const QString& key, qint64 number);

    Database& m_db;
    qint64 m_number = 0;
    QString m_key;
    bool m_serverLock = false;
};
