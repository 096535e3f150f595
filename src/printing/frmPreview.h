#pragma once

#include "app/ChildWindow.h"
#include "printing/PreviewScrollLayout.h"

class PreviewSheet;
class QScrollBar;

// frmPreview: shows one drawn payment order at its natural size, with scroll bars when the
// window is smaller than the drawing. It draws nothing itself and has no commands; the
// drawing procedure sizes and fills its surface pbShow and asks it to rearrange
// (ScrollResize).
class frmPreview : public ChildWindow {
    Q_OBJECT
public:
    explicit frmPreview(AppContext& ctx);

    QWidget* pbContainer;
    PreviewSheet* pbShow;
    QScrollBar* VScroll;
    QScrollBar* HScroll;

    // Lays out the scroll bars and the viewport for the current window and surface sizes.
    void ScrollResize();

    // How many twips the surface is wider, or taller, than the viewport (0 or less: none).
    int horizontalOverflow() const { return m_hOverflow; }
    int verticalOverflow() const { return m_vOverflow; }

    static inline const QString DesignCaption = QStringLiteral("Предварительный просмотр:");

protected:
    void onLoad() override;
    void resizeEvent(QResizeEvent* event) override;
    // The arrows, PgUp/PgDn and Home/End scroll the sheet as the bars would.
    void keyPressEvent(QKeyEvent* event) override;
    // The wheel over the sheet scrolls it as over the bars.
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Moves the surface to minus the bar's value, when the bar is enabled.
    void scrollTo(QScrollBar* bar, int value);
    QWidget* frameWidget() const;

    int m_hOverflow = 0;
    int m_vOverflow = 0;
    bool m_inResize = false;
};
