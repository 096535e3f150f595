#include "app/ElidedLabel.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : QLabel(parent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setText(text);
}

void ElidedLabel::setText(const QString& text) {
    QLabel::setText(text);
    setToolTip(text);
}

QString ElidedLabel::shownText() const {
    const int width = contentsRect().width() - 2 * margin() - 2 * qMax(indent(), 0);
    return fontMetrics().elidedText(text(), Qt::ElideRight, qMax(width, 0));
}

bool ElidedLabel::isElided() const {
    return shownText() != text();
}

QSize ElidedLabel::sizeHint() const {
    // Tall enough for one line; as wide as a short text, never as wide as a long one.
    const QSize full = QLabel::sizeHint();
    const int width = qMin(full.width(), fontMetrics().horizontalAdvance(QLatin1Char('x')) * 20);
    return QSize(width, full.height()).expandedTo(minimumSize());
}

QSize ElidedLabel::minimumSizeHint() const {
    return {fontMetrics().horizontalAdvance(QStringLiteral("x…")) + 2 * margin() + frameWidth() * 2,
            QLabel::minimumSizeHint().height()};
}

void ElidedLabel::paintEvent(QPaintEvent* event) {
    // The frame as the label draws it, then the text cut to the room there is.
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    QStyleOption option;
    option.initFrom(this);
    style()->drawItemText(&painter, room, QStyle::visualAlignment(layoutDirection(), alignment()),
                          palette(), isEnabled(), shownText(), foregroundRole());
}
