/*
 * Builds a frameless start-up window that centres itself on its screen and closes on a timer. The
 * constructor prepares everything, including the version text and the running timer, but leaves
 * showing the window to the caller. Closing also deletes the object, which ties its lifetime to
 * the timer.
 */
#include "tools/frmSplash.h"

#include "app/Forms.h"
#include "tools/Version.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

frmSplash::frmSplash()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(Forms::frmSplash);
    // The object must be created with new, and a caller must not use its pointer once the window
    // may have closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(ProgramIcon());

    auto* frm = new QFrame(this);
    frm->setObjectName("frm");
    frm->setFrameStyle(QFrame::Box | QFrame::Raised);
    frm->setLineWidth(2);

    auto label = [frm](const QString& name, const QString& text) {
        auto* l = new QLabel(text, frm);
        l->setObjectName(name);
        return l;
    };
    QLabel* heading = label("lbl(1)", "Zelvano");
    QFont big = heading->font();
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    heading->setFont(big);
    QLabel* icon = label("img", QString());
    icon->setPixmap(ProgramIcon().pixmap(48, 48));
    QLabel* lbl0 = label("lbl(0)", "Версия:");
    lblVersion = label("lblVersion", QString());
    QLabel* maker = label("lbl(2)", "Разработка: команда Zelvano");
    QLabel* mail = label("lbl(3)", "support@zelvano.example");
    QLabel* web = label("lbl(4)", "www.zelvano.example");
    for (QLabel* l : {maker, mail, web})
        l->setAlignment(Qt::AlignRight);

    auto* grid = new QGridLayout(frm);
    grid->addWidget(icon, 0, 0, 2, 1);
    grid->addWidget(heading, 0, 1, 1, 2);
    grid->addWidget(lbl0, 1, 1);
    grid->addWidget(lblVersion, 1, 2);
    grid->addWidget(maker, 2, 0, 1, 3);
    grid->addWidget(mail, 3, 0, 1, 3);
    grid->addWidget(web, 4, 0, 1, 3);

    // The frame fills the window but for 4 pixels left and right and 4 at the bottom.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 4);
    layout->addWidget(frm);

    // Writes into lblVersion, so it has to come after that label is made; it also comes before
    // adjustSize, which must measure the final text.
    ShowVersion();

    tim = new QTimer(this);
    tim->setObjectName("tim");
    tim->setSingleShot(true);
    tim->setInterval(2000);
    connect(tim, &QTimer::timeout, this, &QWidget::close);
    // The two seconds count from construction, not from the first showing, and the timeout arrives
    // only while an event loop runs.
    tim->start();

    // The size has to be settled before centring, which uses half of it. On a 1920 by 1080 screen
    // at the origin, a 400 by 200 window moves to (959 - 199, 539 - 99) = (760, 440).
    adjustSize();
    if (QScreen* screen = this->screen())
        move(screen->geometry().center() - rect().center());
}

void frmSplash::ShowVersion() {
    lblVersion->setText(VersionText());
}

void frmSplash::changeEvent(QEvent* event) {
    // Each activation keeps the window above the others.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        raise();
    // The base class still gets each change event, activations included.
    QWidget::changeEvent(event);
}
