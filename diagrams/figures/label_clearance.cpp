#include "diagrams/figures/label_clearance.h"

#include <QLineF>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

int label_clearance_squared(QPoint p) { return p.x() * p.x() + p.y() * p.y(); }

// Every offset within the radius but (0, 0), nearest first; equally near
// ones by y, then x.
std::vector<QPoint> label_clearance_offsets_within(int r) {
    // Sorted by counting: the grid is walked by y, then x, once to count the
    // offsets at each distance and once to place them, so that offsets at
    // one distance keep the walk's order.
    std::vector<int> first_at(static_cast<std::size_t>(r * r + 2), 0);
    for (int y = -r; y <= r; ++y)
        for (int x = -r; x <= r; ++x)
            if (const int d = x * x + y * y; d != 0 && d <= r * r) ++first_at[static_cast<std::size_t>(d + 1)];
    for (std::size_t d = 1; d < first_at.size(); ++d) first_at[d] += first_at[d - 1];
    std::vector<QPoint> out(static_cast<std::size_t>(first_at.back()));
    for (int y = -r; y <= r; ++y)
        for (int x = -r; x <= r; ++x)
            if (const int d = x * x + y * y; d != 0 && d <= r * r)
                out[static_cast<std::size_t>(first_at[static_cast<std::size_t>(d)]++)] = QPoint(x, y);
    return out;
}

}  // namespace

const std::vector<QPoint>& LABEL_CLEARANCE_OFFSETS::at_least(std::size_t needed) {
    while (offsets_.size() < needed && radius_ < LABEL_CLEARANCE::search_radius) {
        radius_ = radius_ == 0 ? 16 : std::min(2 * radius_, LABEL_CLEARANCE::search_radius);
        offsets_ = label_clearance_offsets_within(radius_);
    }
    return offsets_;
}

namespace {}  // namespace

bool LABEL_CLEARANCE::segment_meets(QPoint a, QPoint b, const QRect& r) {
    if (r.isEmpty()) return false;
    if (r.contains(a) || r.contains(b)) return true;
    if (a == b) return false;
    const QLineF segment(a, b);
    const QPointF corners[4] = {QPointF(r.left(), r.top()), QPointF(r.right(), r.top()), QPointF(r.right(), r.bottom()),
                                QPointF(r.left(), r.bottom())};
    for (int i = 0; i < 4; ++i)
        if (segment.intersects(QLineF(corners[i], corners[(i + 1) % 4]), nullptr) == QLineF::BoundedIntersection)
            return true;
    return false;
}

bool LABEL_CLEARANCE::clears_marks(QPoint at) const {
    const QRect area = area_at(at).adjusted(-gap, -gap, gap, gap);
    return std::none_of(marks.begin(), marks.end(), [&](const QRect& m) { return area.intersects(m); });
}

namespace {

// The text points at which the label, with its gap, meets a rectangle:
// inclusive bounds, in plain integers for the search's many tests.
struct LABEL_CLEARANCE_ZONE {
    int left, top, right, bottom;
    bool holds(int x, int y) const { return left <= x && x <= right && top <= y && y <= bottom; }
};

LABEL_CLEARANCE_ZONE label_clearance_zone(const QRect& r, const QRect& extent, int gap) {
    return {r.left() - gap - extent.right(), r.top() - gap - extent.bottom(), r.right() + gap - extent.left(),
            r.bottom() + gap - extent.top()};
}

// The segments of the lines a label keeps off, sorted for the search around
// one wanted text point: only those that some text point within the search
// radius meets, each once however often the lines run over it, filed in the
// cells of a grid over the searched square, so that a text point tests just
// the segments filed in its cell. A line of a million points that passes
// near the label costs one walk over its points, not one per place tried.
// Which segments meet the label at a text point does not depend on the
// order they are tried in, so the label goes where a test of every segment
// at every place would put it.
class LINE_PIECES {
public:
    LINE_PIECES(const LABEL_CLEARANCE& clearance, QPoint wanted) : clearance_(clearance) {
        const int r = LABEL_CLEARANCE::search_radius;
        left_ = wanted.x() - r;
        top_ = wanted.y() - r;
        const LABEL_CLEARANCE_ZONE square{left_, top_, wanted.x() + r, wanted.y() + r};
        for (const QVector<QPoint>& line : clearance.keep_off_lines)
            for (qsizetype i = 1; i < line.size(); ++i) {
                const QPoint a = line[i - 1], b = line[i];
                const QRect bounds(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                                   QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
                const LABEL_CLEARANCE_ZONE zone = label_clearance_zone(bounds, clearance.extent, LABEL_CLEARANCE::gap);
                if (zone.right < square.left || zone.left > square.right || zone.bottom < square.top ||
                    zone.top > square.bottom)
                    continue;
                near_.push_back({a, b, zone, PIECE::key(a), PIECE::key(b)});
            }
        if (near_.empty()) return;
        std::sort(near_.begin(), near_.end(),
                  [](const PIECE& p, const PIECE& q) { return p.from < q.from || (p.from == q.from && p.to < q.to); });
        near_.erase(std::unique(near_.begin(), near_.end(),
                                [](const PIECE& p, const PIECE& q) { return p.from == q.from && p.to == q.to; }),
                    near_.end());
        // A few pieces are all tried at every place.
        if (near_.size() <= walked) return;
        // Each piece in every cell its zone reaches, counted first, then
        // filed. Lines that pass the label's neighbourhood so often that
        // their pieces would fill more than a few megabytes of cells leave
        // no place clear of them near enough: the label then keeps clear of
        // the marks and boxes only.
        std::size_t filings = 0;
        for (const PIECE& p : near_) {
            const CELLS c = cells_of(p.zone);
            filings += (c.x1 - c.x0 + 1) * (c.y1 - c.y0 + 1);
        }
        if (filings > max_filings) {
            near_.clear();
            return;
        }
        first_.assign(cells * cells + 1, 0);
        for_each_cell([&](std::size_t cell, std::size_t) { ++first_[cell + 1]; });
        for (std::size_t c = 1; c < first_.size(); ++c) first_[c] += first_[c - 1];
        filed_.resize(first_.back());
        std::vector<std::uint32_t> next(first_.begin(), first_.end() - 1);
        for_each_cell(
            [&](std::size_t cell, std::size_t piece) { filed_[next[cell]++] = static_cast<std::uint32_t>(piece); });
    }

    // Whether a segment meets the label, with its gap, at the text point
    // (x, y), which lies within the searched square.
    bool meet(int x, int y) const {
        if (near_.empty()) return false;
        const bool filed = !first_.empty();
        const std::size_t cell = filed ? cell_of(x - left_, y - top_) : 0;
        const std::size_t begin = filed ? first_[cell] : 0, end = filed ? first_[cell + 1] : near_.size();
        bool area_made = false;
        QRect area;
        for (std::size_t k = begin; k < end; ++k) {
            const PIECE& p = near_[filed ? filed_[k] : k];
            if (!p.zone.holds(x, y)) continue;
            if (!area_made) {
                area = clearance_.area_at(QPoint(x, y))
                           .adjusted(-LABEL_CLEARANCE::gap, -LABEL_CLEARANCE::gap, LABEL_CLEARANCE::gap,
                                     LABEL_CLEARANCE::gap);
                area_made = true;
            }
            if (LABEL_CLEARANCE::segment_meets(p.a, p.b, area)) return true;
        }
        return false;
    }

private:
    static constexpr std::size_t walked = 32;
    static constexpr int cell_size = 16;
    static constexpr std::size_t max_filings = std::size_t(1) << 21;
    static constexpr std::size_t cells = (2 * LABEL_CLEARANCE::search_radius + 1 + cell_size - 1) / cell_size;
    struct PIECE {
        QPoint a, b;
        LABEL_CLEARANCE_ZONE zone;
        // The ends as numbers ordered as the points are, by x and then by y.
        std::uint64_t from, to;
        static std::uint64_t key(QPoint p) {
            const auto order = [](int v) { return std::uint64_t(std::uint32_t(v) ^ 0x80000000u); };
            return order(p.x()) << 32 | order(p.y());
        }
    };
    static std::size_t cell_index(int offset) {
        return static_cast<std::size_t>(std::clamp(offset / cell_size, 0, static_cast<int>(cells) - 1));
    }
    std::size_t cell_of(int dx, int dy) const { return cell_index(dy) * cells + cell_index(dx); }
    // The cells a zone reaches (it reaches the square).
    struct CELLS {
        std::size_t x0, x1, y0, y1;
    };
    CELLS cells_of(const LABEL_CLEARANCE_ZONE& z) const {
        return {cell_index(std::max(z.left - left_, 0)), cell_index(z.right - left_),
                cell_index(std::max(z.top - top_, 0)), cell_index(z.bottom - top_)};
    }
    template <class F>
    void for_each_cell(F&& f) const {
        for (std::size_t piece = 0; piece < near_.size(); ++piece) {
            const CELLS c = cells_of(near_[piece].zone);
            for (std::size_t cy = c.y0; cy <= c.y1; ++cy)
                for (std::size_t cx = c.x0; cx <= c.x1; ++cx) f(cy * cells + cx, piece);
        }
    }

    const LABEL_CLEARANCE& clearance_;
    int left_ = 0, top_ = 0;  // the searched square's corner
    std::vector<PIECE> near_;
    std::vector<std::uint32_t> first_;  // by cell: where its pieces start in filed_
    std::vector<std::uint32_t> filed_;
};

}  // namespace

QPoint LABEL_CLEARANCE::place(QPoint wanted) const {
    if (clears_marks(wanted)) return wanted;
    LABEL_CLEARANCE_OFFSETS offsets;
    return place(wanted, offsets);
}

QPoint LABEL_CLEARANCE::place(QPoint wanted, LABEL_CLEARANCE_OFFSETS& search) const {
    if (clears_marks(wanted)) return wanted;
    std::vector<LABEL_CLEARANCE_ZONE> mark_zones, box_zones;
    for (const QRect& r : marks)
        if (!r.isEmpty()) mark_zones.push_back(label_clearance_zone(r, extent, gap));
    for (const QRect& r : keep_off)
        if (!r.isEmpty()) box_zones.push_back(label_clearance_zone(r, extent, gap));
    const LINE_PIECES pieces(*this, wanted);
    const auto clear = [&](QPoint at, bool keep_off_too) {
        const int x = at.x(), y = at.y();
        // A label moved off the top or left edge would be cut off.
        if (x + extent.left() < 0 || y + extent.top() < 0) return false;
        for (const LABEL_CLEARANCE_ZONE& z : mark_zones)
            if (z.holds(x, y)) return false;
        if (!keep_off_too) return true;
        for (const LABEL_CLEARANCE_ZONE& z : box_zones)
            if (z.holds(x, y)) return false;
        return !pieces.meet(x, y);
    };
    for (const bool keep_off_too : {true, false}) {
        std::size_t i = 0;
        for (;;) {
            // The table holds its rings whole: it grows between two rings.
            const std::vector<QPoint>& offsets = search.at_least(i + 1);
            if (i >= offsets.size()) break;
            const int ring = label_clearance_squared(offsets[i]);
            bool found = false;
            QPoint best;
            double best_lean = -std::numeric_limits<double>::infinity();
            for (; i < offsets.size() && label_clearance_squared(offsets[i]) == ring; ++i) {
                const QPoint at = wanted + offsets[i];
                if (!clear(at, keep_off_too)) continue;
                const double lean = offsets[i].x() * preferred.x() + offsets[i].y() * preferred.y();
                if (!found || lean > best_lean) {
                    found = true;
                    best = at;
                    best_lean = lean;
                }
            }
            if (found) return best;
        }
    }
    // Nothing clear near enough: above every mark, or below them all when
    // that would leave the picture.
    int top = wanted.y() + extent.bottom(), bottom = wanted.y() + extent.top();
    for (const QRect& m : marks) {
        top = std::min(top, m.top());
        bottom = std::max(bottom, m.bottom());
    }
    const QPoint above(wanted.x(), top - gap - 1 - extent.bottom());
    if (above.y() + extent.top() >= 0) return above;
    return QPoint(wanted.x(), bottom + gap + 1 - extent.top());
}
