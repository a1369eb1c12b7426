#pragma once

// The state figures of the state-machine diagram and their raster points:
// the 24 fixed points on a state's outline where transition lines start and
// end, numbered 1 to 24 clockwise on the screen from the rightmost point.

#include "model/mm_elements.h"
#include "diagrams/figures/measured_text.h"
#include "statemachines/figures/fsm_object.h"

#include <QFont>
#include <QPoint>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class EDG_POLYLINE;
class FSM_STATE;
class FSM_TRANSITION;

class FSM_TRANSITION_LIST : public FSM_OBJECT_LIST<FSM_TRANSITION> {
public:
    // An emptied list gives its room back (a figure kept while its state is
    // out of the model).
    void release_room() {
        this->settle();
        if (this->items_.empty()) this->items_.shrink_to_fit();
    }
};

class FSM_RASTER_POINT {
public:
    EDG_POLYLINE* polyline = nullptr;  // the line attached here
    std::int16_t index = 0;  // 1 to 24
    bool first = false;  // the attached line starts here
    bool occupied = false;

    // Where the point stands: on the outline where it was last placed, or
    // where it was put.
    QPoint raster() const;
    void set_raster(QPoint p);
    // The state on whose outline the point lies.
    FSM_STATE* fsm_state() const;

    void occupy(EDG_POLYLINE* line, bool is_first) {
        polyline = line;
        first = is_first;
        occupied = true;
    }
    void set_occupied() { occupied = true; }
    void set_free() { occupied = false; }
    void clear_polyline() { polyline = nullptr; }
    int x() const { return raster().x(); }
    int y() const { return raster().y(); }
};

// The raster points of a state figure, held in the figure itself: none
// until they are made, then all 24 at once, position i holding index i + 1.
// A point stays where it is for the figure's whole life, and finds its
// state from its place in the array. The places on the outline follow from
// the centre and size they were placed for, all worked out at the first
// question after a placing; a point put elsewhere keeps its own place.
class FSM_RASTER_POINTS {
public:
    static constexpr int capacity = 24;

    explicit FSM_RASTER_POINTS(FSM_STATE* owner) : owner_(owner) {}
    FSM_RASTER_POINTS(const FSM_RASTER_POINTS&) = delete;
    FSM_RASTER_POINTS& operator=(const FSM_RASTER_POINTS&) = delete;
    ~FSM_RASTER_POINTS() { delete[] put_places_; }

    FSM_RASTER_POINT* begin() { return points_; }
    FSM_RASTER_POINT* end() { return points_ + count_; }
    const FSM_RASTER_POINT* begin() const { return points_; }
    const FSM_RASTER_POINT* end() const { return points_ + count_; }
    std::size_t size() const { return static_cast<std::size_t>(count_); }
    bool empty() const { return count_ == 0; }
    // The point of a 1-based index; the index must be made.
    FSM_RASTER_POINT* at_index(int index) const;

    // Every point anew on the outline of the size around the centre, free
    // and without a line.
    void make(QPoint center, int width, int height);
    // Every point onto the outline again; lines and occupancy stay.
    void place(QPoint center, int width, int height);

    // The holder of a point handed out by this class.
    static FSM_RASTER_POINTS& of(const FSM_RASTER_POINT* p);
    FSM_STATE* owner() const { return owner_; }
    QPoint position(int index) const;
    void set_position(int index, QPoint p);
    // The index of the point nearest to c (the lower one on a tie); there
    // must be points.
    int nearest_index(QPoint c) const;

private:
    // First, so that the array starts where the holder does.
    FSM_RASTER_POINT points_[capacity];
    FSM_STATE* owner_ = nullptr;
    int count_ = 0;
    QPoint center_{0, 0};
    int width_ = 0;
    int height_ = 0;
    // The points put elsewhere than the outline: a bit per position, and
    // their places, made for the first of them.
    // (A plain owning pointer: the holder must keep a standard layout for
    // of(), which not every library's unique_ptr gives.)
    std::uint32_t put_ = 0;
    QPoint* put_places_ = nullptr;
    // The places on the outline, worked out together at the first question
    // after a placing, since a line's ends ask for them again and again.
    mutable bool outline_made_ = false;
    mutable QPoint outline_[capacity];
    const QPoint* outline() const;
};

// An ordinary state: an ellipse around the state's name.
class FSM_STATE : public FSM_OBJECT<MM_STATE> {
public:
    static constexpr int raster_count = 24;
    static constexpr double raster_step = 0.2617993877991494;  // 15 degrees

    explicit FSM_STATE(MM_STATE* state);
    ~FSM_STATE() override;

    // Draws state names; every drawing of an ordinary state sets its height
    // to the zoomed height of the reference font.
    static QFont& font();
    // Never changed; sizes are measured with it, so a state's unzoomed size
    // does not depend on the zoom last drawn at.
    static const QFont& reference_font();

    FSM_RASTER_POINTS raster_list{this};
    FSM_TRANSITION_LIST transition_list;
    int zoom_factor = 0;

    QPoint center() const override { return center_; }
    void set_center(QPoint c) { center_ = c; }
    int width() const override;
    int height() const override;

    void make_raster_points();
    void place_raster_points();
    // Puts the end points of the attached lines onto their raster points.
    void attach_line_ends();
    // Layout step: raster points onto the outline, then the line ends.
    void update_geometry() override;

    FSM_RASTER_POINT* raster_point(int index) const { return raster_list.at_index(index); }
    // The nearest raster point; on a tie the lower index.
    FSM_RASTER_POINT* nearest_raster_point(QPoint c) const;
    int free_raster_point_count() const;
    FSM_TRANSITION* transition_at_raster_point(const FSM_RASTER_POINT* p) const;
    // One end of a line (its from end when from_end) leaves the raster point:
    // the point is free only when no other line of the state, nor the
    // line's other end, still ends there; otherwise it stays taken by that
    // line.
    void release_raster_point(FSM_RASTER_POINT* p, const FSM_TRANSITION* leaving, bool from_end);
    FSM_TRANSITION* transition_by_mm_element(const MM_TRANSITION* t) const;
    void add_transition(FSM_TRANSITION* t) { transition_list.extend(t); }
    void remove_transition(FSM_TRANSITION* t) { transition_list.remove(t); }

    // Moves the centre, keeps the figure on the canvas and takes the state's
    // self-loops along.
    void move_by(int dx, int dy);
    // The left end of the name's baseline.
    QPoint name_position() const { return {left() + 20, bottom() - 20}; }
    // Red when the state was found unreachable, whatever the selection.
    QColor state_colour(const QColor& foreground) const;

    void draw_figure(CANVAS& canvas, int zoom_factor, const QColor& foreground) override;

protected:
    void draw_ellipse_zoomed(CANVAS& canvas, int z, int l, int t, int w, int h) const;
    void draw_name(CANVAS& canvas, int z) const;

private:
    QPoint center_{0, 0};
    MEASURED_TEXT measured_name_;
};

// Two concentric ellipses around the name.
class FSM_FINAL_STATE : public FSM_STATE {
public:
    using FSM_STATE::FSM_STATE;
    void draw_figure(CANVAS& canvas, int zoom_factor, const QColor& foreground) override;
};

// A small filled disc without a name.
class FSM_INITIAL_STATE : public FSM_STATE {
public:
    using FSM_STATE::FSM_STATE;
    int width() const override { return 15; }
    int height() const override { return 15; }
    void draw_figure(CANVAS& canvas, int zoom_factor, const QColor& foreground) override;
};

class FSM_STATE_LIST : public FSM_OBJECT_LIST<FSM_STATE> {};

// v × z / 100, truncated toward zero.
inline int fsm_zoomed(int v, int z) { return v * z / 100; }

inline FSM_STATE* FSM_RASTER_POINT::fsm_state() const { return FSM_RASTER_POINTS::of(this).owner(); }
inline QPoint FSM_RASTER_POINT::raster() const { return FSM_RASTER_POINTS::of(this).position(index); }
inline void FSM_RASTER_POINT::set_raster(QPoint p) { FSM_RASTER_POINTS::of(this).set_position(index, p); }
