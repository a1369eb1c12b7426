/*
 * Keeps a sub-view in step with the model by emptying its figure models and filling them again,
 * rather than patching single figures. A notification leads to on_model_event, which gathers the
 * view's object types by id, takes the figures out and refills; change_o_types does the same for a
 * new choice. The filling steps build on each other: shown_ids_ decides which links, events and
 * methods qualify, and methods need their event's row. Where a type in between is hidden, the
 * queries climb to a shown one. SUB_VIEW_MAKER creates such a handler with its view and hands both
 * to the project.
 */
#include "diagrams/figures/sub_view_evh.h"

#include "diagrams/figures/draw_events.h"
#include "diagrams/figures/edg_db.h"
#include "diagrams/figures/sub_view_model.h"
#include "editing/main_evh.h"
#include "model/mm_db.h"

#include <deque>
#include <unordered_map>

namespace {

// The items of the current list in its order, with each item of the earlier
// list that the current one lacks and that is to be kept put back after the
// item it followed there (at the front when it followed none that stays).
template <class T, class KEEP>
std::vector<T> with_places_of_the_absent(const std::vector<T>& current, const std::vector<T>& earlier, KEEP keep) {
    // With current {1, 3} and earlier {1, 2, 3}, the absent 2 follows anchor 1, so the result is
    // {1, 2, 3}. The order of current wins: {3, 1} with the same earlier list gives {3, 1, 2}.
    const std::unordered_set<T> present(current.begin(), current.end());
    std::vector<T> front;
    std::unordered_map<T, std::vector<T>> after;
    const T* anchor = nullptr;
    for (const T& item : earlier) {
        if (present.count(item)) {
            anchor = &item;
        } else if (keep(item)) {
            (anchor ? after[*anchor] : front).push_back(item);
        }
    }
    std::vector<T> out = std::move(front);
    out.reserve(out.size() + current.size());
    for (const T& item : current) {
        out.push_back(item);
        if (auto it = after.find(item); it != after.end()) {
            out.insert(out.end(), it->second.begin(), it->second.end());
            // Erased once used, so an item listed twice in current brings its followers back only
            // once.
            after.erase(it);
        }
    }
    return out;
}

template <class T>
std::vector<T> with_places_of_the_absent(const std::vector<T>& current, const std::vector<T>& earlier) {
    return with_places_of_the_absent(current, earlier, [](const T&) { return true; });
}

// The first method up the method's chain of via_method links whose object
// type the view shows, as long as each link is a STEP (an acquired or an
// inherited method): none when the chain ends, leaves that kind or comes back
// on itself first.
template <class STEP>
MM_METHOD* first_shown_via(const SUB_VIEW_EVH& view, const STEP* method) {
    // The search starts at the method's via_method; the method's own object type is not tested
    // first.
    std::unordered_set<const MM_METHOD*> seen;
    for (const STEP* s = method; s && seen.insert(s).second;) {
        MM_METHOD* v = s->via_method;
        if (!v) return nullptr;
        if (v->in_o_type() && view.shows_o_type(v->in_o_type()->id)) return v;
        s = mm_as<STEP>(v);
    }
    return nullptr;
}

}  // namespace

SUB_VIEW_EVH::SUB_VIEW_EVH(MM_DB* mm_db) : DRAW_EVH(nullptr, nullptr, nullptr), mm_db(mm_db) {}

SUB_VIEW_EVH::~SUB_VIEW_EVH() = default;

void SUB_VIEW_EVH::observe(EVENT_DISPATCHER_SUBJECT* subject) { registration_ = SCOPED_OBSERVER(subject, this); }

void SUB_VIEW_EVH::on_add(MM_ELEMENT*) { on_model_event(); }
void SUB_VIEW_EVH::on_delete(MM_ELEMENT*) { on_model_event(); }
void SUB_VIEW_EVH::on_modify(MM_ELEMENT*) { on_model_event(); }

void SUB_VIEW_EVH::on_mm_db_replaced(MM_DB* old_db, MM_DB* new_db) {
    (void)new_db;
    // The replacement of another database is ignored. For its own, the figures go while their
    // elements can still be read, since removal looks each figure up by its element. kept_order_
    // is cleared after empty_figure_models because that call fills it again. With mm_db null, a
    // later rebuild returns at once.
    if (old_db != mm_db) return;
    registration_.release();
    empty_figure_models();
    if (hooks) hooks->show_machines(fsm_db, {});
    shown_ids_.clear();
    view_ids_.clear();
    kept_order_ = {};
    mm_db = nullptr;
}

OET_ORDER SUB_VIEW_EVH::empty_figure_models() {
    if (edg_db) {
        // Last first, so that each figure's kept place is its place now.
        auto reversed = [](const auto& list) {
            std::vector<std::decay_t<decltype(*list.begin())>> out(list.begin(), list.end());
            return std::vector(out.rbegin(), out.rend());
        };
        // The figures are walked in a copy of the list, because each removal changes the list
        // itself.
        for (EDG_DEPENDENCY* f : reversed(edg_db->dependency_list)) edg_db->remove_dependency(f->mm_element);
        for (EDG_INHERITANCE* f : reversed(edg_db->inheritance_list)) edg_db->remove_inheritance(f->mm_element);
        for (EDG_O_TYPE* f : reversed(edg_db->o_type_list)) edg_db->remove_o_type(f->mm_element);
    }
    if (oet) {
        // What left the table keeps its place for its return.
        const OET_ORDER now = oet->order();
        // The new order is merged with the kept one instead of replacing it. A row that left two
        // rebuilds ago is missing from now, and only kept_order_ still knows its place. The order
        // has to be read before the table is cleared.
        kept_order_.columns = with_places_of_the_absent(now.columns, kept_order_.columns);
        kept_order_.rows = with_places_of_the_absent(now.rows, kept_order_.rows);
        kept_order_.cells = with_places_of_the_absent(now.cells, kept_order_.cells);
        kept_order_.gray_hidden = now.gray_hidden;
        oet->clear();
    }
    return kept_order_;
}

// The order of the steps matters. All object types come first, because a link or event is tested
// against shown_ids_ and could otherwise miss a type added later. Methods follow the events, since
// a method without its event's row is skipped. The table's order is applied once its columns, rows
// and cells are there.
void SUB_VIEW_EVH::fill_figure_models(const std::vector<MM_OBJECT_TYPE*>& o_types, const OET_ORDER& order) {
    shown_ids_.clear();
    add_o_types(o_types);
    add_related_elements(o_types);
    add_methods();
    if (oet) oet->apply_order(order);
    add_machines();
}

// rebuilding_ turns away a notification that arrives during a rebuild, which would otherwise empty
// half-filled models. The figures' present order rules, and lost types are fitted in: with 4 and 9
// shown and 4, 7, 9 remembered, view_ids_ stays 4, 7, 9. While 7 is out of the model its lookup
// gives null and it is passed over, but its id remains for the next rebuild.
void SUB_VIEW_EVH::on_model_event() {
    if (rebuilding_ || !mm_db || !edg_db) return;
    rebuilding_ = true;
    std::vector<int> shown;
    for (const EDG_O_TYPE* f : edg_db->o_type_list) shown.push_back(f->mm_element->id);
    view_ids_ = with_places_of_the_absent(shown, view_ids_);
    const OET_ORDER order = empty_figure_models();
    // Object types out of the model are not shown; those back in it are.
    std::vector<MM_OBJECT_TYPE*> o_types;
    for (int id : view_ids_)
        if (MM_OBJECT_TYPE* o = mm_db->o_type_list.first_with_id(id)) o_types.push_back(o);
    fill_figure_models(o_types, order);
    rebuilding_ = false;
}

// The same cycle as on_model_event, but the caller's list decides. Say the view held 1, 2, 3, type
// 3 has left the model, and the choice is 2, 5. Type 1 is still in the model, so it was taken out
// on purpose and is dropped; 3 is kept after 2, giving 2, 3, 5. Only 2 and 5 are filled in now.
void SUB_VIEW_EVH::change_o_types(const std::vector<MM_OBJECT_TYPE*>& o_types) {
    if (rebuilding_ || !mm_db || !edg_db) return;
    rebuilding_ = true;
    std::vector<int> shown, chosen;
    for (const EDG_O_TYPE* f : edg_db->o_type_list) shown.push_back(f->mm_element->id);
    for (const MM_OBJECT_TYPE* o : o_types)
        if (o) chosen.push_back(o->id);
    // Those the user took out go; those out of the model stay for their return.
    view_ids_ = with_places_of_the_absent(chosen, with_places_of_the_absent(shown, view_ids_),
                                          [this](int id) { return !mm_db->o_type_list.first_with_id(id); });
    const OET_ORDER order = empty_figure_models();
    fill_figure_models(o_types, order);
    rebuilding_ = false;
}

// Nothing is emptied here: elements that already have a figure, row or cell are skipped by the
// steps' own checks. view_ids_ is not updated either; the next rebuild reads the added types from
// the figure list.
void SUB_VIEW_EVH::add_element_with_related(const std::vector<MM_OBJECT_TYPE*>& o_types) {
    add_o_types(o_types);
    add_related_elements(o_types);
    add_methods();
    add_machines();
}

// The ids must be forgotten along with the old figure models. Otherwise add_o_type would take the
// types as already shown and leave the new models empty.
void SUB_VIEW_EVH::refresh_views() {
    if (sub_view_model) sub_view_model->make_diagrams();
    shown_ids_.clear();
    view_ids_.clear();
    kept_order_ = {};
}

// ---- Building steps ---------------------------------------------------------

void SUB_VIEW_EVH::add_o_types(const std::vector<MM_OBJECT_TYPE*>& o_types) {
    for (MM_OBJECT_TYPE* o : o_types) add_o_type(o);
}

// Null entries and repeated types are passed over, so callers may hand in lists that contain them.
void SUB_VIEW_EVH::add_o_type(MM_OBJECT_TYPE* o_type) {
    if (!o_type || shows_o_type(o_type->id)) return;
    DRAW_ADD_OBJECT_EVENT(hooks, edg_db, oet, fsm_db).notify_added(o_type);
    shown_ids_.insert(o_type->id);
}

void SUB_VIEW_EVH::add_related_elements(const std::vector<MM_OBJECT_TYPE*>& o_types) {
    for (MM_OBJECT_TYPE* o : o_types) {
        if (!o) continue;
        add_dependencies_of(o->id);
        add_inheritances_of(o->id);
        add_events_of(o);
    }
}

// A dependency is looked up from its master and drawn only when the dependent is shown as well and
// it has no figure yet.
void SUB_VIEW_EVH::add_dependencies_of(int id) {
    if (!mm_db) return;
    for (MM_DEPENDENCY* d : mm_db->dependency_list)
        if (d->master && d->master->id == id && d->dependent && shows_o_type(d->dependent->id) &&
            !(edg_db && edg_db->dependency_figure_of(d)))
            DRAW_ADD_OBJECT_EVENT(hooks, edg_db, oet, fsm_db).notify_added(d);
}

// If C inherits from B and B from A, and B is hidden while A is shown, C gets a view inheritance
// straight to A. If B is shown, the model's own inheritance is used. With no shown ancestor
// nothing is drawn.
void SUB_VIEW_EVH::add_inheritances_of(int id) {
    if (!mm_db) return;
    for (MM_INHERITANCE* i : mm_db->inheritance_list) {
        if (!i->sub_type || i->sub_type->id != id) continue;
        MM_INHERITANCE* shown = nullptr;
        if (i->super_type && shows_o_type(i->super_type->id))
            shown = i;
        else if (MM_OBJECT_TYPE* ancestor = first_shown_ancestor(i))
            shown = view_inheritance(i->sub_type, ancestor);
        // One figure per inheritance, also when two paths lead to one ancestor.
        if (shown && !(oet && oet->o_type_header.inheritance_of(shown)) &&
            !(edg_db && edg_db->inheritance_figure_of(shown)))
            DRAW_ADD_OBJECT_EVENT(hooks, edg_db, oet, fsm_db).notify_added(shown);
    }
}

// The pair of pointers is the key, so a second path from the same sub type to the same ancestor
// yields the same object, which the figure check in add_inheritances_of then recognises.
MM_INHERITANCE* SUB_VIEW_EVH::view_inheritance(MM_OBJECT_TYPE* sub_type, MM_OBJECT_TYPE* ancestor) {
    auto& kept = view_inheritances_[{sub_type, ancestor}];
    if (!kept) {
        kept = std::make_unique<MM_INHERITANCE>(0, sub_type, ancestor);
        if (mm_db) mm_db->adopt(*kept);
    }
    return kept.get();
}

// Specialisations and aliases are passed over in the walk because they are reached through the
// event they belong to, which gives each its place in relation to that event.
void SUB_VIEW_EVH::add_events_of(MM_OBJECT_TYPE* o_type) {
    if (!mm_db || !oet) return;
    for (MM_EVENT* e : mm_db->event_list) {
        if (mm_as<MM_SPECIALISATION>(e) || mm_as<MM_ALIAS>(e)) continue;
        // An event shared by several shown object types gets one row.
        if (!e->has_owned_method_in(o_type) || shows_event(e)) continue;
        oet->add_event(e);
        add_specialisations(e->specialisations, e);
        add_aliases(e->aliases);
    }
}

// If event E has specialisation S1 on a hidden type, and S1 has S2 on a shown type, S2 is placed
// directly under E. If S1 is shown, S2 goes under S1.
void SUB_VIEW_EVH::add_specialisations(const LINKED_LIST_MM<MM_SPECIALISATION>& specialisations, MM_EVENT* under) {
    // A copy: the walk must not move the model's list cursors.
    const std::vector<MM_SPECIALISATION*> list = specialisations.items();
    for (MM_SPECIALISATION* s : list) {
        MM_SPECIALISED_METHOD* m = s->specialised_method;
        if (m && m->in_o_type() && shows_o_type(m->in_o_type()->id)) {
            if (!shows_event(s)) oet->add_specialisation(s, under);
            add_specialisations(s->specialisations, s);
        } else {
            // Not shown: its own specialisations stand in its place.
            add_specialisations(s->specialisations, under);
        }
    }
}

// An alias without aliased methods gets no row.
void SUB_VIEW_EVH::add_aliases(const LINKED_LIST_MM<MM_ALIAS>& aliases) {
    for (MM_ALIAS* a : aliases)
        if (!a->aliased_methods.is_empty() && !shows_event(a)) oet->add_alias(a);
}

// A method needs a shown object type for its column and a shown event for its row, and one that
// already has a cell is left alone. What remains is sorted by whether the method it comes from is
// visible in this view.
void SUB_VIEW_EVH::add_methods() {
    if (!mm_db || !oet) return;
    auto shown = [this](const MM_METHOD* m) { return m && m->in_o_type() && shows_o_type(m->in_o_type()->id); };
    for (MM_METHOD* m : mm_db->method_list) {
        if (!shown(m) || !shows_event(m->for_event()) || oet->cell_of(m, true)) continue;
        auto* acquired = mm_as<MM_ACQUIRED_METHOD>(m);
        auto* inherited = mm_as<MM_INHERITED_METHOD>(m);
        auto* specialised = mm_as<MM_SPECIALISED_METHOD>(m);
        // With the direct source hidden, the cell is tied to the first shown method further up the
        // chain. If there is none, the method gets no cell at all.
        if (acquired && !shown(acquired->via_method)) {
            if (MM_METHOD* origin = shown_acquired_origin(acquired)) oet->add_sub_method_cell(m, origin);
        } else if (inherited && !shown(inherited->via_method)) {
            if (MM_METHOD* origin = shown_inherited_origin(inherited)) oet->add_sub_method_cell(m, origin);
        } else if (specialised && specialised->inherited_method && specialised->inherited_method->via_inheritance &&
                   !(specialised->inherited_method->via_inheritance->super_type &&
                     shows_o_type(specialised->inherited_method->via_inheritance->super_type->id))) {
            // The super type it was inherited from is hidden or not set. The handler passes itself
            // as the OET_ORIGIN_QUERY, through which shown_origin_of_inherited can be asked for a
            // visible origin.
            oet->add_specialised_method(specialised, this);
        } else {
            oet->add_method(m);
        }
    }
}

// The hook gets the complete list each time, also when it is empty, and not just the machines that
// are new.
void SUB_VIEW_EVH::add_machines() {
    if (!mm_db || !fsm_db) return;
    std::vector<MM_ROLE_FSM*> machines;
    for (MM_ROLE_FSM* f : mm_db->role_fsm_list)
        if (f->o_type && shows_o_type(f->o_type->id)) machines.push_back(f);
    if (hooks) hooks->show_machines(fsm_db, machines);
}

// ---- Queries -------------------------------------------------------------------

bool SUB_VIEW_EVH::shows_o_type(int id) const { return shown_ids_.count(id) != 0; }

bool SUB_VIEW_EVH::shows_event(const MM_EVENT* event) const { return oet && event && oet->event_of(event); }

// A breadth-first walk, so a nearer ancestor is found before a more distant one. It starts from
// this inheritance's super type only, not from the sub type's other super types. seen begins with
// the sub type, so a cycle in the model ends the walk instead of repeating it.
MM_OBJECT_TYPE* SUB_VIEW_EVH::first_shown_ancestor(const MM_INHERITANCE* inheritance) const {
    if (!inheritance || !inheritance->sub_type) return nullptr;
    const MM_OBJECT_TYPE* sub = inheritance->sub_type;
    std::unordered_set<const MM_OBJECT_TYPE*> seen{sub};
    std::deque<MM_OBJECT_TYPE*> todo{inheritance->super_type};
    while (!todo.empty()) {
        MM_OBJECT_TYPE* o = todo.front();
        todo.pop_front();
        if (!o || !seen.insert(o).second) continue;
        if (o->id != sub->id && shows_o_type(o->id)) return o;
        for (MM_INHERITANCE* up : o->super_type_list) todo.push_back(up->super_type);
    }
    return nullptr;
}

MM_METHOD* SUB_VIEW_EVH::shown_acquired_origin(const MM_ACQUIRED_METHOD* method) const {
    return first_shown_via(*this, method);
}

MM_METHOD* SUB_VIEW_EVH::shown_inherited_origin(const MM_INHERITED_METHOD* method) const {
    return first_shown_via(*this, method);
}

// Unlike first_shown_via, this walk may change kind on the way: from a specialised method it goes
// on to the inherited method it specialises, from an inherited one to its via_method. A method of
// another kind on a hidden type ends it with null.
MM_METHOD* SUB_VIEW_EVH::shown_origin_of_inherited(MM_INHERITED_METHOD* method) {
    std::unordered_set<const MM_METHOD*> seen;
    MM_METHOD* v = method ? method->via_method : nullptr;
    while (v && seen.insert(v).second) {
        if (v->in_o_type() && shows_o_type(v->in_o_type()->id)) return v;
        if (auto* s = mm_as<MM_SPECIALISED_METHOD>(v))
            v = s->inherited_method;
        else if (auto* i = mm_as<MM_INHERITED_METHOD>(v))
            v = i->via_method;
        else
            return nullptr;
    }
    return nullptr;
}

// ---- Making a sub-view ------------------------------------------------------------

void SUB_VIEW_MAKER::create_sub_view(const QString& title, const std::vector<MM_OBJECT_TYPE*>& elements) {
    // Cleared first, so that a call that makes no view does not leave the previous one to be taken
    // for new.
    last_view = nullptr;
    if (!project || !main_evh) return;
    auto handler = std::make_unique<SUB_VIEW_EVH>(main_evh->mm_db);
    // The raw pointer is taken before the handler moves into the view. It stays valid because the
    // view owns the handler, and the view's constructor gives it the figure models that
    // add_element_with_related fills.
    SUB_VIEW_EVH* h = handler.get();
    auto view = std::make_unique<SUB_VIEW_MODEL>(title, *hooks, std::move(handler));
    view->set_main_view(false);
    h->observe(main_evh);
    if (add_tree_item) add_tree_item(view.get());
    h->add_element_with_related(elements);
    h->set_sub_view_model(view.get());
    SUB_VIEW_MODEL* raw = project->store().keep(std::move(view));
    project->add_sub_view(raw);
    last_view = raw;
    // A new view is no command: it keeps the project modified until saved.
    if (main_evh->history)
        main_evh->history->mark_changed_outside();
    else if (main_evh->main_w)
        main_evh->main_w->set_modified(true);
}
