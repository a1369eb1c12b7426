/*
 * Keeps the drawn figures of state machines in step with the model: FSM_ROLE holds one machine's
 * figures and the lists that show them, and FSM_DB finds figures by model element and adds,
 * removes, lays out and draws them. Ownership and display are separate: a removed figure leaves
 * the lists but stays owned by its role, and a record of its place lets a later add put it back.
 * Adding needs the machine's role first, then the states, then the transitions, and removal runs
 * the other way so that the remembered places still fit. List positions count from 1, and 0 stands
 * for "not listed" or "at the end".
 */
#include "statemachines/figures/fsm_db.h"

#include "statemachines/figures/fsm_db_ports.h"

#include <algorithm>
#include <unordered_set>

// ---- FSM_ROLE ---------------------------------------------------------------

FSM_STATE* FSM_ROLE::own(std::unique_ptr<FSM_STATE> figure) {
    // The vector may move its smart pointers as it grows, but not the figures, so the plain
    // pointers kept in lists and records stay good. Owning a figure does not show it; list_state
    // does that.
    figures_.push_back(std::move(figure));
    return figures_.back().get();
}

FSM_TRANSITION* FSM_ROLE::own(std::unique_ptr<FSM_TRANSITION> figure) {
    transitions_.push_back(std::move(figure));
    return transitions_.back().get();
}

// ---- The state list's keys -------------------------------------------------

void FSM_STATE_KEYS::file(FSM_STATE* figure, FIGURE_ORDER::NODE n) {
    // Node numbers index the table directly, so it grows to reach n: with 3 entries and n = 5 it
    // becomes 6 long, and the entries between stay empty.
    if (filed_.size() <= n) filed_.resize(static_cast<std::size_t>(n) + 1);
    const MM_STATE* state = figure ? figure->mm_element : nullptr;
    // The keys are kept as they are now, so that unfile can take out exactly these entries even if
    // the figure's state or the state's id has changed since.
    filed_[n] = {state, state ? state->id : 0};
    if (!state) return;
    by_state.file(state, n);
    by_id.file(state->id, n);
}

void FSM_STATE_KEYS::unfile(FIGURE_ORDER::NODE n) {
    // The node must have been passed to file before, as the index is not checked. The record is
    // emptied at once, so unfiling the same node again finds no state and does nothing.
    const FILED f = filed_[n];
    filed_[n] = {};
    if (!f.state) return;
    by_state.unfile(f.state, n);
    by_id.unfile(f.id, n);
}

void FSM_STATE_KEYS::clear() {
    by_state.clear();
    by_id.clear();
    filed_.clear();
}

// A position above 0 is the 1-based place the figure takes; otherwise it goes to the end.
void FSM_ROLE::list_state(FSM_STATE* figure, int position) {
    if (position > 0)
        state_list.insert_at(position, figure);
    else
        state_list.extend(figure);
}

void FSM_ROLE::unlist_state(FSM_STATE* figure) {
    if (const int at = figure_index(figure)) state_list.remove_at(at);
}

FSM_STATE* FSM_ROLE::last_figure_of(const MM_STATE* state) const {
    if (!state) return nullptr;
    // The index answers without a walk when the list has one. The scan below has to give the same
    // answer, so it runs to the end and lets the last match win.
    if (const auto* index = state_list.index()) return index->figure(index->keys.by_state.last(state, index->order));
    FSM_STATE* found = nullptr;
    for (FSM_STATE* s : state_list)
        if (s->mm_element == state) found = s;
    return found;
}

// Takes the first match, where last_figure_of takes the last; the two can differ when a state has
// several figures in the role. add_transition finds its ends through this one.
FSM_STATE* FSM_ROLE::first_figure_with_id(int id) const {
    if (const auto* index = state_list.index()) return index->figure(index->keys.by_id.first(id, index->order));
    for (FSM_STATE* s : state_list)
        if (s->element() && s->element()->id == id) return s;
    return nullptr;
}

void FSM_ROLE::list_label(FSM_NAME_BOX* box, int position) {
    if (position > 0)
        name_list.insert_at(position, box);
    else
        name_list.extend(box);
}

void FSM_ROLE::unlist_label(const FSM_NAME_BOX* box) {
    if (const int at = label_index(box)) name_list.remove_at(at);
}

// A line between two different states stands in the lists of both, so it is passed on twice; a
// self-loop stands in one list and is passed on once.
FSM_TRANSITION_LIST FSM_ROLE::all_transitions() const {
    FSM_TRANSITION_LIST out;
    for (FSM_STATE* s : state_list)
        for (FSM_TRANSITION* t : s->transition_list) out.extend(t);
    return out;
}

void FSM_ROLE::unselect_all() {
    state_list.deselect_all();
    for (FSM_STATE* s : state_list) s->transition_list.deselect_all();
}

// Adds to the selection without clearing it first. The edges count as inside, so a centre at x =
// 100 is taken when right is 100, but left must not exceed right or nothing matches. The result
// counts states only, although lines and their labels are selected too.
int FSM_ROLE::select_in_rectangle(int left, int top, int right, int bottom) {
    int n = 0;
    for (FSM_STATE* s : state_list) {
        const QPoint c = s->center();
        if (left <= c.x() && c.x() <= right && top <= c.y() && c.y() <= bottom) {
            s->is_selected = true;
            ++n;
        }
        for (FSM_TRANSITION* t : s->transition_list) {
            const QPoint m = t->center();
            if (left <= m.x() && m.x() <= right && top <= m.y() && m.y() <= bottom) {
                t->is_selected = true;
                t->fsm_name_box->is_selected = true;
            }
        }
    }
    return n;
}

// Lines are reached through selected states only, so a selected line with neither end selected
// stays where it is. One with a single selected end moves with that end.
void FSM_ROLE::move_selection(int dx, int dy) {
    for (FSM_STATE* s : state_list) {
        if (!s->is_selected) continue;
        s->move_by(dx, dy);  // takes the state's self-loops along
        for (FSM_TRANSITION* t : s->transition_list) {
            if (!t->is_selected) continue;
            // A line between two selected states moves once, with its from
            // state; a self-loop has moved with its state already.
            const bool moved_elsewhere = t->to_state == s && t->from_state != s && t->from_state->is_selected;
            if (moved_elsewhere) continue;
            if (!t->is_self_loop())
                t->move_control_polyline(dx, dy);
            else
                t->keep_control_points_on_canvas();
            t->place_name_box();
        }
    }
}

// ---- FSM_DB -------------------------------------------------------------------

FSM_DB::FSM_DB() = default;
FSM_DB::~FSM_DB() = default;

FSM_ROLE* FSM_DB::fsm_role_by_mm_element(const MM_ROLE_FSM* machine) const {
    // The map is trusted only while it counts as many roles as fsm_role_list, since show_machines
    // replaces that list without touching the map. When the counts differ, or a machine has
    // several roles, the scan decides and the last role listed wins.
    if (listed_count_ == fsm_role_list.size()) {
        const auto it = listed_.find(machine);
        if (it == listed_.end()) return nullptr;
        if (it->second.size() == 1) return it->second.front();
    }
    FSM_ROLE* found = nullptr;
    for (FSM_ROLE* r : fsm_role_list)
        if (r->mm_element == machine) found = r;
    return found;
}

FSM_STATE* FSM_DB::state_by_mm_element(const MM_STATE* state, const FSM_ROLE* role) const {
    return role ? role->last_figure_of(state) : nullptr;
}

FSM_STATE* FSM_DB::state_figure(const MM_STATE* state) const {
    return state ? state_by_mm_element(state, fsm_role_by_mm_element(state->role_fsm)) : nullptr;
}

QPoint FSM_DB::next_state_position() {
    const std::optional<QPoint> clicked = last_clicked_coordinate;
    // The column moves on even when a click decides the place. Without a click, calls starting
    // from 0 give x = 75, 275, 475, all at y = 150.
    last_x_position = last_x_position == 0 ? 75 : last_x_position + 200;
    if (clicked) return *clicked;
    return {last_x_position, 150};
}

void FSM_DB::add_fsm_role(MM_ROLE_FSM* machine) {
    // roles_ owns the role, while fsm_role_list and listed_ only point to it. The count rises with
    // each entry made here, which keeps the quick lookup in use.
    roles_.push_back(std::make_unique<FSM_ROLE>(machine, &list_window_));
    fsm_role_list.push_back(roles_.back().get());
    listed_[machine].push_back(roles_.back().get());
    ++listed_count_;
    // A click made before this machine existed must not place its first state.
    last_clicked_coordinate.reset();
    // An empty page of the object type shows its machine as soon as there is
    // one; a machine that Undo or Redo brings back to the object type shown
    // takes the page, as a new one does.
    if (!machine || !current_o_type || machine->o_type != current_o_type) return;
    const bool stepping = history_stepping && history_stepping();
    // Outside Undo and Redo a new machine takes the page only when no machine is shown, so one
    // already on display is not pushed aside.
    if (!current_fsm_role ||
        (stepping && current_fsm_role->mm_element && current_fsm_role->mm_element->o_type == machine->o_type))
        current_fsm_role = roles_.back().get();
}

// The role leaves the lists but stays in roles_, because the records of dropped states and
// transitions may still point to it or its figures.
void FSM_DB::remove_fsm_role(MM_ROLE_FSM* machine) {
    FSM_ROLE* role = fsm_role_by_mm_element(machine);
    if (!role) return;
    fsm_role_list.erase(std::find(fsm_role_list.begin(), fsm_role_list.end(), role));
    if (const auto it = listed_.find(machine); it != listed_.end()) {
        if (const auto at = std::find(it->second.begin(), it->second.end(), role); at != it->second.end()) {
            it->second.erase(at);
            --listed_count_;
        }
        // Without its entry, the next lookup of this machine ends at the map instead of going on
        // to the scan.
        if (it->second.empty()) listed_.erase(it);
    }
    if (current_fsm_role != role) return;
    current_fsm_role = nullptr;
    // A deletion by the user leaves the page empty; Undo and Redo never leave
    // it on a machine that went.
    if (history_stepping && history_stepping()) show_remaining(machine ? machine->o_type : nullptr);
}

// Prefers the default machine of the same object type, then the first of that type, then the first
// machine with any type, in which case the object type shown changes too. When none qualifies, the
// page stays empty.
void FSM_DB::show_remaining(const MM_OBJECT_TYPE* o_type) {
    FSM_ROLE* same_type = nullptr;
    for (FSM_ROLE* r : fsm_role_list) {
        if (!r->mm_element || !o_type || r->mm_element->o_type != o_type) continue;
        if (r->mm_element->is_default_fsm) {
            same_type = r;
            break;
        }
        if (!same_type) same_type = r;
    }
    FSM_ROLE* chosen = same_type;
    if (!chosen)
        for (FSM_ROLE* r : fsm_role_list)
            if (r->mm_element && r->mm_element->o_type) {
                chosen = r;
                break;
            }
    if (!chosen) return;
    current_fsm_role = chosen;
    current_o_type = chosen->mm_element->o_type;
}

// FIGURE is the class built when a new object is needed; a reused figure keeps the class it was
// made with. Returns null when the state is null or its machine has no role yet.
template <class FIGURE>
FSM_STATE* FSM_DB::add_state_figure(MM_STATE* state) {
    if (!state) return nullptr;
    FSM_ROLE* role = fsm_role_by_mm_element(state->role_fsm);
    if (!role) return nullptr;
    const DROPPED_STATE* dropped = dropped_states_.find(state);
    FSM_STATE* figure = nullptr;
    if (dropped) {
        // Back from Undo or Redo: where it stood, at its old place in the
        // list; the figure it had, when its role is still the one.
        const DROPPED_STATE& was = *dropped;
        // The old object serves again only in the same role, for the same state and with no lines
        // attached; otherwise a fresh figure takes over its centre and place.
        if (was.figure && was.role == role && was.figure->mm_element == state &&
            was.figure->transition_list.is_empty()) {
            figure = was.figure;
            figure->is_selected = false;
            figure->zoom_factor = 0;
        } else {
            figure = role->own(std::make_unique<FIGURE>(state));
        }
        figure->set_center(was.center);
        // A remembered index of 0 would make list_state append, so the lowest place asked for is
        // 1.
        role->list_state(figure, std::max(1, was.index));
        // Must follow the last use of `was`, which refers into the record erased here.
        dropped_states_.erase(state);
    } else {
        figure = role->own(std::make_unique<FIGURE>(state));
        figure->set_center(next_state_position());
        role->list_state(figure);
    }
    figure->make_raster_points();
    figure->place_raster_points();
    figure->attach_line_ends();
    return figure;
}

void FSM_DB::add_state(MM_STATE* state) { add_state_figure<FSM_STATE>(state); }

void FSM_DB::add_initial_state(MM_INITIAL_STATE* state) {
    // A new initial state starts the row again, so without a click it lands at x = 75 and the next
    // state at 275. One that comes back has its own centre and leaves the row alone.
    if (!dropped_states_.contains(state)) last_x_position = 0;
    add_state_figure<FSM_INITIAL_STATE>(state);
}

void FSM_DB::add_final_state(MM_FINAL_STATE* state) { add_state_figure<FSM_FINAL_STATE>(state); }

void FSM_DB::remove_state(MM_STATE* state) {
    if (!state) return;
    FSM_ROLE* role = fsm_role_by_mm_element(state->role_fsm);
    FSM_STATE* figure = state_by_mm_element(state, role);
    if (!figure) return;
    // Taken while the figure is still listed, since its index is lost afterwards. The pointer
    // stays valid because the role goes on owning the figure.
    dropped_states_[state] = {figure->center(), role->figure_index(figure), figure, role};
    // Its transitions normally leave first; lines still attached go with it
    // rather than point at a state no longer shown.
    while (!figure->transition_list.is_empty()) remove_transition_figure(figure->transition_list.i_th(1));
    role->unlist_state(figure);
    figure->transition_list.release_room();
    if (role->selected_state == figure) role->selected_state = nullptr;
}

FSM_TRANSITION* FSM_DB::create_transition_figure(FSM_STATE* from, FSM_STATE* to, FSM_ROLE* role,
                                                 const FSM_TRANSITION_SHAPE* shape, int label_place) {
    FSM_TRANSITION* figure = role->own(std::make_unique<FSM_TRANSITION>(from, to, role, shape, label_place));
    from->add_transition(figure);
    // A self-loop has the same state at both ends and is entered once, or it would stand twice in
    // that state's list.
    if (to != from) to->add_transition(figure);
    return figure;
}

void FSM_DB::remove_transition_figure(FSM_TRANSITION* figure) { remove_transition_figure(figure, 0); }

// A label_place above 0 must be the label's current position and saves the search for it; with 0
// the label is looked up.
void FSM_DB::remove_transition_figure(FSM_TRANSITION* figure, int label_place) {
    if (!figure) return;
    figure->from_state->remove_transition(figure);
    figure->to_state->remove_transition(figure);
    // A point that another line shares stays that line's.
    figure->from_state->release_raster_point(figure->from_state_raster_point, figure, true);
    figure->to_state->release_raster_point(figure->to_state_raster_point, figure, false);
    if (!figure->fsm_role) return;
    if (label_place > 0)
        figure->fsm_role->name_list.remove_at(label_place);
    else
        figure->fsm_role->unlist_label(figure->fsm_name_box.get());
}

FSM_TRANSITION* FSM_DB::transition_figure(const MM_TRANSITION* t, const FSM_STATE* state) {
    return state ? state->transition_by_mm_element(t) : nullptr;
}

FSM_TRANSITION* FSM_DB::transition_figure(const MM_TRANSITION* t) const {
    return t ? transition_figure(t, state_figure(t->from_state)) : nullptr;
}

void FSM_DB::add_transition(MM_TRANSITION* t) {
    if (!t || !t->from_state || !t->to_state) return;
    FSM_ROLE* role = fsm_role_by_mm_element(t->from_state->role_fsm);
    if (!role) return;
    // The ends are the first figures of the role whose states have the ids
    // of the transition's states.
    FSM_STATE* from = role->first_figure_with_id(t->from_state->id);
    FSM_STATE* to = role->first_figure_with_id(t->to_state->id);
    if (!from || !to) return;

    FSM_TRANSITION* figure = nullptr;
    // One figure carries all transitions of the same direction between two states. A second one
    // from A to B joins the existing line, while one from B to A gets its own.
    for (FSM_TRANSITION* f : from->transition_list)
        if (f->from_state == from && f->to_state == to) figure = f;
    const DROPPED_TRANSITION* dropped = dropped_transitions_.find(t);
    const bool restoring = dropped != nullptr;
    if (!figure) {
        // Null when the figure stayed on display as the transition left it, because
        // remove_transition remembers the figure only once its last transition has gone.
        FSM_TRANSITION* was = restoring ? dropped->figure : nullptr;
        if (was) {
            // Back at its old places in the lists: the figure it had, when it
            // still joins these two state figures, else one of its shape.
            const DROPPED_TRANSITION& d = *dropped;
            const int label_place = std::max(1, d.label_index);
            // reattach comes last so that it is tried only when the ends and the role still match.
            if (was->from_state == from && was->to_state == to && was->fsm_role == role && was->reattach(label_place)) {
                figure = was;
            } else {
                const FSM_TRANSITION_SHAPE shape = was->shape();
                figure = create_transition_figure(from, to, role, &shape, label_place);
                // Creation has put the figure at the end of both lists. It is taken out again so
                // that the two inserts below, which also serve a reattached figure, set its old
                // places.
                from->transition_list.remove(figure);
                if (to != from) to->transition_list.remove(figure);
            }
            from->transition_list.insert_at(d.from_index, figure);
            if (to != from) to->transition_list.insert_at(d.to_index, figure);
        } else {
            figure = create_transition_figure(from, to, role);
        }
    }
    // A transition that comes back takes its old place among the figure's
    // transitions, so that the label lists the methods as it did.
    figure->add_mm_transition(t, restoring ? dropped->in_figure : 0);
    if (restoring) {
        // The label goes back where it was.
        labels_due_.erase(figure);
        // The due entry had to go first, or the end of a hold would place the label anew and lose
        // this position.
        figure->fsm_name_box->coord = dropped->label;
        dropped_transitions_.erase(t);
    } else {
        place_label(figure);
    }
}

void FSM_DB::place_label(FSM_TRANSITION* figure) {
    // While a hold is on, repeated requests for one figure collapse into a single placement at the
    // end.
    if (label_holds_ > 0)
        labels_due_.insert(figure);
    else
        figure->place_name_box();
}

void FSM_DB::release_label_placement() {
    // Holds nest: with two in force the first release only lowers the count to 1, and the second
    // places the labels. A release without a hold does nothing.
    if (label_holds_ == 0 || --label_holds_ > 0 || labels_due_.empty()) return;
    // Going through the lists places the labels in display order, which the set of pointers could
    // not give. The test on the from state places each line once.
    for (const std::unique_ptr<FSM_ROLE>& role : roles_)
        role->state_list.for_each_in_order([&](FSM_STATE* s) {
            for (FSM_TRANSITION* t : s->transition_list)
                if (t->from_state == s && labels_due_.count(t)) t->place_name_box();
        });
    labels_due_.clear();
}

void FSM_DB::remove_transition(MM_TRANSITION* t) {
    if (!t || !t->from_state) return;
    FSM_ROLE* role = fsm_role_by_mm_element(t->from_state->role_fsm);
    FSM_STATE* from = state_by_mm_element(t->from_state, role);
    // A null role yields a null state and so a null figure, so the return below also covers the
    // uses of role further down.
    FSM_TRANSITION* figure = transition_figure(t, from);
    if (!figure) return;
    // Places are read before anything is taken out, because each removal shifts the positions
    // behind it.
    DROPPED_TRANSITION memory{
        figure->fsm_name_box->coord, nullptr, figure->from_state->transition_list.index_of(figure),
        figure->to_state->transition_list.index_of(figure), role->label_index(figure->fsm_name_box.get())};
    const auto& held = figure->mm_transition_list;
    // For held transitions a, t, b the distance is 1 and the place stored is 2.
    memory.in_figure = int(std::find(held.begin(), held.end(), t) - held.begin()) + 1;
    figure->remove_mm_transition(t);
    if (figure->mm_transition_list.empty()) {
        memory.figure = figure;
        labels_due_.erase(figure);
        // The remembered label position counts in this role's name list, so it is passed on only
        // when the figure belongs to that role; otherwise 0 has the label searched for.
        remove_transition_figure(figure, figure->fsm_role == role ? memory.label_index : 0);
        // Kept whole for Undo, but for what it measured and its room for
        // transitions: new figures take that memory meanwhile.
        figure->mm_transition_list.shrink_to_fit();
        figure->fsm_name_box->release_measures();
    } else {
        place_label(figure);
    }
    dropped_transitions_[t] = memory;
}

// Brings the figures in line with the given machines. Model objects that have left must still
// exist during the call, as they are read to decide what goes and to remember it.
void FSM_DB::show_machines(const std::vector<MM_ROLE_FSM*>& machines) {
    // Whole machines' figures go and come: the lists settle once, at the end.
    const CURSOR_LIST_BATCH_SCOPE window(&list_window_);
    const std::unordered_set<const MM_ROLE_FSM*> wanted(machines.begin(), machines.end());
    // What left goes first, last figures first and each transition before
    // its states, so that what is remembered of each is its place then.
    const std::vector<FSM_ROLE*> roles = fsm_role_list;
    for (auto r = roles.rbegin(); r != roles.rend(); ++r) {
        FSM_ROLE* role = *r;
        MM_ROLE_FSM* machine = role->mm_element;
        const bool kept = machine && wanted.contains(machine);
        auto shown = [&](MM_STATE* s) { return kept && s && s->role_fsm == machine && machine->state_list.has(s); };
        // Collected first and removed after the walk, because remove_transition changes the very
        // lists being read.
        std::vector<MM_TRANSITION*> leaving;
        const std::vector<FSM_STATE*> states = role->state_list.in_order();
        for (auto s = states.rbegin(); s != states.rend(); ++s) {
            const std::vector<FSM_TRANSITION*> lines((*s)->transition_list.begin(), (*s)->transition_list.end());
            for (auto l = lines.rbegin(); l != lines.rend(); ++l) {
                if ((*l)->from_state != *s) continue;  // once per figure, from its from state
                const std::vector<MM_TRANSITION*>& held = (*l)->mm_transition_list;
                for (auto t = held.rbegin(); t != held.rend(); ++t)
                    if (!(shown((*t)->from_state) && shown((*t)->to_state) &&
                          (*t)->from_state->transition_list.has(*t)))
                        leaving.push_back(*t);
            }
        }
        for (MM_TRANSITION* t : leaving) remove_transition(t);
        for (auto s = states.rbegin(); s != states.rend(); ++s)
            if (!shown((*s)->mm_element)) remove_state((*s)->mm_element);
        if (!kept) remove_fsm_role(machine);
    }
    // Then what is new, in the model's order.
    for (MM_ROLE_FSM* machine : machines) {
        // A machine given twice finds its role the second time and is not added again.
        if (!machine || fsm_role_by_mm_element(machine)) continue;
        add_fsm_role(machine);
    }
    for (MM_ROLE_FSM* machine : machines) {
        if (!machine) continue;
        const FSM_ROLE* role = fsm_role_by_mm_element(machine);
        for (MM_STATE* s : machine->state_list) {
            if (state_by_mm_element(s, role)) continue;
            if (auto* i = mm_as<MM_INITIAL_STATE>(s))
                add_initial_state(i);
            else if (auto* f = mm_as<MM_FINAL_STATE>(s))
                add_final_state(f);
            else
                add_state(s);
        }
        // A second pass over the states, because add_transition gives up unless both ends already
        // have figures, and a transition may lead to a state later in the list.
        for (MM_STATE* s : machine->state_list)
            for (MM_TRANSITION* t : s->transition_list)
                if (t->from_state == s && !transition_figure(t, state_by_mm_element(s, role))) add_transition(t);
    }
    // The machines in the order given.
    std::vector<FSM_ROLE*> ordered;
    // Repeated machines yield one entry, at their first position.
    for (MM_ROLE_FSM* machine : machines)
        if (FSM_ROLE* role = fsm_role_by_mm_element(machine);
            role && std::find(ordered.begin(), ordered.end(), role) == ordered.end())
            ordered.push_back(role);
    fsm_role_list = std::move(ordered);
}

void FSM_DB::layout_role(FSM_ROLE* role) {
    if (!role) return;
    // Also inside a window, as Undo restores a layout.
    role->state_list.layout_all();
    role->state_list.for_each_in_order([](FSM_STATE* s) { s->transition_list.layout_all(); });
}

void FSM_DB::layout() { layout_role(current_fsm_role); }

void FSM_DB::draw(CANVAS& canvas, int zoom_factor) {
    // The states are drawn before the lines, so where the two overlap the lines come on top.
    if (!current_fsm_role) return;
    current_fsm_role->state_list.draw_all(canvas, zoom_factor);
    current_fsm_role->state_list.for_each_in_order(
        [&](FSM_STATE* s) { s->transition_list.draw_all(canvas, zoom_factor); });
}

// Returns false, with nothing changed, when the state has no figure on display.
bool FSM_DB::set_state_center(const MM_STATE* state, QPoint center) {
    FSM_STATE* figure = state_figure(state);
    if (!figure) return false;
    figure->set_center(center);
    figure->update_geometry();
    return true;
}

// The outer index gives x and the inner one y: columns[2][1] is centred at (500, 300). An entry
// without a figure leaves its cell empty, and states not mentioned keep their centres.
void FSM_DB::layout_in_grid(const MM_ROLE_FSM* machine, const std::vector<std::vector<MM_STATE*>>& columns) {
    FSM_ROLE* role = fsm_role_by_mm_element(machine);
    if (!role) return;
    for (std::size_t j = 0; j < columns.size(); ++j)
        for (std::size_t r = 0; r < columns[j].size(); ++r)
            if (FSM_STATE* figure = state_by_mm_element(columns[j][r], role))
                figure->set_center({100 + 200 * static_cast<int>(j), 100 + 200 * static_cast<int>(r)});
    layout_role(role);
}

FSM_DB_PORT* FSM_DB::area_port() {
    // Made on first use and kept, so later calls return the same object; the database owns it.
    if (!area_port_) area_port_ = std::make_unique<FSM_DB_AREA_PORT>(*this);
    return area_port_.get();
}

FSM_LAYOUT_PORT* FSM_DB::layout_port() {
    if (!layout_port_) layout_port_ = std::make_unique<FSM_DB_LAYOUT_PORT>(*this);
    return layout_port_.get();
}

// All centres and line shapes are set before any role is laid out, and each role with a moved
// state is laid out once. Entries whose states have no figure are skipped.
void FSM_DB::apply_layout(const FSM_LAYOUT& layout) {
    std::vector<FSM_ROLE*> touched;
    for (const auto& [state, c] : layout.states)
        if (FSM_STATE* figure = state_figure(state)) {
            figure->set_center(c);
            FSM_ROLE* role = fsm_role_by_mm_element(state->role_fsm);
            if (std::find(touched.begin(), touched.end(), role) == touched.end()) touched.push_back(role);
        }
    for (const auto& [pair, shape] : layout.transitions) {
        FSM_STATE* from = state_figure(pair.first);
        FSM_STATE* to = state_figure(pair.second);
        // A shape is used only with exactly four control points; otherwise the line keeps the
        // points it has.
        if (!from || !to || shape.control.size() != 4) continue;
        for (FSM_TRANSITION* t : from->transition_list)
            if (t->from_state == from && t->to_state == to) {
                t->polyline->set_points(shape.control);
                t->bezier->compute_discretisation();
                t->fsm_name_box->coord = shape.label;
            }
    }
    for (FSM_ROLE* role : touched) layout_role(role);
}

// Gathers what apply_layout takes: state centres, and line shapes keyed by from and to state, so A
// to B and B to A stay apart. A null `only` covers every listed role.
FSM_LAYOUT FSM_DB::capture_layout(const MM_ROLE_FSM* only) const {
    FSM_LAYOUT out;
    for (const FSM_ROLE* role : fsm_role_list) {
        if (only && role->mm_element != only) continue;
        role->state_list.for_each_in_order([&](const FSM_STATE* s) {
            out.states[s->mm_element] = s->center();
            for (const FSM_TRANSITION* t : s->transition_list)
                if (t->from_state == s) out.transitions[{s->mm_element, t->to_state->mm_element}] = t->shape();
        });
    }
    return out;
}
