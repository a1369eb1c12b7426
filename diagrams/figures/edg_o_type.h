#pragma once

// The box of one object type in the existence dependency graph. Each of its
// four sides keeps the ordered line ends attached there; it holds up to four
// inheritance clusters and knows the dependency and inheritance figures and
// cardinality labels that touch it.

#include "diagrams/figures/edg_lines.h"
#include "diagrams/figures/measured_text.h"
#include "diagrams/figures/edg_object.h"

#include <QFont>
#include <QString>

#include <memory>
#include <vector>

class EDG_CLUSTER;
class EDG_DEPENDENCY;
class EDG_INHERITANCE;
class EDG_CARD_BOX;

class EDG_O_TYPE : public EDG_OBJECT, public RASTER_CST {
public:
    explicit EDG_O_TYPE(MM_OBJECT_TYPE* o_type);
    ~EDG_O_TYPE() override;

    MM_OBJECT_TYPE* mm_element;
    EDG_SORTED_LINE_LIST upper_raster;  // ordered by x
    EDG_SORTED_LINE_LIST lower_raster;  // ordered by x
    EDG_SORTED_LINE_LIST left_raster;  // ordered by y
    EDG_SORTED_LINE_LIST right_raster;  // ordered by y
    std::vector<EDG_DEPENDENCY*> dependencies;
    std::unique_ptr<EDG_CLUSTER> left_cluster, right_cluster, top_cluster, bottom_cluster;
    std::vector<EDG_INHERITANCE*> inheritances;
    std::vector<EDG_CARD_BOX*> card_box_list;
    bool is_contract = false;

    // Measures names; never changed.
    static const QFont& reference_font();
    // Draws names; its size follows the zoom of the last drawing.
    static QFont& name_font();

    MM_ELEMENT* element() const override { return mm_element; }
    QPoint center() const override { return center_; }
    void set_center(QPoint c) { center_ = c; }
    void set_is_contract(bool b) { is_contract = b; }
    // The name's width plus 40, 50 high; a contract box is 20 by 25.
    int width() const override;
    int height() const override { return is_contract ? 25 : 50; }
    int margin() const { return is_contract ? 10 : 20; }
    // The left end of the name's baseline.
    QPoint text_position() const { return QPoint(left() + margin(), bottom() - margin()); }

    // Moves the box and its cardinality labels, then lays out its clusters.
    void move(int dx, int dy);
    void move_by(int dx, int dy) override { move(dx, dy); }
    // A negative left or top edge is brought to 0 by moving the centre.
    void keep_on_canvas();
    void layout() override { layout_clusters(); }
    void layout_clusters();
    void draw(DRAW_CONTEXT& context) override;

    // The side facing the next point of the line, or the figure at its
    // other end; the caller has taken the end off every side before.
    void attach_line(EDG_SORTABLE_LINE* line);
    void attach_line_facing(EDG_SORTABLE_LINE* line);
    // Takes the end off the first side that holds it (lower, upper, left,
    // right); false when none does.
    bool detach_line(EDG_SORTABLE_LINE* line);
    // The point next to the end lies outside the band from top - 10 to
    // bottom + 10 (both bounds open).
    bool outside_side_band(const EDG_SORTABLE_LINE* line) const;

    void spread_upper_side();
    void spread_lower_side();
    void spread_left_side();
    void spread_right_side();
    // Spreads the ends evenly along a side; two neighbouring ends whose lines
    // cross are exchanged (one pass).
    static void spread_horizontal(EDG_SORTED_LINE_LIST& raster, int length, int y, int start_x);
    static void spread_vertical(EDG_SORTED_LINE_LIST& raster, int length, int x, int start_y);

    // The inheritance's super end goes into the cluster of the side its line
    // reaches; a cluster is made when that side has none.
    void attach_inheritance(EDG_INHERITANCE* inheritance);
    // Takes the super end out of every cluster; a cluster left empty leaves
    // its side.
    void release_inheritance(EDG_INHERITANCE* inheritance);
    void release_cluster(EDG_CLUSTER* cluster);
    // The line ends of a side, by side code (null for another code), and
    // spreading that side.
    EDG_SORTED_LINE_LIST* side_list(int side_code);
    void spread_side(int side_code);
    // Puts the end back on a side at a place, as it was before it was taken
    // off; false when the side code is none.
    bool put_back_line(EDG_SORTABLE_LINE* line, int side_code, int place);
    // The side code of the side holding the end, or 0.
    int side_holding(const EDG_SORTABLE_LINE* line) const;

    // The cluster field of a side (1 top, 2 left, 3 bottom, 4 right).
    std::unique_ptr<EDG_CLUSTER>& cluster_at(int position);

    void add_card_box(EDG_CARD_BOX* b) { card_box_list.push_back(b); }
    void remove_card_box(EDG_CARD_BOX* b);
    void add_dependency(EDG_DEPENDENCY* d) { dependencies.push_back(d); }
    void remove_dependency(EDG_DEPENDENCY* d);
    void add_inheritance(EDG_INHERITANCE* i) { inheritances.push_back(i); }
    void remove_inheritance(EDG_INHERITANCE* i);

private:
    void attach_towards(EDG_SORTABLE_LINE* line, QPoint reference);
    // True when the end goes on the upper or lower side.
    bool goes_on_horizontal_side(const EDG_SORTABLE_LINE* line, QPoint reference) const;

    QPoint center_;
    MEASURED_TEXT measured_name_;
};
