// "Подключение к базе данных" as a user meets it, from "Сервис" and at a start whose server
// could not be opened: the server's fields follow the choice of driver, the check tries what
// was typed, "ОК" stores exactly that, and typing is never dropped without a question.
#include "TestSupport.h"
#include "app/ElidedLabel.h"
#include "app/MainWindow.h"
#include "app/frmConnection.h"
#include "program/Startup.h"
#include "settings/DatabaseSettings.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QtTest>

namespace {

// Object names of the widgets that are switched on and off together with the choice of driver.
// They are looked up by name, so renaming one in the dialog breaks the loops that walk this list.
const QStringList ServerFields = {"txtHost", "txtPort", "txtName", "txtUser", "cbSslMode"};

// Leaves the user and the SSL mode at the defaults of the connection type. A test that compares
// the whole server with what was typed has to set those two itself, as checkTriesTheTypedLocation
// does.
DatabaseLocation serverLocation(const QString& host, int port, const QString& name) {
    DatabaseLocation location;
    location.driver = DatabaseDriver::PostgreSQL;
    location.server.host = host;
    location.server.port = port;
    location.server.name = name;
    return location;
}

// Replaces a box's text as the user does: select everything, then type.
void retype(QWidget* dialog, const QString& box, const QString& text) {
    // A failed check in this helper returns only from the helper: the test is marked as failed,
    // but its caller goes on with the next line.
    auto* edit = control<QLineEdit>(dialog, box);
    QVERIFY2(edit, qPrintable(box));
    edit->setFocus();
    edit->selectAll();
    // An empty text has no keys to send, so the old text would stay selected in the box. Delete
    // clears it instead; the "only spaces" row of validation empties the port this way.
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        type(edit, text);
}

// Has to come before any retype of a server field, because those boxes are disabled while the file
// is chosen and a disabled box takes no keys.
void chooseServer(QWidget* dialog) {
    QVERIFY(pressButton(dialog, "optServer"));
}

// What a checker was asked and what it saw meanwhile.
struct CheckerCalls {
    // Each call of the checker adds one entry here and one to the cursors, so the size is the
    // number of checks made and equal indexes belong to the same call.
    QList<DatabaseLocation> locations;
    QList<Qt::CursorShape> cursors;
    // What each check returns. Left as constructed it counts as success; a test assigns a DbError
    // to it beforehand to play a failure.
    DbResult<void> answer;

    // The returned function keeps a pointer to this object, so the object must outlive the dialog
    // that holds the function. The tests declare it before the dialog, which is therefore
    // destroyed first.
    frmConnection::Checker checker() {
        return [this](const DatabaseLocation& location) {
            locations << location;
            // Qt returns null when no override cursor is set. The arrow is recorded then, so a
            // check run without the busy cursor shows up as a failed comparison and not as a
            // crash.
            const QCursor* cursor = QApplication::overrideCursor();
            cursors << (cursor ? cursor->shape() : Qt::ArrowCursor);
            return answer;
        };
    }
};

// The dialog opened from the menu; `steps` run while it is open, and it is closed afterwards
// if they left it open. False when no such dialog came up.
bool fromMenu(TestApp& app, const std::function<void(frmConnection*)>& steps) {
    // Stays false when no modal window came up or when it was of another type. Callers test it
    // afterwards, since otherwise steps that did not run would pass unnoticed.
    bool opened = false;
    // The handler has to be set before the menu command, which returns only once the modal dialog
    // is closed. That is also why it may capture local variables by reference.
    answerNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<frmConnection*>(modal);
        opened = dialog != nullptr;
        if (dialog)
            steps(dialog);
        // Cast to QDialog and not to frmConnection, so that an unexpected dialog is closed as
        // well. It also closes the dialog when a failed check inside the steps made them return
        // early; left open, it would keep the menu command from returning.
        if (auto* d = qobject_cast<QDialog*>(modal); d && d->isVisible())
            d->done(QDialog::Rejected);
    });
    app.menu("mnuToolsDatabase");
    return opened;
}

} // namespace

// Every test builds its own TestApp, so settings and recorded messages do not pass from one to the
// next. Tests of the program's own behaviour open the dialog from the menu; the others construct
// it directly and pass in a checker, which lets them count the checks without a server.
class tst_connection : public QObject {
    Q_OBJECT
private slots:
    // The server's fields can be typed in only while the server is chosen; the file is shown
    // whole in its tool tip.
    void driverSwitchesTheServerFields() {
        TestApp app;
        app.start();
        const bool opened = fromMenu(app, [&](frmConnection* d) {
            QCOMPARE(d->windowTitle(), QString("Подключение к базе данных"));
            QVERIFY(control<QRadioButton>(d, "optSQLite")->isChecked());
            QCOMPARE(control<QRadioButton>(d, "optSQLite")->text(),
                     QString("SQLite (файл в папке программы)"));
            QCOMPARE(control<QRadioButton>(d, "optServer")->text(), QString("PostgreSQL (сервер)"));
            auto* file = control<ElidedLabel>(d, "lblFile");
            QCOMPARE(file->toolTip(), QDir::toNativeSeparators(app.databasePath()));
            QVERIFY(file->isEnabled());
            for (const QString& name : ServerFields)
                QVERIFY2(!control<QWidget>(d, name)->isEnabled(), qPrintable(name));
            // Nothing is stored yet in a new TestApp, so this is the mode offered by default.
            QCOMPARE(control<QComboBox>(d, "cbSslMode")->currentText(), QString("prefer"));

            chooseServer(d);
            for (const QString& name : ServerFields)
                QVERIFY2(control<QWidget>(d, name)->isEnabled(), qPrintable(name));
            QVERIFY(!file->isEnabled());
            // The names are those libpq takes for sslmode, and the comparison covers their order
            // in the list as well as their spelling.
            QStringList modes;
            for (int i = 0; i < control<QComboBox>(d, "cbSslMode")->count(); ++i)
                modes << control<QComboBox>(d, "cbSslMode")->itemText(i);
            QCOMPARE(modes, QStringList({"disable", "allow", "prefer", "require", "verify-ca",
                                         "verify-full"}));
            QVERIFY(d->findChild<QLabel*>("lblPassword")->text().contains("~/.pgpass"));

            // Going back has to disable the fields again; a dialog that only reacted to the choice
            // of the server would pass everything above.
            QVERIFY(pressButton(d, "optSQLite"));
            for (const QString& name : ServerFields)
                QVERIFY2(!control<QWidget>(d, name)->isEnabled(), qPrintable(name));
        });
        QVERIFY(opened);
    }

    // "Проверить подключение" tries the location as typed, under the busy cursor, says how it
    // went and stores nothing.
    void checkTriesTheTypedLocation_data() {
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("success") << true;
        QTest::newRow("failure") << false;
    }
    void checkTriesTheTypedLocation() {
        QFETCH(bool, succeeds);
        TestApp app;
        app.start();
        CheckerCalls calls;
        // The description is looked for in the message further down, so the text given here must
        // reach the user whole, quotes included.
        if (!succeeds)
            calls.answer = DbError{3051, "Сервер \"zelvano\" на db.office.local:5433 не отвечает."};
        frmConnection dialog(app.ctx, calls.checker(), app.main);
        dialog.show();
        chooseServer(&dialog);
        retype(&dialog, "txtHost", "db.office.local");
        retype(&dialog, "txtPort", "5433");
        retype(&dialog, "txtName", "zelvano");
        retype(&dialog, "txtUser", "buh");
        control<QComboBox>(&dialog, "cbSslMode")->setCurrentText("verify-full");
        QVERIFY(pressButton(&dialog, "cmbCheck"));

        QCOMPARE(calls.locations.size(), 1);
        // The expected value is built apart from the dialog, field by field. The port is compared
        // as the number 5433, so the typed text must have been converted on the way to the
        // checker.
        DatabaseLocation expected = serverLocation("db.office.local", 5433, "zelvano");
        expected.server.user = "buh";
        expected.server.sslMode = "verify-full";
        QCOMPARE(calls.locations[0].driver, DatabaseDriver::PostgreSQL);
        QCOMPARE(calls.locations[0].server, expected.server);
        // The cursor was recorded during the call, so this proves that the busy cursor was up
        // while the check ran. The next line proves that it was taken down afterwards, on failure
        // as well as on success.
        QCOMPARE(calls.cursors, QList<Qt::CursorShape>{Qt::WaitCursor});
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(app.dialogs.asked.size(), 1);
        const auto& said = app.dialogs.asked[0];
        QCOMPARE(said.title, QString("Подключение к базе данных"));
        if (succeeds) {
            QCOMPARE(said.icon, Dialogs::Icon::Information);
            QCOMPARE(said.text, QString("Подключение выполнено успешно."));
        } else {
            QCOMPARE(said.icon, Dialogs::Icon::Critical);
            QVERIFY2(said.text.contains(calls.answer.error().description), qPrintable(said.text));
        }
        QVERIFY(dialog.isVisible());
        // The driver key stands for the whole group: a saved connection writes it, as
        // okStoresTheTypedValues shows, so its absence means that nothing was saved.
        QVERIFY(!app.reopenSettings()->contains("Zelvano", "Database", "Driver"));
    }

    // The menu's check opens the database itself: the program's file answers, a port where no
    // server listens does not.
    void menuCheckOpensTheDatabase() {
        TestApp app;
        app.start();
        const bool opened = fromMenu(app, [&](frmConnection* d) {
            QVERIFY(pressButton(d, "cmbCheck"));
            QCOMPARE(app.dialogs.texts(), QStringList{"Подключение выполнено успешно."});
            chooseServer(d);
            // A loopback address needs no name lookup, so the result does not depend on the
            // network the test runs in.
            retype(d, "txtHost", "127.0.0.1");
            retype(d, "txtPort", "1");
            retype(d, "txtName", "zelvano");
            QVERIFY(pressButton(d, "cmbCheck"));
            // The message of the first check is still in the list, so the failed one is the
            // second, at index 1.
            QCOMPARE(app.dialogs.asked.size(), 2);
            QCOMPARE(app.dialogs.asked[1].icon, Dialogs::Icon::Critical);
        });
        QVERIFY(opened);
        // The program's own connection stays as it was.
        QVERIFY(app.db.isOpen());
        QCOMPARE(app.db.backend(), Database::Backend::SQLite);
    }

    // "ОК" stores exactly what was typed, says that it applies from the next start, and the
    // dialog shows it again next time; "ОК" with nothing changed just closes.
    void okStoresTheTypedValues() {
        TestApp app;
        app.start();
        bool opened = fromMenu(app, [&](frmConnection* d) {
            chooseServer(d);
            retype(d, "txtHost", "db.office.local");
            retype(d, "txtPort", "5433");
            retype(d, "txtName", "Бухгалтерия");
            retype(d, "txtUser", "Иванова");
            control<QComboBox>(d, "cbSslMode")->setCurrentText("require");
            QVERIFY(pressButton(d, "cmbOk"));
            QVERIFY(!d->isVisible());
            // Read inside the steps, while the dialog surely still exists; fromMenu hands no
            // pointer to it back to the test.
            QVERIFY(d->changedDatabase());
        });
        QVERIFY(opened);
        QCOMPARE(app.dialogs.asked.size(), 1);
        QCOMPARE(app.dialogs.asked[0].icon, Dialogs::Icon::Information);
        QCOMPARE(app.dialogs.asked[0].text,
                 QString("Подключение к базе данных будет выполнено при следующем запуске "
                         "программы."));
        {
            // The values are read through a newly opened store, so they must have been written out
            // and not merely held by the running program. The port comes back as text, "5433".
            const auto store = app.reopenSettings();
            const auto stored = [&](const char* key) {
                return store->value("Zelvano", "Database", key);
            };
            QCOMPARE(stored("Driver"), QString("PostgreSQL"));
            QCOMPARE(stored("Host"), QString("db.office.local"));
            QCOMPARE(stored("Port"), QString("5433"));
            QCOMPARE(stored("Name"), QString("Бухгалтерия"));
            QCOMPARE(stored("User"), QString("Иванова"));
            QCOMPARE(stored("SslMode"), QString("require"));
        }
        // The running program keeps its database until it starts again.
        QVERIFY(app.db.isOpen());
        QCOMPARE(app.db.backend(), Database::Backend::SQLite);

        // Clears the next-start message, so that the last line of the test speaks only of the
        // second opening.
        app.dialogs.asked.clear();
        // The program has not been restarted and still works on its file, yet the dialog must show
        // the server: it presents the stored connection, not the one in use.
        opened = fromMenu(app, [&](frmConnection* d) {
            QVERIFY(control<QRadioButton>(d, "optServer")->isChecked());
            QCOMPARE(control<QLineEdit>(d, "txtHost")->text(), QString("db.office.local"));
            QCOMPARE(control<QLineEdit>(d, "txtPort")->text(), QString("5433"));
            QCOMPARE(control<QLineEdit>(d, "txtName")->text(), QString("Бухгалтерия"));
            QCOMPARE(control<QLineEdit>(d, "txtUser")->text(), QString("Иванова"));
            QCOMPARE(control<QComboBox>(d, "cbSslMode")->currentText(), QString("require"));
            QVERIFY(control<QWidget>(d, "txtHost")->isEnabled());
            QVERIFY(pressButton(d, "cmbOk"));
            QVERIFY(!d->isVisible());
            QVERIFY(!d->changedDatabase());
        });
        QVERIFY(opened);
        QVERIFY(app.dialogs.asked.isEmpty());
    }

    // An unusable field is named, gets the focus and nothing is stored or tried; a port box
    // takes digits only.
    void validation_data() {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // An empty port is valid and means the default, which is why the "only spaces" row, with
        // no port at all, expects the message about the name.
        const QString portText = "Номер порта должен быть целым числом от 1 до 65535 (пусто: "
                                 "порт по умолчанию, 5432).";
        const QString nameText = "Укажите имя базы данных на сервере.";
        QTest::newRow("no database") << "5432"
                                     << "" << nameText << "txtName";
        QTest::newRow("only spaces") << ""
                                     << "   " << nameText << "txtName";
        // The three port rows lie just outside the range 1 to 65535 and at the far end of what can
        // be typed: 0 is one below it, 65536 one above, and 99999 the largest number that fits the
        // five digits the box takes.
        QTest::newRow("port 0") << "0"
                                << "zelvano" << portText << "txtPort";
        QTest::newRow("port 65536") << "65536"
                                    << "zelvano" << portText << "txtPort";
        QTest::newRow("port 99999") << "99999"
                                    << "zelvano" << portText << "txtPort";
    }
    void validation() {
        QFETCH(QString, port);
        QFETCH(QString, name);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        TestApp app;
        app.start();
        CheckerCalls calls;
        frmConnection dialog(app.ctx, calls.checker(), app.main);
        dialog.show();
        // Qt reports a focus widget only for the active window, so without this wait the focus
        // comparison below could find null.
        QApplication::setActiveWindow(&dialog);
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        chooseServer(&dialog);
        retype(&dialog, "txtPort", port);
        retype(&dialog, "txtName", name);
        for (const char* button : {"cmbCheck", "cmbOk"}) {
            app.dialogs.asked.clear();
            // The focus is put on a field that no row expects to end up with it, so reaching the
            // named field must be the work of the refusal, for each button anew.
            control<QWidget>(&dialog, "txtHost")->setFocus();
            QVERIFY(pressButton(&dialog, button));
            QCOMPARE(app.dialogs.texts(), QStringList{message});
            QCOMPARE(app.dialogs.asked[0].title, QString("Внимание"));
            QCOMPARE(QApplication::focusWidget(), control<QWidget>(&dialog, focus));
            QVERIFY(dialog.isVisible());
        }
        QVERIFY(calls.locations.isEmpty());
        QVERIFY(!app.reopenSettings()->contains("Zelvano", "Database", "Driver"));

        // The same fields do not matter while the file is chosen.
        app.dialogs.asked.clear();
        // The unusable port and name are still in their boxes here, so the check goes through only
        // because they are ignored for the file. The single recorded location also shows that the
        // refused presses did not reach the checker.
        QVERIFY(pressButton(&dialog, "optSQLite"));
        QVERIFY(pressButton(&dialog, "cmbCheck"));
        QCOMPARE(calls.locations.size(), 1);
        QCOMPARE(calls.locations[0].driver, DatabaseDriver::SQLite);
        QCOMPARE(app.dialogs.texts(), QStringList{"Подключение выполнено успешно."});
    }

    void portTakesDigitsOnly() {
        TestApp app;
        app.start();
        // The test does not press the check button, so an empty checker is enough.
        frmConnection dialog(app.ctx, {}, app.main);
        dialog.show();
        chooseServer(&dialog);
        // Letters of both alphabets, the dash and the space are dropped and the digits keep their
        // order, giving 54321. The second text is cut after five digits, so 1234567 becomes 12345.
        retype(&dialog, "txtPort", "5a4-3 2б1");
        QCOMPARE(control<QLineEdit>(&dialog, "txtPort")->text(), QString("54321"));
        retype(&dialog, "txtPort", "1234567");
        QCOMPARE(control<QLineEdit>(&dialog, "txtPort")->text(), QString("12345"));
    }

    // Esc and the close box with changed fields ask "Сохранить изменения?": "Да" stores as
    // "ОК" does, "Нет" closes without storing, "Отмена" keeps the dialog with what was typed.
    // Unchanged fields and the "Отмена" button never ask.
    void closingWithChangesAsks_data() {
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("answer");
        // The answers travel through the data table as int, which needs no metatype registration,
        // and are cast back in the test. Two ways of closing times three answers give six rows,
        // tagged like "Esc, Да".
        const QList<QPair<const char*, Dialogs::Answer>> answers = {
            {"Да", Dialogs::Answer::Yes},
            {"Нет", Dialogs::Answer::No},
            {"Отмена", Dialogs::Answer::Cancel}};
        for (const char* way : {"Esc", "close box"})
            for (const auto& [name, answer] : answers)
                QTest::newRow(qPrintable(QString("%1, %2").arg(way, name))) << way << int(answer);
    }
    void closingWithChangesAsks() {
        QFETCH(QString, way);
        QFETCH(int, answer);
        TestApp app;
        app.start();
        frmConnection dialog(app.ctx, {}, app.main);
        // Esc is sent to the widget with the focus, as a real key press would be, and to the
        // dialog itself when nothing has it. So the key also has to get past the field the user
        // was typing in.
        const auto close = [&] {
            if (way == "Esc")
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget()
                                                            : static_cast<QWidget*>(&dialog),
                                Qt::Key_Escape);
            else
                dialog.close();
            // Lets whatever the closing left in the event queue run before the result is looked
            // at.
            QApplication::processEvents();
        };
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // Nothing typed: no question.
        close();
        QVERIFY(!dialog.isVisible());
        QVERIFY(app.dialogs.asked.isEmpty());

        // The same dialog object is shown again, so closing it unchanged must not have left it
        // unusable.
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        chooseServer(&dialog);
        retype(&dialog, "txtName", "zelvano");
        // The answer has to be queued before closing, because the question is asked and answered
        // during the close.
        app.dialogs.answers = {Dialogs::Answer(answer)};
        close();
        // value(0) yields a default entry when nothing was asked, so a question that did not come
        // fails the comparison instead of reading past the end of the list.
        QCOMPARE(app.dialogs.asked.value(0).text, QString("Сохранить изменения?"));
        QCOMPARE(app.dialogs.asked.value(0).buttons, Dialogs::Buttons::YesNoCancel);
        QCOMPARE(app.dialogs.asked.value(0).title, QString("Подключение к базе данных"));
        const auto store = app.reopenSettings();
        switch (Dialogs::Answer(answer)) {
        case Dialogs::Answer::Yes:
            QVERIFY(!dialog.isVisible());
            QCOMPARE(store->value("Zelvano", "Database", "Driver"), QString("PostgreSQL"));
            QCOMPARE(store->value("Zelvano", "Database", "Name"), QString("zelvano"));
            // The question comes first and the next-start message second, the same message that
            // "ОК" gives after a change.
            QCOMPARE(app.dialogs.asked.size(), 2);
            QCOMPARE(app.dialogs.asked[1].text, frmConnection::NextStartText);
            break;
        case Dialogs::Answer::No:
            QVERIFY(!dialog.isVisible());
            QVERIFY(!store->contains("Zelvano", "Database", "Driver"));
            break;
        default:
            QVERIFY(dialog.isVisible());
            QCOMPARE(control<QLineEdit>(&dialog, "txtName")->text(), QString("zelvano"));
            QVERIFY(!store->contains("Zelvano", "Database", "Driver"));
            break;
        }
    }

    // Here the fields are changed just as in closingWithChangesAsks, so the lack of a question
    // comes from the button and not from unchanged fields.
    void cancelButtonDropsWithoutAsking() {
        TestApp app;
        app.start();
        frmConnection dialog(app.ctx, {}, app.main);
        dialog.show();
        chooseServer(&dialog);
        retype(&dialog, "txtName", "zelvano");
        QVERIFY(pressButton(&dialog, "cmbCancel"));
        QVERIFY(!dialog.isVisible());
        QVERIFY(app.dialogs.asked.isEmpty());
        QVERIFY(!app.reopenSettings()->contains("Zelvano", "Database", "Driver"));
    }

    // "Да" to the question with an unusable field is refused like "ОК": the dialog stays open.
    void yesWithAnUnusableFieldKeepsTheDialog() {
        TestApp app;
        app.start();
        frmConnection dialog(app.ctx, {}, app.main);
        dialog.show();
        // Choosing the server already counts as a change, though no box was typed in. The database
        // name is still empty, which makes the connection unusable and lets "Да" run into the
        // refusal.
        chooseServer(&dialog);
        app.dialogs.answers = {Dialogs::Answer::Yes};
        dialog.close();
        QApplication::processEvents();
        QCOMPARE(app.dialogs.texts(),
                 QStringList({"Сохранить изменения?", "Укажите имя базы данных на сервере."}));
        QVERIFY(dialog.isVisible());
    }

    // The dialog is of fixed size, every control inside it, and Tab walks the fields in the
    // order they are seen; a long path is cut with "…" and whole in its tool tip.
    void layoutAndTabOrder() {
        TestApp app;
        app.start();
        // A copy, so that the long folder reaches only this dialog and the program goes on with
        // its real one.
        AppContext ctx = app.ctx;
        ctx.programFolder = "/home/buhgalteriya/Документы/Программы/Zelvano/Основная организация/"
                            "Рабочая папка бухгалтерии за 2026 год";
        CheckerCalls calls;
        frmConnection dialog(ctx, calls.checker(), app.main);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
        auto* file = control<ElidedLabel>(&dialog, "lblFile");
        QVERIFY(file->isElided());
        QVERIFY(file->shownText().endsWith(QChar(0x2026)));
        QCOMPARE(file->toolTip(), ctx.programFolder + "/my_database.mdb");
        // The long path must be cut to fit the label and not widen the window.
        QVERIFY(dialog.width() < 700);
        // The dialog's own controls and those of its frame (not the parts of a combo box).
        QWidget* frame = control<QWidget>(&dialog, "fraDriver");
        for (QWidget* w : dialog.findChildren<QWidget*>()) {
            // Besides the inner parts of compound controls, the loop skips separate windows such
            // as popups and controls hidden on purpose, whose positions say nothing about the
            // layout.
            const bool own = w->parentWidget() == &dialog || w->parentWidget() == frame;
            if (!own || w->isWindow() || !w->isVisibleTo(&dialog))
                continue;
            // Checked before the position, since the next message can only tell controls apart by
            // their names.
            QVERIFY2(!w->objectName().isEmpty(), w->metaObject()->className());
            // Controls in the frame have positions relative to the frame, so they are mapped to
            // the dialog before being compared with its area.
            const QRect r(w->mapTo(&dialog, QPoint(0, 0)), w->size());
            QVERIFY2(dialog.rect().contains(r), qPrintable(w->objectName()));
        }

        // Collects the names met by pressing Tab from the given control until it is reached again.
        // The limit of 12 is above the longest expected round of 9 and ends the loop when the
        // focus does not come back to the start.
        const auto chain = [&](const QString& first) {
            QStringList names;
            control<QWidget>(&dialog, first)->setFocus();
            for (int i = 0; i < 12; ++i) {
                names << QApplication::focusWidget()->objectName();
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                if (QApplication::focusWidget()->objectName() == first)
                    break;
            }
            return names;
        };
        // While the file is chosen, Tab passes over the five disabled server fields and stops only
        // at the chosen one of the two radio buttons.
        QCOMPARE(chain("optSQLite"), QStringList({"optSQLite", "cmbCheck", "cmbOk", "cmbCancel"}));
        chooseServer(&dialog);
        QCOMPARE(chain("optServer"),
                 QStringList({"optServer", "txtHost", "txtPort", "txtName", "txtUser", "cbSslMode",
                              "cmbCheck", "cmbOk", "cmbCancel"}));
    }

    // A server that cannot be opened at start is reported as a file is, and the user may set
    // the connection right at once: after a change is saved the program tries once more. It
    // never falls back on the file.
    void failedServerStart_data() {
        QTest::addColumn<QString>("what");
        QTest::newRow("no dialog") << "no";
        QTest::newRow("dialog cancelled") << "cancel";
        QTest::newRow("dialog, nothing changed") << "unchanged";
        QTest::newRow("dialog, another server") << "server";
        QTest::newRow("dialog, back to the file") << "file";
    }
    void failedServerStart() {
        QFETCH(QString, what);
        TestApp app;
        // Saved before the start, which is when the program reads its connection. Nothing is
        // expected to listen on port 1 of the own machine, so the first try fails.
        DatabaseSettings::save(*app.settings, serverLocation("127.0.0.1", 1, "zelvano"));
        // The first answer closes the error message, the second declines to change the connection.
        // The other rows queue no answers and rely on the default ones to lead to the dialog.
        if (what == "no")
            app.dialogs.answers = {Dialogs::Answer::Ok, Dialogs::Answer::No};
        // These are filled in by the handler while app.start() is still running and are checked
        // after it returns.
        bool dialogShown = false;
        bool mainShownMeanwhile = false;
        QString shownPort;
        if (what != "no")
            answerNextModal([&](QWidget* modal) {
                auto* d = qobject_cast<frmConnection*>(modal);
                dialogShown = d != nullptr;
                mainShownMeanwhile = app.ctx.mainWindow->isVisible();
                if (!d)
                    return;
                // The stored port must be shown, so that the user corrects the failed connection
                // and does not begin with empty fields.
                shownPort = control<QLineEdit>(d, "txtPort")->text();
                if (what == "cancel") {
                    pressButton(d, "cmbCancel");
                } else if (what == "unchanged") {
                    pressButton(d, "cmbOk");
                } else if (what == "server") {
                    // Another port without a server: the change is saved and tried, and the second
                    // try fails too.
                    retype(d, "txtPort", "2");
                    pressButton(d, "cmbOk");
                } else {
                    pressButton(d, "optSQLite");
                    pressButton(d, "cmbOk");
                }
                // A dialog left open, for instance by a refused "ОК", would keep app.start() from
                // returning.
                if (d->isVisible())
                    static_cast<QDialog*>(d)->done(QDialog::Rejected);
            });
        MainWindow* main = app.start();
        QVERIFY(main->isVisible());
        QCOMPARE(dialogShown, what != "no");
        QCOMPARE(shownPort, what == "no" ? QString() : QString("1"));
        QVERIFY(!mainShownMeanwhile);

        // The exact run of messages shows how many tries were made. "server" has a second error
        // and four titles in all; "file" ends after two, as its retry succeeds; the other rows
        // have three, with no second try.
        QStringList titles = {"Критическая ошибка", "Подключение к базе данных"};
        if (what == "server")
            titles << "Критическая ошибка";
        if (what != "file")
            titles << "Информация пользователю";
        QCOMPARE(app.dialogs.titles(), titles);
        const auto& critical = app.dialogs.asked[0];
        QCOMPARE(critical.icon, Dialogs::Icon::Critical);
        // The error has the form number, colon, line break, description and the place "
        // mMain.Main" at the end. The dot must also match line breaks, since a server's
        // description may run over several lines.
        QVERIFY2(QRegularExpression("^\\d+: \\r\\n.+ mMain\\.Main$",
                                    QRegularExpression::DotMatchesEverythingOption)
                     .match(critical.text)
                     .hasMatch(),
                 qPrintable(critical.text));
        QCOMPARE(app.dialogs.asked[1].icon, Dialogs::Icon::Question);
        QCOMPARE(app.dialogs.asked[1].buttons, Dialogs::Buttons::YesNo);
        QCOMPARE(app.dialogs.asked[1].text, Startup::ChangeConnectionQuestion);

        const DatabaseLocation stored = DatabaseSettings::load(*app.reopenSettings());
        // Only this row ends with an open database, so it is finished here; the checks below are
        // for a server that stayed out of reach.
        if (what == "file") {
            QVERIFY(app.db.isOpen());
            QCOMPARE(app.db.backend(), Database::Backend::SQLite);
            QCOMPARE(stored.driver, DatabaseDriver::SQLite);
            return;
        }
        // The program's file is there, yet it is not opened in place of the server.
        QVERIFY(QFile::exists(app.databasePath()));
        QVERIFY(!app.db.isOpen());
        // The backend is still that of the server although nothing is open, which shows that the
        // last try was made there and not on the file.
        QCOMPARE(app.db.backend(), Database::Backend::PostgreSQL);
        QCOMPARE(stored.driver, DatabaseDriver::PostgreSQL);
        // Only the "server" row saved a new port; cancelling, or "ОК" with nothing changed, leaves
        // the stored 1.
        QCOMPARE(stored.server.port, what == "server" ? 2 : 1);
    }
};

// Creates the QApplication that the widgets need and runs the private slots as tests, each one
// with a matching _data slot once per row.
QTEST_MAIN(tst_connection)
#include "tst_connection.moc"
