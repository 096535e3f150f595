#pragma once

#include <QFrame>
#include <QImage>

// pbShow of the preview window: a bordered surface in the window-background colour whose
// drawing is kept in an image, so what was drawn stays when the window is covered, scrolled
// or resized.
class PreviewSheet : public QFrame {
    Q_OBJECT
public:
    explicit PreviewSheet(QWidget* parent = nullptr);

    // Makes the surface this size (border included) and clears it. False when the drawing
    // cannot be kept (the size is empty or too large).
    bool prepare(QSize outerPixels);
    void clear();

    // What is drawn, the size of the area inside the border, at 96 dots per inch.
    QImage& image() { return m_image; }
    const QImage& image() const { return m_image; }

    // The border thickness on each side, in pixels.
    int borderWidth() const { return frameWidth(); }

    static constexpr double Dpi = 96.0;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
};
