// A backup of a database of 100 000 payment orders through the backup wizard's steps (pauses
// off), against its floor: a plain copy of the same file with the same durability (written,
// synced, renamed into place) and the same reopening of the database with its check at open.
#include "BenchSupport.h"
#include "admin/frmCreateBackup.h"
#include "admin/mDataBaseAdmin.h"
#include "app/AppContext.h"
#include "app/Clock.h"
#include "app/ProgramServices.h"
#include "app/SilentDialogs.h"
#include "data/Database.h"
#include "orders/DatabaseMaker.h"
#include "settings/SettingsStore.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int Rounds = 9;
constexpr int Payments = 100000;

double ms(const QElapsedTimer& timer) {
    return timer.nsecsElapsed() / 1e6;
}

// The floor: close, copy the bytes to a new file in the backup folder, sync it, rename it over
// the old copy, sync the folder, open the database again.
double floorRun(Database& db, const QString& folder) {
    QElapsedTimer timer;
    timer.start();
    db.disconnect();
    const QString target = folder + "/backup/floor.backup";
    const QString temp = target + ".tmp";
    {
        QFile in(Database::pathIn(folder));
        QFile out(temp);
        if (!in.open(QIODevice::ReadOnly) ||
            !out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            std::fprintf(stderr, "bench_backup: the floor cannot copy\n");
        QByteArray chunk(1 << 20, Qt::Uninitialized);
        qint64 n;
        while ((n = in.read(chunk.data(), chunk.size())) > 0)
            out.write(chunk.constData(), n);
        ::fsync(out.handle());
    }
    std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData());
    const int dir = ::open(QFile::encodeName(folder + "/backup").constData(), O_RDONLY);
    ::fsync(dir);
    ::close(dir);
    (void)db.connect(folder);
    return ms(timer);
}

double backupRun(AppContext& ctx) {
    frmCreateBackup window(ctx);
    QElapsedTimer timer;
    timer.start();
    mDataBaseAdmin::CreateBackup(ctx, window);
    return ms(timer);
}

} // namespace

int main(int argc, char** argv) {
    bench::useOffscreenByDefault();
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!bench::makeDemoDatabase("bench_backup", dir.path(), Payments))
        return 1;
    SettingsStore settings(dir.filePath("settings.ini"));
    SilentDialogs dialogs;
    FixedClock clock(QDateTime::currentDateTime()); // its pauses take no time
    ProgramServices program(dir.path(), settings, dialogs, clock);
    Database& db = program.db;
    if (const DbResult<void> opened = db.connect(dir.path()); !opened) {
        std::fprintf(stderr, "bench_backup: %s\n", qPrintable(opened.error().description));
        return 1;
    }

    // Once each untimed: the folder exists and the file's pages are in the cache alike.
    backupRun(program.ctx);
    floorRun(db, dir.path());
    QVector<double> floors, backups, opens, checks;
    for (int round = 0; round < Rounds; ++round) {
        // Turn about, so that neither always follows the other's writes to the disk.
        if (round % 2 == 0) {
            floors << floorRun(db, dir.path());
            backups << backupRun(program.ctx);
        } else {
            backups << backupRun(program.ctx);
            floors << floorRun(db, dir.path());
        }
        QElapsedTimer timer;
        timer.start();
        (void)db.connect(dir.path());
        opens << ms(timer);
        timer.restart();
        QSqlQuery q(db.connection());
        q.exec("PRAGMA quick_check");
        q.next();
        checks << ms(timer);
    }
    if (!db.isOpen() || !QFile::exists(dir.filePath("backup/" + QString("%1_%2_%3.backup")
                                                                    .arg(clock.today().day())
                                                                    .arg(clock.today().month())
                                                                    .arg(clock.today().year()))))
        std::fprintf(stderr, "bench_backup: the backup was not made\n");

    const double floor = bench::median(floors);
    const double backup = bench::median(backups);
    std::printf("bench_backup: %d payment orders, %.1f MB, median of %d rounds\n", Payments,
                QFileInfo(Database::pathIn(dir.path())).size() / 1048576.0, Rounds);
    std::printf("  open of the database with its check:      %8.1f ms (quick_check %.1f ms)\n",
                bench::median(opens), bench::median(checks));
    std::printf("  floor (copy, sync, rename, reopen):       %8.1f ms\n", floor);
    std::printf("  backup through the wizard's steps:        %8.1f ms\n", backup);
    std::printf("  ratio %.2f\n", backup / floor);
    return 0;
}
