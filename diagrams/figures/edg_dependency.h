#pragma once

// The line of one existence dependency between the boxes of its master and
// its dependent, with its name label and a cardinality label at each end.

#include "diagrams/figures/edg_lines.h"
#include "diagrams/figures/edg_o_type.h"
#include "diagrams/figures/label_clearance.h"

#include <QFont>

#include <array>
#include <memory>
#include <vector>

class EDG_DEPENDENCY;

// The dependency's name beside its line; coord is the left end of the
// baseline, in unzoomed units.
class EDG_NAME_BOX : public COLOR_CST {
public:
    explicit EDG_NAME_BOX(EDG_DEPENDENCY* figure) : edg_dependency(figure) {}
    QPoint coord;
    EDG_DEPENDENCY* edg_dependency;
    bool is_selected = false;

    // Measures the label.
    static const QFont& font();
    void select() { is_selected = true; }
    void deselect() { is_selected = false; }
    void move_to(int x, int y) { coord = QPoint(x, y); }
    int width() const;
    int height() const;
    // The text rectangle above the baseline point, bounds included.
    bool has_point(QPoint p) const;
    // What the label covers around its text point taken as (0, 0): the text
    // rectangle and the descenders below the baseline.
    QRect extent() const;
    QRect area() const { return extent().translated(coord); }
    void draw(DRAW_CONTEXT& context) const;

private:
    MEASURED_TEXT measured_name_;
};

// "1" at the master end; the dependent's cardinality ("0..1", "0..*", "1..1",
// "1..*") at the other.
class EDG_CARD_BOX : public COLOR_CST {
public:
    EDG_CARD_BOX(EDG_DEPENDENCY* figure, bool is_master) : edg_dependency(figure), is_master(is_master) {}
    QPoint coord;
    EDG_DEPENDENCY* edg_dependency;
    QString label;
    bool is_selected = false;
    bool is_master;

    static const QFont& font();
    void select() { is_selected = true; }
    void deselect() { is_selected = false; }
    void move_to(int x, int y) { coord = QPoint(x, y); }
    void move_by(int dx, int dy) { coord += QPoint(dx, dy); }
    void update_label();
    int width();
    int height() const;
    bool has_point(QPoint p);
    void draw(DRAW_CONTEXT& context);
};

class EDG_DEPENDENCY : public EDG_OBJECT, public RASTER_CST {
public:
    // Makes both ends on one new polyline, attaches them facing the other
    // box and places the cardinality labels. The caller adds the figure to
    // the two boxes' dependency lists.
    EDG_DEPENDENCY(MM_DEPENDENCY* dependency, EDG_O_TYPE* master, EDG_O_TYPE* dependent);

    MM_DEPENDENCY* mm_element;
    EDG_O_TYPE* master;
    EDG_O_TYPE* dependent;
    EDG_NAME_BOX name_box{this};
    EDG_SORTABLE_LINE master_line;  // first point of the polyline
    EDG_SORTABLE_LINE dependent_line;  // last point
    EDG_CARD_BOX master_card{this, true};
    EDG_CARD_BOX dep_card{this, false};
    std::array<QPoint, 3> arrow_coords{};  // tip on the dependent's box, then the barbs

    MM_ELEMENT* element() const override { return mm_element; }
    EDG_POLYLINE& master_polyline() { return polyline_; }
    const EDG_POLYLINE& master_polyline() const { return polyline_; }
    // The middle of the line's bounding rectangle (what a selection rectangle
    // tests).
    QPoint center() const override;
    int width() const override { return polyline_.bounding_rect().width(); }
    int height() const override { return polyline_.bounding_rect().height(); }
    // Half the size of the line's bounding rectangle: the "x" and "y" of the
    // line in the project file.
    QPoint master_line_points() const { return polyline_.half_size_point(); }
    bool contains(QPoint p) const override { return polyline_.is_on_line(p.x(), p.y()); }

    // Both ends on the sides facing their next points, the arrow of a many
    // dependency, straightening and the name label.
    void layout() override;
    void draw(DRAW_CONTEXT& context) override;
    // Beside the middle of the first segment; when the end marks are in the
    // way there, the nearest place clear of them.
    void place_name_box();
    // What the name keeps clear of: the dot on the master end and, for a
    // many dependency, the arrow head on the dependent end.
    std::vector<QRect> end_mark_areas() const;
    void place_boxes(const EDG_SORTABLE_LINE& end);
    void move(int dx, int dy);
    void move_by(int dx, int dy) override { move(dx, dy); }
    // Takes the figure off its two boxes before it is dropped.
    void detach();

    static double distance(QPoint p, QPoint q);
    // The direction from the dependent end back along the last segment, in
    // radians from 0 to 2 pi with y counted upward.
    double arrow_angle() const;
    void compute_arrow(double angle);
    std::array<QPoint, 3> arrow_head(double angle) const;

private:
    EDG_POLYLINE polyline_;
    // The name's last place, used again while nothing it depends on moves:
    // the layout before every drawing places it anew. Made at the first
    // placing that needs it: a figure not drawn yet holds none.
    struct NAME_PLACE {
        LABEL_CLEARANCE clearance;
        QPoint wanted;
        QPoint placed;
    };
    std::unique_ptr<NAME_PLACE> last_name_place_;
};
