/*
 * Finds the figure under a point for the graph's tools. Boxes, lines and comments are searched
 * with their list's own cursor; labels are reached through the dependencies that hold them.
 * Without an area or a graph the look-ups give null.
 */
#include "diagrams/edg_tool.h"

#include "diagrams/edg_da.h"
#include "diagrams/figures/edg_db.h"

namespace {

// search_at only goes forward, so the cursor must be put back to the start first. The list's
// shared cursor is left on the hit, or after the end.
template <class LIST>
auto first_at(LIST& list, QPoint p) {
    list.start();
    list.search_at(p);
    return list.item();
}

}  // namespace

EDG_DB* EDG_TOOL::edg_db() const { return da ? da->edg_db : nullptr; }

QObject* EDG_TOOL::window() const { return da ? da->draw_w : nullptr; }

EDG_O_TYPE* EDG_TOOL::o_type_at(QPoint p) const { return edg_db() ? first_at(edg_db()->o_type_list, p) : nullptr; }

EDG_INHERITANCE* EDG_TOOL::inheritance_at(QPoint p) const {
    return edg_db() ? first_at(edg_db()->inheritance_list, p) : nullptr;
}

EDG_DEPENDENCY* EDG_TOOL::dependency_at(QPoint p) const {
    return edg_db() ? first_at(edg_db()->dependency_list, p) : nullptr;
}

EDG_COMMENT* EDG_TOOL::comment_at(QPoint p) const { return edg_db() ? first_at(edg_db()->comment_list, p) : nullptr; }

EDG_NAME_BOX* EDG_TOOL::name_box_at(QPoint p) const {
    if (!edg_db()) return nullptr;
    for (EDG_DEPENDENCY* d : edg_db()->dependency_list)
        if (d->name_box.has_point(p)) return &d->name_box;
    return nullptr;
}

EDG_CARD_BOX* EDG_TOOL::card_box_at(QPoint p) const {
    if (!edg_db()) return nullptr;
    for (EDG_DEPENDENCY* d : edg_db()->dependency_list) {
        if (d->master_card.has_point(p)) return &d->master_card;
        if (d->dep_card.has_point(p)) return &d->dep_card;
    }
    return nullptr;
}
