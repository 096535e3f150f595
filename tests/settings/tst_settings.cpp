// Window placement and column widths kept in the settings store.
#include "settings/SettingsStore.h"
#include "settings/WindowPersistence.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLockFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>
#include <thread>

namespace {

// Gives 0 when the file cannot be examined, which differs from the expected 0600, so a missing
// file fails the comparison.
mode_t modeOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    // The mask drops the file type bits: a regular file's 0100600 becomes 0600.
    return st.st_mode & 0777;
}

// This test program run again as another program on the same store: "hold" takes the store's
// lock and waits to be killed; "write" stores a value as the next start of the program would.
int childMain(const QString& mode, const QString& ini) {
    if (mode == QLatin1String("hold")) {
        // The name has to match the lock file the store itself uses, or the writer in
        // staleLockIsReclaimed would not wait for it.
        QLockFile lock(ini + QStringLiteral(".lock"));
        if (!lock.lock())
            return 2;
        // Printed only once the lock is held; the parent waits for this line before it starts a
        // writer.
        QTextStream(stdout) << "held" << Qt::endl;
        // Far longer than the parent needs, which kills this process first. Returning normally
        // would let QLockFile remove its file, and no stale lock would be left to test.
        std::this_thread::sleep_for(std::chrono::seconds(120));
        return 0;
    }
    SettingsStore store(ini);
    store.setValue("Zelvano", "Setting", "Copy", "3");
    store.sync();
    return 0;
}

// Returns without waiting for the process to start; callers wait for what they need. The process
// belongs to `parent`, and main tells a child run from a test run by the variables set here, which
// exist only in the child's environment.
QProcess* startChild(QObject* parent, const QString& mode, const QString& ini) {
    auto* p = new QProcess(parent);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ZELVANO_SETTINGS_CHILD", mode);
    env.insert("ZELVANO_SETTINGS_FILE", ini);
    p->setProcessEnvironment(env);
    p->start(QCoreApplication::applicationFilePath(), {});
    return p;
}

} // namespace

class tst_settings : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // Declared after `dir`, so it is destroyed first, while the folder still exists.
    std::unique_ptr<SettingsStore> store;

private slots:
    void init() {
        // The last test's store writes what it holds when it goes: before the file is removed.
        store.reset();
        QFile::remove(dir.filePath("s.ini"));
        store = std::make_unique<SettingsStore>(dir.filePath("s.ini"));
    }

    // Shows how a call maps to the file: the leading "Zelvano" is dropped and backslashes become
    // slashes, so the first call ends up at Window/frmPayment/ColumnWidth/1.
    void pathsSectionsAndKeys() {
        store->setValue("Zelvano\\Window\\frmPayment", "ColumnWidth", "1", "1500");
        store->setValue("Zelvano", "Setting", "Copy", "2");
        // The plain QSettings below looks at the file, so the values have to be written out first.
        store->sync();
        QSettings raw(dir.filePath("s.ini"), QSettings::IniFormat);
        QCOMPARE(raw.value("Window/frmPayment/ColumnWidth/1").toString(), QString("1500"));
        QCOMPARE(raw.value("Setting/Copy").toString(), QString("2"));
        QCOMPARE(store->value("Zelvano", "Setting", "Printer", "нет"), QString("нет"));
    }

    void firstStartUsesDefaults() {
        QWidget w;
        // The defaults are the fixed-size flag, then left, top, width and height in twips. Here
        // 200 gives 13 pixels, 4600 gives 307 and 4000 gives 267.
        LoadWindowPlacement(*store, &w, "frmBank", {false, 0, 200, 4600, 4000});
        QCOMPARE(w.pos(), QPoint(0, qRound(200 / 15.0)));
        QCOMPARE(w.size(), QSize(qRound(4600 / 15.0), qRound(4000 / 15.0)));
        QCOMPARE(w.windowState(), Qt::WindowNoState);
    }

    void roundTripInTwips() {
        QWidget w;
        w.setGeometry(30, 40, 500, 300);
        SaveWindowPlacement(*store, &w, "frmPayment");
        QCOMPARE(store->value("Zelvano\\Window", "frmPayment", "WindowsState"), QString("0"));
        QCOMPARE(store->value("Zelvano\\Window", "frmPayment", "dX"), QString("7500"));
        QWidget again;
        // These defaults differ from the saved geometry, so a match below can only come from the
        // store.
        LoadWindowPlacement(*store, &again, "frmPayment", {false, 0, 200, 5400, 4000});
        QCOMPARE(again.geometry(), QRect(30, 40, 500, 300));
    }

    // A window stored minimised or maximised comes back so, and restored it has its stored
    // normal place and size (the first-start ones where none is stored); minimised or maximised
    // again, it stores that normal place and size, not the one of its state. The same for a
    // top-level window and a sub-window of a workspace.
    void minimisedOrMaximisedKeepsNormalGeometry_data() {
        QTest::addColumn<bool>("subWindow");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("stored");
        for (bool sub : {false, true}) {
            const char* kind = sub ? "sub-window" : "top-level";
            QTest::addRow("%s maximised", kind) << sub << 2 << true;
            QTest::addRow("%s minimised", kind) << sub << 1 << true;
            QTest::addRow("%s maximised, nothing stored", kind) << sub << 2 << false;
        }
    }
    void minimisedOrMaximisedKeepsNormalGeometry() {
        QFETCH(bool, subWindow);
        QFETCH(int, state);
        QFETCH(bool, stored);
        const QString path = "Zelvano\\Window";
        store->setValue(path, "frmBank", "WindowsState", QString::number(state));
        if (stored) {
            store->setValue(path, "frmBank", "X", "3000");
            store->setValue(path, "frmBank", "Y", "1500");
            store->setValue(path, "frmBank", "dX", "6000");
            store->setValue(path, "frmBank", "dY", "4500");
        }
        const QRect normal = stored ? QRect(200, 100, 400, 300)
                                    : QRect(0, qRound(200 / 15.0), 600, qRound(4000 / 15.0));
        QMdiArea area;
        area.resize(800, 600);
        QWidget* w = nullptr;
        std::unique_ptr<QWidget> topLevel;
        if (subWindow) {
            area.show();
            QVERIFY(QTest::qWaitForWindowExposed(&area));
            w = area.addSubWindow(new QWidget);
        } else {
            topLevel = std::make_unique<QWidget>();
            w = topLevel.get();
        }
        w->resize(120, 65);
        LoadWindowPlacement(*store, w, "frmBank", {false, 0, 200, 9000, 4000});
        w->show();
        QApplication::processEvents();
        QCOMPARE(state == 2 ? w->isMaximized() : w->isMinimized(), true);

        w->showNormal();
        QApplication::processEvents();
        QCOMPARE(QRect(w->pos(), w->size()), normal);

        if (state == 2)
            w->showMaximized();
        else
            w->showMinimized();
        QApplication::processEvents();
        // (A minimised top-level window keeps its size here.)
        if (subWindow || state == 2)
            QVERIFY(w->size() != normal.size());
        SaveWindowPlacement(*store, w, "frmBank");
        QCOMPARE(store->value(path, "frmBank", "WindowsState"), QString::number(state));
        QCOMPARE(store->value(path, "frmBank", "X").toInt(), normal.x() * 15);
        QCOMPARE(store->value(path, "frmBank", "Y").toInt(), normal.y() * 15);
        QCOMPARE(store->value(path, "frmBank", "dX").toInt(), normal.width() * 15);
        QCOMPARE(store->value(path, "frmBank", "dY").toInt(), normal.height() * 15);
    }

    // A window without a maximise (or minimise) button cannot be left in that state: the stored
    // state counts as normal and the window comes back at its stored place.
    void stateWithoutItsButton_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("fixedSize");
        QTest::addColumn<int>("flags");
        // CustomizeWindowHint turns off the default title bar hints, leaving just those listed, so
        // there is no minimise or maximise button.
        const int noButtons =
            Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
        // The flags are ordinary here; the fixed size alone has to rule out the maximised state.
        QTest::newRow("maximised, fixed size") << "2" << true << int(Qt::Window);
        QTest::newRow("maximised, no button") << "2" << false << noButtons;
        QTest::newRow("minimised, no button") << "1" << false << noButtons;
    }
    void stateWithoutItsButton() {
        QFETCH(QString, state);
        QFETCH(bool, fixedSize);
        QFETCH(int, flags);
        store->setValue("Zelvano\\Window", "frmCalendar", "WindowsState", state);
        store->setValue("Zelvano\\Window", "frmCalendar", "X", "1500");
        store->setValue("Zelvano\\Window", "frmCalendar", "Y", "3000");
        QWidget w;
        w.setWindowFlags(Qt::WindowFlags(flags));
        LoadWindowPlacement(*store, &w, "frmCalendar", {fixedSize, 0, 200, 8500, 4500});
        QCOMPARE(w.windowState(), Qt::WindowNoState);
        QCOMPARE(w.pos(), QPoint(100, 200));
    }

    // Position is restored, 1500 and 3000 twips giving 100 and 200 pixels, but neither the stored
    // 9000 nor the default 8500 by 4500 may touch the size set beforehand.
    void fixedSizeKeepsDesignedSize() {
        store->setValue("Zelvano\\Window", "frmAddBank", "X", "1500");
        store->setValue("Zelvano\\Window", "frmAddBank", "Y", "3000");
        store->setValue("Zelvano\\Window", "frmAddBank", "dX", "9000");
        store->setValue("Zelvano\\Window", "frmAddBank", "dY", "9000");
        QWidget w;
        w.resize(123, 45);
        LoadWindowPlacement(*store, &w, "frmAddBank", {true, 0, 200, 8500, 4500});
        QCOMPARE(w.pos(), QPoint(100, 200));
        QCOMPARE(w.size(), QSize(123, 45));
    }

    void nonNumericValuesCountAsMissing_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("word") << "abc";
        QTest::newRow("empty") << "";
        QTest::newRow("nan") << "nan";
        QTest::newRow("trailing junk") << "12x";
    }
    void nonNumericValuesCountAsMissing() {
        QFETCH(QString, text);
        // All five keys get the same text, so state, position and size have to fall back together.
        for (const char* key : {"WindowsState", "X", "Y", "dX", "dY"})
            store->setValue("Zelvano\\Window", "frmAccount", key, text);
        QWidget w;
        LoadWindowPlacement(*store, &w, "frmAccount", {false, 0, 200, 5400, 4000});
        QCOMPARE(w.geometry(), QRect(0, qRound(200 / 15.0), 5400 / 15, qRound(4000 / 15.0)));
        QCOMPARE(store->number("Zelvano\\Window", "frmAccount", "X", 77), 77.0);
    }

    // Numbers no window could take (a hand-edited store, a damaged file) are as good as
    // missing: the window opens at its defaults instead of at a garbage size or position.
    void outOfRangeValuesCountAsMissing_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("huge") << "1e300";
        QTest::newRow("hugely negative") << "-1e300";
        QTest::newRow("beyond any screen") << "1e12";
    }
    void outOfRangeValuesCountAsMissing() {
        QFETCH(QString, text);
        for (const char* key : {"WindowsState", "X", "Y", "dX", "dY"})
            store->setValue("Zelvano\\Window", "frmAccount", key, text);
        QWidget w;
        LoadWindowPlacement(*store, &w, "frmAccount", {false, 0, 200, 5400, 4000});
        QCOMPARE(w.windowState(), Qt::WindowNoState);
        QCOMPARE(w.geometry(), QRect(0, qRound(200 / 15.0), 5400 / 15, qRound(4000 / 15.0)));

        store->setValue("Zelvano\\Window\\frmAccount", "ColumnWidth", "2", text);
        QCOMPARE(LoadColumnWidths(*store, "frmAccount", {1200, 3000, 1800}).value(1), 3000);
    }

    // The store's file is its owner's alone, from the first write on and after each rewrite,
    // and one left readable by others is made private again.
    void fileIsPrivate() {
        const QString ini = dir.filePath("s.ini");
        store->setValue("Zelvano", "Setting", "Copy", "2");
        store->sync();
        QCOMPARE(modeOf(ini), mode_t(0600));
        // The second write is checked as well, since rewriting may replace the file and its mode
        // with it.
        store->setValue("Zelvano", "Setting", "Copy", "4");
        store->sync();
        QCOMPARE(modeOf(ini), mode_t(0600));

        const QString older = dir.filePath("older.ini");
        {
            QFile f(older);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[Setting]\nCopy=5\n");
        }
        // Sets mode 0644, readable by group and others. The old value has to be readable before
        // the rewrite tightens the mode.
        QVERIFY(QFile::setPermissions(older, QFile::ReadOwner | QFile::WriteOwner |
                                                 QFile::ReadGroup | QFile::ReadOther));
        SettingsStore again(older);
        QCOMPARE(again.value("Zelvano", "Setting", "Copy"), QString("5"));
        again.setValue("Zelvano", "Setting", "Copy", "6");
        again.sync();
        QCOMPARE(modeOf(older), mode_t(0600));
    }

    // A program killed while it held the store's lock leaves the lock file behind; the next
    // start reclaims it at once and writes, where a live holder would make it wait.
    void staleLockIsReclaimed() {
        const QString ini = dir.filePath("s.ini");
        const QString lockFile = ini + ".lock";
        QProcess* holder = startChild(this, "hold", ini);
        QVERIFY(holder->waitForReadyRead(10000));
        QCOMPARE(holder->readLine().trimmed(), QByteArray("held"));
        QVERIFY(QFileInfo::exists(lockFile));

        // While the holder lives, a writer waits for it.
        QProcess* blocked = startChild(this, "write", ini);
        QVERIFY(blocked->waitForStarted());
        // Still running after 1.5 seconds means it is waiting for the lock. It is then killed so
        // that it cannot write later and be mistaken for the next start.
        QVERIFY(!blocked->waitForFinished(1500));
        blocked->kill();
        blocked->waitForFinished();

        holder->kill(); // SIGKILL: the lock file stays
        // Waiting also reaps the process; until then its process id still exists and the lock
        // could seem to have a living owner.
        QVERIFY(holder->waitForFinished(10000));
        QVERIFY(QFileInfo::exists(lockFile));

        QProcess* next = startChild(this, "write", ini);
        QVERIFY2(next->waitForFinished(10000), "the stale lock blocked the next start");
        QCOMPARE(next->exitStatus(), QProcess::NormalExit);
        QCOMPARE(next->exitCode(), 0);
        // The "3" was written by the other process, so finding it here proves that the write
        // reached the file.
        SettingsStore reread(ini);
        QCOMPARE(reread.value("Zelvano", "Setting", "Copy"), QString("3"));
        QVERIFY(!QFileInfo::exists(lockFile));
    }

    // A stored placement that would put a window off every screen (a hand-edited store, one
    // left by a larger monitor) or give it a size below its minimum counts as missing; a
    // window still partly on a screen stays where it was.
    void placementOffScreenOrTooSmall_data() {
        QTest::addColumn<bool>("child");
        QTest::addColumn<QRect>("stored"); // pixels
        QTest::addColumn<bool>("keepPosition");
        QTest::addColumn<bool>("keepSize");
        // Rows are computed from the real screen, because what counts as off screen depends on
        // where the test runs.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QTest::newRow("on the screen") << false << QRect(30, 40, 300, 200) << true << true;
        QTest::newRow("right of every screen")
            << false << QRect(screen.right() + 500, 40, 300, 200) << false << true;
        QTest::newRow("far above and left")
            << false << QRect(-5000, -4000, 300, 200) << false << true;
        QTest::newRow("below every screen")
            << false << QRect(30, screen.bottom() + 10, 300, 200) << false << true;
        // The left edge lies 100 pixels inside the right border, so about a third of the window
        // can be seen.
        QTest::newRow("partly on the screen")
            << false << QRect(screen.right() - 100, 40, 300, 200) << true << true;
        QTest::newRow("zero size") << false << QRect(30, 40, 0, 0) << true << false;
        QTest::newRow("negative size") << false << QRect(30, 40, -300, 200) << true << false;
        // Only the width is below the minimum of 150, but the whole size falls back, height
        // included.
        QTest::newRow("below the minimum") << false << QRect(30, 40, 100, 200) << true << false;
        QTest::newRow("child inside its workspace")
            << true << QRect(30, 40, 300, 200) << true << true;
        // A child is judged against its parent: x = 700 lies outside the workspace, which is 500
        // wide, even if the screen has room.
        QTest::newRow("child beyond its workspace")
            << true << QRect(700, 40, 300, 200) << false << true;
    }
    void placementOffScreenOrTooSmall() {
        QFETCH(bool, child);
        QFETCH(QRect, stored);
        QFETCH(bool, keepPosition);
        QFETCH(bool, keepSize);
        // The rows are in pixels and the store in twips, hence the factor 15.
        store->setValue("Zelvano\\Window", "frmAccount", "X", QString::number(stored.x() * 15));
        store->setValue("Zelvano\\Window", "frmAccount", "Y", QString::number(stored.y() * 15));
        store->setValue("Zelvano\\Window", "frmAccount", "dX",
                        QString::number(stored.width() * 15));
        store->setValue("Zelvano\\Window", "frmAccount", "dY",
                        QString::number(stored.height() * 15));
        QWidget workspace;
        workspace.resize(500, 400);
        QWidget* w = child ? new QWidget(&workspace) : new QWidget;
        // Owns the window only when it is top-level; a child is deleted by `workspace`, and a
        // second owner would delete it twice.
        std::unique_ptr<QWidget> owned(child ? nullptr : w);
        // Has to come before the load, which compares the stored size with this minimum.
        w->setMinimumSize(150, 100);
        LoadWindowPlacement(*store, w, "frmAccount", {false, 0, 200, 5400, 4000});
        // Position and size are judged separately: a window off screen keeps its stored size, and
        // one too small keeps its stored position.
        QCOMPARE(w->pos(), keepPosition ? stored.topLeft() : QPoint(0, qRound(200 / 15.0)));
        QCOMPARE(w->size(), keepSize ? stored.size() : QSize(5400 / 15, qRound(4000 / 15.0)));
    }

    // A negative stored width counts as missing (the column's first-start width); zero and
    // positive widths are kept.
    void negativeColumnWidthCountsAsMissing() {
        store->setValue("Zelvano\\Window\\frmAccount", "ColumnWidth", "1", "-1");
        store->setValue("Zelvano\\Window\\frmAccount", "ColumnWidth", "2", "-3000");
        store->setValue("Zelvano\\Window\\frmAccount", "ColumnWidth", "3", "2400");
        QCOMPARE(LoadColumnWidths(*store, "frmAccount", {1200, 3000, 1800}),
                 QList<int>({1200, 3000, 2400}));
    }

    // Each column without a stored width gets its own first-start width.
    void columnWidths() {
        const QList<int> firstStart{700, 1600, 1700, 4000, 3500};
        QCOMPARE(LoadColumnWidths(*store, "frmPayment", firstStart), firstStart);
        SaveColumnWidths(*store, "frmPayment", {1000, 1000, 3000, 1000, 1234});
        QCOMPARE(store->value("Zelvano\\Window\\frmPayment", "ColumnWidth", "3"), QString("3000"));
        QCOMPARE(store->value("Zelvano\\Window\\frmPayment", "ColumnWidth", "5"), QString("1234"));
        QCOMPARE(LoadColumnWidths(*store, "frmPayment", firstStart),
                 (QList<int>{1000, 1000, 3000, 1000, 1234}));
        QVERIFY(!store->contains("Zelvano\\Window\\frmPayment", "ColumnWidth", "6"));
    }
};

int main(int argc, char* argv[]) {
    const QString child = qEnvironmentVariable("ZELVANO_SETTINGS_CHILD");
    // Has to be decided before any QApplication exists: the child gets by with QCoreApplication
    // and needs no display, and it must not run the tests again.
    if (!child.isEmpty()) {
        QCoreApplication app(argc, argv);
        return childMain(child, qEnvironmentVariable("ZELVANO_SETTINGS_FILE"));
    }
    QApplication app(argc, argv);
    // Created after the application and so destroyed before it, as the tests make widgets.
    tst_settings test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_settings.moc"
