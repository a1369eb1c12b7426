#pragma once

// What a figure needs of the drawing area it draws on: the canvas, the zoom
// factor in percent and the EDG notation preference, read for each drawing.

#include "diagrams/figures/canvas.h"

#include <QPoint>
#include <QVector>

struct DRAW_CONTEXT {
    CANVAS& canvas;
    int zoom_factor = 100;
    bool vorane_notation = true;  // false: UML cardinality labels

    // Every value is scaled on its own and truncated toward zero.
    int zoomed(int v) const { return int(qint64(v) * zoom_factor / 100); }
    QPoint zoomed(QPoint p) const { return QPoint(zoomed(p.x()), zoomed(p.y())); }
    // (At 100 percent the points are their own, shared rather than copied.)
    QVector<QPoint> zoomed(const QVector<QPoint>& points) const {
        if (zoom_factor == 100) return points;
        QVector<QPoint> out;
        out.reserve(points.size());
        for (const QPoint& p : points) out.append(zoomed(p));
        return out;
    }
};
