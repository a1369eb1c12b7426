/*
 * Sizes, places and draws the state figures. A figure's size follows from its name measured in a
 * fixed reference font, so the zoom affects only the drawing and never the layout. Around the
 * ellipse lie numbered raster points whose places are worked out from centre and size only when
 * first asked for, while single points can be put elsewhere by hand until the next placing. The
 * layout step places the raster points and then attaches the line ends.
 */
#include "statemachines/figures/fsm_state.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>

#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <type_traits>

namespace {

// The toolkit's default font with an explicit pixel size, so that its
// height can be scaled by the zoom.
QFont default_font_with_pixel_size() {
    QFont f = QGuiApplication::font();
    // A font set in points reports a pixel size of -1, so the size really used is looked up. The
    // minimum of 1 keeps setPixelSize from getting 0.
    if (f.pixelSize() <= 0) f.setPixelSize(std::max(1, QFontInfo(f).pixelSize()));
    return f;
}

// The states' names are measured here, each distinct name once.
TEXT_ADVANCES& fsm_state_name_advances() {
    // Built on the first call rather than at program start, because the default font comes from
    // the QGuiApplication.
    static TEXT_ADVANCES advances(FSM_STATE::reference_font());
    return advances;
}

const QFontMetrics& reference_metrics() { return fsm_state_name_advances().metrics(); }

// The reference font never changes, so neither does the height of its lines.
int fsm_state_reference_line_height() {
    static const int height = reference_metrics().height();
    return height;
}

// The cosine and sine of every raster point's angle, the angle stepped the
// way the points are numbered: made once instead of at every placing.
struct FSM_RASTER_DIRECTIONS {
    double cos[FSM_STATE::raster_count];
    double sin[FSM_STATE::raster_count];
    FSM_RASTER_DIRECTIONS() {
        double a = 0.0;
        for (int i = 0; i < FSM_STATE::raster_count; ++i) {
            cos[i] = std::cos(a);
            sin[i] = std::sin(a);
            a += FSM_STATE::raster_step;
        }
    }
};

const FSM_RASTER_DIRECTIONS& fsm_raster_directions() {
    static const FSM_RASTER_DIRECTIONS directions;
    return directions;
}

// The conversion to int drops the fraction toward zero, as truncating does.
QPoint fsm_raster_point_at(QPoint c, int w, int h, int i) {
    const FSM_RASTER_DIRECTIONS& d = fsm_raster_directions();
    // Half the width and half the height serve as radii. With centre (100, 100), width 140 and
    // height 60, point 0 has cosine 1 and sine 0 and lands at (170, 100).
    const double x = c.x() + w * 0.5 * d.cos[i];
    const double y = c.y() + h * 0.5 * d.sin[i];
    return {static_cast<int>(x), static_cast<int>(y)};
}

}  // namespace

FSM_STATE::FSM_STATE(MM_STATE* state) { mm_element = state; }

FSM_STATE::~FSM_STATE() = default;

QFont& FSM_STATE::font() {
    // One font object shared by all state figures, which drawing resizes to the zoom. Measuring
    // must use reference_font() instead, or the widths would change with the zoom.
    static QFont f = default_font_with_pixel_size();
    return f;
}

const QFont& FSM_STATE::reference_font() {
    static const QFont f = default_font_with_pixel_size();
    return f;
}

int FSM_STATE::width() const {
    const QString name = mm_element ? mm_element->name() : QString();
    // Adds 40 to the measured name, so a name 100 wide gives a figure 140 wide, and one without an
    // element or name is still 40 wide.
    return measured_name_.width(fsm_state_name_advances(), name) + 40;
}

int FSM_STATE::height() const { return fsm_state_reference_line_height() + 40; }

FSM_RASTER_POINT* FSM_RASTER_POINTS::at_index(int index) const {
    // Indexes run from 1 to count_, so 0 and count_ + 1 throw, and an empty list throws for every
    // index.
    if (index < 1 || index > count_) throw std::out_of_range("raster point index");
    return const_cast<FSM_RASTER_POINT*>(points_ + (index - 1));
}

void FSM_RASTER_POINTS::make(QPoint center, int width, int height) {
    // Starts each point afresh, which drops any occupied mark, and gives it its 1-based index.
    // of() depends on that index to find the list again.
    for (int i = 0; i < capacity; ++i) {
        points_[i] = FSM_RASTER_POINT{};
        points_[i].index = static_cast<std::int16_t>(i + 1);
    }
    count_ = capacity;
    place(center, width, height);
}

void FSM_RASTER_POINTS::place(QPoint center, int width, int height) {
    // Keeps the computed outline when nothing changed. A point put by hand rules out this
    // shortcut, since placing must bring it back to the outline.
    if (put_ == 0 && outline_made_ && center == center_ && width == width_ && height == height_) return;
    outline_made_ = false;
    center_ = center;
    width_ = width;
    height_ = height;
    put_ = 0;
    // The bits in put_ and the array go together: with put_ at 0 no entry is read, so the array
    // can be freed and set_position makes a new one when needed.
    delete[] put_places_;
    put_places_ = nullptr;
}

const QPoint* FSM_RASTER_POINTS::outline() const {
    if (!outline_made_) {
        // All the points are computed at the first request, so several placings in a row cost
        // nothing until a position is read.
        for (int i = 0; i < capacity; ++i) outline_[i] = fsm_raster_point_at(center_, width_, height_, i);
        outline_made_ = true;
    }
    return outline_;
}

QPoint FSM_RASTER_POINTS::position(int index) const {
    const int i = index - 1;
    // Bit i of put_ tells whether point i + 1 was put by hand; index 3 tests bit 2. The index is
    // not checked here, so it must lie between 1 and capacity.
    if (put_ & (std::uint32_t(1) << i)) return put_places_[i];
    return outline()[i];
}

void FSM_RASTER_POINTS::set_position(int index, QPoint p) {
    const int i = index - 1;
    // Allocated only for the first point moved by hand. Entries whose bit is not set hold no place
    // and must not be read.
    if (!put_places_) put_places_ = new QPoint[capacity];
    put_places_[i] = p;
    put_ |= std::uint32_t(1) << i;
}

FSM_RASTER_POINTS& FSM_RASTER_POINTS::of(const FSM_RASTER_POINT* p) {
    static_assert(std::is_standard_layout_v<FSM_RASTER_POINTS>);
    static_assert(offsetof(FSM_RASTER_POINTS, points_) == 0);
    static_assert(capacity == FSM_STATE::raster_count && capacity <= 32);
    // Steps back from the point to the first element of points_, which is also the address of the
    // list because points_ lies at offset 0. The point must therefore be the one inside its list;
    // a copy would lead to a wrong address. The assertions also keep capacity within the 32 bits
    // of put_.
    return *reinterpret_cast<FSM_RASTER_POINTS*>(const_cast<FSM_RASTER_POINT*>(p - (p->index - 1)));
}

void FSM_STATE::make_raster_points() {
    // The size is measured once for all the points.
    raster_list.make(center(), width(), height());
}

void FSM_STATE::place_raster_points() {
    // A figure whose points were never made stays without them; only make_raster_points creates
    // them.
    if (!raster_list.empty()) raster_list.place(center(), width(), height());
}

void FSM_STATE::update_geometry() {
    // The points come first, so that the line ends are attached to them at their new places.
    place_raster_points();
    attach_line_ends();
}

FSM_RASTER_POINT* FSM_STATE::nearest_raster_point(QPoint c) const {
    // nearest_index reads the first place unconditionally, so the empty list is dealt with here.
    if (raster_list.empty()) return nullptr;
    return raster_list.at_index(raster_list.nearest_index(c));
}

int FSM_RASTER_POINTS::nearest_index(QPoint c) const {
    // The places position() gives, the squared distances compared as
    // doubles; on a tie the lower index stays.
    const QPoint* places = outline();
    // Without points put by hand the outline is searched directly; otherwise a local copy takes
    // each place from the array or the outline according to its bit.
    QPoint merged[capacity];
    if (put_) {
        for (int i = 0; i < count_; ++i) merged[i] = (put_ & (std::uint32_t(1) << i)) ? put_places_[i] : places[i];
        places = merged;
    }
    const auto squared = [c](QPoint p) {
        // As doubles the squares cannot overflow: a distance of 50000 squares to 2.5 billion, more
        // than a 32-bit int holds.
        const double dx = double(p.x() - c.x()), dy = double(p.y() - c.y());
        return dx * dx + dy * dy;
    };
    int best_index = 0;
    double best = squared(places[0]);
    for (int i = 1; i < count_; ++i)
        if (const double distance = squared(places[i]); distance < best) {
            best = distance;
            best_index = i;
        }
    return best_index + 1;
}

int FSM_STATE::free_raster_point_count() const {
    int n = 0;
    for (const FSM_RASTER_POINT& p : raster_list)
        if (!p.occupied) ++n;
    return n;
}

QColor FSM_STATE::state_colour(const QColor& foreground) const {
    // Either missing accessibility is enough for red, whatever the foreground. A selected state is
    // red already, so the two look the same.
    if (mm_element && (!mm_element->backward_accessible || !mm_element->forward_accessible)) return red();
    return foreground;
}

void FSM_STATE::draw_ellipse_zoomed(CANVAS& canvas, int z, int l, int t, int w, int h) const {
    canvas.draw_ellipse(QRect(fsm_zoomed(l, z), fsm_zoomed(t, z), fsm_zoomed(w, z), fsm_zoomed(h, z)));
}

void FSM_STATE::draw_name(CANVAS& canvas, int z) const {
    const QPoint p = name_position();
    const QString name = mm_element ? mm_element->name() : QString();
    canvas.draw_text(QPoint(fsm_zoomed(p.x(), z), fsm_zoomed(p.y(), z)), measured_name_.shown(name));
}

void FSM_STATE::draw_figure(CANVAS& canvas, int z, const QColor& foreground) {
    canvas.set_pen(state_colour(foreground));
    zoom_factor = z;
    // Scales by percent in whole numbers: a 16 pixel font becomes 8 at zoom 50, while at zoom 5
    // the division gives 0 and is raised to 1.
    font().setPixelSize(std::max(1, z * reference_font().pixelSize() / 100));
    canvas.set_font(font());
    draw_ellipse_zoomed(canvas, z, left(), top(), width(), height());
    draw_name(canvas, z);
}

void FSM_FINAL_STATE::draw_figure(CANVAS& canvas, int z, const QColor& foreground) {
    canvas.set_pen(state_colour(foreground));
    // An inset of 5 on each side takes 10 off both dimensions, so a 140 by 60 figure gets an inner
    // ellipse of 130 by 50.
    draw_ellipse_zoomed(canvas, z, left() + 5, top() + 5, width() - 10, height() - 10);
    draw_ellipse_zoomed(canvas, z, left(), top(), width(), height());
    draw_name(canvas, z);
}

void FSM_INITIAL_STATE::draw_figure(CANVAS& canvas, int z, const QColor& foreground) {
    const QColor colour = state_colour(foreground);
    canvas.set_pen(colour);
    canvas.set_brush(colour);
    // The filled dot has a fixed size of 15 before zooming and sits at the figure's top left
    // corner; no name is drawn.
    draw_ellipse_zoomed(canvas, z, left(), top(), 15, 15);
    // Puts back the brush that the common drawing sets, so that the fill does not carry over to
    // later drawing.
    canvas.set_brush(QColor());
}
