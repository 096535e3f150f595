/*
 * Shows payment orders one at a time on a sheet that slides inside a viewport, and prints the
 * whole set it holds. setDocument and setDocuments store the orders; showPage picks one and has it
 * drawn. Scroll values and layout arithmetic are in twips, while widgets are placed in pixels, so
 * toPixels stands between them. ScrollResize recomputes the layout on loading and on every resize,
 * and scrollTo turns a bar's value into the sheet's position.
 */
#include "printing/frmPreview.h"

#include "app/Forms.h"
#include "printing/BatchPrinting.h"
#include "printing/PaymentPrinting.h"
#include "printing/PreviewSheet.h"
#include "settings/WindowPersistence.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace {

const PlacementDefaults Placement{false, 100, 100, 8500, 4500};

// Rounds to the nearest pixel, halves away from zero, so an offset and its negative give the same
// distance.
int toPixels(int twips) {
    return static_cast<int>(std::lround(twips / double(TwipsPerPixel)));
}
QRect toPixels(const QRect& r) {
    return QRect(toPixels(r.x()), toPixels(r.y()), toPixels(r.width()), toPixels(r.height()));
}

} // namespace

frmPreview::frmPreview(AppContext& ctx) : ChildWindow(ctx, Forms::frmPreview, Placement) {
    // The drawing procedure replaces the caption with the name of what it drew.
    setWindowTitle(DesignCaption);
    // Loading sets the window's flag without testing it: there is only ever one preview,
    // and the procedure that opens it has already looked for an open one.
    setSkipFlagTest(true);

    // The widgets belong to their Qt parents, which delete them; the members are plain pointers.
    fraCommands = new QWidget(this);
    fraCommands->setObjectName("fraCommands");
    cmdPrint = new QPushButton(QStringLiteral("Печать"), fraCommands);
    cmdPrint->setObjectName("cmdPrint");
    cmdPrint->setToolTip(QStringLiteral("Напечатать платежное поручение на принтере настроек"));
    // Without focus on the button, the keys keep going to keyPressEvent after a click on it.
    cmdPrint->setFocusPolicy(Qt::NoFocus);
    // Stays disabled until setDocument supplies something to print.
    cmdPrint->setEnabled(false);
    auto* commands = new QHBoxLayout(fraCommands);
    commands->setContentsMargins(4, 2, 4, 2);
    commands->addWidget(cmdPrint);
    lblPage = new QLabel(fraCommands);
    lblPage->setObjectName("lblPage");
    lblPage->hide();
    commands->addSpacing(12);
    commands->addWidget(lblPage);
    commands->addStretch();
    connect(cmdPrint, &QPushButton::clicked, this, &frmPreview::print);

    fraView = new QWidget(this);
    fraView->setObjectName("fraView");
    pbContainer = new QWidget(fraView);
    pbContainer->setObjectName("pbContainer");
    // The sheet is a child of the viewport, so a negative position slides it under the viewport's
    // edge, where it is clipped.
    pbShow = new PreviewSheet(pbContainer);
    pbShow->setObjectName("pbShow");
    VScroll = new QScrollBar(Qt::Vertical, fraView);
    VScroll->setObjectName("VScroll");
    HScroll = new QScrollBar(Qt::Horizontal, fraView);
    HScroll->setObjectName("HScroll");

    // The keys scroll the sheet; the bars never take the focus from the window.
    setFocusPolicy(Qt::StrongFocus);
    for (QScrollBar* bar : {HScroll, VScroll})
        bar->setFocusPolicy(Qt::NoFocus);
    // The wheel over the sheet and the viewport goes to the bars.
    pbShow->installEventFilter(this);
    pbContainer->installEventFilter(this);

    // The surface follows the thumb while it is dragged, and every change of the value.
    for (QScrollBar* bar : {HScroll, VScroll}) {
        connect(bar, &QScrollBar::valueChanged, this, [this, bar](int v) { scrollTo(bar, v); });
        connect(bar, &QScrollBar::sliderMoved, this, [this, bar](int v) { scrollTo(bar, v); });
    }
}

// The widget whose height and minimised state count: the MDI subwindow, or this window itself when
// it is in none. The const_cast lets a const method return a widget that ScrollResize can resize.
QWidget* frmPreview::frameWidget() const {
    if (QMdiSubWindow* sub = subWindow())
        return sub;
    return const_cast<frmPreview*>(this);
}

void frmPreview::onLoad() {
    // ScrollResize takes the bars' thickness from their current size, so the style's extent must
    // be set before it is called below.
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    HScroll->resize(HScroll->width(), extent);
    VScroll->resize(extent, VScroll->height());
    if (QMdiSubWindow* sub = subWindow()) {
        // No minimise button.
        sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                            Qt::WindowCloseButtonHint);
    }
    ScrollResize();
}

void frmPreview::resizeEvent(QResizeEvent* event) {
    ChildWindow::resizeEvent(event);
    ScrollResize();
}

void frmPreview::keyPressEvent(QKeyEvent* event) {
    // A batch pages through its orders on the page keys.
    if (pageCount() > 1) {
        int page = -1;
        switch (event->key()) {
        case Qt::Key_PageUp:
            page = m_page - 1;
            break;
        case Qt::Key_PageDown:
            page = m_page + 1;
            break;
        case Qt::Key_Home:
            page = 0;
            break;
        case Qt::Key_End:
            page = pageCount() - 1;
            break;
        default:
            break;
        }
        // Past the end the clamp holds the last page: with three pages, PageDown on index 2 asks
        // for 3, gets 2, and showPage returns without redrawing.
        if (page != -1) {
            showPage(std::clamp(page, 0, pageCount() - 1));
            event->accept();
            return;
        }
    }
    using Action = QAbstractSlider::SliderAction;
    // The vertical bar is the default; only Left and Right switch to the horizontal one.
    QScrollBar* bar = VScroll;
    Action action = QAbstractSlider::SliderNoAction;
    switch (event->key()) {
    case Qt::Key_Up:
        action = Action::SliderSingleStepSub;
        break;
    case Qt::Key_Down:
        action = Action::SliderSingleStepAdd;
        break;
    case Qt::Key_PageUp:
        action = Action::SliderPageStepSub;
        break;
    case Qt::Key_PageDown:
        action = Action::SliderPageStepAdd;
        break;
    case Qt::Key_Home:
        action = Action::SliderToMinimum;
        break;
    case Qt::Key_End:
        action = Action::SliderToMaximum;
        break;
    case Qt::Key_Left:
        bar = HScroll;
        action = Action::SliderSingleStepSub;
        break;
    case Qt::Key_Right:
        bar = HScroll;
        action = Action::SliderSingleStepAdd;
        break;
    case Qt::Key_Escape:
        // The event is settled before unload(), and nothing of the window is used after it.
        event->accept();
        unload();
        return;
    default:
        ChildWindow::keyPressEvent(event);
        return;
    }
    // With a disabled bar the sheet already fits that way, so nothing moves, but the key still
    // counts as handled.
    if (bar->isEnabled())
        bar->triggerAction(action);
    event->accept();
}

// Returning true stops the event here. A wheel turn that wheelEvent ignored returns false and goes
// on to the watched widget as usual.
bool frmPreview::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Wheel && (watched == pbShow || watched == pbContainer)) {
        wheelEvent(static_cast<QWheelEvent*>(event));
        return event->isAccepted();
    }
    return ChildWindow::eventFilter(watched, event);
}

void frmPreview::wheelEvent(QWheelEvent* event) {
    const QPoint delta = event->angleDelta();
    // The larger movement picks the bar, a tie going to the vertical one. A turn of (0, 120) means
    // VScroll, but if the sheet fits in height it moves HScroll instead; with both disabled the
    // event is ignored.
    QScrollBar* bar = qAbs(delta.x()) > qAbs(delta.y()) ? HScroll : VScroll;
    if (!bar->isEnabled())
        bar = bar == HScroll ? VScroll : HScroll;
    if (!bar->isEnabled()) {
        event->ignore();
        return;
    }
    QCoreApplication::sendEvent(bar, event);
    event->accept();
}

// The value is in twips from the sheet's top or left edge: ten times TwipsPerPixel moves the sheet
// to -10 pixels on that axis and leaves the other alone. A disabled bar is skipped because
// ScrollResize has centred the sheet on its axis.
void frmPreview::scrollTo(QScrollBar* bar, int value) {
    if (!bar->isEnabled())
        return;
    if (bar == HScroll)
        pbShow->move(-toPixels(value), pbShow->y());
    else
        pbShow->move(pbShow->x(), -toPixels(value));
}

void frmPreview::ScrollResize() {
    QWidget* frame = frameWidget();
    // Resizing the frame below can bring another resizeEvent, which calls this method again; the
    // flag makes that inner call return at once. A minimised frame keeps its size.
    if (frame->isMinimized() || m_inResize)
        return;
    m_inResize = true;
    // Rounded up, so the height in pixels never falls short of the minimum in twips.
    const int minimumHeight =
        static_cast<int>(std::ceil(PreviewMinimumHeightTwips / double(TwipsPerPixel)));
    if (frame->height() < minimumHeight)
        frame->resize(frame->width(), minimumHeight);

    // The commands along the top; the viewport and the bars share what is under them.
    const int strip = fraCommands->sizeHint().height();
    fraCommands->setGeometry(0, 0, width(), strip);
    // A window lower than the strip gives a view of height 0, not a negative one.
    fraView->setGeometry(0, strip, width(), std::max(0, height() - strip));

    // Reads the view size set just above, so the strip and view must be placed first. Pixels go in
    // as twips, and the resulting rectangles are converted back.
    const PreviewScrollLayout l = ComputePreviewScrollLayout(
        fraView->size() * TwipsPerPixel, pbShow->size() * TwipsPerPixel,
        HScroll->height() * TwipsPerPixel, VScroll->width() * TwipsPerPixel);
    HScroll->setGeometry(toPixels(l.hScroll));
    VScroll->setGeometry(toPixels(l.vScroll));

    m_hOverflow = l.horizontal.overflow;
    if (l.horizontal.enabled) {
        // Enabled before the range is set: a smaller range may pull the value down, and scrollTo
        // ignores the resulting signal from a disabled bar. The explicit scrollTo below covers an
        // unchanged value, which sends no signal.
        HScroll->setEnabled(true);
        HScroll->setRange(0, l.horizontal.maximum);
        HScroll->setSingleStep(l.horizontal.smallStep);
        HScroll->setPageStep(l.horizontal.largeStep);
        scrollTo(HScroll, HScroll->value());
    } else {
        // Disabled first, so that later signals of this bar cannot move the sheet from its centred
        // position.
        HScroll->setEnabled(false);
        pbShow->move(toPixels(l.horizontal.centredPosition), pbShow->y());
    }

    m_vOverflow = l.vertical.overflow;
    if (l.vertical.enabled) {
        VScroll->setEnabled(true);
        VScroll->setRange(0, l.vertical.maximum);
        VScroll->setSingleStep(l.vertical.smallStep);
        VScroll->setPageStep(l.vertical.largeStep);
        scrollTo(VScroll, VScroll->value());
    } else {
        VScroll->setEnabled(false);
        pbShow->move(pbShow->x(), toPixels(l.vertical.centredPosition));
    }

    pbContainer->setGeometry(toPixels(l.container));
    // A return added between setting and clearing this flag must clear it too, or later resizes
    // would no longer lay the window out.
    m_inResize = false;
}

// Stores the order for the print button and resets the batch label and tooltip; it draws nothing
// itself.
void frmPreview::setDocument(const PaymentDocument& document) {
    m_documents = {document};
    m_page = 0;
    lblPage->hide();
    cmdPrint->setToolTip(QStringLiteral("Напечатать платежное поручение на принтере настроек"));
    cmdPrint->setEnabled(true);
}

// An empty list leaves the present orders and page as they are.
void frmPreview::setDocuments(const QList<PaymentDocument>& documents) {
    if (documents.isEmpty())
        return;
    // Brings the controls to their single-order state first; the full list then replaces the one
    // order stored by this call.
    setDocument(documents.first());
    m_documents = documents;
    if (documents.size() > 1) {
        cmdPrint->setToolTip(
            QStringLiteral("Напечатать все показанные платежные поручения на принтере настроек"));
        lblPage->show();
    }
    // -1 stands for no page drawn yet. Left at 0, showPage(0) would take the page as already shown
    // and return.
    m_page = -1;
    showPage(0);
}

// Pages count from 0 here and from 1 in the label: page 0 of three reads "Страница 1 из 3". A page
// out of range, or the one already shown, changes nothing.
void frmPreview::showPage(int page) {
    if (page < 0 || page >= pageCount() || page == m_page)
        return;
    // The print font is checked once, for the first page drawn.
    const bool first = m_page < 0;
    // Must follow the test for `first`, which needs the old value.
    m_page = page;
    lblPage->setText(QStringLiteral("Страница %1 из %2").arg(page + 1).arg(pageCount()));
    OutputPaymentToPreview(m_ctx, *this, m_documents.at(page), 1.0, first);
}

// A batch is printed whole, whichever page is on view; with no orders nothing happens.
void frmPreview::print() {
    if (m_documents.size() == 1)
        PrintPaymentDocument(m_ctx, m_documents.first());
    else if (!m_documents.isEmpty())
        PrintPaymentDocuments(m_ctx, m_documents);
}
