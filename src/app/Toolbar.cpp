/*
 * Builds a toolbar with a fixed row of buttons and separators and paints its button pictures in
 * code, with no image files. The table of positions drives it: the constructor walks positions 1
 * to PositionCount, creates one action for each, and makes a button report its position through
 * the clicked signal. A button's picture number is derived by counting the real buttons up to its
 * position, then drawn as vectors and rendered at several sizes, grey at rest and coloured when
 * active. Outside code addresses buttons by the same 1-based position, which the methods turn into
 * an index into m_actions, where separators hold places too.
 */
#include "app/Toolbar.h"

#include <QAction>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QToolButton>
#include <algorithm>

namespace {

// One place on the bar. A separator has an empty tip and no key, but still takes up a position
// number.
struct Position {
    bool separator;
    const char* toolTip;
    int key; // the key of the command in the lists, 0 for none
};

// Positions 1..19 in order; the n-th real button shows picture n.
const Position positions[Toolbar::PositionCount] = {
    {false, "Новый элемент", Qt::Key_Insert},
    {false, "Новая группа", 0},
    {true, "", 0},
    {false, "Печать", (Qt::CTRL | Qt::Key_P).toCombined()},
    {false, "Предварительный просмотр", (Qt::CTRL | Qt::SHIFT | Qt::Key_P).toCombined()},
    {true, "", 0},
    {false, "Изменить", Qt::Key_F2},
    {false, "Просмотр", Qt::Key_F3},
    {false, "Копировать элемент", 0},
    {true, "", 0},
    {false, "Удалить элемент", Qt::Key_Delete},
    {false, "Удалить группу", 0},
    {true, "", 0},
    {false, "Выбрать", 0},
    {true, "", 0},
    {false, "Временной интервал журнала", 0},
    {true, "", 0},
    {false, "Справка", 0},
    {false, "Справка о...", 0},
};

const QColor outline(60, 60, 70);
const QColor paper(255, 255, 255);
const QColor folderFill(240, 196, 64);
const QColor folderEdge(130, 90, 20);
const QColor red(210, 30, 30);
const QColor green(30, 150, 40);
const QColor blue(32, 96, 192);
const QColor textBlue(70, 110, 200);
const QColor sparkle(250, 200, 0);

// Widths are in units of the 16 by 16 drawing square, because the painter is scaled before
// drawing: a width of 1 covers 3 pixels in a 48-pixel picture.
QPen pen(const QColor& color, qreal width = 1.0) {
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// The darker upright cross goes first, so that the shorter bright diagonals lie on top of it at
// the centre.
void drawSparkle(QPainter& p, QPointF c) {
    p.setPen(pen(sparkle.darker(130), 1.0));
    p.drawLine(c + QPointF(-2.5, 0), c + QPointF(2.5, 0));
    p.drawLine(c + QPointF(0, -2.5), c + QPointF(0, 2.5));
    p.setPen(pen(sparkle, 1.0));
    p.drawLine(c + QPointF(-1.5, -1.5), c + QPointF(1.5, 1.5));
    p.drawLine(c + QPointF(-1.5, 1.5), c + QPointF(1.5, -1.5));
}

// The outline leaves out the top right corner, and a grey triangle drawn over the gap looks like
// the folded paper. The page is filled, so it covers whatever was painted under it.
void drawPage(QPainter& p, const QRectF& r, bool lines) {
    const qreal fold = 3.0;
    QPolygonF page;
    page << r.topLeft() << QPointF(r.right() - fold, r.top()) << QPointF(r.right(), r.top() + fold)
         << r.bottomRight() << r.bottomLeft();
    p.setPen(pen(outline));
    p.setBrush(paper);
    p.drawPolygon(page);
    QPolygonF corner;
    corner << QPointF(r.right() - fold, r.top()) << QPointF(r.right() - fold, r.top() + fold)
           << QPointF(r.right(), r.top() + fold);
    p.setBrush(QColor(220, 220, 220));
    p.drawPolygon(corner);
    if (lines) {
        p.setPen(pen(textBlue));
        // Text lines start below the fold and stop short of the bottom edge. For the new document
        // (top 1.5, bottom 14.5) they fall at 7, 9, 11 and 13; for a page of the copy picture (top
        // 0.5, bottom 11) only at 6 and 8.
        for (qreal y = r.top() + fold + 2.5; y < r.bottom() - 1.0; y += 2.0)
            p.drawLine(QPointF(r.left() + 2.0, y), QPointF(r.right() - 2.0, y));
    }
}

// The back with its tab is painted first in a darker shade; the slanted front then covers its
// lower part, which makes the folder look open.
void drawFolder(QPainter& p) {
    QPolygonF back;
    back << QPointF(1.5, 3.5) << QPointF(6, 3.5) << QPointF(7.5, 5) << QPointF(14.5, 5)
         << QPointF(14.5, 13.5) << QPointF(1.5, 13.5);
    p.setPen(pen(folderEdge));
    p.setBrush(folderFill.darker(115));
    p.drawPolygon(back);
    QPolygonF front;
    front << QPointF(1.5, 13.5) << QPointF(3.5, 7) << QPointF(15.5, 7) << QPointF(14.5, 13.5);
    p.setBrush(folderFill);
    p.drawPolygon(front);
}

void drawCross(QPainter& p, const QRectF& r, qreal width) {
    p.setPen(pen(red, width));
    p.drawLine(r.topLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomLeft());
}

void drawDisc(QPainter& p) {
    p.setPen(pen(blue.darker(140)));
    p.setBrush(blue);
    p.drawEllipse(QPointF(8, 8), 7, 7);
}

// Draws picture `number` in a 16 by 16 square.
void drawPicture(QPainter& p, int number) {
    // The numbers follow the order of the real buttons in the positions table. Inserting or
    // removing a button there shifts the number of each later button, so the cases must be
    // renumbered with it. An unknown number draws nothing.
    switch (number) {
    case 1: // new document
        drawPage(p, QRectF(3.5, 1.5, 10, 13), true);
        drawSparkle(p, QPointF(3.5, 3.5));
        break;
    case 2: // new folder
        drawFolder(p);
        drawSparkle(p, QPointF(12.5, 3));
        break;
    case 3: { // printer
        // Painted from back to front: the sheet going in, the body over its lower end, then the
        // printed sheet over the body.
        p.setPen(pen(outline));
        p.setBrush(paper);
        p.drawRect(QRectF(4.5, 1.5, 7, 5));
        p.setBrush(QColor(150, 150, 160));
        p.drawRoundedRect(QRectF(1.5, 6.5, 13, 6), 1, 1);
        p.setBrush(paper);
        p.drawRect(QRectF(4.5, 10.5, 7, 4));
        p.setPen(Qt::NoPen);
        p.setBrush(green);
        p.drawEllipse(QPointF(12.5, 8.5), 0.9, 0.9);
        break;
    }
    case 4: // magnifier
        p.setPen(pen(QColor(120, 70, 20), 2.6));
        p.drawLine(QPointF(10, 10), QPointF(14.3, 14.3));
        p.setPen(pen(outline, 1.4));
        p.setBrush(QColor(170, 215, 250));
        p.drawEllipse(QPointF(6.5, 6.5), 4.6, 4.6);
        p.setPen(pen(paper, 1.0));
        // Angles are in sixteenths of a degree, counter-clockwise from three o'clock: the
        // highlight starts at 100 degrees and runs 70 more, along the upper left of the lens.
        p.drawArc(QRectF(3.8, 3.8, 5.4, 5.4), 100 * 16, 70 * 16);
        break;
    case 5: { // pencil
        p.save();
        // The pencil is laid out along the x axis around the origin and turned as a whole. The
        // point at (-7.5, 0) ends up near (2.7, 13.3), at the lower left.
        p.translate(8, 8);
        p.rotate(-45);
        p.setPen(pen(outline));
        p.setBrush(QColor(240, 180, 40));
        p.drawRect(QRectF(-4, -2, 9, 4));
        p.setBrush(QColor(240, 130, 150));
        p.drawRect(QRectF(5, -2, 2.5, 4));
        QPolygonF tip;
        tip << QPointF(-4, -2) << QPointF(-7.5, 0) << QPointF(-4, 2);
        p.setBrush(QColor(240, 215, 170));
        p.drawPolygon(tip);
        p.setPen(Qt::NoPen);
        p.setBrush(outline);
        QPolygonF lead;
        lead << QPointF(-6.3, -0.7) << QPointF(-7.5, 0) << QPointF(-6.3, 0.7);
        p.drawPolygon(lead);
        p.restore();
        break;
    }
    case 6: { // eye
        QPainterPath eye;
        eye.moveTo(1, 8);
        // A quadratic curve reaches only halfway to its control point: with the control at y 0.5
        // the lid peaks at 4.25, and the lower lid mirrors it at 11.75.
        eye.quadTo(8, 0.5, 15, 8);
        eye.quadTo(8, 15.5, 1, 8);
        p.setPen(pen(outline));
        p.setBrush(paper);
        p.drawPath(eye);
        p.setBrush(QColor(40, 130, 200));
        p.drawEllipse(QPointF(8, 8), 3, 3);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawEllipse(QPointF(8, 8), 1.3, 1.3);
        break;
    }
    case 7: // copy
        drawPage(p, QRectF(1.5, 0.5, 8.5, 10.5), true);
        // Drawn second, so the front page hides the overlapped part of the one behind.
        drawPage(p, QRectF(6, 5, 8.5, 10.5), true);
        break;
    case 8: // delete element
        drawCross(p, QRectF(3, 3, 10, 10), 3);
        break;
    case 9: // delete group
        drawFolder(p);
        drawCross(p, QRectF(8.5, 8.5, 6, 6), 2.2);
        break;
    case 10: // choose
        p.setPen(pen(green, 3));
        p.drawPolyline(QPolygonF()
                       << QPointF(2.5, 8.5) << QPointF(6.5, 12.5) << QPointF(13.5, 3.5));
        break;
    case 11: { // interval: a clock
        p.setPen(pen(outline, 1.2));
        p.setBrush(paper);
        p.drawEllipse(QPointF(8, 8), 6.6, 6.6);
        p.setPen(pen(outline, 1.0));
        for (int i = 0; i < 4; ++i) {
            p.save();
            p.translate(8, 8);
            // Each tick is the twelve o'clock tick turned by a quarter; the restore keeps the
            // turns from adding up.
            p.rotate(90 * i);
            p.drawLine(QPointF(0, -5.4), QPointF(0, -4.3));
            p.restore();
        }
        p.setPen(pen(outline, 1.4));
        p.drawLine(QPointF(8, 8), QPointF(8, 4.2));
        p.setPen(pen(red, 1.2));
        p.drawLine(QPointF(8, 8), QPointF(11, 9.6));
        break;
    }
    case 12: { // help: question mark
        drawDisc(p);
        QPainterPath hook;
        hook.arcMoveTo(QRectF(5.4, 3.2, 5.2, 5.2), 160);
        // The negative sweep runs clockwise from the left over the top and ends at the bottom of
        // the circle, (8, 8.4), from where the stem goes straight down to 10.
        hook.arcTo(QRectF(5.4, 3.2, 5.2, 5.2), 160, -250);
        hook.lineTo(8, 10);
        p.setPen(pen(paper, 1.8));
        p.setBrush(Qt::NoBrush);
        p.drawPath(hook);
        p.setPen(Qt::NoPen);
        p.setBrush(paper);
        p.drawEllipse(QPointF(8, 12.4), 1.1, 1.1);
        break;
    }
    case 13: // about: "i"
        drawDisc(p);
        p.setPen(Qt::NoPen);
        p.setBrush(paper);
        p.drawEllipse(QPointF(8, 4.5), 1.2, 1.2);
        p.drawRect(QRectF(7, 6.8, 2, 5.9));
        p.drawRect(QRectF(6, 11.7, 4, 1));
        break;
    default:
        break;
    }
}

// The grey set: the same picture with every pixel reduced to its brightness.
QImage toGrey(QImage image) {
    // The plain ARGB format keeps colour apart from opacity, so the brightness is that of the true
    // colour and the smooth edges keep their alpha. The red (210, 30, 30) becomes grey 91.
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int g = qGray(line[x]);
            line[x] = qRgba(g, g, g, qAlpha(line[x]));
        }
    }
    return image;
}

} // namespace

Toolbar::Toolbar(QWidget* parent) : QToolBar(parent) {
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setIconSize(QSize(16, 16));
    m_actions.reserve(PositionCount);
    for (int position = 1; position <= PositionCount; ++position) {
        QAction* action = nullptr;
        if (isSeparator(position)) {
            action = addSeparator();
        } else {
            const QString tip = toolTipOf(position);
            action = addAction(icon(pictureOf(position)), tip);
            // The key acts only where the action is added to a widget that has the focus (the
            // list under the toolbar); the buttons themselves never take the focus.
            const QKeySequence key = shortcutOf(position);
            action->setShortcut(key);
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            action->setToolTip(withShortcut(tip, key));
            // The lambda holds the position by value, so the signal carries the table's number and
            // not the picture's.
            connect(action, &QAction::triggered, this,
                    [this, position] { emit clicked(position); });
        }
        action->setObjectName(QStringLiteral("tb(%1)").arg(position));
        if (QWidget* w = widgetForAction(action))
            w->setObjectName(QStringLiteral("tb(%1)").arg(position));
        // Separators are appended as well; button() relies on position n being at index n - 1.
        m_actions.append(action);
    }
}

// False also for a position out of range, so a caller that needs a real button must check the
// range itself.
bool Toolbar::isSeparator(int position) {
    return position >= 1 && position <= PositionCount && positions[position - 1].separator;
}

QString Toolbar::toolTipOf(int position) {
    if (position < 1 || position > PositionCount)
        return {};
    return QString::fromUtf8(positions[position - 1].toolTip);
}

QKeySequence Toolbar::shortcutOf(int position) {
    if (position < 1 || position > PositionCount || positions[position - 1].key == 0)
        return {};
    // The stored number already combines modifiers and key.
    return QKeySequence(positions[position - 1].key);
}

// Gives "Изменить (F2)" for F2, and the bare text when there is no key.
QString Toolbar::withShortcut(const QString& text, const QKeySequence& key) {
    if (key.isEmpty())
        return text;
    return text + QStringLiteral(" (") + key.toString(QKeySequence::NativeText) + u')';
}

// The action is not put on the bar here. With this shortcut context F5 works only after the caller
// adds the action to a widget, and while that widget or a child of it has the focus.
QAction* Toolbar::makeReloadAction(QObject* parent) {
    auto* action = new QAction(QStringLiteral("Обновить"), parent);
    action->setObjectName(QStringLiteral("mnuReload"));
    action->setShortcut(QKeySequence(Qt::Key_F5));
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    return action;
}

int Toolbar::pictureOf(int position) {
    if (position < 1 || position > PositionCount || isSeparator(position))
        return 0;
    int picture = 0;
    // Counts the real buttons up to and including this position. Position 7 has separators at 3
    // and 6 before it, so it shows picture 5, the pencil.
    for (int p = 1; p <= position; ++p) {
        if (!isSeparator(p))
            ++picture;
    }
    return picture;
}

QAction* Toolbar::button(int position) const {
    if (position < 1 || position > PositionCount)
        return nullptr;
    return m_actions[position - 1];
}

QToolButton* Toolbar::toolButton(int position) const {
    QAction* action = button(position);
    // The cast yields null for a separator, whose widget is not a tool button.
    return action ? qobject_cast<QToolButton*>(widgetForAction(action)) : nullptr;
}

void Toolbar::setEnabled(int position, bool enabled) {
    // Separators and positions out of range are silently ignored.
    if (isSeparator(position))
        return;
    if (QAction* action = button(position))
        action->setEnabled(enabled);
}

bool Toolbar::isEnabled(int position) const {
    if (isSeparator(position))
        return false;
    const QAction* action = button(position);
    return action && action->isEnabled();
}

QPixmap Toolbar::picture(int picture, bool hot, int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is read below; an image must not be
        // used further while a painter is still active on it.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(size / 16.0, size / 16.0);
        drawPicture(p, picture);
    }
    return QPixmap::fromImage(hot ? image : toGrey(image));
}

QIcon Toolbar::icon(int picture) {
    QIcon result;
    // The bar shows 16-pixel icons; the larger renderings keep them sharp on scaled screens, 32
    // for a factor of 2. No disabled pixmaps are added, so QIcon derives that look from these.
    for (int size : {16, 24, 32, 48}) {
        result.addPixmap(Toolbar::picture(picture, false, size), QIcon::Normal);
        result.addPixmap(Toolbar::picture(picture, true, size), QIcon::Active);
    }
    return result;
}

int Toolbar::widthThrough(int position) const {
    // The whole bar's width less the positions after `position`, each with the gap before it.
    const int spacing = style()->pixelMetric(QStyle::PM_ToolBarItemSpacing, nullptr, this);
    int width = sizeHint().width();
    const QList<QAction*> all = actions();
    // Visible actions appended after the fixed positions make the whole width the answer. The qMin
    // keeps the start of the search from passing the end of the list.
    const bool added = std::any_of(all.cbegin() + qMin<qsizetype>(PositionCount, all.size()),
                                   all.cend(), [](const QAction* a) { return a->isVisible(); });
    if (added)
        return width;
    bool leftOver = false;
    // If the full hint is 400, buttons are 22 wide and gaps 2, position 17 drops two buttons: 400
    // - 2 * 24 = 352, and the overflow button's room is added after that. A negative position
    // counts as 0, and the last position or beyond drops nothing.
    for (int p = qMax(position, 0) + 1; p <= PositionCount; ++p)
        if (QWidget* w = widgetForAction(button(p))) {
            width -= w->sizeHint().width() + spacing;
            leftOver = leftOver || !isSeparator(p);
        }
    // The buttons left over go behind the overflow button, which takes room of its own after a
    // gap: without it the bar would hide the last position asked for too.
    if (leftOver)
        width += style()->pixelMetric(QStyle::PM_ToolBarExtensionExtent, nullptr, this) + spacing;
    return width;
}
