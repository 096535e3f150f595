/*
 * Joins three version macros into a text and paints the program's icon at three sizes.
 */
#include "tools/Version.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

QString VersionText() {
    return QString("%1.%2.%3")
        .arg(ZELVANO_VERSION_MAJOR)
        .arg(ZELVANO_VERSION_MINOR)
        .arg(ZELVANO_VERSION_PATCH);
}

QIcon ProgramIcon() {
    QIcon icon;
    for (int size : {16, 32, 48}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        // Coordinates are laid out on a 32 by 32 grid: at size 48, s is 1.5 and the ellipse is 42
        // pixels wide.
        const qreal s = size / 32.0;
        // A green shell with a white Z: the tortoise of the program's name.
        p.setPen(QPen(QColor(30, 90, 40), 1.5 * s));
        p.setBrush(QColor(70, 150, 70));
        p.drawEllipse(QRectF(2 * s, 5 * s, 28 * s, 22 * s));
        QPainterPath z;
        z.moveTo(10 * s, 10 * s);
        z.lineTo(22 * s, 10 * s);
        z.lineTo(10 * s, 22 * s);
        z.lineTo(22 * s, 22 * s);
        p.setPen(QPen(Qt::white, 3 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // drawPath fills as well as strokes, so the shell's brush is taken off first.
        p.setBrush(Qt::NoBrush);
        p.drawPath(z);
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}
