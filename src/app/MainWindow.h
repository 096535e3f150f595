#pragma once

#include <QHash>
#include <QMainWindow>
#include <functional>

struct AppContext;
class QAction;
class ChildWindow;
class ElidedLabel;
class QLabel;
class QMdiArea;
class QMenu;

// frmMain: the program's main window. Its menu opens every other window; its status line
// carries the input warnings of the editors.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(AppContext& ctx);

    // Restores the placement; run once before the window is first shown.
    void load();

    // Puts a message into panel 1 of the status bar; it stays until the next message.
    void showStatus(const QString& text);
    QString statusText() const;

    QMdiArea* workspace() const { return m_area; }
    // A menu command by its item name ("mnuDirectoryBank").
    QAction* menuAction(const QString& name) const { return m_actions.value(name); }

    // Opens the child window, or brings the open one forward.
    void showChildWindow(const QString& formName);

    // Opens the user guide at a page ("banks.html"), or brings it forward showing that page.
    void showHelp(const QString& page);
    // The guide's page of the child window in front, the main window's own page when none is.
    QString activeHelpPage() const;

    // Runs the command of a menu item whose window belongs to another part of the program.
    using Command = std::function<void()>;
    void setCommand(const QString& itemName, Command command);

protected:
    void closeEvent(QCloseEvent* event) override;
    // Coming back to the program looks whether another program changed the database file.
    void changeEvent(QEvent* event) override;

private:
    void buildMenu();
    void buildStatusBar();
    void addMenuKey();
    void fillWindowMenu();
    // "(скрыто, ждет окно «...»)": what a hidden window waits for, as "Окна" lists it.
    QString waitingState(const ChildWindow* hidden) const;
    void updateClock();
    void runCommand(const QString& itemName);

    AppContext& m_ctx;
    QMdiArea* m_area;
    QHash<QString, QAction*> m_actions;
    QHash<QString, Command> m_commands;
    QMenu* m_windowMenu = nullptr;
    QList<QAction*> m_windowListActions;
    QLabel* m_panels[4] = {};
    ElidedLabel* m_status = nullptr;
};
