/*
 * Takes both bars off the inner area first, then works out each axis separately from the surface
 * and viewport lengths. The space for a bar is taken even when its axis turns out disabled.
 */
#include "printing/PreviewScrollLayout.h"

#include <algorithm>

namespace {

PreviewScrollAxis axis(int surface, int viewport) {
    PreviewScrollAxis a;
    a.overflow = surface - viewport;
    if (a.overflow > 0) {
        a.enabled = true;
        a.maximum = a.overflow;
        // Adding 1 keeps the step above zero for a small overflow: 50 gives steps of 1 and 20,
        // 1500 gives 16 and 320.
        a.smallStep = a.overflow / 100 + 1;
        a.largeStep = 20 * a.smallStep;
    } else {
        a.centredPosition = (viewport - surface) / 2;
    }
    return a;
}

} // namespace

PreviewScrollLayout ComputePreviewScrollLayout(QSize inner, QSize surface, int hScrollHeight,
                                               int vScrollWidth) {
    PreviewScrollLayout l;
    // A window too small for its bars leaves an empty viewport, never a negative one.
    const int viewWidth = std::max(0, inner.width() - vScrollWidth);
    const int viewHeight = std::max(0, inner.height() - hScrollHeight);
    l.hScroll = QRect(0, inner.height() - hScrollHeight, viewWidth, hScrollHeight);
    l.vScroll = QRect(inner.width() - vScrollWidth, 0, vScrollWidth, viewHeight);
    l.container = QRect(0, 0, viewWidth, viewHeight);
    l.horizontal = axis(surface.width(), viewWidth);
    l.vertical = axis(surface.height(), viewHeight);
    return l;
}
