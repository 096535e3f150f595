// The preview window: the layout of its scroll bars, scrolling, its placement, and the one
// preview that a second request only brings forward.
#include "TestSupport.h"
#include "app/MainWindow.h"
#include "printing/PaymentPrinting.h"
#include "printing/PreviewScrollLayout.h"
#include "printing/PreviewSheet.h"
#include "printing/frmPreview.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlQuery>
#include <QWheelEvent>
#include <QtTest>

namespace {

QList<qint64> paymentIds(Database& db) {
    QList<qint64> ids;
    QSqlQuery q = db.query("SELECT id FROM payment ORDER BY id LIMIT 2").value();
    while (q.next())
        ids << q.value(0).toLongLong();
    if (ids.size() < 2)
        qFatal("the demo database has too few payment orders");
    return ids;
}

bool dark(const QImage& image, int x, int y) {
    return qGray(image.pixel(x, y)) < 128;
}

// Rows (in image pixels) of the image column x where the pixels are dark.
QList<int> darkRows(const QImage& image, int x, int fromY, int toY) {
    QList<int> rows;
    for (int y = fromY; y <= toY && y < image.height(); ++y)
        if (dark(image, x, y))
            rows << y;
    return rows;
}

struct PreviewApp {
    TestApp app{TestApp::DemoDatabase};
    QList<qint64> ids;
    PreviewApp() {
        app.start();
        app.main->resize(1200, 900);
        ids = paymentIds(app.db);
    }
    frmPreview* preview() { return app.windows.find<frmPreview>("frmPreview"); }
    frmPreview* open(int which = 0) {
        PreviewPayment(app.ctx, ids.at(which));
        QApplication::processEvents();
        return preview();
    }
    // Gives the area of the preview under its commands, which the viewport and the scroll
    // bars share, this size in pixels.
    static void setInner(frmPreview* p, QSize inner) {
        QMdiSubWindow* sub = p->subWindow();
        sub->resize(sub->size() - p->fraView->size() + inner);
        QApplication::processEvents();
    }
};

} // namespace

class tst_preview : public QObject {
    Q_OBJECT
private slots:
    // Sizes in twips; bars 255 twips (17 pixels) thick; the surface of a sheet at 100 %.
    void layout_data() {
        QTest::addColumn<QSize>("inner");
        QTest::addColumn<QSize>("surface");
        QTest::addColumn<int>("overflow");
        QTest::addColumn<int>("smallStep");
        QTest::addColumn<int>("largeStep");
        QTest::addColumn<int>("centred");
        const QSize sheet(11910, 12480);
        // Width overflow = surface - (inner - 255).
        QTest::newRow("1000 twips over") << QSize(11165, 20000) << sheet << 1000 << 11 << 220 << 0;
        QTest::newRow("1 twip over") << QSize(12164, 20000) << sheet << 1 << 1 << 20 << 0;
        QTest::newRow("99 over") << QSize(12066, 20000) << sheet << 99 << 1 << 20 << 0;
        QTest::newRow("100 over") << QSize(12065, 20000) << sheet << 100 << 2 << 40 << 0;
        QTest::newRow("default window") << QSize(8370, 4140) << sheet << 3795 << 38 << 760 << 0;
        QTest::newRow("exactly fits") << QSize(12165, 20000) << sheet << 0 << 0 << 0 << 0;
        QTest::newRow("wider by 2000") << QSize(14165, 20000) << sheet << -2000 << 0 << 0 << 1000;
        QTest::newRow("wider by 1") << QSize(12166, 20000) << sheet << -1 << 0 << 0 << 0;
    }
    void layout() {
        QFETCH(QSize, inner);
        QFETCH(QSize, surface);
        QFETCH(int, overflow);
        QFETCH(int, smallStep);
        QFETCH(int, largeStep);
        QFETCH(int, centred);
        const int bar = 255;
        const PreviewScrollLayout l = ComputePreviewScrollLayout(inner, surface, bar, bar);
        const PreviewScrollAxis& h = l.horizontal;
        QCOMPARE(h.overflow, overflow);
        QCOMPARE(h.enabled, overflow > 0);
        QCOMPARE(h.maximum, overflow > 0 ? overflow : 0);
        QCOMPARE(h.smallStep, smallStep);
        QCOMPARE(h.largeStep, largeStep);
        QCOMPARE(h.centredPosition, centred);
        // The bars and the viewport share the inner area without overlapping.
        QCOMPARE(l.hScroll, QRect(0, inner.height() - bar, inner.width() - bar, bar));
        QCOMPARE(l.vScroll, QRect(inner.width() - bar, 0, bar, inner.height() - bar));
        QCOMPARE(l.container, QRect(0, 0, inner.width() - bar, inner.height() - bar));
    }

    // The same rules hold vertically, each axis on its own.
    void layoutVertical() {
        const PreviewScrollLayout l =
            ComputePreviewScrollLayout(QSize(20000, 11255), QSize(11910, 12000), 255, 255);
        QVERIFY(!l.horizontal.enabled);
        QCOMPARE(l.horizontal.centredPosition, (20000 - 255 - 11910) / 2);
        QVERIFY(l.vertical.enabled);
        QCOMPARE(l.vertical.maximum, 1000);
        QCOMPARE(l.vertical.smallStep, 11);
        QCOMPARE(l.vertical.largeStep, 220);
        // A window smaller than its bars gives an empty viewport, not a negative one.
        const PreviewScrollLayout tiny =
            ComputePreviewScrollLayout(QSize(100, 100), QSize(11910, 12000), 255, 255);
        QCOMPARE(tiny.container.size(), QSize(0, 0));
    }

    // The preview shows the order at its natural size on a sheet-sized surface, with the
    // caption naming the scale; the sheet's edge is the surface's outer edge.
    void showsTheOrder() {
        PreviewApp p;
        frmPreview* w = p.open();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), "Просмотр: Платежное поручение 100%");
        QVERIFY(w->subWindow()->isVisible());
        // 210 x 220 mm at 56.7 twips a millimetre, 15 twips a pixel.
        QCOMPARE(w->pbShow->size(), QSize(794, 832));
        const QImage& image = w->pbShow->image();
        QCOMPARE(image.size(), w->pbShow->contentsRect().size());
        // The rule across the form at Y 35 (50 mm down the sheet) from X 20 to 200 mm, drawn
        // with the surface's border taken off.
        const int border = w->pbShow->borderWidth();
        const double px = 96 / 25.4;
        const int x = qRound(100 * px) - border;
        const int ruleY = qRound(50 * px) - border;
        const QList<int> rows = darkRows(image, x, ruleY - 3, ruleY + 3);
        QVERIFY2(!rows.isEmpty(), "no rule at 50 mm");
        QVERIFY(qAbs(rows.first() - ruleY) <= 1);
        // Nothing left of the form (X 20 mm) on that row.
        QVERIFY(!dark(image, qRound(10 * px) - border, rows.first()));
        // No font message where the print font is installed.
        QVERIFY(p.app.dialogs.asked.isEmpty());
    }

    // The preview draws what the printer draws: an order to the budget on today's form (its
    // row of fields 104 to 110 under the payee, split at X 93 mm) with "Бланк" on the older
    // layout, any other order on the older layout.
    void budgetOrderOnTodaysForm() {
        PreviewApp p;
        const auto first = [&p](const char* where) {
            QSqlQuery q =
                p.app.db
                    .query(
                        QString("SELECT id FROM payment WHERE %1 ORDER BY id LIMIT 1").arg(where))
                    .value();
            return q.next() ? q.value(0).toLongLong() : qint64(-1);
        };
        const qint64 budget = first("status <> ''");
        const qint64 ordinary = first("COALESCE(status, '') = ''");
        QVERIFY(budget > 0 && ordinary > 0);
        const auto splitDrawn = [&p](qint64 id) {
            PreviewPayment(p.app.ctx, id);
            QApplication::processEvents();
            frmPreview* w = p.preview();
            if (!w)
                return false;
            const QImage& image = w->pbShow->image();
            const int border = w->pbShow->borderWidth();
            const double px = 96 / 25.4;
            // Form Y 127.5 is 142.5 mm down the sheet.
            const int y = qRound(142.5 * px) - border;
            bool found = false;
            for (int x = qRound(92 * px) - border; x <= qRound(94 * px) - border; ++x)
                found = found || dark(image, x, y);
            w->unload();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return found;
        };
        QVERIFY(splitDrawn(budget));
        QVERIFY(!p.preview());
        QVERIFY(!splitDrawn(ordinary));
    }

    // The preview's flag is the registry's record of it: set while it is open, clear once it
    // has closed.
    void flagFollowsTheWindow() {
        PreviewApp p;
        QVERIFY(!p.app.openForms.isOpen("frmPreview"));
        frmPreview* w = p.open();
        QVERIFY(w);
        QVERIFY(w->subWindow()->isVisible());
        QVERIFY(p.app.openForms.isOpen("frmPreview"));
        QVERIFY(w->unload());
        QVERIFY(!p.app.openForms.isOpen("frmPreview"));
    }

    // A second preview request while the window is open only brings it forward and keeps the
    // first order; after closing, the next request draws the new one.
    void secondRequestKeepsTheFirstOrder() {
        PreviewApp p;
        frmPreview* first = p.open(0);
        QVERIFY(first);
        const QImage drawn = first->pbShow->image().copy();
        QMdiSubWindow* other = p.app.main->workspace()->addSubWindow(new QWidget);
        other->show();
        p.app.main->workspace()->setActiveSubWindow(other);

        frmPreview* again = p.open(1);
        QCOMPARE(again, first);
        QCOMPARE(again->pbShow->image(), drawn);
        QCOMPARE(p.app.main->workspace()->activeSubWindow(), first->subWindow());
        int previews = 0;
        for (QMdiSubWindow* s : p.app.main->workspace()->subWindowList())
            previews += qobject_cast<frmPreview*>(s->widget()) != nullptr;
        QCOMPARE(previews, 1);

        QVERIFY(first->unload());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!p.preview());
        frmPreview* second = p.open(1);
        QVERIFY(second);
        QVERIFY(second->pbShow->image() != drawn);
    }

    // A window smaller than the sheet scrolls it: the bars run over the overflow in twips and
    // the surface follows the value, also while the thumb is dragged.
    void scrolls() {
        PreviewApp p;
        frmPreview* w = p.open();
        QVERIFY(w);
        PreviewApp::setInner(w, QSize(500, 400));
        const int bar = w->VScroll->width();
        QCOMPARE(w->horizontalOverflow(), (794 - (500 - bar)) * 15);
        QCOMPARE(w->verticalOverflow(), (832 - (400 - w->HScroll->height())) * 15);
        QVERIFY(w->HScroll->isEnabled());
        QCOMPARE(w->HScroll->maximum(), w->horizontalOverflow());
        QCOMPARE(w->HScroll->singleStep(), w->horizontalOverflow() / 100 + 1);
        QCOMPARE(w->HScroll->pageStep(), 20 * w->HScroll->singleStep());
        QCOMPARE(w->pbContainer->geometry(), QRect(0, 0, 500 - bar, 400 - w->HScroll->height()));
        QCOMPARE(w->HScroll->geometry().top(), 400 - w->HScroll->height());
        QCOMPARE(w->VScroll->geometry().left(), 500 - bar);

        w->VScroll->setValue(1500);
        QCOMPARE(w->pbShow->y(), -100);
        QCOMPARE(w->pbShow->x(), 0);

        // Dragging without tracking: the value changes only on release, the surface at once.
        w->HScroll->setTracking(false);
        w->HScroll->setSliderDown(true);
        w->HScroll->setSliderPosition(3000);
        QCOMPARE(w->HScroll->value(), 0);
        QCOMPARE(w->pbShow->x(), -200);
        w->HScroll->setSliderDown(false);
        QCOMPARE(w->HScroll->value(), 3000);
        QCOMPARE(w->pbShow->x(), -200);
    }

    // The keys scroll the sheet as the bars would, and so does the wheel over the sheet.
    void keysAndWheelScroll() {
        PreviewApp p;
        frmPreview* w = p.open();
        QVERIFY(w);
        PreviewApp::setInner(w, QSize(500, 400));
        QScrollBar* v = w->VScroll;
        QScrollBar* h = w->HScroll;
        p.app.main->activateWindow();
        w->setFocus();
        QVERIFY(w->hasFocus());

        QTest::keyClick(w, Qt::Key_Down);
        QCOMPARE(v->value(), v->singleStep());
        QTest::keyClick(w, Qt::Key_PageDown);
        QCOMPARE(v->value(), v->singleStep() + v->pageStep());
        QCOMPARE(w->pbShow->y(), -qRound(v->value() / 15.0));
        QTest::keyClick(w, Qt::Key_Up);
        QCOMPARE(v->value(), v->pageStep());
        QTest::keyClick(w, Qt::Key_End);
        QCOMPARE(v->value(), v->maximum());
        QTest::keyClick(w, Qt::Key_PageUp);
        QCOMPARE(v->value(), v->maximum() - v->pageStep());
        QTest::keyClick(w, Qt::Key_Home);
        QCOMPARE(v->value(), 0);
        QTest::keyClick(w, Qt::Key_Right);
        QCOMPARE(h->value(), h->singleStep());
        QTest::keyClick(w, Qt::Key_Left);
        QCOMPARE(h->value(), 0);

        // One notch of the wheel over the sheet, down and back up, then sideways.
        const auto wheel = [w](QPoint delta) {
            const QPointF at(50, 50);
            QWheelEvent e(at, w->pbShow->mapToGlobal(at), QPoint(), delta, Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(w->pbShow, &e);
        };
        wheel(QPoint(0, -120));
        const int notch = v->value();
        QVERIFY(notch > 0);
        QCOMPARE(w->pbShow->y(), -qRound(notch / 15.0));
        wheel(QPoint(0, 120));
        QCOMPARE(v->value(), 0);
        wheel(QPoint(-120, 0));
        QVERIFY(h->value() > 0);

        // A window larger than the sheet has nothing to scroll.
        PreviewApp::setInner(w, QSize(1000, 1000));
        QTest::keyClick(w, Qt::Key_End);
        QCOMPARE(w->pbShow->y(), (w->pbContainer->height() - 832) / 2);
    }

    // Resizing while scrolled keeps the value within the new maximum and moves the surface
    // with it; a window wider than the sheet disables the bar and centres the surface.
    void resizeWhileScrolled() {
        PreviewApp p;
        frmPreview* w = p.open();
        QVERIFY(w);
        PreviewApp::setInner(w, QSize(500, 400));
        w->HScroll->setValue(w->HScroll->maximum());
        QCOMPARE(w->pbShow->x(), -qRound(w->HScroll->maximum() / 15.0));

        PreviewApp::setInner(w, QSize(700, 400));
        const int overflow = (794 - (700 - w->VScroll->width())) * 15;
        QCOMPARE(w->HScroll->maximum(), overflow);
        QCOMPARE(w->HScroll->value(), overflow);
        QCOMPARE(w->pbShow->x(), -overflow / 15);

        PreviewApp::setInner(w, QSize(1000, 400));
        QVERIFY(!w->HScroll->isEnabled());
        QCOMPARE(w->pbShow->x(), (w->pbContainer->width() - 794) / 2);
        QVERIFY(w->VScroll->isEnabled());
    }

    // The commands lie along the top, above the viewport and the bars, across the window.
    void commandsAboveTheSheet() {
        PreviewApp p;
        frmPreview* w = p.open();
        QVERIFY(w);
        PreviewApp::setInner(w, QSize(500, 400));
        QCOMPARE(w->fraCommands->geometry().topLeft(), QPoint(0, 0));
        QCOMPARE(w->fraCommands->width(), w->width());
        QCOMPARE(w->fraView->geometry(), QRect(0, w->fraCommands->height(), w->width(),
                                               w->height() - w->fraCommands->height()));
        QCOMPARE(w->fraView->size(), QSize(500, 400));
        QVERIFY(w->cmdPrint->isVisible());
        QVERIFY(w->cmdPrint->geometry().bottom() < w->fraCommands->height());
    }

    // Esc closes the preview, as the close box does.
    void escapeCloses() {
        PreviewApp p;
        frmPreview* w = p.open();
        QVERIFY(w);
        p.app.main->activateWindow();
        w->setFocus();
        QTest::keyClick(w, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!p.preview());
        QVERIFY(!p.app.openForms.isOpen("frmPreview"));
    }

    // "Печать" prints the order shown on the printer of the settings, as drawn for the
    // printer, also when the database has changed since it was drawn; a printer that is gone
    // is named as printing names it.
    void printButtonPrintsTheOrderShown() {
        PreviewApp p;
        p.app.printers.installed = {FakePrinterSystem::laser(), FakePrinterSystem::pdf()};
        p.app.settings->setValue("Zelvano", "Setting", "Printer", "HP LaserJet 1020");
        frmPreview* w = p.open();
        QVERIFY(w);
        QVERIFY(w->cmdPrint->isEnabled());
        QSqlQuery q =
            p.app.db.query("SELECT number FROM payment WHERE id = ?", {p.ids.at(0)}).value();
        QVERIFY(q.next());
        const QString number = q.value(0).toString();
        QVERIFY(p.app.db.execute("UPDATE payment SET number = 99999 WHERE id = ?", {p.ids.at(0)}));

        QVERIFY(pressButton(w, "cmdPrint"));
        QCOMPARE(p.app.printers.jobs.size(), 1);
        const FakePrinterSystem::Job& job = *p.app.printers.jobs.first();
        QCOMPARE(job.printer, 0);
        QVERIFY(job.finished);
        QCOMPARE(job.settings.documentName, "Платежное поручение N " + number);
        QVERIFY(p.app.printers.lastJobTexts().contains("ПЛАТЕЖНОЕ ПОРУЧЕНИЕ N " + number));
        QVERIFY(p.app.dialogs.asked.isEmpty());

        p.app.settings->setValue("Zelvano", "Setting", "Printer", "Epson FX");
        QVERIFY(pressButton(w, "cmdPrint"));
        QCOMPARE(p.app.printers.jobs.size(), 1);
        QCOMPARE(p.app.dialogs.texts(), QStringList{"На вашем компьютере указанный принтер "
                                                    "недоступен\nВоспользуйтесь командой "
                                                    "Настройки."});
        QVERIFY(p.preview());
    }

    // The window is never lower than 1000 twips; a minimised one is left alone.
    void minimumHeightAndMinimised() {
        PreviewApp p;
        frmPreview* w = p.open();
        QVERIFY(w);
        QMdiSubWindow* sub = w->subWindow();
        sub->resize(sub->width(), 30);
        QApplication::processEvents();
        QVERIFY(sub->height() >= 67);

        PreviewApp::setInner(w, QSize(500, 400));
        const int overflow = w->horizontalOverflow();
        sub->showMinimized();
        QApplication::processEvents();
        w->pbShow->resize(2000, 2000);
        w->ScrollResize();
        QCOMPARE(w->horizontalOverflow(), overflow);
    }

    // Its placement is kept from one opening to the next; it has no minimise button.
    void placementKept() {
        PreviewApp p;
        frmPreview* w = p.open();
        QVERIFY(w);
        QMdiSubWindow* sub = w->subWindow();
        QVERIFY(!(sub->windowFlags() & Qt::WindowMinimizeButtonHint));
        // First opening: the defaults, 100 twips from the corner, 8500 x 4500 twips.
        QCOMPARE(sub->geometry(), QRect(7, 7, 567, 300));
        sub->setGeometry(60, 45, 480, 390);
        QVERIFY(w->unload());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto store = p.app.reopenSettings();
        QCOMPARE(store->value("Zelvano\\Window", "frmPreview", "dX"), "7200");

        frmPreview* again = p.open();
        QVERIFY(again);
        QCOMPARE(again->subWindow()->geometry(), QRect(60, 45, 480, 390));

        // Closed maximised, it opens maximised and, restored, has that size and place again.
        again->subWindow()->showMaximized();
        QApplication::processEvents();
        QVERIFY(again->unload());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        frmPreview* maximised = p.open();
        QVERIFY(maximised);
        QVERIFY(maximised->subWindow()->isMaximized());
        maximised->subWindow()->showNormal();
        QApplication::processEvents();
        QCOMPARE(maximised->subWindow()->geometry(), QRect(60, 45, 480, 390));
    }
};

QTEST_MAIN(tst_preview)
#include "tst_preview.moc"
