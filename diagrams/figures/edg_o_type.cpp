/*
 * Decides on which side of a box a line end sits and spreads the ends evenly along that side.
 * Attaching picks the side from the direction of a reference point, inserts the end into that
 * side's ordered list and spreads the list, which writes the new points into the polylines. Super
 * ends of inheritances join a cluster instead, and the cluster's own end takes the place on the
 * side. The side lists hold borrowed pointers, so an end must be detached before it is attached
 * again or destroyed.
 */
#include "diagrams/figures/edg_o_type.h"

#include "diagrams/figures/edg_dependency.h"
#include "diagrams/figures/edg_inheritance.h"

#include <QFontMetrics>
#include "diagrams/figures/measured_text.h"
#include <QGuiApplication>

#include <algorithm>
#include <cstdlib>

namespace {

// An item that is not in the list is ignored, so a repeated removal does no harm.
template <class T>
void remove_first(std::vector<T*>& list, T* item) {
    auto i = std::find(list.begin(), list.end(), item);
    if (i != list.end()) list.erase(i);
}

const QFontMetrics& reference_metrics() {
    static const QFontMetrics metrics(EDG_O_TYPE::reference_font());
    return metrics;
}

}  // namespace

EDG_O_TYPE::EDG_O_TYPE(MM_OBJECT_TYPE* o_type) : mm_element(o_type) { layout_clusters(); }

// Defined here because deleting the clusters through their unique_ptr needs the full EDG_CLUSTER
// type.
EDG_O_TYPE::~EDG_O_TYPE() = default;

const QFont& EDG_O_TYPE::reference_font() {
    static const QFont font = QGuiApplication::font();
    return font;
}

// One font object shared by all boxes and changed by draw, so its size between drawings is that of
// the last zoom used.
QFont& EDG_O_TYPE::name_font() {
    static QFont font = reference_font();
    return font;
}

// Measured in the reference font and not the zoomed one, which keeps the geometry in unzoomed
// units. A name 60 wide gives a box of 100; a contract is 20 wide whatever its name.
int EDG_O_TYPE::width() const {
    if (is_contract) return 20;
    const QString name = mm_element ? mm_element->name() : QString();
    return measured_name_.width(reference_metrics(), name) + 40;
}

// Shifts the centre by exactly the overhang: a left edge at -15 moves it 15 to the right.
void EDG_O_TYPE::keep_on_canvas() {
    if (left() < 0) center_.rx() += -left();
    if (top() < 0) center_.ry() += -top();
}

void EDG_O_TYPE::move(int dx, int dy) {
    center_ += QPoint(dx, dy);
    keep_on_canvas();
    for (EDG_CARD_BOX* b : card_box_list) b->move_by(dx, dy);
    // Spreads again just the sides that carry a cluster with lines. Ends on the other sides keep
    // their points until their own figure is laid out.
    layout_clusters();
}

void EDG_O_TYPE::layout_clusters() {
    for (EDG_CLUSTER* c : {top_cluster.get(), bottom_cluster.get(), left_cluster.get(), right_cluster.get()})
        if (c) c->layout();
}

void EDG_O_TYPE::draw(DRAW_CONTEXT& context) {
    CANVAS& canvas = context.canvas;
    const QColor& colour = is_selected ? red() : (mm_element && mm_element->specialisation_total) ? grey() : black();
    QFont& font = name_font();
    // Starts from the reference size at each drawing, since scaling the shared font in place would
    // compound: two drawings at 50 percent would end at a quarter.
    font = reference_font();
    if (context.zoom_factor != 100) {
        // Qt reports a pixel size of -1 for a font set in points, so the unit the font uses is the
        // one scaled. The floor of 1 keeps a small zoom from asking for a size of zero, which Qt
        // does not accept.
        if (font.pixelSize() > 0)
            font.setPixelSize(std::max(1, context.zoomed(font.pixelSize())));
        else
            font.setPointSizeF(std::max(1.0, font.pointSizeF() * context.zoom_factor / 100.0));
    }
    // The width follows the name, so a longer name widens the box about its centre and can push
    // the left edge below zero without any move.
    if (left() < 0) keep_on_canvas();
    canvas.set_font(font);
    canvas.set_pen(colour);
    const QRect box(context.zoomed(left()), context.zoomed(top()), context.zoomed(width()), context.zoomed(height()));
    if (is_contract) {
        canvas.set_brush(colour);
        canvas.draw_rectangle(box);
    } else {
        canvas.set_brush(QColor());
        canvas.draw_rectangle(box);
        const QString name = mm_element ? mm_element->name() : QString();
        canvas.draw_text(context.zoomed(text_position()), measured_name_.shown(name));
    }
    for (EDG_CLUSTER* c : {top_cluster.get(), bottom_cluster.get(), left_cluster.get(), right_cluster.get()})
        if (c) c->draw(context);
}

// True when the next point lies 10 or more above or below the box. With the centre at y 100 and
// height 40 the band is 70 to 130, and both bounds count as outside.
bool EDG_O_TYPE::outside_side_band(const EDG_SORTABLE_LINE* line) const {
    const int h = height() / 2;
    const int y = line->neighbour_point().y();
    return !(center_.y() - h - 10 < y && y < center_.y() + h + 10);
}

bool EDG_O_TYPE::goes_on_horizontal_side(const EDG_SORTABLE_LINE* line, QPoint reference) const {
    const int dx = std::abs(center_.x() - reference.x());
    const int dy = std::abs(center_.y() - reference.y());
    // Compares the direction to the reference with the box's diagonal; a dy of zero leaves dx as
    // the ratio and avoids the division. For a box 100 by 40 the aspect is 2.5. A next point 90
    // across and 20 down gives 4.5 and takes a vertical side; at 30 down the ratio is still 3, but
    // the point is outside the band, so a horizontal side is used.
    const double ratio = dy == 0 ? double(dx) : double(dx) / double(dy);
    const double aspect = (width() * 0.5) / (height() * 0.5);
    return ratio <= aspect || outside_side_band(line);
}

// The end must not be in a side list already. It is inserted before the spread, because the spread
// places what the list holds.
void EDG_O_TYPE::attach_towards(EDG_SORTABLE_LINE* line, QPoint reference) {
    if (goes_on_horizontal_side(line, reference)) {
        if (center_.y() < reference.y()) {
            lower_raster.insert_by_x(line);
            line->set_raster_orientation(lower_side);
            spread_lower_side();
        } else {
            upper_raster.insert_by_x(line);
            line->set_raster_orientation(upper_side);
            spread_upper_side();
        }
    } else if (center_.x() < reference.x()) {
        right_raster.insert_by_y(line);
        line->set_raster_orientation(right_side);
        spread_right_side();
    } else {
        left_raster.insert_by_y(line);
        line->set_raster_orientation(left_side);
        spread_left_side();
    }
}

// Follows the line's next point and so respects its bends, whereas attach_line_facing aims at the
// figure at the far end.
void EDG_O_TYPE::attach_line(EDG_SORTABLE_LINE* line) { attach_towards(line, line->neighbour_point()); }

void EDG_O_TYPE::attach_line_facing(EDG_SORTABLE_LINE* line) { attach_towards(line, line->figure_position()); }

// Stops at the first list that held the end. The remaining ends keep their points until the side
// is spread again.
bool EDG_O_TYPE::detach_line(EDG_SORTABLE_LINE* line) {
    return lower_raster.remove(line) || upper_raster.remove(line) || left_raster.remove(line) ||
           right_raster.remove(line);
}

void EDG_O_TYPE::spread_upper_side() { spread_horizontal(upper_raster, width(), top(), left()); }
void EDG_O_TYPE::spread_lower_side() { spread_horizontal(lower_raster, width(), bottom(), left()); }
void EDG_O_TYPE::spread_left_side() { spread_vertical(left_raster, height(), left(), top()); }
void EDG_O_TYPE::spread_right_side() { spread_vertical(right_raster, height(), right(), top()); }

namespace {

// Places the ends at start + k * step along one axis; `along` reads the
// coordinate that runs along the side.
template <class MAKE, class ALONG>
void spread(EDG_SORTED_LINE_LIST& raster, int length, int start, MAKE make, ALONG along) {
    const int n = raster.count();
    if (n == 0) return;
    // One more gap than ends keeps them off the corners: three ends on a side of 100 sit at 25, 50
    // and 75. The step is cut to whole units, so two ends sit at 33 and 66.
    const int step = int(double(length) / double(n + 1));
    int v = start + step;
    for (int k = 0; k < n; ++k, v += step) {
        EDG_SORTABLE_LINE* end = raster.at(k);
        end->place_at(make(v));
        if (k == 0) continue;
        EDG_SORTABLE_LINE* before = raster.at(k - 1);
        const QPoint e_before = before->end_point(), e_this = end->end_point();
        // Two neighbours whose next points lie in the opposite order would cross, so they exchange
        // points: ends at 33 and 66 leading to 200 and 50 are swapped. The list order stays as it
        // was, and each end is compared just with the one before it.
        if (along(e_before) < along(e_this) && along(end->neighbour_point()) < along(before->neighbour_point())) {
            end->place_at(e_before);
            before->place_at(e_this);
        }
    }
}

}  // namespace

void EDG_O_TYPE::spread_horizontal(EDG_SORTED_LINE_LIST& raster, int length, int y, int start_x) {
    spread(
        raster, length, start_x, [y](int x) { return QPoint(x, y); }, [](QPoint p) { return p.x(); });
}

void EDG_O_TYPE::spread_vertical(EDG_SORTED_LINE_LIST& raster, int length, int x, int start_y) {
    spread(
        raster, length, start_y, [x](int y) { return QPoint(x, y); }, [](QPoint p) { return p.y(); });
}

// Returns the owning pointer by reference so that attach_inheritance can fill an empty slot. The
// numbers match those in EDG_CLUSTER::layout, where other values also mean the right side.
std::unique_ptr<EDG_CLUSTER>& EDG_O_TYPE::cluster_at(int position) {
    switch (position) {
        case 1: return top_cluster;
        case 2: return left_cluster;
        case 3: return bottom_cluster;
        default: return right_cluster;
    }
}

void EDG_O_TYPE::attach_inheritance(EDG_INHERITANCE* inheritance) {
    EDG_SORTABLE_LINE* line = &inheritance->super_line;
    // The line may have joined another side before; removing it everywhere keeps it in a single
    // cluster.
    for (EDG_CLUSTER* c : {top_cluster.get(), bottom_cluster.get(), left_cluster.get(), right_cluster.get()})
        if (c) c->raster.remove(line);
    const QPoint next = line->neighbour_point();
    int position;
    // The far figure's centre helps choose between horizontal and vertical sides, while the next
    // point decides which of the two opposite sides it is.
    if (goes_on_horizontal_side(line, line->figure_position()))
        position = center_.y() < next.y() ? 3 : 1;
    else
        position = center_.x() < next.x() ? 4 : 2;
    std::unique_ptr<EDG_CLUSTER>& field = cluster_at(position);
    if (!field) field = std::make_unique<EDG_CLUSTER>(inheritance, position);
    EDG_CLUSTER* cluster = field.get();
    // The cluster's end borrows the newest line's polyline, whose points then decide its place
    // among the other ends on the side.
    cluster->sortable_line.set_polyline(line->polyline);
    // The line joins before the layout: an empty cluster takes no place on
    // its side.
    cluster->add_line(line);
    cluster->layout();
    // From now on the sub end faces the triangle's joint and not the centre of the super type's
    // box.
    inheritance->sub_line.set_edg_object(cluster);
}

// Needs the inheritance alive, since it compares polyline addresses. A cluster end that shared the
// leaving polyline passes to the first line still joined, or to none.
void EDG_O_TYPE::release_inheritance(EDG_INHERITANCE* inheritance) {
    EDG_SORTABLE_LINE* line = &inheritance->super_line;
    for (EDG_CLUSTER* c : {top_cluster.get(), bottom_cluster.get(), left_cluster.get(), right_cluster.get()}) {
        if (!c) continue;
        c->raster.remove(line);
        // The cluster's own end may still share the leaving line's polyline.
        if (c->sortable_line.polyline == line->polyline)
            c->sortable_line.set_polyline(c->raster.is_empty() ? nullptr : c->raster.at(0)->polyline);
        // An emptied cluster gives up its place on the side but is kept, ready for the next
        // attach_inheritance on that side.
        if (c->raster.is_empty()) release_cluster(c);
    }
}

void EDG_O_TYPE::release_cluster(EDG_CLUSTER* cluster) {
    for (EDG_CLUSTER* c : {bottom_cluster.get(), top_cluster.get(), left_cluster.get(), right_cluster.get()})
        if (c) c->raster.remove(&cluster->sortable_line);
    detach_line(&cluster->sortable_line);
}

void EDG_O_TYPE::remove_card_box(EDG_CARD_BOX* b) { remove_first(card_box_list, b); }
void EDG_O_TYPE::remove_dependency(EDG_DEPENDENCY* d) { remove_first(dependencies, d); }
void EDG_O_TYPE::remove_inheritance(EDG_INHERITANCE* i) { remove_first(inheritances, i); }

EDG_SORTED_LINE_LIST* EDG_O_TYPE::side_list(int side_code) {
    switch (side_code) {
        case lower_side: return &lower_raster;
        case upper_side: return &upper_raster;
        case left_side: return &left_raster;
        case right_side: return &right_raster;
        default: return nullptr;
    }
}

void EDG_O_TYPE::spread_side(int side_code) {
    switch (side_code) {
        case lower_side: spread_lower_side(); break;
        case upper_side: spread_upper_side(); break;
        case left_side: spread_left_side(); break;
        case right_side: spread_right_side(); break;
        default: break;
    }
}

// Restores an end to a known slot, such as one read earlier with side_holding and place_of,
// without the ordered insertion. The end must be detached first; an unknown side code returns
// false and leaves it untouched.
bool EDG_O_TYPE::put_back_line(EDG_SORTABLE_LINE* line, int side_code, int place) {
    EDG_SORTED_LINE_LIST* side = side_list(side_code);
    if (!side) return false;
    side->insert_at(place, line);
    line->set_raster_orientation(side_code);
    spread_side(side_code);
    return true;
}

// Returns 0 for an end on no side, which includes the super end of an inheritance, as that is held
// by a cluster.
int EDG_O_TYPE::side_holding(const EDG_SORTABLE_LINE* line) const {
    if (lower_raster.has(line)) return lower_side;
    if (upper_raster.has(line)) return upper_side;
    if (left_raster.has(line)) return left_side;
    if (right_raster.has(line)) return right_side;
    return 0;
}
