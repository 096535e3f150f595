#pragma once

#include "data/DbResult.h"

#include <QSet>
#include <QString>

class Database;

// The numbers that the editors of new payment orders hold in the programs that share one
// database file: the rows of number_hold, one per number, each naming the program that holds it.
//
// A hold is the program's word that its editor shows that number; it is taken back when the
// editor closes. A program that ends without taking its holds back (it was killed, its computer
// went off) leaves them behind, and those are cleared: at once when the program ran on this
// computer and its process is gone (or it is this program, which no longer holds the number),
// and after Expiry otherwise.
//
// clearStale(), numbers() and add() are meant for one immediate transaction of the caller's, so
// that nobody can save an order or hold a number between what is read and the hold written.
class NumberHoldRecords {
public:
    // How long a hold lasts at most: a working day. A running program's hold is never older
    // than the editor it belongs to, which an accountant may leave open for hours; a hold that
    // expired under an open editor could be proposed to a second user. A hold left behind by a
    // program on another computer costs no more than a number passed over until then.
    static constexpr int ExpiryHours = 12;

    // A running program: an id made at random at its start, unique to it, with the computer
    // and the process it runs as, for a person reading the table and for telling whether a
    // program on this computer still runs.
    struct Holder {
        QString id;
        QString host;
        qint64 pid = 0;
    };
    // This program.
    static const Holder& thisProgram();

    // Takes away the holds nobody keeps: those held longer than ExpiryHours, those of programs
    // on this computer whose process is gone, and this program's own holds of numbers that
    // `own` (the numbers its editors hold on this database) does not name, which a failed
    // release left.
    static DbResult<void> clearStale(Database& db, const QSet<qint64>& own);
    // Every number held, by any program.
    static DbResult<QSet<qint64>> numbers(Database& db);
    // Writes this program's hold of `number`, stamped now.
    static DbResult<void> add(Database& db, qint64 number);
    // Takes this program's hold of `number` away; a hold of it by another program stays.
    static DbResult<void> remove(Database& db, qint64 number);
};
