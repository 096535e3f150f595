/*
 * Shortens a caption to its section's width while the section's style option is filled in, a step
 * that shownText() repeats without painting so that both give the same text.
 */
#include "app/ListHeader.h"

#include <QStyle>
#include <QStyleOptionHeader>

ListHeader::ListHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setTextElideMode(Qt::ElideRight);
}

QString ListHeader::shownText(int logicalIndex) const {
    QStyleOptionHeader option;
    initStyleOption(&option);
    initStyleOptionForIndex(&option, logicalIndex);
    return option.text;
}

void ListHeader::initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const {
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    // The section's rectangle, as painting sets it, so that the style can tell the room its
    // label has.
    option->rect = QRect(sectionViewportPosition(logicalIndex), 0, sectionSize(logicalIndex),
                         viewport()->height());
    option->text = fitted(*option);
}

QString ListHeader::fitted(const QStyleOptionHeader& option) const {
    // The style decides how much of the section its label gets, so the caption is measured against
    // that room; the option's rectangle must be set before this call.
    const QRect label = style()->subElementRect(QStyle::SE_HeaderLabel, &option, this);
    if (option.fontMetrics.horizontalAdvance(option.text) <= label.width())
        return option.text;
    return option.fontMetrics.elidedText(option.text, textElideMode(), label.width());
}
