#pragma once

// Where a line's text label stands clear of the marks at the ends of its line
// (a dot, an arrow head): at its own place when that is clear, otherwise at
// the nearest place that is. All in unzoomed diagram units.

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QVector>

#include <cstddef>
#include <vector>

// Every offset of a label's search for a clear place but (0, 0), nearest
// first (equally near ones by y, then x), out to a radius that grows as the
// searches need it: most labels find a place within a few points of the one
// wanted, and all offsets within the search radius are some 80,000
// (640 KB). Scratch that a user of many placements keeps for them.
class LABEL_CLEARANCE_OFFSETS {
public:
    // At least `needed` offsets while the search radius allows; the offsets
    // within a radius are the first ones of those within any larger one.
    const std::vector<QPoint>& at_least(std::size_t needed);

private:
    std::vector<QPoint> offsets_;
    int radius_ = 0;
};

class LABEL_CLEARANCE {
public:
    // Free units kept between a label and whatever it keeps clear of.
    static constexpr int gap = 4;
    // How far from its own place a clear place is looked for.
    static constexpr int search_radius = 160;

    // The label's rectangle around its text point, as if that point were (0, 0).
    QRect extent;
    // Never covered.
    std::vector<QRect> marks;
    // Kept clear of too when the label has to move, as long as some place
    // near enough allows it: the boxes at the line's ends, the line itself.
    std::vector<QRect> keep_off;
    std::vector<QVector<QPoint>> keep_off_lines;
    // Of equally near places, the one furthest in this direction.
    QPointF preferred{1, 0};

    // The label's rectangle with its text point at `at`.
    QRect area_at(QPoint at) const { return extent.translated(at); }
    bool clears_marks(QPoint at) const;
    // `wanted` itself when the label clears the marks there; otherwise the
    // nearest text point where it clears the marks and what it keeps off,
    // else the nearest where it clears the marks, else the point right above
    // every mark (below them all when above is off the picture). A label
    // that moves stays right of x = 0 and below y = 0.
    QPoint place(QPoint wanted) const;
    // The same, the offsets of the search kept in the scratch.
    QPoint place(QPoint wanted, LABEL_CLEARANCE_OFFSETS& search) const;

    bool operator==(const LABEL_CLEARANCE&) const = default;

    // Whether a segment meets a rectangle (edges included).
    static bool segment_meets(QPoint a, QPoint b, const QRect& r);
};
