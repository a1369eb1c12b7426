#pragma once

// The transition figure: one cubic Bezier curve per ordered pair of state
// figures of a machine, drawn as eleven samples with an arrow head at the
// to end and one label box listing the methods of all its model transitions.

#include "diagrams/figures/edg_polyline.h"
#include "statemachines/figures/fsm_state.h"

#include <QFont>
#include <QVector>

#include <array>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

class FSM_ROLE;
class FSM_TRANSITION;

// The label box of a transition figure. coord is the left end of the
// baseline of the first label line.
class FSM_NAME_BOX : public COLOR_CST {
public:
    explicit FSM_NAME_BOX(FSM_TRANSITION* owner) : fsm_transition(owner) {}

    // The toolkit's default font, never resized; it measures the labels.
    static const QFont& font();

    QPoint coord{0, 0};
    FSM_TRANSITION* fsm_transition = nullptr;
    bool is_selected = false;

    void set_position(int x, int y) { coord = {x, y}; }
    void move_by(int dx, int dy) { coord += QPoint(dx, dy); }
    void select() { is_selected = true; }
    int width() const;
    int height() const;
    bool contains(QPoint p) const;
    // What the label covers around its text point taken as (0, 0): every
    // line as drawn, with its descenders, and the hit rectangle.
    QRect extent() const;
    QRect area() const { return extent().translated(coord); }
    void draw(CANVAS& canvas, int zoom_factor);
    // The measures kept of its lines go, and their room with them (for a
    // figure kept while its transitions are out of the model).
    void release_measures() const {
        std::vector<MEASURED_TEXT>().swap(measured_labels_);
        std::vector<std::pair<QString, int>>().swap(measured_method_lines_);
    }

private:
    // One measure per label line, in the order of the transitions.
    mutable std::vector<MEASURED_TEXT> measured_labels_;
    // The last measure of each line's method text as the extent takes it:
    // placing the label asks for the extent at every change of the figure.
    mutable std::vector<std::pair<QString, int>> measured_method_lines_;
};

// The label boxes of a machine's transition figures, with a cursor.
class FSM_NAME_BOX_LIST : public FIGURE_LIST<FSM_NAME_BOX> {};

// The curve: four control points sampled at t = 0, 0.1, ... 1.
class FSM_BEZIER : public COLOR_CST {
public:
    FSM_BEZIER(EDG_POLYLINE* control, FSM_NAME_BOX* box) : control(control), fsm_name_box(box) {}

    EDG_POLYLINE* control = nullptr;
    QVector<QPoint> discretisation;  // eleven samples, or none
    FSM_NAME_BOX* fsm_name_box = nullptr;

    void compute_discretisation();
    // The label box beside the curve: 20 right of and below the middle
    // sample, or, when the arrow head is in the way there, the nearest place
    // clear of it.
    void place_name_box();
    // Within 5 units of the sampled curve.
    bool contains(QPoint p) const;
    void set_control_point_2(QPoint p) { control->set_point(2, p); }
    void set_control_point_3(QPoint p) { control->set_point(3, p); }
    void draw(CANVAS& canvas, int zoom_factor) const;
    void draw_handles(CANVAS& canvas, int zoom_factor) const;
    void draw_control_polygon(CANVAS& canvas, int zoom_factor) const;
};

// The arrow head: a filled triangle with 12-unit sides, 0.3 radians either
// side of the curve's last control segment.
class FSM_ARROW {
public:
    explicit FSM_ARROW(FSM_TRANSITION* t) : transition(t) {}
    FSM_TRANSITION* transition = nullptr;
    std::array<QPoint, 3> arrow_coords{};  // two wings and the tip, zoomed
    int zoom_factor = 0;

    // From the end back toward the curve, counter-clockwise with y up.
    double direction() const;
    void compute_points(double angle);
    // The head's bounding rectangle in unzoomed units, edges included.
    QRect head_area() const;
    static double distance(QPoint a, QPoint b);
};

// Where a transition figure's curve and label stand, to make it again as it was.
struct FSM_TRANSITION_SHAPE {
    QVector<QPoint> control;
    QPoint label;
    int from_raster = 0;
    int to_raster = 0;
    bool operator==(const FSM_TRANSITION_SHAPE&) const = default;
};

class FSM_TRANSITION : public FSM_OBJECT<MM_TRANSITION> {
public:
    // A new figure between the two states (the same one for a self-loop);
    // its label box joins the role's name_list, at the end or at the given
    // place (from 1). With a shape, the curve, its raster points and its
    // label are taken from it instead.
    FSM_TRANSITION(FSM_STATE* from, FSM_STATE* to, FSM_ROLE* role, const FSM_TRANSITION_SHAPE* shape = nullptr,
                   int label_place = 0);
    ~FSM_TRANSITION() override;

    // A figure taken off its states comes back between them as it stood: its
    // curve, its raster points and its label, the label at the place in the
    // role's labels (from 1; 0 for the end), unselected and without
    // transitions as a new figure is. False, and nothing done, when its
    // curve is not whole.
    bool reattach(int label_place);

    FSM_STATE* from_state = nullptr;
    FSM_STATE* to_state = nullptr;
    FSM_RASTER_POINT* from_state_raster_point = nullptr;
    FSM_RASTER_POINT* to_state_raster_point = nullptr;
    FSM_ROLE* fsm_role = nullptr;
    std::unique_ptr<FSM_NAME_BOX> fsm_name_box;
    std::vector<MM_TRANSITION*> mm_transition_list;
    std::unique_ptr<EDG_POLYLINE> polyline;  // P1 to P4
    std::unique_ptr<FSM_BEZIER> bezier;
    std::unique_ptr<FSM_ARROW> arrow;
    int zoom_factor = 0;

    bool is_self_loop() const { return from_state == to_state; }

    // Layout step: the ends follow P2 and P3, then the curve is sampled.
    void update_geometry() override;
    void place_from_end();
    void place_to_end();
    void place_between_states();
    // The four control points of a new curve from start to end.
    static QVector<QPoint> control_points_between(QPoint start, QPoint end);
    // The raster points of a self-loop; false when the state had fewer than
    // two free points and the loop shares occupied ones.
    bool attach_loop_raster_points();
    void attach_raster_points();
    const FSM_RASTER_POINTS& from_raster_list() const { return from_state->raster_list; }
    const FSM_RASTER_POINTS& to_raster_list() const { return to_state->raster_list; }
    void set_from_state_raster_point(FSM_RASTER_POINT* p);
    void set_to_state_raster_point(FSM_RASTER_POINT* p);

    // Adds t at the 1-based position among the figure's transitions; at the
    // end when the position is 0 or out of range.
    void add_mm_transition(MM_TRANSITION* t, int position = 0) {
        if (position > 0 && std::size_t(position) <= mm_transition_list.size())
            mm_transition_list.insert(mm_transition_list.begin() + (position - 1), t);
        else
            mm_transition_list.push_back(t);
        if (held_ && !held_->empty()) held_->insert(t);
    }
    void remove_mm_transition(MM_TRANSITION* t);
    bool holds(const MM_TRANSITION* t) const;

    bool contains(QPoint p) const override { return bezier->contains(p); }
    // Midpoint of the two raster points held.
    QPoint center() const override;
    int width() const override;
    int height() const override;

    void keep_control_points_on_canvas();
    void move_control_polyline(int dx, int dy);
    void place_name_box() { bezier->place_name_box(); }

    bool has_method(const MM_METHOD* m) const;
    bool is_initial_to_state() const;
    bool is_state_to_state() const;
    bool is_state_to_final_state() const;

    FSM_TRANSITION_SHAPE shape() const;

    void draw_figure(CANVAS& canvas, int zoom_factor, const QColor& foreground) override;

private:
    void place_end(bool from);
    // The transitions of a figure of many, for holds(): kept up by adding
    // and removing once made, and trusted while it has as many entries as
    // the list (the list then holds each transition once). Made when first
    // needed.
    mutable std::unique_ptr<std::unordered_set<const MM_TRANSITION*>> held_;
};
