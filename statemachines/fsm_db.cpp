/*
 * Keeps the figures of the machines and their states, found by scanning the role and state lists
 * for the model element. A state finds its role through role_fsm, so its machine must be added
 * first or no figure is made. Removal takes a role or figure out of its list but not out of its
 * owner. A removed state leaves its centre and list index in dropped_states_, which the next add
 * of the same element uses up.
 */
#include "statemachines/fsm_db.h"

#include <algorithm>

// ---- FSM_ROLE ---------------------------------------------------------------

FSM_STATE* FSM_ROLE::own(std::unique_ptr<FSM_STATE> figure) {
    // Growing the vector moves the unique_ptrs, not the figures, so the returned pointer stays
    // valid as long as the role lives.
    figures_.push_back(std::move(figure));
    return figures_.back().get();
}

void FSM_ROLE::unselect_all() { state_list.deselect_all(); }

// Adds to the selection: states outside the rectangle keep their flag, so a fresh selection needs
// unselect_all first. With left above right, or top above bottom, nothing matches.
int FSM_ROLE::select_in_rectangle(int left, int top, int right, int bottom) {
    int n = 0;
    for (FSM_STATE* s : state_list) {
        const QPoint c = s->center();
        if (left <= c.x() && c.x() <= right && top <= c.y() && c.y() <= bottom) {
            s->is_selected = true;
            ++n;
        }
    }
    return n;
}

void FSM_ROLE::move_selection(int dx, int dy) {
    for (FSM_STATE* s : state_list)
        if (s->is_selected) s->move_by(dx, dy);
}

// ---- FSM_DB -------------------------------------------------------------------

FSM_DB::~FSM_DB() = default;

FSM_ROLE* FSM_DB::fsm_role_by_mm_element(const MM_ROLE_FSM* machine) const {
    FSM_ROLE* found = nullptr;
    for (FSM_ROLE* r : fsm_role_list)
        if (r->mm_element == machine) found = r;
    return found;
}

FSM_STATE* FSM_DB::state_by_mm_element(const MM_STATE* state, const FSM_ROLE* role) const {
    if (!role) return nullptr;
    FSM_STATE* found = nullptr;
    for (FSM_STATE* s : role->state_list)
        if (s->mm_element == state) found = s;
    return found;
}

FSM_STATE* FSM_DB::state_figure(const MM_STATE* state) const {
    return state ? state_by_mm_element(state, fsm_role_by_mm_element(state->role_fsm)) : nullptr;
}

QPoint FSM_DB::next_state_position() {
    const std::optional<QPoint> clicked = last_clicked_coordinate;
    // The row runs 75, 275, 475 and moves on even when the click is used: if the second state goes
    // to a click, the third still gets 475. The click is not cleared here, so later states land on
    // it too until it is reset.
    last_x_position = last_x_position == 0 ? 75 : last_x_position + 200;
    if (clicked) return *clicked;
    return {last_x_position, 150};
}

void FSM_DB::add_fsm_role(MM_ROLE_FSM* machine) {
    roles_.push_back(std::make_unique<FSM_ROLE>(machine));
    fsm_role_list.push_back(roles_.back().get());
    last_clicked_coordinate.reset();
}

void FSM_DB::remove_fsm_role(MM_ROLE_FSM* machine) {
    FSM_ROLE* role = fsm_role_by_mm_element(machine);
    if (!role) return;
    fsm_role_list.erase(std::find(fsm_role_list.begin(), fsm_role_list.end(), role));
    // With no current role, layout and draw do nothing until another machine is selected.
    if (current_fsm_role == role) current_fsm_role = nullptr;
}

// Returns null, and destroys the figure passed in, when the state or its role is missing. A
// restored state gets a new figure at the old centre and index; the earlier figure is not reused.
FSM_STATE* FSM_DB::add_state_figure(MM_STATE* state, std::unique_ptr<FSM_STATE> made) {
    if (!state) return nullptr;
    FSM_ROLE* role = fsm_role_by_mm_element(state->role_fsm);
    if (!role) return nullptr;
    auto dropped = dropped_states_.find(state);
    FSM_STATE* figure = role->own(std::move(made));
    if (dropped != dropped_states_.end()) {
        // Back from Undo or Redo: where it stood, at its old place in the list.
        figure->set_center(dropped->second.center);
        role->state_list.insert_at(dropped->second.index, figure);
        dropped_states_.erase(dropped);
    } else {
        figure->set_center(next_state_position());
        role->state_list.extend(figure);
    }
    figure->make_raster_points();
    figure->place_raster_points();
    figure->attach_line_ends();
    return figure;
}

void FSM_DB::add_state(MM_STATE* state) { add_state_figure(state, std::make_unique<FSM_STATE>(state)); }

void FSM_DB::add_initial_state(MM_INITIAL_STATE* state) {
    // A new initial state restarts the row at 75. A restored one takes its old place, so the row
    // is left alone.
    if (!dropped_states_.contains(state)) last_x_position = 0;
    add_state_figure(state, std::make_unique<FSM_INITIAL_STATE>(state));
}

void FSM_DB::add_final_state(MM_FINAL_STATE* state) {
    add_state_figure(state, std::make_unique<FSM_FINAL_STATE>(state));
}

void FSM_DB::remove_state(MM_STATE* state) {
    if (!state) return;
    FSM_ROLE* role = fsm_role_by_mm_element(state->role_fsm);
    FSM_STATE* figure = state_by_mm_element(state, role);
    if (!figure) return;
    // Centre and index are read before the removal, while the figure is still in the list.
    dropped_states_[state] = {figure->center(), role->state_list.index_of(figure)};
    role->state_list.remove(figure);
    if (role->selected_state == figure) role->selected_state = nullptr;
}

void FSM_DB::layout_role(FSM_ROLE* role) {
    if (!role) return;
    role->state_list.layout_all();
}

void FSM_DB::layout() { layout_role(current_fsm_role); }

void FSM_DB::draw(CANVAS& canvas, int zoom_factor) {
    if (!current_fsm_role) return;
    current_fsm_role->state_list.draw_all(canvas, zoom_factor);
}

bool FSM_DB::set_state_center(const MM_STATE* state, QPoint center) {
    FSM_STATE* figure = state_figure(state);
    if (!figure) return false;
    figure->set_center(center);
    figure->update_geometry();
    return true;
}

void FSM_DB::layout_in_grid(const MM_ROLE_FSM* machine, const std::vector<std::vector<MM_STATE*>>& columns) {
    FSM_ROLE* role = fsm_role_by_mm_element(machine);
    if (!role) return;
    for (std::size_t j = 0; j < columns.size(); ++j)
        for (std::size_t r = 0; r < columns[j].size(); ++r)
            if (FSM_STATE* figure = state_by_mm_element(columns[j][r], role))
                figure->set_center({100 + 200 * static_cast<int>(j), 100 + 200 * static_cast<int>(r)});
    layout_role(role);
}

FSM_LAYOUT FSM_DB::capture_layout() const {
    FSM_LAYOUT out;
    // Covers the listed machines, shown or not; removed roles and states are left out.
    for (const FSM_ROLE* role : fsm_role_list)
        for (const FSM_STATE* s : role->state_list) out.states[s->mm_element] = s->center();
    return out;
}
