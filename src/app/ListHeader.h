#pragma once

#include <QHeaderView>

// The column header of a list. A caption wider than its section ends in "…" (the style draws
// it clipped otherwise, a centred one cut at both ends); the whole caption is the section's
// tool tip (the model's Qt::ToolTipRole).
class ListHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit ListHeader(QWidget* parent = nullptr);

    // The caption as the section of `logicalIndex` shows it at its present width.
    QString shownText(int logicalIndex) const;

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override;

private:
    QString fitted(const QStyleOptionHeader& option) const;
};
