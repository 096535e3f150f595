// Random user actions on a whole program: menu commands, toolbar and push buttons, keys and
// typed text, rows clicked and double-clicked, windows closed, switched, resized; modal dialogs
// and message boxes answered at random. Each run is fixed by its seed. After every step the
// program must still be consistent: window flags match the open windows, no window is left
// hidden with nobody to bring it back, no dialog stays open, and the database rows keep their
// basic rules. At the end "Выход" must close the program.
//
// ZELVANO_MONKEY_SEEDS ("1-200" or "3,17,42"), ZELVANO_MONKEY_STEPS and ZELVANO_MONKEY_DB
// ("demo", "empty", "none" or "all") choose other runs; ZELVANO_MONKEY_LOG=1 prints every step
// as it is taken.
#include "TestSupport.h"
#include "app/ChildWindow.h"
#include "app/EditorWindow.h"
#include "app/ListView.h"
#include "app/ListWindow.h"
#include "app/MainWindow.h"
#include "app/OpenForms.h"
#include "app/Toolbar.h"
#include "app/WindowRegistry.h"
#include "data/Database.h"
#include "data/Money.h"
#include "payments/PaymentEditor.h"
#include "printing/PrintSettings.h"

#include "data/RowKey.h"
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

namespace {

// The runs CTest makes: a few seeds, short enough for every build.
const QList<quint32> DefaultSeeds = {1, 2, 3, 4, 5};
// Steps for each seed unless ZELVANO_MONKEY_STEPS holds a whole number above zero.
constexpr int DefaultSteps = 120;

// Turns the list of seeds into numbers, in the order given and with repeats kept. "1-3,17" is
// split at the comma; "1-3" gives 1, 2, 3 and "17" gives itself. Empty parts are dropped, so
// "3,,5" means 3 and 5.
QList<quint32> seedsFromEnvironment() {
    const QString text = qEnvironmentVariable("ZELVANO_MONKEY_SEEDS");
    if (text.isEmpty())
        return DefaultSeeds;
    QList<quint32> seeds;
    for (const QString& part : text.split(u',', Qt::SkipEmptyParts)) {
        const QStringList range = part.split(u'-');
        const quint32 first = range.value(0).trimmed().toUInt();
        // A part without a dash is a range of one seed, first and last being the same. Both ends
        // count, and a range written backwards, such as "5-3", adds nothing.
        const quint32 last = range.size() > 1 ? range.value(1).trimmed().toUInt() : first;
        for (quint32 s = first; s <= last; ++s)
            seeds << s;
    }
    return seeds;
}

int stepsFromEnvironment() {
    bool ok = false;
    const int steps = qEnvironmentVariableIntValue("ZELVANO_MONKEY_STEPS", &ok);
    // An unset variable, text that is no number, zero and negative values all fall back to the
    // default, so a run takes at least one step.
    return ok && steps > 0 ? steps : DefaultSteps;
}

// The name of the window (child or dialog) a widget belongs to, for the log.
QString ownerName(QWidget* w) {
    // The walk starts at the widget itself, so a window or dialog passed in names itself. A null
    // widget skips the loop and counts as part of the main window.
    for (QWidget* p = w; p; p = p->parentWidget())
        if (qobject_cast<ChildWindow*>(p) || qobject_cast<QDialog*>(p))
            return p->objectName();
    return QStringLiteral("frmMain");
}

QString describe(QWidget* w) {
    if (!w)
        return QStringLiteral("(none)");
    // Inner Qt widgets, such as the viewport of a view, often have no object name; the class name
    // keeps the log line readable.
    QString name = w->objectName();
    if (name.isEmpty())
        name = QString::fromLatin1(w->metaObject()->className());
    return name + QStringLiteral(" of ") + ownerName(w);
}

// Accepts null, so the result of a findChild or a cast can be passed straight in. Qt's own flags
// already take the parents into account: a box on a hidden tab page is not visible, and one in a
// disabled frame is not enabled.
bool usable(QWidget* w) {
    return w && w->isVisible() && w->isEnabled();
}

// The tables with a deletion mark, and all of them.
const QStringList MarkedTables = {
    "payment",          "contractor",         "account",      "bank", "fieldsbank",
    "fieldscontractor", "fieldsnomenclature", "nomenclature", "units"};
// Must stay below MarkedTables, since globals of one source file are built in the order they are
// written. org_info has no mark column, so queries on isdelete must go through MarkedTables.
const QStringList AllTables = MarkedTables + QStringList{"org_info"};

// Plays one seeded run against a started program. run() repeats the same four calls: queue an
// input, take one random action, let the events drain, check the program. Modal dialogs block the
// action that opened them, so they are answered from a timer while that action is still under way.
// The first failed check lands in failure and ends the run.
class Monkey {
public:
    // Without a database (the start failed) every command fails on its own terms: only the
    // windows are checked then.
    Monkey(TestApp& app, quint32 seed, bool withDatabase = true)
        : m_app(app), m_rng(seed), m_seed(seed), m_withDatabase(withDatabase) {
        m_verbose = qEnvironmentVariableIntValue("ZELVANO_MONKEY_LOG") != 0;
        // The handler keeps this object's address, so the Monkey must live as long as the program
        // can ask questions; the test creates it after the TestApp for that reason and it is
        // destroyed first.
        m_app.dialogs.onMessage = [this](const ScriptedDialogs::Asked& a) { answerMessage(a); };
        // A modal dialog runs its own event loop inside act(), which cannot return until the
        // dialog closes. A timer still fires in that inner loop, so it is what gets the dialog
        // answered.
        m_modalTimer.setInterval(5);
        QObject::connect(&m_modalTimer, &QTimer::timeout, [this] { watchModal(); });
        m_modalTimer.start();
    }

    // The first failed check, with the steps that led to it.
    QString failure;

    // The program must be running and the first row counts read before the loop, because
    // checkDatabase() compares each step with the counts of the step before.
    void run(int steps) {
        startProgram();
        if (m_withDatabase)
            readCounts(m_counts);
        // m_first stays as it is for the summary in finish(), while m_counts moves on with each
        // passed check.
        m_first = m_counts;
        for (m_step = 1; m_step <= steps && failure.isEmpty(); ++m_step) {
            // The input has to be queued before the action, since the action may ask for it before
            // it returns.
            prepareInputs();
            act();
            settle();
            check();
        }
        if (failure.isEmpty())
            finish();
    }

private:
    // Logging and failing

    void note(const QString& line) {
        // The prefix reads [seed:step], so a line such as [7:42] tells which seed and how many
        // steps bring the program back to that point.
        const QString text = QStringLiteral("[%1:%2] ").arg(m_seed).arg(m_step) + line;
        m_log << text;
        // Only the last 60 lines are kept; they are what a failure prints, so this bounds its
        // length.
        if (m_log.size() > 60)
            m_log.removeFirst();
        if (m_verbose)
            fprintf(stderr, "%s\n", qPrintable(text));
    }

    // Only the first failure is kept. What breaks after it is often a result of it, and the log
    // printed with it must end at the step where things went wrong.
    void fail(const QString& what) {
        if (!failure.isEmpty())
            return;
        // The last two texts are put in by one arg() call, which replaces both at once. With two
        // separate calls a "%4" inside the first text, which random typing can produce, would be
        // taken for the place of the log.
        failure = QStringLiteral("seed %1, step %2: %3\nlast steps:\n  %4")
                      .arg(m_seed)
                      .arg(m_step)
                      .arg(what, m_log.join(QStringLiteral("\n  ")));
    }

    // The single place where random numbers are drawn, giving 0 to n-1. All choices of a run hang
    // on the order of these calls: adding or removing one changes everything a given seed does
    // afterwards. For n of 0 or less it returns 0 without drawing.
    int pick(int n) { return n <= 0 ? 0 : int(m_rng.bounded(quint32(n))); }
    // chance(60) is true for the draws 0 to 59, so chance(0) is never true and chance(100) always
    // is.
    bool chance(int percent) { return pick(100) < percent; }
    // The list must not be empty: pick(0) gives 0 and at(0) would then be out of range. The
    // callers return or fall through on an empty list first.
    template <class T> T pickFrom(const QList<T>& list) { return list.at(pick(list.size())); }

    // The program

    void startProgram() {
        // Used at the beginning of a run and again after a mid-run "Выход", so it must not reset
        // the step number or the counts.
        m_app.start();
        m_app.main->activateWindow();
        // Keys go to the focus widget, and Qt reports one only while a window of the program is
        // active. A desktop that withholds activation is noted in the log but does not fail the
        // run.
        QApplication::setActiveWindow(m_app.main);
        if (!QTest::qWaitForWindowActive(m_app.main))
            note(QStringLiteral("the main window did not become active"));
        settle();
    }

    // Null after the program has closed; code that runs after an exit has to test it before use.
    MainWindow* main() const { return m_app.main; }

    void settle() {
        // One round is not enough: handling events can close windows, and deleting those can post
        // new events. processEvents() does not carry out deleteLater(), so the deferred deletes
        // are sent by hand; without that, closed windows would still be there when the checks run.
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        // An open menu or combo list takes the mouse and keys for itself, so left open it would
        // swallow the action of the next step.
        if (QWidget* popup = QApplication::activePopupWidget()) {
            note(QStringLiteral("close popup ") + describe(popup));
            popup->close();
            QApplication::processEvents();
        }
    }

    QList<ChildWindow*> loadedWindows() const {
        QList<ChildWindow*> list;
        if (!main())
            return list;
        // Closed windows can still have a sub-window in the area, hence the isLoaded() test.
        // Hidden windows are included, as checkWindows() has to judge those as well.
        for (QMdiSubWindow* sub : main()->workspace()->subWindowList())
            if (auto* child = qobject_cast<ChildWindow*>(sub->widget()); child && child->isLoaded())
                list << child;
        return list;
    }

    // Asks the sub-window, because hiding a form here means hiding its frame in the workspace.
    static bool isShown(ChildWindow* w) { return w->subWindow() && w->subWindow()->isVisible(); }

    // The child window the user works in: the active sub-window, or else the top visible one.
    ChildWindow* activeChild() const {
        if (!main())
            return nullptr;
        QMdiArea* area = main()->workspace();
        QMdiSubWindow* sub = area->activeSubWindow();
        // The area can go on calling a hidden sub-window active, and a user could not work in that
        // one.
        if (!sub || !sub->isVisible()) {
            sub = nullptr;
            // Stacking order runs from the bottom to the top, so the search goes backwards and
            // stops at the topmost visible sub-window.
            const QList<QMdiSubWindow*> order = area->subWindowList(QMdiArea::StackingOrder);
            for (int i = int(order.size()) - 1; i >= 0 && !sub; --i)
                if (order[i]->isVisible())
                    sub = order[i];
        }
        auto* child = sub ? qobject_cast<ChildWindow*>(sub->widget()) : nullptr;
        // If that sub-window holds no loaded form the result is null; no lower window is tried.
        // Callers treat null as "nothing to work in".
        return child && child->isLoaded() ? child : nullptr;
    }

    // Message and input boxes

    void answerMessage(const ScriptedDialogs::Asked& a) {
        // Boxes with one button get Ok. Two-button questions are agreed to in 60 of 100 cases. A
        // three-way question gets Yes in 40, No in 36 (60 of the remaining 100 times 0.6) and
        // Cancel in 24, except during the final exit, where it gets No.
        Dialogs::Answer answer = Dialogs::Answer::Ok;
        if (a.buttons == Dialogs::Buttons::YesNo || a.buttons == Dialogs::Buttons::YesNoDefaultNo)
            answer = chance(60) ? Dialogs::Answer::Yes : Dialogs::Answer::No;
        else if (a.buttons == Dialogs::Buttons::OkCancel)
            answer = chance(60) ? Dialogs::Answer::Ok : Dialogs::Answer::Cancel;
        else if (a.buttons == Dialogs::Buttons::YesNoCancel) {
            // The last "Выход" drops unsaved input so the run can end.
            answer = m_finalExit  ? Dialogs::Answer::No
                     : chance(40) ? Dialogs::Answer::Yes
                     : chance(60) ? Dialogs::Answer::No
                                  : Dialogs::Answer::Cancel;
            // "Отмена", and "Да" whose save a check refuses, keep the window open.
            if (answer != Dialogs::Answer::No)
                m_keptOpen = true;
        }
        // Replaces whatever was queued, so the box being asked gets exactly this answer and none
        // is left over from an earlier one.
        m_app.dialogs.answers = {answer};
        // Indexed by the number of the answer, so the order must match that of Dialogs::Answer.
        static const char* const names[] = {"Ok", "Cancel", "Yes", "No"};
        note(QStringLiteral("message \"%1\": %2 -> %3")
                 .arg(a.title, a.text.section(u'\n', 0, 0).left(80), names[int(answer)]));
        // A statement the database refused is never the answer to a user's action.
        if (m_withDatabase && a.text.contains(QStringLiteral("Ошибка при работе с базой данных")))
            fail(QStringLiteral("database failure reported: ") + a.text);
    }

    // Leaves exactly one input for the coming step: no value at all in a quarter of the cases, an
    // empty text in another quarter, random text in the rest. Clearing first drops an input the
    // last step did not use.
    void prepareInputs() {
        m_app.dialogs.inputs.clear();
        const int kind = pick(4);
        if (kind == 0)
            m_app.dialogs.inputs << std::nullopt;
        else if (kind == 1)
            m_app.dialogs.inputs << QString();
        else
            m_app.dialogs.inputs << randomText();
    }

    // Modal dialogs: answered from a timer, as the user would answer them.

    void watchModal() {
        // Runs every 5 ms but only queues an answer. Doing the work in a separate single shot lets
        // this handler return first; Qt does not fire a timer again while its own handler is still
        // running, so a dialog opened by an answer would otherwise go unwatched.
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || m_modalQueued)
            return;
        m_modalQueued = true;
        // The dialog may close or be deleted before the shot runs, so both its life and its place
        // as the active modal window are tested again.
        QPointer<QWidget> guard = modal;
        QTimer::singleShot(0, [this, guard] {
            // Cleared before answering, not after: the answer may open a second dialog and not
            // return until that one is closed, and the timer has to be able to queue answers for
            // it meanwhile.
            m_modalQueued = false;
            if (guard && guard == QApplication::activeModalWidget())
                answerModal(guard);
        });
    }

    // Takes one action per call; the timer calls again as long as the dialog stays open.
    void answerModal(QWidget* modal) {
        // The count belongs to one dialog. It starts again when another dialog comes to the front,
        // and also when the outer dialog returns after an inner one has closed.
        if (modal != m_lastModal) {
            m_lastModal = modal;
            m_modalActions = 0;
        }
        ++m_modalActions;
        // A combo list opened inside the dialog would catch the next key or click. Closing it uses
        // up one of the dialog's actions.
        if (QWidget* popup = QApplication::activePopupWidget()) {
            note(QStringLiteral("close popup ") + describe(popup));
            popup->close();
            return;
        }
        const QString name = modal->objectName();
        // Actions 9 to 40 are Esc, unless a popup has to be closed first. A dialog still open at
        // the 41st counts as stuck and is closed by force, since otherwise act() would never
        // return and the test would hang instead of reporting.
        if (m_modalActions > 40) {
            fail(QStringLiteral("modal dialog %1 does not close").arg(name));
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->done(QDialog::Rejected);
            return;
        }
        // After a few actions the user gives up and presses Esc.
        const int kind = m_modalActions > 8 ? 0 : pick(100);
        // The focus may be nowhere or in a window behind the dialog; the key then goes to the
        // dialog itself.
        QWidget* focus = QApplication::focusWidget();
        if (!focus || !modal->isAncestorOf(focus))
            focus = modal;
        if (kind < 25) {
            note(QStringLiteral("modal %1: Esc").arg(name));
            QTest::keyClick(focus, Qt::Key_Escape);
            return;
        }
        // The ranges are 25 for Esc, 40 for a button, 15 for typing, 10 for a combo box and 10 for
        // Enter. A dialog without the wanted control falls through to the next range: a 50 with no
        // usable button tries the text boxes, then the combo boxes, and ends with Enter.
        if (kind < 65) {
            QList<QPushButton*> buttons;
            for (QPushButton* b : modal->findChildren<QPushButton*>())
                if (usable(b))
                    buttons << b;
            if (!buttons.isEmpty()) {
                QPushButton* b = pickFrom(buttons);
                note(QStringLiteral("modal %1: click %2").arg(name, b->objectName()));
                QTest::mouseClick(b, Qt::LeftButton);
                return;
            }
        }
        if (kind < 80) {
            QList<QLineEdit*> boxes;
            for (QLineEdit* e : modal->findChildren<QLineEdit*>())
                if (usable(e))
                    boxes << e;
            if (!boxes.isEmpty()) {
                QLineEdit* e = pickFrom(boxes);
                e->setFocus();
                // Half the time the typed text replaces the old one, otherwise it is added to it.
                if (chance(50))
                    e->selectAll();
                const QString text = randomText();
                note(QStringLiteral("modal %1: type \"%2\" into %3").arg(name, text, describe(e)));
                typeInto(e, text);
                return;
            }
        }
        if (kind < 90) {
            QList<QComboBox*> combos;
            // An empty combo box is left out, so the index picked below is always a real item.
            for (QComboBox* c : modal->findChildren<QComboBox*>())
                if (usable(c) && c->count() > 0)
                    combos << c;
            if (!combos.isEmpty()) {
                QComboBox* c = pickFrom(combos);
                const int index = pick(c->count());
                note(QStringLiteral("modal %1: choose item %2 of %3")
                         .arg(name)
                         .arg(index)
                         .arg(c->objectName()));
                c->setCurrentIndex(index);
                return;
            }
        }
        note(QStringLiteral("modal %1: Enter in %2").arg(name, describe(focus)));
        QTest::keyClick(focus, Qt::Key_Return);
    }

    // Random input

    QString randomText() {
        static const QString letters = QStringLiteral("abcxyzABCZ");
        static const QString cyrillic = QStringLiteral("абвгдеёжзийклмнопрстуфхцчшщъыьэюяАБВЯ№");
        static const QString digits = QStringLiteral("0123456789");
        // Quotes, "%" and ";" mean something in SQL and in text patterns. Where such text is
        // pasted into a statement as it stands, the refused statement comes back as a message that
        // answerMessage() turns into a failure.
        static const QString marks = QStringLiteral(",.-= \"'%;");
        if (chance(30)) {
            // Something like an amount or a number, now and then far too long.
            QString number = QString::number(1 + pick(9));
            // With the leading digit, which is never 0, this makes 1 to 6 digits, or 11 to 25 in
            // 15 of 100 cases.
            const int digitCount = chance(15) ? 10 + pick(15) : pick(6);
            for (int i = 0; i < digitCount; ++i)
                number += digits.at(pick(10));
            if (chance(40)) {
                number += chance(80) ? u',' : u'.';
                // Zero to three digits follow the separator, so "12," with nothing after it and
                // "12,345" with one digit more than kopecks have both come up.
                for (int i = pick(4); i > 0; --i)
                    number += digits.at(pick(10));
            }
            if (chance(10))
                number.prepend(u'-');
            return number;
        }
        // At least one character, so randomText() never returns an empty string; the empty case is
        // made separately in prepareInputs(). One text in ten has 30 to 89 characters.
        const int length = chance(10) ? 30 + pick(60) : 1 + pick(8);
        QString text;
        for (int i = 0; i < length; ++i) {
            // Drawn for each character anew, so one text mixes the sets: 40 of 100 are digits, 20
            // each Cyrillic, Latin and marks.
            const int kind = pick(10);
            const QString& set = kind < 4   ? digits
                                 : kind < 6 ? cyrillic
                                 : kind < 8 ? letters
                                            : marks;
            text += set.at(pick(int(set.size())));
        }
        return text;
    }

    // Sends the text key by key, so validators, input filters and key handlers see it as they
    // would see typing.
    void typeInto(QWidget* target, const QString& text) {
        // A single key can close the window, and with it the target. The guarded pointer turns
        // null then, and the rest of the text is dropped.
        QPointer<QWidget> w = target;
        for (const QChar c : text) {
            if (!w)
                return;
            // keyClick() takes a Latin character and finds its key. Cyrillic letters and "№" have
            // no such key and are sent as an unknown key that carries the text; the space is sent
            // with its key and its text together.
            if (c.unicode() < 128 && c != u' ')
                QTest::keyClick(w, c.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, w, c == u' ' ? Qt::Key_Space : Qt::Key_unknown,
                                    QString(c), Qt::NoModifier);
        }
    }

    // Actions

    void act() {
        // With no window open there is little to do but the menu.
        if (!activeChild() && chance(70))
            return menuCommand();
        // A window that chooses for another one is mostly there to be chosen from.
        if (auto* list = qobject_cast<ListWindow*>(activeChild());
            list && list->isChoosing() && chance(25)) {
            // Half the time the chooser is asked for the row that is already current, which may be
            // none.
            if (chance(50))
                selectRow(false);
            note(QStringLiteral("choose in ") + list->formName());
            // Position 14 is "Выбрать", the button that checkWindows() ties to isChoosing().
            if (list->tb->isEnabled(14))
                QTest::mouseClick(list->tb->toolButton(14), Qt::LeftButton);
            return;
        }
        // A form being filled in keeps the user a while.
        if (qobject_cast<EditorWindow*>(activeChild()) && chance(50)) {
            // Five equal shares. As this branch is taken half the time, each of these gets 10 of
            // 100 steps in an editor, on top of its share in the general roll below.
            const int roll = pick(5);
            if (roll == 4)
                fillForm();
            else if (roll == 0)
                pushButton();
            else if (roll == 1)
                fillBox();
            else if (roll == 2)
                useControl();
            else
                pressKey();
            return;
        }
        // The limits are running totals: a roll of 30 is past 25 and below 40, so it clicks a push
        // button, which has 15 of 100. A new action has to take its share from a neighbour. An
        // action that finds nothing to act on returns quietly; the step still counts and the
        // checks still run.
        const int roll = pick(100);
        if (roll < 10)
            menuCommand();
        else if (roll < 25)
            toolbarButton();
        else if (roll < 40)
            pushButton();
        else if (roll < 52)
            pressKey();
        else if (roll < 58)
            typeText();
        else if (roll < 62)
            fillBox();
        else if (roll < 70)
            focusControl();
        else if (roll < 80)
            selectRow(false);
        else if (roll < 85)
            selectRow(true);
        else if (roll < 91)
            useControl();
        else if (roll < 94)
            closeActive();
        else if (roll < 96)
            switchWindow();
        else if (roll < 98)
            changeWindowState();
        else
            dragSplitter();
    }

    // Gathers the commands at the ends of the menu tree. An item that opens a submenu is not a
    // command itself, and a hidden or disabled one keeps everything below it out, as it does for a
    // user.
    void collectActions(QMenu* menu, QList<QAction*>& into) {
        for (QAction* a : menu->actions()) {
            if (a->isSeparator() || !a->isVisible() || !a->isEnabled())
                continue;
            if (a->menu()) {
                collectActions(a->menu(), into);
                continue;
            }
            // The backup and restore items have no command yet.
            if (a->objectName() == QLatin1String("mnuAdminSave") ||
                a->objectName() == QLatin1String("mnuAdminRestore"))
                continue;
            // The connection dialog's check would reach out to whatever server random typing
            // names, and what it saves moves the next start off the run's database.
            if (a->objectName() == QLatin1String("mnuToolsDatabase"))
                continue;
            into << a;
        }
    }

    void menuCommand() {
        // Opening "Окна" lists the open windows in it, so they can be chosen too.
        if (QMenu* windows = main()->findChild<QMenu*>(QStringLiteral("mnuWindow")))
            emit windows->aboutToShow();
        QList<QAction*> actions;
        // Only top items with a menu are searched, and a disabled menu offers none of its
        // commands.
        for (QAction* top : main()->menuBar()->actions())
            if (top->menu() && top->isVisible() && top->isEnabled())
                collectActions(top->menu(), actions);
        if (actions.isEmpty())
            return;
        QAction* a = pickFrom(actions);
        const bool exit = a->objectName() == QLatin1String("mnuFileExit");
        // "Выход" is kept in only 8 of 100 cases when drawn, since each exit throws away the open
        // windows the run has built up. The redraw needs at least one other enabled command in the
        // list to come to an end.
        if (exit && !chance(8)) {
            while (a->objectName() == QLatin1String("mnuFileExit"))
                a = pickFrom(actions);
        }
        note(QStringLiteral("menu %1 \"%2\"").arg(a->objectName(), a->text()));
        // Not triggered directly: exitProgram() checks that everything closed properly and starts
        // the program again, so that the following steps have a main window.
        if (a->objectName() == QLatin1String("mnuFileExit")) {
            exitProgram(false);
            return;
        }
        // May not return for a while: a command that opens a modal dialog comes back only after
        // watchModal() has had it closed.
        a->trigger();
    }

    void toolbarButton() {
        // Only list windows have this toolbar; in other forms the step goes to a push button
        // instead.
        auto* list = qobject_cast<ListWindow*>(activeChild());
        if (!list)
            return pushButton();
        QList<int> positions;
        // Positions count from 1 and include separators, so PositionCount itself is a valid
        // position.
        for (int p = 1; p <= Toolbar::PositionCount; ++p)
            if (!Toolbar::isSeparator(p) && list->tb->isEnabled(p) &&
                usable(list->tb->toolButton(p)))
                positions << p;
        if (positions.isEmpty())
            return;
        const int p = pickFrom(positions);
        note(QStringLiteral("toolbar %1 button %2 \"%3\"")
                 .arg(list->formName())
                 .arg(p)
                 .arg(Toolbar::toolTipOf(p)));
        QTest::mouseClick(list->tb->toolButton(p), Qt::LeftButton);
    }

    void pushButton() {
        ChildWindow* w = activeChild();
        if (!w)
            return;
        QList<QAbstractButton*> buttons;
        // Tool buttons are left to toolbarButton(). Check boxes and radio buttons are abstract
        // buttons too and are clicked here.
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
            if (usable(b) && !qobject_cast<QToolButton*>(b))
                buttons << b;
        if (buttons.isEmpty())
            return;
        QAbstractButton* b = pickFrom(buttons);
        // The user mostly goes on with the form rather than leave it.
        static const QStringList leaving = {"cmbCancel", "cmbCalcel"};
        // The second draw covers the whole list, so the leaving button can come up again. With
        // five buttons it is drawn first in 20 of 100 cases and stays in 40 of 100 of those plus a
        // fifth of the other 60, which makes about 10 of 100 in the end.
        if (leaving.contains(b->objectName()) && chance(60))
            b = pickFrom(buttons);
        note(QStringLiteral("click ") + describe(b));
        QTest::mouseClick(b, Qt::LeftButton);
    }

    // Keys go where the focus is, even outside the active child window. Without a visible focus
    // widget they go to the child window, and with neither the result is null.
    QWidget* keyTarget() {
        QWidget* focus = QApplication::focusWidget();
        if (focus && focus->isVisible())
            return focus;
        return activeChild();
    }

    void pressKey() {
        QWidget* target = keyTarget();
        if (!target)
            return;
        struct Key {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            const char* name;
        };
        // A line written twice is twice as likely: Enter, Tab and Ctrl+V each have 2 of the 25
        // entries. Changing the number of entries changes what every seed does.
        static const Key keys[] = {
            {Qt::Key_Return, Qt::NoModifier, "Enter"},
            {Qt::Key_Return, Qt::NoModifier, "Enter"},
            {Qt::Key_Enter, Qt::KeypadModifier, "keypad Enter"},
            {Qt::Key_Escape, Qt::NoModifier, "Esc"},
            {Qt::Key_Tab, Qt::NoModifier, "Tab"},
            {Qt::Key_Tab, Qt::NoModifier, "Tab"},
            {Qt::Key_Backtab, Qt::ShiftModifier, "Shift+Tab"},
            {Qt::Key_Up, Qt::NoModifier, "Up"},
            {Qt::Key_Down, Qt::NoModifier, "Down"},
            {Qt::Key_Left, Qt::NoModifier, "Left"},
            {Qt::Key_Right, Qt::NoModifier, "Right"},
            {Qt::Key_Home, Qt::NoModifier, "Home"},
            {Qt::Key_End, Qt::NoModifier, "End"},
            {Qt::Key_PageDown, Qt::NoModifier, "PageDown"},
            {Qt::Key_Backspace, Qt::NoModifier, "Backspace"},
            {Qt::Key_Delete, Qt::NoModifier, "Delete"},
            {Qt::Key_Space, Qt::NoModifier, "Space"},
            {Qt::Key_F4, Qt::NoModifier, "F4"},
            {Qt::Key_A, Qt::ControlModifier, "Ctrl+A"},
            {Qt::Key_X, Qt::ControlModifier, "Ctrl+X"},
            {Qt::Key_V, Qt::ControlModifier, "Ctrl+V"},
            {Qt::Key_V, Qt::ControlModifier, "Ctrl+V"},
            {Qt::Key_Z, Qt::ControlModifier, "Ctrl+Z"},
            {Qt::Key_Tab, Qt::ControlModifier, "Ctrl+Tab"},
            {Qt::Key_F4, Qt::ControlModifier, "Ctrl+F4"},
        };
        const Key& k = keys[pick(int(std::size(keys)))];
        // Pasting takes its text from the seed, not from whatever the desktop's clipboard holds,
        // so the run can be repeated. Ctrl+X may overwrite it, which is why it is set at each
        // paste.
        if (k.key == Qt::Key_V) {
            const QString text = randomText();
            QApplication::clipboard()->setText(text);
            note(QStringLiteral("clipboard \"%1\"").arg(text));
        }
        note(QStringLiteral("key %1 in %2").arg(QLatin1String(k.name), describe(target)));
        QTest::keyClick(target, k.key, k.modifiers);
    }

    void typeText() {
        QWidget* target = keyTarget();
        if (!target)
            return;
        // Unlike fillBox(), this does not choose a target or move the focus: the text may land on
        // a button or a list, where letters can act as shortcuts or as a search.
        const QString text = randomText();
        note(QStringLiteral("type \"%1\" into %2").arg(text, describe(target)));
        typeInto(target, text);
    }

    // Types into a box of the window and leaves it, as filling in a form goes.
    void fillBox() {
        ChildWindow* w = activeChild();
        if (!w)
            return;
        QList<QWidget*> boxes;
        // The search goes down through all levels, so the line edits inside editable combo boxes
        // and date fields are found too.
        for (QWidget* c : w->findChildren<QWidget*>())
            if (usable(c) && (qobject_cast<QLineEdit*>(c) || qobject_cast<QPlainTextEdit*>(c)))
                boxes << c;
        if (boxes.isEmpty())
            return;
        QWidget* box = pickFrom(boxes);
        const QString text = randomText();
        const bool enter = chance(50);
        note(
            QStringLiteral("fill %1 with \"%2\" and press %3")
                .arg(describe(box), text, enter ? QStringLiteral("Enter") : QStringLiteral("Tab")));
        box->setFocus(Qt::MouseFocusReason);
        // Otherwise the new text goes in at the cursor, which joins it to the old one and can make
        // values longer than a user would type at once.
        if (auto* line = qobject_cast<QLineEdit*>(box); line && chance(70))
            line->selectAll();
        // Typing may destroy the box; the closing Enter or Tab is then left out. That key matters
        // because checks on leaving a field run when the focus moves on.
        QPointer<QWidget> guard = box;
        typeInto(box, text);
        if (guard)
            QTest::keyClick(guard, enter ? Qt::Key_Return : Qt::Key_Tab);
    }

    // Every empty box of the form filled in, then, as often as not, its "Ok".
    void fillForm() {
        // Random clicks alone would rarely complete a form that demands several fields at once.
        // Filling all of them gives "Ok" a fair chance to reach the code that saves.
        ChildWindow* w = activeChild();
        if (!w)
            return;
        note(QStringLiteral("fill the empty boxes of ") + w->formName());
        for (QLineEdit* box : w->findChildren<QLineEdit*>()) {
            // What is already filled in stays, so an edited record keeps its other values. The
            // line edit inside a date field is skipped too; useControl() sets dates.
            if (!usable(box) || !box->text().isEmpty() || box->isReadOnly() ||
                qobject_cast<QDateEdit*>(box->parentWidget()))
                continue;
            box->setFocus(Qt::MouseFocusReason);
            // A box with a validator would refuse most random characters and stay empty, so it
            // gets a whole number from 1 to 999999.
            typeInto(box, box->validator() ? QString::number(1 + pick(999999)) : randomText());
        }
        auto* ok = w->findChild<QPushButton*>(QStringLiteral("cmbOk"));
        // A form without a "cmbOk" gives null here, which usable() turns down.
        if (usable(ok) && chance(50)) {
            note(QStringLiteral("click ") + describe(ok));
            QTest::mouseClick(ok, Qt::LeftButton);
        }
    }

    void focusControl() {
        ChildWindow* w = activeChild();
        if (!w)
            return;
        QList<QWidget*> controls;
        // A widget with a focus proxy hands the focus on to another one, so the log would name the
        // wrong control.
        for (QWidget* c : w->findChildren<QWidget*>())
            if (usable(c) && c->focusPolicy() != Qt::NoFocus && !c->focusProxy())
                controls << c;
        if (controls.isEmpty())
            return;
        QWidget* c = pickFrom(controls);
        note(QStringLiteral("focus ") + describe(c));
        // The point is as much the control being left: its focus-out handling runs now, with
        // whatever was typed into it.
        c->setFocus(Qt::MouseFocusReason);
    }

    void selectRow(bool doubleClick) {
        ChildWindow* w = activeChild();
        if (!w)
            return;
        QList<QAbstractItemView*> views;
        for (QAbstractItemView* v : w->findChildren<QAbstractItemView*>())
            if (usable(v) && v->model())
                views << v;
        if (views.isEmpty())
            return;
        QAbstractItemView* v = pickFrom(views);
        QList<QModelIndex> rows;
        if (auto* tree = qobject_cast<QTreeView*>(v)) {
            // indexBelow() follows the rows as they are drawn, so children of a collapsed branch
            // are not offered. The limit keeps a very large tree from slowing each step.
            for (QModelIndex i = v->model()->index(0, 0); i.isValid() && rows.size() < 5000;
                 i = tree->indexBelow(i))
                rows << i;
        } else if (v->model()->rowCount() > 0 && v->model()->columnCount() > 0) {
            // In a list or table the column is drawn too, so the click can land on any cell. The
            // size test above keeps both draws within the model.
            rows << v->model()->index(pick(v->model()->rowCount()),
                                      pick(v->model()->columnCount()));
        }
        if (rows.isEmpty()) {
            // Opening a row that does not exist must do no harm, so the double click is sent
            // anyway. A single click on an empty view is skipped.
            if (doubleClick) {
                note(QStringLiteral("double click the empty ") + describe(v));
                QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
            }
            return;
        }
        const QModelIndex index = pickFrom(rows);
        // visualRect() gives viewport coordinates, so the row has to be scrolled into view before
        // its rectangle is taken, or the click would fall outside.
        v->scrollTo(index);
        const QRect rect = v->visualRect(index);
        note(QStringLiteral("%1 row %2 (%3) of %4")
                 .arg(doubleClick ? QStringLiteral("double click") : QStringLiteral("click"))
                 .arg(index.row())
                 .arg(index.data().toString().left(40), describe(v)));
        // A cell in a hidden or zero-width column has no place to click. It is made current
        // instead, and a double click then ends as a plain selection.
        if (rect.isEmpty()) {
            v->setCurrentIndex(index);
            return;
        }
        if (doubleClick)
            QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, rect.center());
        else
            QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, rect.center());
    }

    // Tabs, combo boxes, check boxes and dates: the controls a user sets with the mouse.
    void useControl() {
        ChildWindow* w = activeChild();
        if (!w)
            return;
        // Tab bars, combo boxes and date fields are gathered here; check boxes are reached through
        // pushButton().
        QList<QWidget*> controls;
        for (QWidget* c : w->findChildren<QWidget*>())
            if (usable(c) && (qobject_cast<QTabBar*>(c) || qobject_cast<QComboBox*>(c) ||
                              qobject_cast<QDateEdit*>(c)))
                controls << c;
        if (controls.isEmpty())
            return;
        QWidget* c = pickFrom(controls);
        if (auto* tabs = qobject_cast<QTabBar*>(c)) {
            const int index = pick(tabs->count());
            note(QStringLiteral("tab %1 of %2").arg(index).arg(describe(c)));
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
        } else if (auto* combo = qobject_cast<QComboBox*>(c)) {
            if (combo->count() == 0)
                return;
            const int index = pick(combo->count());
            note(QStringLiteral("choose item %1 of %2").arg(index).arg(describe(c)));
            combo->setFocus(Qt::MouseFocusReason);
            combo->setCurrentIndex(index);
            // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the
            // user, so it is emitted by hand. It is also sent when the chosen item was already
            // current, as picking it again would do.
            emit combo->activated(index);
        } else if (auto* date = qobject_cast<QDateEdit*>(c)) {
            // 1000 days before to 999 days after a fixed day. Counting from today would make the
            // same seed enter other dates on another day.
            const QDate d = QDate(2026, 5, 15).addDays(pick(2000) - 1000);
            note(QStringLiteral("date %1 into %2").arg(d.toString(Qt::ISODate), describe(c)));
            date->setFocus(Qt::MouseFocusReason);
            date->setDate(d);
        }
    }

    // The title bar's buttons and its frame: minimise, maximise, restore, resize.
    void changeWindowState() {
        ChildWindow* w = activeChild();
        if (!w || !w->subWindow())
            return;
        QMdiSubWindow* sub = w->subWindow();
        // A quarter each for minimise, maximise, restore and resize.
        const int kind = pick(4);
        if (kind == 0) {
            note(QStringLiteral("minimise ") + w->formName());
            sub->showMinimized();
        } else if (kind == 1) {
            note(QStringLiteral("maximise ") + w->formName());
            sub->showMaximized();
        } else if (kind == 2) {
            note(QStringLiteral("restore ") + w->formName());
            sub->showNormal();
        } else {
            // From 20x20 to 919x719, so layouts are also squeezed far below their usual size.
            const QSize size(20 + pick(900), 20 + pick(700));
            note(QStringLiteral("resize %1 to %2x%3")
                     .arg(w->formName())
                     .arg(size.width())
                     .arg(size.height()));
            sub->resize(size);
        }
    }

    // The splitter between the tree and the list of a grouped book, dragged with the mouse.
    void dragSplitter() {
        ChildWindow* w = activeChild();
        QTreeView* tree = w ? w->findChild<QTreeView*>(QStringLiteral("tvTree")) : nullptr;
        QWidget* surface = tree ? tree->parentWidget() : nullptr;
        // usable() is false for null, so this covers no window, a window without a tree and a
        // hidden surface in one test.
        if (!usable(surface))
            return;
        // right() is the last column of pixels inside the tree, so +2 is just past its edge, in
        // the gap before the list.
        const int from = tree->geometry().right() + 2;
        // From 20 pixels left of the surface to 19 past its right edge, so the drag also tries to
        // push the splitter out at both ends.
        const int to = pick(surface->width() + 40) - 20;
        const int y = surface->height() / 2;
        note(QStringLiteral("drag the splitter of %1 from %2 to %3")
                 .arg(w->formName())
                 .arg(from)
                 .arg(to));
        QTest::mousePress(surface, Qt::LeftButton, {}, QPoint(from, y));
        // Built by hand so that it says the left button is held down during the move; a handler
        // that drags only with the button down would ignore a plain move.
        QMouseEvent move(QEvent::MouseMove, QPointF(to, y), surface->mapToGlobal(QPointF(to, y)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(surface, &move);
        QTest::mouseRelease(surface, Qt::LeftButton, {}, QPoint(to, y));
    }

    void closeActive() {
        ChildWindow* w = activeChild();
        if (!w)
            return;
        note(QStringLiteral("close box of ") + w->formName());
        // Closes the frame, as its close box does, so the form can still ask about unsaved input
        // or refuse. The sub-window exists because activeChild() found the form through it.
        w->subWindow()->close();
    }

    void switchWindow() {
        QList<QMdiSubWindow*> shown;
        // Hidden sub-windows are left out: activating one would be something no user can do.
        for (QMdiSubWindow* sub : main()->workspace()->subWindowList())
            if (sub->isVisible())
                shown << sub;
        if (shown.isEmpty())
            return;
        QMdiSubWindow* sub = pickFrom(shown);
        note(QStringLiteral("switch to ") + sub->widget()->objectName());
        main()->workspace()->setActiveSubWindow(sub);
    }

    // "Выход". At the end of the run a chooser that keeps the program open chooses first.
    void exitProgram(bool final) {
        // Collected before the command, because the windows are gone once the program has closed.
        QList<ChildWindow*> refusing;
        for (ChildWindow* w : loadedWindows())
            if (!w->mayUnload())
                refusing << w;
        // Cleared here so that afterwards it speaks only of questions asked during this exit.
        m_keptOpen = false;
        // Tells answerMessage() to answer unsaved-changes questions with No; it has to be set
        // before the command and cleared after the events have drained.
        m_finalExit = final;
        main()->menuAction(QStringLiteral("mnuFileExit"))->trigger();
        settle();
        m_finalExit = false;
        if (main()) {
            // Staying open is right in two cases: a question was answered so that its window
            // stays, or, before the end of the run, a window refused to unload. In the final exit
            // neither excuse holds, as finish() has dealt with the choosers and the questions got
            // No.
            if (refusing.isEmpty() && m_keptOpen)
                return;
            if (refusing.isEmpty())
                fail(QStringLiteral("\"Выход\" did not close the program, and no window chooses"));
            else if (final)
                fail(QStringLiteral("\"Выход\" did not close the program"));
            return;
        }
        // The opposite error: a window that refuses to unload must keep the whole program open.
        if (!refusing.isEmpty())
            fail(QStringLiteral("the program closed although %1 refuses to")
                     .arg(refusing.first()->formName()));
        // The flags belong to the TestApp and outlive the windows. One left set would make the
        // restarted program believe that the form is still open.
        for (const QString& form : OpenForms::names())
            if (m_app.openForms.isOpen(form))
                fail(QStringLiteral("flag of %1 still set after \"Выход\"").arg(form));
        if (!final) {
            note(QStringLiteral("start the program again"));
            startProgram();
        }
    }

    void finish() {
        // Lines from the closing part show step 0, which sets them apart from the numbered steps.
        m_step = 0;
        QStringList grown;
        // Starts as a copy of the first counts, so without a database every difference is zero.
        Counts now = m_first;
        if (m_withDatabase)
            readCounts(now);
        // org_info has no entry among the marked counts; value() gives 0 for it on both sides, so
        // its second number is always 0.
        for (const QString& table : AllTables)
            grown << QStringLiteral("%1 +%2/-%3")
                         .arg(table)
                         .arg(now.rows[table] - m_first.rows[table])
                         .arg(now.marked.value(table) - m_first.marked.value(table));
        note(QStringLiteral("finish; rows added/marked: ") + grown.join(QStringLiteral(", ")));
        settle();
        // Each round lets one chooser finish. That brings back the window it chose for, which may
        // have stood behind another chooser, so several rounds can be needed; the limit stops a
        // pair that never comes to an end.
        for (int attempt = 0; attempt < 10 && main(); ++attempt) {
            ListWindow* chooser = nullptr;
            for (ChildWindow* w : loadedWindows())
                if (!w->mayUnload())
                    chooser = qobject_cast<ListWindow*>(w);
            if (!chooser)
                break;
            // The chooser waits until it is given its choice; it may wait behind its own editor.
            note(QStringLiteral("finish: %1 chooses").arg(chooser->formName()));
            // Other shown windows are unloaded first, so that an editor in front of the chooser no
            // longer holds it up. Hidden ones stay, because the window that waits for the choice
            // is among them.
            for (ChildWindow* w : loadedWindows())
                if (w != chooser && isShown(w) && w->formName() != QLatin1String("frmMeInfo"))
                    w->unload();
            settle();
            // Triggers the action instead of clicking, so it does not matter where the button is
            // on the screen.
            if (chooser->tb->isEnabled(14))
                chooser->tb->button(14)->trigger();
            settle();
        }
        if (!main())
            return;
        exitProgram(true);
        // Still running here means exitProgram() has already recorded the failure.
        if (main())
            return;
        // With the main window gone the window checks return at once; what this adds is a last
        // look for an open dialog and at the database, after closing may have written to it.
        check();
    }

    // Checks

    void check() {
        if (!failure.isEmpty())
            return;
        // The action has returned and the events are drained, so a dialog that is still modal was
        // shown without anyone waiting for it.
        if (QWidget* modal = QApplication::activeModalWidget())
            return fail(
                QStringLiteral("dialog %1 still open after the step").arg(modal->objectName()));
        checkWindows();
        checkDatabase();
    }

    void checkWindows() {
        if (!main())
            return;
        const QList<ChildWindow*> loaded = loadedWindows();
        for (const QString& form : OpenForms::names()) {
            if (form == QLatin1String("frmCalc"))
                continue;
            // The flag and the registry record the same fact in two places, so both must change
            // together when a form opens or closes. frmCalc is left out of this comparison.
            const bool flag = m_app.openForms.isOpen(form);
            ChildWindow* found = m_app.windows.find(form);
            if (flag != (found != nullptr))
                return fail(
                    QStringLiteral("flag of %1 is %2 but the registry %3 it")
                        .arg(form, flag ? "set" : "clear", found ? "finds" : "does not find"));
        }
        QHash<QString, int> instances;
        for (ChildWindow* w : loaded) {
            // A name not yet in the table starts at 0, so the first window of a form makes it 1
            // and a second one 2, which fails for all forms but frmCalc.
            if (++instances[w->formName()] > 1 && w->formName() != QLatin1String("frmCalc"))
                return fail(QStringLiteral("two %1 windows are open").arg(w->formName()));
            if (m_app.windows.find(w->formName()) != w)
                return fail(
                    QStringLiteral("the registry does not know the open %1").arg(w->formName()));
        }
        // Goes over the sub-windows themselves, since loadedWindows() leaves out just the closed
        // forms this looks for.
        for (QMdiSubWindow* sub : main()->workspace()->subWindowList()) {
            auto* child = qobject_cast<ChildWindow*>(sub->widget());
            if (child && !child->isLoaded() && sub->isVisible())
                return fail(QStringLiteral("the closed %1 is still shown").arg(child->formName()));
        }
        // "Выбрать" is enabled exactly while the window chooses for another one.
        for (ChildWindow* w : loaded)
            if (auto* list = qobject_cast<ListWindow*>(w);
                list && list->isChoosing() != list->tb->isEnabled(14))
                return fail(QStringLiteral("%1: \"Выбрать\" is %2 while it chooses for %3")
                                .arg(list->formName(),
                                     list->tb->isEnabled(14) ? "enabled" : "disabled",
                                     list->choosingFor() ? list->choosingFor()->formName()
                                                         : QStringLiteral("nobody")));
        for (ChildWindow* w : loaded)
            if (auto* editor = qobject_cast<PaymentEditor*>(w))
                checkPaymentEditor(editor);
        // checkPaymentEditor() reports through failure and cannot end this method by itself.
        if (!failure.isEmpty())
            return;
        // Tested before the reasons for hiding: even if each hidden window waits for another one,
        // a screen with none shown leaves the user stuck.
        bool anyShown = false;
        for (ChildWindow* w : loaded)
            anyShown = anyShown || isShown(w);
        for (ChildWindow* w : loaded) {
            if (isShown(w))
                continue;
            if (!anyShown)
                return fail(
                    QStringLiteral("every window is hidden (%1 among them)").arg(w->formName()));
            if (!hiddenFor(w))
                return fail(QStringLiteral("%1 is hidden and no open window will show it again")
                                .arg(w->formName()));
        }
    }

    // What a payment editor would store: its payer is an own account, and every account it
    // offers for the payee belongs to the payee.
    void checkPaymentEditor(PaymentEditor* e) {
        if (!m_withDatabase)
            return;
        // An id of 0 stands for no payer chosen yet and passes. In the account table id_org 0
        // marks an own account, so exactly one row must match both conditions.
        const qint64 payer = RowKey::toId(e->payerKey());
        if (payer && count(QStringLiteral("SELECT COUNT(*) FROM account WHERE id=%1 AND id_org=0")
                               .arg(payer)) != 1)
            return fail(QStringLiteral("%1: the payer account %2 is not an own account")
                            .arg(e->formName())
                            .arg(payer));
        const qint64 payee = RowKey::toId(e->payeeKey());
        // Every item of the list is checked, not just the chosen one: for payee 7 an offered
        // account 12 needs a row with id 12 and id_org 7. If a query fails, count() has already
        // recorded that, and the message here is ignored.
        for (int i = 0; i < e->cbAccount->count(); ++i) {
            const qint64 account = RowKey::toId(e->cbAccount->itemData(i).toString());
            if (count(QStringLiteral("SELECT COUNT(*) FROM account WHERE id=%1 AND id_org=%2")
                          .arg(account)
                          .arg(payee)) != 1)
                return fail(QStringLiteral("%1: the account %2 offered is not one of payee %3")
                                .arg(e->formName())
                                .arg(account)
                                .arg(payee));
        }
    }

    // A hidden window waits for a window it opened; that one brings it back when it is done.
    bool hiddenFor(ChildWindow* w) const {
        // Two kinds of reason are told apart. An editor brings its list back simply by being open;
        // a list chooses for one particular window, so it must also point at this very one, not at
        // another form that waits for the same list.
        const auto open = [this](const char* form) { return m_app.windows.find(form) != nullptr; };
        const auto choosingFor = [this, w](const char* form) {
            auto* chooser = m_app.windows.find<ListWindow>(form);
            return chooser && chooser->choosingFor() == w;
        };
        const QString& form = w->formName();
        // Each window is judged only by the one directly in front of it. A payment list may be
        // hidden for frmEditPayment, which itself is hidden for frmContractor; both pass, each by
        // its own line. frmAddPayment counts only when the journal opened it, as otherwise it does
        // not bring the journal back.
        if (form == QLatin1String("frmPayment"))
            return open("frmEditPayment") ||
                   (open("frmAddPayment") &&
                    m_app.windows.find<PaymentEditor>("frmAddPayment")->openedByJournal());
        if (form == QLatin1String("frmAddPayment"))
            return choosingFor("frmAccount") || choosingFor("frmContractor");
        if (form == QLatin1String("frmEditPayment"))
            return choosingFor("frmAccount") || choosingFor("frmContractor");
        if (form == QLatin1String("frmBank"))
            return open("frmAddBank") || open("frmEditBank");
        if (form == QLatin1String("frmAccount"))
            return open("frmAddAccount") || open("frmEditAccount");
        if (form == QLatin1String("frmAddAccount"))
            return choosingFor("frmBank");
        if (form == QLatin1String("frmEditAccount"))
            return choosingFor("frmBank");
        if (form == QLatin1String("frmAddAccountContractor"))
            return choosingFor("frmBank");
        if (form == QLatin1String("frmContractor"))
            return open("frmAddContractor") || open("frmEditContractor");
        if (form == QLatin1String("frmAddContractor"))
            return open("frmAddAccountContractor");
        if (form == QLatin1String("frmEditContractor"))
            return open("frmAddAccountContractor");
        if (form == QLatin1String("frmUnits"))
            return open("frmAddUnits") || open("frmEditUnits");
        if (form == QLatin1String("frmNomenclature"))
            return open("frmAddNomenclature") || open("frmEditNomenclature");
        if (form == QLatin1String("frmAddNomenclature"))
            return choosingFor("frmUnits");
        if (form == QLatin1String("frmEditNomenclature"))
            return choosingFor("frmUnits");
        // A form without a line above must never be hidden. Code that starts hiding another form
        // needs its line here, or the run fails with "no open window will show it again".
        return false;
    }

    // Row counts per table at one moment. rows covers AllTables, marked only MarkedTables, so
    // marked has to be read with value() where the table may be org_info.
    struct Counts {
        QHash<QString, qint64> rows;
        QHash<QString, qint64> marked;
    };

    void readCounts(Counts& c) {
        for (const QString& table : AllTables)
            c.rows[table] = m_app.db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table)
                                .value()
                                .toLongLong();
        for (const QString& table : MarkedTables)
            c.marked[table] =
                m_app.db
                    .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE isdelete=1").arg(table))
                    .value()
                    .toLongLong();
    }

    // Runs a query that yields one number. A failed query or an empty result is recorded as the
    // failure of the run and gives 0, so callers need no error handling of their own.
    qint64 count(const QString& sql) {
        const DbResult<QVariant> v = m_app.db.scalar(sql);
        if (!v || !v.value().isValid()) {
            fail(QStringLiteral("query failed: ") + sql + QStringLiteral(": ") +
                 v.error().description);
            return 0;
        }
        return v.value().toLongLong();
    }

    // The query must count the rows that break the rule, so 0 means it holds. After the first
    // failure no further query is run.
    void rule(const QString& what, const QString& sql) {
        if (!failure.isEmpty())
            return;
        if (const qint64 n = count(sql))
            fail(QStringLiteral("%1 (%2 rows)").arg(what).arg(n));
    }

    void checkDatabase() {
        if (!failure.isEmpty() || !m_withDatabase)
            return;
        if (!m_app.db.isOpen())
            return fail(QStringLiteral("the database is closed"));
        for (const QString& table : MarkedTables)
            rule(table + QStringLiteral(": a mark other than 0 or 1"),
                 QStringLiteral("SELECT COUNT(*) FROM %1 WHERE isdelete NOT IN (0, 1)").arg(table));
        // Every amount is stored as exactly the value of a whole number of kopecks.
        QSqlQuery amounts =
            m_app.db.query(QStringLiteral("SELECT id, sum, nds_sum FROM payment")).value();
        // Column 0 is the id, 1 and 2 are the two amounts. The loop ends at the first payment that
        // fails.
        while (amounts.next() && failure.isEmpty())
            for (int column : {1, 2}) {
                const double stored = amounts.value(column).toDouble();
                bool ok = false;
                // The amount goes to Money and back and must return as the very same double. 12.5
                // does; 12.345 has half a kopeck too much and cannot.
                const Money money = Money::fromReal(stored, &ok);
                // A null amount reads as 0.0, which would pass the comparison, so it is tested on
                // its own.
                if (!ok || money.toReal() != stored || amounts.value(column).isNull())
                    fail(QStringLiteral("payment %1: the amount %2 is not whole kopecks")
                             .arg(amounts.value(0).toLongLong())
                             .arg(stored, 0, 'g', 17));
            }
        // date() gives null for text that is no date, and comparing its result with the column
        // also turns down a real date written in another form or followed by a time.
        rule("payment: no valid date",
             "SELECT COUNT(*) FROM payment WHERE data_plat IS NULL OR date(data_plat) IS NULL "
             "OR date(data_plat) <> data_plat");
        // NOT EXISTS also catches a payment whose account is null, since a comparison with null
        // never matches a row.
        rule("payment: the payer account is not an own account",
             "SELECT COUNT(*) FROM payment WHERE NOT EXISTS (SELECT 1 FROM account "
             "WHERE account.id = payment.my_account AND account.id_org = 0)");
        rule("payment: the payee does not exist",
             "SELECT COUNT(*) FROM payment WHERE NOT EXISTS (SELECT 1 FROM contractor "
             "WHERE contractor.id = payment.id_org)");
        // Both conditions must hold in the same account row; an existing account of another
        // contractor breaks the rule as much as a missing one.
        rule("payment: the payee account is not the payee's",
             "SELECT COUNT(*) FROM payment WHERE NOT EXISTS (SELECT 1 FROM account "
             "WHERE account.id = payment.org_account AND account.id_org = payment.id_org)");
        // Gives the number of surplus rows, so that 0 means in order as with the other rules: none
        // or one main account gives 0, three give 2.
        rule("account: more than one main own account",
             "SELECT CASE WHEN COUNT(*) > 1 THEN COUNT(*) - 1 ELSE 0 END FROM account "
             "WHERE id_org = 0 AND isdefault = 1");
        rule("account: a main flag other than 0 or 1",
             "SELECT COUNT(*) FROM account WHERE isdefault NOT IN (0, 1)");
        rule("account: the bank does not exist",
             "SELECT COUNT(*) FROM account WHERE NOT EXISTS (SELECT 1 FROM bank "
             "WHERE bank.id = account.id_bank)");
        // Own accounts have id_org 0 and no contractor row, so they are left out. The group rules
        // below treat id_field 0 in the same way, as no group.
        rule("account: the owner does not exist",
             "SELECT COUNT(*) FROM account WHERE id_org <> 0 AND NOT EXISTS (SELECT 1 FROM "
             "contractor WHERE contractor.id = account.id_org)");
        rule("bank: the group does not exist",
             "SELECT COUNT(*) FROM bank WHERE id_field <> 0 AND NOT EXISTS (SELECT 1 FROM "
             "fieldsbank WHERE fieldsbank.id = bank.id_field)");
        rule("contractor: the group does not exist",
             "SELECT COUNT(*) FROM contractor WHERE id_field <> 0 AND NOT EXISTS (SELECT 1 FROM "
             "fieldscontractor WHERE fieldscontractor.id = contractor.id_field)");
        rule("contractor: a type other than 0 or 1",
             "SELECT COUNT(*) FROM contractor WHERE type NOT IN (0, 1)");
        // Counts the surplus as well, so an empty table passes; a new database may not have the
        // row yet.
        rule("org_info: more than one row",
             "SELECT CASE WHEN COUNT(*) > 1 THEN COUNT(*) - 1 ELSE 0 END FROM org_info");
        if (!failure.isEmpty())
            return;
        // No row is ever removed, and no mark is ever taken back.
        Counts now;
        // The program deletes by setting isdelete, so both the number of rows and the number of
        // marks can only grow from one step to the next.
        readCounts(now);
        for (const QString& table : AllTables)
            if (now.rows[table] < m_counts.rows[table])
                return fail(QStringLiteral("%1: rows went from %2 to %3")
                                .arg(table)
                                .arg(m_counts.rows[table])
                                .arg(now.rows[table]));
        for (const QString& table : MarkedTables)
            if (now.marked[table] < m_counts.marked[table])
                return fail(QStringLiteral("%1: a mark was taken back").arg(table));
        // Moved on only after all checks have passed. Comparing with the step before, not with the
        // start, catches a lost row even if rows added earlier would hide it.
        m_counts = now;
    }

    TestApp& m_app;
    QRandomGenerator m_rng;
    const quint32 m_seed;
    const bool m_withDatabase;
    // Zero while the program first starts and again in finish(); in between it is the number of
    // the step being taken.
    int m_step = 0;
    // An unsaved-changes question was answered so that its window stays open.
    bool m_keptOpen = false;
    bool m_finalExit = false;
    bool m_verbose = false;
    QStringList m_log;
    // The counts after the last passed check, or those read at the start.
    Counts m_counts;
    Counts m_first;
    // Its connection ends with the timer itself, so nothing calls into this object after it has
    // been destroyed.
    QTimer m_modalTimer;
    bool m_modalQueued = false;
    // A guarded pointer, so that it turns null when the dialog is deleted. A new dialog that
    // happens to get the same address is then still seen as a new one, with its own count of
    // actions.
    QPointer<QWidget> m_lastModal;
    int m_modalActions = 0;
};

} // namespace

class tst_monkey : public QObject {
    Q_OBJECT
private slots:
    // Makes one test row per seed and kind of database, so each can be run and reported by its own
    // name. With nothing set that is seven rows: five demo seeds and the two added at the end.
    void randomActions_data() {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<int>("kind");
        // ZELVANO_MONKEY_DB: "demo" (the default), "empty", "none" or "all".
        const QString db = qEnvironmentVariable("ZELVANO_MONKEY_DB", QStringLiteral("demo"));
        // "all" gives three rows for each seed. A word that matches none of the four adds no row.
        const bool all = db == QLatin1String("all");
        for (quint32 seed : seedsFromEnvironment()) {
            if (all || db == QLatin1String("demo"))
                QTest::addRow("demo, seed %u", seed) << seed << int(TestApp::DemoDatabase);
            if (all || db == QLatin1String("empty"))
                QTest::addRow("empty, seed %u", seed) << seed << int(TestApp::EmptyDatabase);
            if (all || db == QLatin1String("none"))
                QTest::addRow("no database, seed %u", seed) << seed << int(TestApp::NoDatabase);
        }
        // Added only to the plain run: whoever sets the seeds or the database gets exactly the
        // rows asked for.
        if (!qEnvironmentVariableIsSet("ZELVANO_MONKEY_SEEDS") &&
            !qEnvironmentVariableIsSet("ZELVANO_MONKEY_DB")) {
            // A program that starts from nothing, and one whose database could not be opened.
            QTest::addRow("empty, seed 1") << 1u << int(TestApp::EmptyDatabase);
            QTest::addRow("no database, seed 1") << 1u << int(TestApp::NoDatabase);
        }
    }
    void randomActions() {
        QFETCH(quint32, seed);
        QFETCH(int, kind);
        // A new program and database for each row, so no run depends on the one before. It is
        // declared before the Monkey, which holds a reference to it and must be destroyed first.
        TestApp app{static_cast<TestApp::DatabaseKind>(kind)};
        // A printer and the PDF printer, the first one chosen, so printing really runs.
        app.printers.installed = {FakePrinterSystem::laser(), FakePrinterSystem::pdf()};
        PrintSettings::setPrinterName(*app.settings, FakePrinterSystem::laser().deviceName);
        // Files exported to the bank go into the test's own folder.
        app.settings->setValue(SettingsPaths::Window, "frmBankExport", "Folder", app.folder());
        // Without a database the row counts, the database rules and the test for database error
        // messages are switched off; the window checks remain.
        Monkey monkey(app, seed, kind != TestApp::NoDatabase);
        monkey.run(stepsFromEnvironment());
        // QFAIL returns from the function it stands in, so it has to be here in the test function;
        // the Monkey only hands over its text.
        if (!monkey.failure.isEmpty())
            QFAIL(qPrintable(monkey.failure));
    }
};

// Creates the QApplication that the widgets need and runs the rows. The include after it brings in
// the generated code for the Q_OBJECT class, which is declared in this source file and not in a
// header.
QTEST_MAIN(tst_monkey)
#include "tst_monkey.moc"
