#pragma once

#include "diagrams/draw_area.h"

class EDG_DB;
class EDG_TOOL;

// The drawing area of the existence dependency graph.
class EDG_DA : public DRAW_AREA {
public:
    EDG_DA(QWidget* window, MAIN_EVH* main_evh, EDG_DB* edg_db);

    QWidget* any_w = nullptr;
    EDG_DB* edg_db = nullptr;

    EDG_TOOL* active_edg_tool() const;
    void set_edg_db(EDG_DB* db) { edg_db = db; }
    // The preference "General.EDG notation: true=Vorane, false=UML".
    bool vorane_notation() const;

    // Deselects the object-type boxes and redraws, then installs a new tool
    // for the pen (0), object-type (2), dependency (3), inheritance (4),
    // comment (5) or delete (20) code.
    void set_tool(int code) override;
    // The largest right (bottom) edge of a box or comment, plus 50, zoomed.
    int content_width() override;
    int content_height() override;
    // Dependencies, boxes, inheritances.
    void layout_diagram() override;
    void draw_diagram(CANVAS& canvas) override;
    void deselect_all() override;
    QString image_file_name() override;
};
