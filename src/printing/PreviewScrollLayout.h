#pragma once

#include <QRect>
#include <QSize>

// Where the preview window puts its viewport and its two scroll bars, and how the bars
// scroll the drawing surface. Everything is in twips (15 to a pixel), as the window keeps
// its scroll positions.
struct PreviewScrollAxis {
    // How far the surface is larger than the viewport; the bar is enabled only when it is.
    int overflow = 0;
    bool enabled = false;
    int maximum = 0;
    int smallStep = 0;
    int largeStep = 0;
    // Where the surface stands when the bar is disabled: centred in the viewport.
    int centredPosition = 0;
};

struct PreviewScrollLayout {
    QRect hScroll;   // along the bottom of the inner area, left of the vertical bar
    QRect vScroll;   // along the right edge, above the horizontal bar
    QRect container; // the viewport: the inner area less the two bars
    PreviewScrollAxis horizontal;
    PreviewScrollAxis vertical;
};

// A window lower than this is made this high.
inline constexpr int PreviewMinimumHeightTwips = 1000;

// The layout for a window whose inner area is `inner`, showing a surface of `surface`, with
// a horizontal bar `hScrollHeight` high and a vertical one `vScrollWidth` wide. Each axis:
// overflow = surface - (inner - the other bar); when positive, the bar runs from 0 to the
// overflow with a small step of overflow / 100 + 1 (whole part) and a large step of 20 small
// steps; otherwise the surface is centred: (viewport - surface) / 2.
PreviewScrollLayout ComputePreviewScrollLayout(QSize inner, QSize surface, int hScrollHeight,
                                               int vScrollWidth);
