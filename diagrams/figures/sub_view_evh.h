// The named sub-views of a project. A sub-view shows a chosen set of object
// types and what the model derives from them: the dependencies and
// inheritances between shown object types, the events in which they take
// part, their methods and their state machines. Its handler rebuilds the
// view's figure models on every notification, keeping the layout of every
// figure that survives. An element that leaves the model keeps its place in
// the view: when it comes back (Undo, Redo) the view shows it again where it
// stood, as the main view does.
#pragma once

#include "diagrams/figures/draw_evh.h"
#include "diagrams/figures/oet.h"
#include "editing/ports.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

class DRAW_HOOKS;
class MAIN_EVH;
class MM_DB;
class SUB_VIEW_MODEL;
class TORVALE_DATABASE;

class SUB_VIEW_EVH : public DRAW_EVH, public OET_ORIGIN_QUERY {
public:
    explicit SUB_VIEW_EVH(MM_DB* mm_db);
    ~SUB_VIEW_EVH() override;

    MM_DB* mm_db;
    SUB_VIEW_MODEL* sub_view_model = nullptr;

    void set_sub_view_model(SUB_VIEW_MODEL* view) { sub_view_model = view; }
    // Registers the handler with the subject for as long as the handler
    // lives, or until the subject's model database is replaced.
    void observe(EVENT_DISPATCHER_SUBJECT* subject);
    bool is_observing() const { return registration_.active(); }
    // Stops listening; the figures stay as they are.
    void stop_observing() { registration_.release(); }

    // Every notification, whatever the element, rebuilds the view.
    void on_add(MM_ELEMENT* element) override;
    void on_delete(MM_ELEMENT* element) override;
    void on_modify(MM_ELEMENT* element) override;
    // The view belongs to the old model: it stops listening and lets go of
    // every figure, before the old elements go.
    void on_mm_db_replaced(MM_DB* old_db, MM_DB* new_db) override;

    // Rebuilds the figure models from the view's object types that the
    // model holds now (one that has left it and comes back is shown again);
    // the figures that survive or come back keep their places, bends,
    // contracted state, table order and state-machine layout.
    void on_model_event();
    // Shows these object types too, with what is derived from them.
    void add_element_with_related(const std::vector<MM_OBJECT_TYPE*>& o_types);
    // Fresh, empty figure models (the view's make_diagrams).
    void refresh_views();
    // The view shows these object types from now on, in this order, with
    // what is derived from them; the figures of those it showed before keep
    // their layout, the others go. The view's object types that are out of
    // the model keep their places, to be shown when they come back.
    void change_o_types(const std::vector<MM_OBJECT_TYPE*>& o_types);

    // ---- Building steps ----------------------------------------------------
    void add_o_types(const std::vector<MM_OBJECT_TYPE*>& o_types);
    void add_o_type(MM_OBJECT_TYPE* o_type);
    void add_related_elements(const std::vector<MM_OBJECT_TYPE*>& o_types);
    void add_dependencies_of(int id);
    void add_inheritances_of(int id);
    void add_events_of(MM_OBJECT_TYPE* o_type);
    void add_methods();
    // The state machines of the shown object types, in the model's order;
    // their figures that stay keep their layout.
    void add_machines();

    // ---- Queries -------------------------------------------------------------
    bool shows_o_type(int id) const;
    bool shows_event(const MM_EVENT* event) const;
    // The nearest shown object type above the sub type, along super types
    // only; null when none is shown.
    MM_OBJECT_TYPE* first_shown_ancestor(const MM_INHERITANCE* inheritance) const;
    MM_METHOD* shown_acquired_origin(const MM_ACQUIRED_METHOD* method) const;
    MM_METHOD* shown_inherited_origin(const MM_INHERITED_METHOD* method) const;
    MM_METHOD* shown_origin_of_inherited(MM_INHERITED_METHOD* method) override;

private:
    void add_specialisations(const LINKED_LIST_MM<MM_SPECIALISATION>& specialisations, MM_EVENT* under);
    void add_aliases(const LINKED_LIST_MM<MM_ALIAS>& aliases);
    // Takes every figure out of the view's figure models; the EDG keeps the
    // layout of each, the table's order is returned with the places of the
    // rows, columns and cells that left it before (kept_order_).
    OET_ORDER empty_figure_models();
    // Refills the emptied figure models with these object types and what
    // comes with them, the table in the order given.
    void fill_figure_models(const std::vector<MM_OBJECT_TYPE*>& o_types, const OET_ORDER& order);
    // The inheritance the view shows between a sub type and its nearest shown
    // ancestor; the same object for the same pair, so its figure keeps its
    // layout across rebuilds. It is not in the model.
    MM_INHERITANCE* view_inheritance(MM_OBJECT_TYPE* sub_type, MM_OBJECT_TYPE* ancestor);

    SCOPED_OBSERVER registration_;
    std::unordered_set<int> shown_ids_;
    // The ids of the view's object types in the order of their figures,
    // with those the model has lost (a deletion, an undone creation) at the
    // places they had.
    std::vector<int> view_ids_;
    // The table's last order with the columns, rows and cells that have
    // left it at the places they had.
    OET_ORDER kept_order_;
    std::map<std::pair<MM_OBJECT_TYPE*, MM_OBJECT_TYPE*>, std::unique_ptr<MM_INHERITANCE>> view_inheritances_;
    bool rebuilding_ = false;
};

// Makes the sub-views of the project the handler works on, with the figure
// steps given (they outlive the maker's views); the element tree adds a
// node for each through the hook.
class SUB_VIEW_MAKER : public SUB_VIEW_MAKER_PORT {
public:
    SUB_VIEW_MAKER(MAIN_EVH* main_evh, const DRAW_HOOKS& hooks) : main_evh(main_evh), hooks(&hooks) {}
    MAIN_EVH* main_evh;
    const DRAW_HOOKS* hooks;
    // The project whose list of sub-views gets the new ones; set on New and
    // Open. Without one, no view is made.
    TORVALE_DATABASE* project = nullptr;
    std::function<void(SUB_VIEW_MODEL*)> add_tree_item;

    void set_project(TORVALE_DATABASE* p) { project = p; }
    void create_sub_view(const QString& title, const std::vector<MM_OBJECT_TYPE*>& elements) override;
    // The view just made, for the caller that wants to show it.
    SUB_VIEW_MODEL* last_view = nullptr;
};
