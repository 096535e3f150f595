#include "Shots.h"

#include "app/AppContext.h"
#include "app/MainWindow.h"
#include "app/ChildWindow.h"
#include "app/WindowRegistry.h"
#include "tools/frmAbout.h"
#include "tools/frmSplash.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>

void Shots::takeAll() {
    saveMain("main");
    menuOpen();
    calendar();
    about();
    splash();
}

void Shots::save(QWidget* widget, const QString& name) {
    QApplication::processEvents();
    widget->grab().save(QDir(m_folder).filePath(name + ".png"));
}

void Shots::saveMain(const QString& name) { save(m_ctx.mainWindow, name); }

void Shots::menuOpen() {
    MainWindow* main = m_ctx.mainWindow;
    auto* menu = main->findChild<QMenu*>("mnuDirectory");
    const QPoint at = main->menuBar()->actionGeometry(menu->menuAction()).bottomLeft();
    menu->popup(main->menuBar()->mapToGlobal(at));
    QApplication::processEvents();
    // The menu is a window of its own: paint it over the main window's picture.
    QPixmap picture = main->grab();
    QPainter p(&picture);
    p.drawPixmap(main->mapFromGlobal(menu->mapToGlobal(QPoint(0, 0))), menu->grab());
    p.end();
    picture.save(QDir(m_folder).filePath("main-menu.png"));
    menu->hide();
}

void Shots::calendar() {
    m_ctx.windows->show("frmCalendar");
    saveMain("calendar");
    if (QWidget* w = m_ctx.windows->find("frmCalendar"))
        save(w, "calendar-window");
    m_ctx.mainWindow->menuAction("mnuWindowCascade")->trigger();
}

void Shots::about() {
    frmAbout about(m_ctx.mainWindow);
    about.show();
    save(&about, "about");
}

void Shots::splash() {
    auto* splash = new frmSplash;
    splash->show();
    save(splash, "splash");
    splash->close();
}
