/*
 * Keeps a table whose cells are filed by object type (column) and event (row), and holds the lists
 * that name a cell in step as model elements come, go, change state or are reordered. A cell is
 * entered in the matrix, its row and its column, and a sub cell under its parent too. Disabled
 * cells are also in gray_methods; while gray_hidden is set, that list is what brings them back.
 * Removing an element notes its places, counted from 1 with 0 for none, and adding it again uses
 * them once. Adding and removing do not call layout(); the order calls do.
 */
#include "diagrams/figures/oet.h"

#include "model/mm_elements.h"

#include <QStringList>

#include <algorithm>
#include <unordered_set>

// ---------------------------------------------------------------------------
// The cell matrix.

OET_METHOD_MATRIX::MATCH_KEY OET_METHOD_MATRIX::key_of(const MM_METHOD* method) {
    // Worked out from the method as it is now. insert_cell() stores the result in the cell,
    // because a later call may give another key.
    return {method->in_o_type(), method->for_event()};
}

// Picks the candidate that stands earliest in `list`, whatever order the candidates come in: with
// the list A, B, C and the candidates C, B it returns B. A single candidate is returned without a
// look at the list, so only two or more cost a set and a walk.
OET_METHOD* OET_METHOD_MATRIX::first_of(const std::vector<OET_METHOD*>& list,
                                        const std::vector<OET_METHOD*>& candidates) {
    if (candidates.empty()) return nullptr;
    if (candidates.size() == 1) return candidates.front();
    const std::unordered_set<OET_METHOD*> wanted(candidates.begin(), candidates.end());
    for (OET_METHOD* c : list)
        if (wanted.count(c)) return c;
    return nullptr;
}

void OET_METHOD_MATRIX::layout() {
    for (OET_METHOD* c : methods)
        if (!c->is_sub_cell()) c->layout();
}

void OET_METHOD_MATRIX::draw(const OET_DRAW_CONTEXT& context) {
    for (OET_METHOD* c : methods)
        if (!c->is_sub_cell()) c->draw(context);
}

// Follows the order of `methods`. Cells hidden as disabled are not in that list, so their methods
// are missing here.
std::vector<MM_METHOD*> OET_METHOD_MATRIX::shown_methods() const {
    std::vector<MM_METHOD*> out;
    out.reserve(methods.size());
    for (OET_METHOD* c : methods) out.push_back(c->mm_element);
    return out;
}

// The vector stays empty until a second cell turns up, which spares the common lookup an
// allocation. The second cell brings the first one in with it, and then the order of `list`
// decides, not that of the index.
template <class KEY>
OET_METHOD* OET_METHOD_MATRIX::first_filed(const std::vector<OET_METHOD*>& list, const OET_CELL_INDEX<KEY>& index,
                                           const KEY& key) {
    OET_METHOD* only = nullptr;
    std::vector<OET_METHOD*> candidates;
    index.for_each(key, [&](OET_METHOD* c) {
        if (!only) {
            only = c;
            return;
        }
        if (candidates.empty()) candidates.push_back(only);
        candidates.push_back(c);
    });
    // The usual case: one cell.
    return candidates.empty() ? only : first_of(list, candidates);
}

// By identity, only a cell made for this very object is found; otherwise a cell with an equivalent
// method will do, and the one earliest in `methods` wins.
OET_METHOD* OET_METHOD_MATRIX::find_shown(const MM_METHOD* method, bool by_identity) const {
    if (!method) return nullptr;
    if (by_identity) return first_filed(methods, shown_by_method_, method);
    // Matching methods share object type and event: only the cells filed
    // under those two are compared.
    std::vector<OET_METHOD*> matches;
    shown_by_key_.for_each(key_of(method), [&](OET_METHOD* c) {
        if (c->mm_element->is_equivalent(method)) matches.push_back(c);
    });
    return first_of(methods, matches);
}

// The gray index is keyed by the method's address, so an equivalent but separate method finds
// nothing here.
OET_METHOD* OET_METHOD_MATRIX::find_disabled(const MM_METHOD* method) const {
    return first_filed(gray_methods, gray_by_method_, method);
}

// The gray list is the second try because a cell hidden as disabled has left the shown lists and
// can be found nowhere else.
OET_METHOD* OET_METHOD_MATRIX::cell_of(const MM_METHOD* method, bool by_identity) const {
    if (OET_METHOD* c = find_shown(method, by_identity)) return c;
    return find_disabled(method);
}

// Places count from 1, and one outside the list means the end. With 5 cells, position 2 is
// recorded as 2, while 0 and 9 both become 6. The size is therefore read before the cell goes in.
void OET_METHOD_MATRIX::insert_cell(OET_METHOD* cell, int position) {
    const int size = static_cast<int>(methods.size());
    OET_LISTS::insert_at(methods, position, cell);
    shown_places_.inserted(cell, position < 1 || position > size ? size + 1 : position);
    shown_by_method_.add(cell->mm_element, cell);
    const MATCH_KEY key = key_of(cell->mm_element);
    shown_by_key_.add(key, cell);
    // remove_cell() has to look under the key used here, even if the method's object type or event
    // has changed since.
    cell->matrix_key_ = key;
}

// Returns the place the cell had, or 0 when it was not shown; the indexes are then left alone. The
// selection is dropped in both cases.
int OET_METHOD_MATRIX::remove_cell(OET_METHOD* cell) {
    const int at = shown_place(cell);
    if (at) {
        shown_places_.erased(cell, at);
        methods.erase(methods.begin() + (at - 1));
        shown_by_method_.remove(cell->mm_element, cell);
        shown_by_key_.remove(cell->matrix_key_, cell);
    }
    if (selected_method == cell) selected_method = nullptr;
    return at;
}

// Takes positions as insert_cell() does. A cell already listed would get a second entry;
// disable_cell() avoids that by testing cell->disabled first.
void OET_METHOD_MATRIX::add_disabled(OET_METHOD* cell, int position) {
    const int size = static_cast<int>(gray_methods.size());
    OET_LISTS::insert_at(gray_methods, position, cell);
    gray_places_.inserted(cell, position < 1 || position > size ? size + 1 : position);
    gray_by_method_.add(cell->mm_element, cell);
}

int OET_METHOD_MATRIX::remove_disabled(OET_METHOD* cell) {
    const int at = disabled_place(cell);
    if (!at) return 0;
    // Takes out all entries of the cell, looking its place up afresh after each erasure because
    // the later ones move down by one.
    for (int p = at; p != 0; p = disabled_place(cell)) {
        gray_places_.erased(cell, p);
        gray_methods.erase(gray_methods.begin() + (p - 1));
    }
    gray_by_method_.remove_all(cell->mm_element, cell);
    return at;
}

// gray_hidden is not reset, so cells disabled after a clear are still hidden if they were before.
void OET_METHOD_MATRIX::clear() {
    methods.clear();
    gray_methods.clear();
    shown_places_.forget();
    gray_places_.forget();
    selected_method = nullptr;
    shown_by_method_.clear();
    shown_by_key_.clear();
    gray_by_method_.clear();
}

// ---------------------------------------------------------------------------
// The table.

OET::OET() {
    common_dimensions = {width(), height()};
    // The headers are handed the address, not the numbers: layout() later writes new values into
    // this same object.
    event_header.set_common_dimensions(&common_dimensions);
    o_type_header.set_common_dimensions(&common_dimensions);
    layout();
}

// The headers overlap by one unit so that their borders coincide: with an object type header 30
// high, the event header starts at y = 29. These offsets are set before anything is laid out.
void OET::layout() {
    event_header.set_y(o_type_header.height() - 1);
    o_type_header.set_x(event_header.width() - 1);
    o_type_header.layout();
    event_header.layout();
    methods.layout();
    // Comes last, so that the size is taken from the table as just laid out.
    common_dimensions = {width(), height()};
}

void OET::draw(const OET_DRAW_CONTEXT& context) {
    o_type_header.draw(context);
    event_header.draw(context);
    methods.draw(context);
}

// ---- Columns and marks ----------------------------------------------------

void OET::add_o_type(MM_OBJECT_TYPE* o_type) {
    if (!o_type) return;
    // 0 stands for no remembered place. A column taken away from place 2 comes back at 2, and the
    // note is then dropped, so it serves one return only.
    int position = 0;
    if (auto it = column_places_.find(o_type); it != column_places_.end()) {
        position = it->second;
        column_places_.erase(it);
    }
    o_type_header.insert_o_type(make<OET_O_TYPE>(o_type), position);
}

void OET::remove_column(MM_OBJECT_TYPE* o_type) {
    OET_O_TYPE* column = o_type_of(o_type);
    if (!column) return;
    // The header hands back the place the column had, for add_o_type() to look up under the same
    // object type.
    column_places_[o_type] = o_type_header.remove_o_type(column);
}

// Both columns must be on the table. If one is missing, the call ends before mark_places_ is
// touched, so a remembered place waits for a later try. A returning mark gets back its place in
// three lists: the header's, the super column's and the sub column's.
void OET::add_inheritance(MM_INHERITANCE* inheritance) {
    if (!inheritance) return;
    OET_O_TYPE* super_column = o_type_of(inheritance->super_type);
    OET_O_TYPE* sub_column = o_type_of(inheritance->sub_type);
    if (!super_column || !sub_column) return;
    auto* mark = make<OET_INHERITANCE>(inheritance, super_column, sub_column);
    auto it = mark_places_.find(inheritance);
    if (it == mark_places_.end()) {
        o_type_header.add_inheritance(mark);
        return;
    }
    const MARK_PLACE place = it->second;
    mark_places_.erase(it);
    o_type_header.insert_inheritance(mark, place.in_header, place.in_super, place.in_sub);
}

void OET::remove_inheritance(MM_INHERITANCE* inheritance) {
    OET_INHERITANCE* mark = o_type_header.inheritance_of(inheritance);
    if (!mark) return;
    // The places have to be read while the mark is still in the lists, so the removal follows.
    mark_places_[inheritance] = {o_type_header.inheritance_place(mark),
                                 OET_LISTS::index_of(mark->super_type->sub_types, mark),
                                 OET_LISTS::index_of(mark->sub_type->super_types, mark)};
    o_type_header.remove_inheritance(mark);
}

// Uses the columns given instead of looking them up from the inheritance, and does not consult
// mark_places_.
void OET::place_inheritance(MM_INHERITANCE* inheritance, OET_O_TYPE* super_column, OET_O_TYPE* sub_column) {
    if (!super_column || !sub_column) return;
    o_type_header.add_inheritance(make<OET_INHERITANCE>(inheritance, super_column, sub_column));
}

// ---- Rows -------------------------------------------------------------------

void OET::add_event(MM_EVENT* event) {
    if (!event) return;
    int position = 0;
    if (auto it = row_places_.find(event); it != row_places_.end()) {
        // A plain event needs its header place only; in_parent is for rows nested under another.
        position = it->second.in_header;
        row_places_.erase(it);
    }
    event_header.insert_event(make<OET_EVENT>(event), position);
}

// Serves plain, alias and specialisation rows alike. Both places are noted before the row leaves
// the header and its parent; in_parent stays 0 for a row without a parent.
void OET::remove_event(MM_EVENT* event) {
    OET_EVENT* row = event_of(event);
    if (!row) return;
    ROW_PLACE place{event_header.place_of(row), 0};
    // A row with a parent is taken to be an alias or a specialisation. A third kind of nested row
    // would make the static_cast invalid, so it would need a branch of its own here.
    if (OET_EVENT* parent = row->parent_row())
        place.in_parent = dynamic_cast<OET_ALIAS*>(row)
                              ? OET_LISTS::index_of(parent->aliases, static_cast<OET_ALIAS*>(row))
                              : OET_LISTS::index_of(parent->specialisations, static_cast<OET_SPECIALISATION*>(row));
    row_places_[event] = place;
    event_header.remove_event(row);
    detach_nested_row(row);
}

// The row's type chooses which of the parent's two lists it joins; a row of neither type joins
// none.
void OET::attach_nested_row(OET_EVENT* row, OET_EVENT* parent, int position) {
    if (auto* alias = dynamic_cast<OET_ALIAS*>(row))
        OET_LISTS::insert_at(parent->aliases, position, alias);
    else if (auto* specialisation = dynamic_cast<OET_SPECIALISATION*>(row))
        OET_LISTS::insert_at(parent->specialisations, position, specialisation);
    event_header.rows_changed();
}

void OET::detach_nested_row(OET_EVENT* row) {
    OET_EVENT* parent = row->parent_row();
    // A row without a parent has nothing to undo, which lets remove_event() call this without
    // checking.
    if (!parent) return;
    if (auto* alias = dynamic_cast<OET_ALIAS*>(row))
        OET_LISTS::remove_first(parent->aliases, alias);
    else if (auto* specialisation = dynamic_cast<OET_SPECIALISATION*>(row))
        OET_LISTS::remove_first(parent->specialisations, specialisation);
    event_header.rows_changed();
}

// `under` places the row beneath an event other than the specialisation's own. When the parent has
// no row, nothing is made and a remembered place is kept for a later call.
void OET::add_specialisation(MM_SPECIALISATION* specialisation, MM_EVENT* under) {
    if (!specialisation) return;
    MM_EVENT* parent_event = under ? under : specialisation->event;
    OET_EVENT* parent = parent_event ? event_of(parent_event) : nullptr;
    if (!parent) return;
    ROW_PLACE place;
    if (auto it = row_places_.find(specialisation); it != row_places_.end()) {
        place = it->second;
        row_places_.erase(it);
    }
    auto* row = make<OET_SPECIALISATION>(specialisation, parent);
    // The row stands in two lists with separate places: it may be fifth in the header and first
    // under its parent.
    event_header.insert_event(row, place.in_header);
    attach_nested_row(row, parent, place.in_parent);
}

// The cast also covers an element without a row: a null result ends the call, as does a row of
// another type.
void OET::remove_specialisation(MM_SPECIALISATION* specialisation) {
    if (dynamic_cast<OET_SPECIALISATION*>(event_of(specialisation))) remove_event(specialisation);
}

// Works as add_specialisation() does, except that the parent is the row of the alias's own event.
void OET::add_alias(MM_ALIAS* alias) {
    if (!alias) return;
    OET_EVENT* parent = event_of(alias->event);
    if (!parent) return;
    ROW_PLACE place;
    if (auto it = row_places_.find(alias); it != row_places_.end()) {
        place = it->second;
        row_places_.erase(it);
    }
    auto* row = make<OET_ALIAS>(alias, parent);
    event_header.insert_event(row, place.in_header);
    attach_nested_row(row, parent, place.in_parent);
}

void OET::remove_alias(MM_ALIAS* alias) {
    if (dynamic_cast<OET_ALIAS*>(event_of(alias))) remove_event(alias);
}

// ---- Cells --------------------------------------------------------------------

void OET::add_method(MM_METHOD* method) {
    if (!method) return;
    // A computed method adds no cell when the matrix already has a match for it; one that is not
    // computed goes on regardless.
    if (method->computed && methods.has_matching(method)) return;
    if (mm_as<MM_INHERITED_METHOD>(method) || mm_as<MM_ACQUIRED_METHOD>(method))
        add_sub_method_cell(method, method->parent_method());
    else
        add_plain_method_cell(method);
}

// When the row or the column is missing no cell is made, and a place remembered for the method
// stays for a later call.
void OET::add_plain_method_cell(MM_METHOD* method) {
    OET_EVENT* row = event_of(method->for_event());
    OET_O_TYPE* column = o_type_of(method->in_o_type());
    if (!row || !column) return;
    enter_cell(make<OET_METHOD>(method, row, column));
}

// A computed method finds its parent by equivalence first, another by identity. The matrix lookup
// reaches hidden gray cells too; the row's own lookup is the second try. A missing row alone does
// not stop the cell, but a missing parent or column does.
void OET::add_sub_method_cell(MM_METHOD* method, MM_METHOD* parent_method) {
    OET_METHOD* parent = methods.cell_of(parent_method, !method->computed);
    OET_EVENT* row = event_of(method->for_event());
    if (!parent && row) parent = row->cell_of(parent_method);
    OET_O_TYPE* column = o_type_of(method->in_o_type());
    if (!parent || !column) return;
    enter_cell(make<OET_SUB_METHOD>(method, column, parent));
}

// A method seen for the first time is added the ordinary way. One removed earlier goes back to its
// noted place in the matrix, its row, its column's stack and its parent, so that undoing a
// deletion leaves the order as it was.
void OET::enter_cell(OET_METHOD* cell) {
    MM_METHOD* method = cell->mm_element;
    auto it = cell_places_.find(method);
    if (it == cell_places_.end()) {
        add_cell(cell);
    } else {
        const CELL_PLACE place = it->second;
        cell_places_.erase(it);
        methods.insert_cell(cell, place.in_matrix);
        OET_LISTS::insert_at(cell->oet_event->methods, place.in_row, cell);
        cell->oet_o_type->insert_cell(cell, place.in_column);
        if (OET_METHOD* parent = cell->parent_cell()) OET_LISTS::insert_at(parent->sub_methods, place.in_parent, cell);
        event_header.rows_changed();
        // Spelled out instead of calling disable_cell(), which passes no place for the gray list.
        // The cell is entered in the shown lists first even if it is to be hidden, since
        // remove_method_cell() takes it out of them again.
        if (method->is_effectively_disabled()) {
            cell->disabled = true;
            methods.add_disabled(cell, place.in_gray);
            if (methods.gray_hidden) remove_method_cell(cell);
        }
        return;
    }
    // Has to follow add_cell(): with gray_hidden set, disable_cell() takes the cell off the lists
    // it has just joined.
    if (method->is_effectively_disabled()) disable_cell(cell);
}

void OET::add_specialised_method(MM_SPECIALISED_METHOD* method, OET_ORIGIN_QUERY* handler) {
    if (!method || !method->inherited_method) return;
    OET_EVENT* row = event_of(method->for_event());
    OET_O_TYPE* column = o_type_of(method->inherited_method->in_o_type());
    if (!row || !column) return;
    register_cell(make<OET_METHOD>(method, row, column));
    OET_METHOD* cell = methods.cell_of(method->inherited_method, true);
    if (!cell && handler)
        if (MM_METHOD* stand_in = handler->shown_origin_of_inherited(method->inherited_method))
            cell = methods.cell_of(stand_in, true);
    // May be null when neither lookup found a cell; disable_cell() ignores that.
    disable_cell(cell);
}

// Enters the matrix, the row and the column, but does not link a sub cell to its parent;
// add_cell() and restore_sub_cell() do that in addition.
void OET::register_cell(OET_METHOD* cell) {
    methods.add_cell(cell);
    cell->oet_event->methods.push_back(cell);
    cell->oet_o_type->add_cell(cell);
    event_header.rows_changed();
}

void OET::unregister_cell(OET_METHOD* cell) {
    OET_LISTS::remove_first(cell->oet_event->methods, cell);
    cell->oet_o_type->remove_cell(cell);
    methods.remove_cell(cell);
    event_header.rows_changed();
}

// The cell object stays usable, and its disabled flag and gray entry are untouched. Hiding depends
// on this: it removes cells by this call and later registers the same objects again.
OET_METHOD* OET::remove_method_cell(OET_METHOD* cell) {
    if (!cell) return nullptr;
    unregister_cell(cell);
    if (OET_METHOD* parent = cell->parent_cell()) parent->remove_sub_method(cell);
    if (cell->selected) {
        if (methods.selected_method == cell) methods.selected_method = nullptr;
        cell->selected = false;
    }
    return cell;
}

// Removes a cell because its method goes, unlike hiding. All places are noted first, as the
// removals below would lose them; for a cell hidden at the time, the matrix place is 0 and only
// the gray place tells where it stood.
void OET::remove_method_cell_of(MM_METHOD* method) {
    OET_METHOD* cell = cell_of(method, true);
    if (!cell) return;
    const auto* stack = cell->oet_o_type->cells_of(cell->oet_event);
    CELL_PLACE place;
    place.in_matrix = methods.shown_place(cell);
    place.in_row = OET_LISTS::index_of(cell->oet_event->methods, cell);
    place.in_column = stack ? OET_LISTS::index_of(*stack, cell) : 0;
    if (OET_METHOD* parent = cell->parent_cell()) place.in_parent = OET_LISTS::index_of(parent->sub_methods, cell);
    place.in_gray = methods.disabled_place(cell);
    cell_places_[method] = place;
    remove_method_cell(cell);
    // A deleted method's cell must not come back with the disabled cells.
    methods.remove_disabled(cell);
    // Cleared together with the gray entry; left set, it would make disable_cell() take the cell
    // for one already listed.
    cell->disabled = false;
}

void OET::add_cell(OET_METHOD* cell) {
    register_cell(cell);
    if (OET_METHOD* parent = cell->parent_cell()) parent->add_sub_method(cell);
}

void OET::remove_sub_cell(OET_METHOD* cell) {
    unregister_cell(cell);
    if (OET_METHOD* parent = cell->parent_cell()) parent->remove_sub_method(cell);
}

// The link to the parent is renewed as well, because hiding the cell removed it there.
void OET::restore_sub_cell(OET_METHOD* cell) {
    register_cell(cell);
    if (OET_METHOD* parent = cell->parent_cell()) parent->add_sub_method(cell);
}

// The column is found by x first and then searched by y; a point outside the columns gives null.
OET_METHOD* OET::cell_at(int x, int y) const {
    OET_O_TYPE* column = o_type_at_x(x);
    return column ? column->method_at_y(y) : nullptr;
}

// Holds one entry for each method of the origin chain, in chain order, and null where a method has
// no cell. Callers must test the entries before using them.
std::vector<OET_METHOD*> OET::origin_cells(const OET_METHOD* cell) const {
    std::vector<OET_METHOD*> out;
    if (!cell) return out;
    for (MM_METHOD* m : cell->mm_element->origin_chain()) out.push_back(cell_of(m, false));
    return out;
}

// ---- Disabled cells ---------------------------------------------------------

void OET::refresh_method_state(MM_METHOD* method) {
    // An acquired method is disabled whenever a method along its chain is:
    // the methods acquired from this one follow its state, whatever order
    // their own notifications come in.
    std::unordered_set<const MM_METHOD*> seen;
    std::vector<MM_METHOD*> todo{method};
    while (!todo.empty()) {
        MM_METHOD* m = todo.back();
        todo.pop_back();
        // Skips null and methods already handled, so the walk ends even if acquisitions form a
        // loop.
        if (!m || !seen.insert(m).second) continue;
        // Each method is judged by its own state, not by that of the one it was reached from.
        if (OET_METHOD* cell = cell_of(m, !m->computed)) {
            if (m->is_effectively_disabled())
                disable_cell(cell);
            else
                enable_cell(cell);
        }
        // Queued even when the method itself has no cell. If B is acquired from A and C from B,
        // refreshing A reaches C although B is not on the table.
        for (MM_ACQUIRED_METHOD* a : m->acquired_methods) todo.push_back(a);
    }
}

// The flag keeps a second call from listing the cell twice. While disabled cells are hidden, the
// cell leaves the table at once and remains in the gray list.
void OET::disable_cell(OET_METHOD* cell) {
    if (!cell || cell->disabled) return;
    cell->disabled = true;
    methods.add_disabled(cell);
    if (methods.gray_hidden) remove_method_cell(cell);
}

void OET::enable_cell(OET_METHOD* cell) {
    if (!cell || !cell->disabled) return;
    cell->disabled = false;
    methods.remove_disabled(cell);
    // While disabled cells are shown, the cell never left its lists, and registering it again
    // would enter it twice.
    if (!methods.gray_hidden) return;
    if (cell->is_sub_cell())
        restore_sub_cell(cell);
    else
        register_cell(cell);
}

// gray_methods keeps its entries; it is the record from which show_disabled_cells() restores the
// cells.
void OET::hide_disabled_cells() {
    if (methods.gray_hidden) return;
    const std::vector<OET_METHOD*> gray = methods.gray_methods;
    for (OET_METHOD* cell : gray) remove_method_cell(cell);
    methods.gray_hidden = true;
}

// Cells return at the end of their row's list, not at their old place: a row A, B, C with B
// disabled becomes A, C when hidden and A, C, B when shown again.
void OET::show_disabled_cells() {
    if (!methods.gray_hidden) return;
    const std::vector<OET_METHOD*> gray = methods.gray_methods;
    for (OET_METHOD* cell : gray) {
        if (cell->is_sub_cell())
            restore_sub_cell(cell);
        else
            register_cell(cell);
    }
    methods.gray_hidden = false;
}

// ---- Order --------------------------------------------------------------------

void OET::swap_columns(OET_O_TYPE* a, OET_O_TYPE* b) {
    // The header only changes the order; the layout after it gives the columns and cells their new
    // positions. The same holds for the other moves below.
    o_type_header.swap_o_types(a, b);
    layout();
}

void OET::move_column_left(OET_O_TYPE* column) {
    o_type_header.move_o_type_left(column);
    layout();
}

void OET::move_column_right(OET_O_TYPE* column) {
    o_type_header.move_o_type_right(column);
    layout();
}

void OET::swap_rows(OET_EVENT* a, OET_EVENT* b) {
    event_header.swap_events(a, b);
    layout();
}

void OET::move_row_up(OET_EVENT* row) {
    event_header.move_event_up(row);
    layout();
}

void OET::move_row_down(OET_EVENT* row) {
    event_header.move_event_down(row);
    layout();
}

// Columns and cells are recorded by pointer, rows by element id. Hidden cells are absent from
// `cells`, as they are not in the matrix then.
OET_ORDER OET::order() const {
    OET_ORDER out;
    for (const OET_O_TYPE* c : o_type_header.o_types) out.columns.push_back(c->mm_element);
    for (const OET_EVENT* r : event_header.events) out.rows.push_back(r->mm_element->id);
    for (const OET_METHOD* c : methods.methods) out.cells.push_back(c->mm_element);
    out.gray_hidden = methods.gray_hidden;
    return out;
}

void OET::apply_order(const OET_ORDER& order) {
    std::unordered_map<const MM_OBJECT_TYPE*, int> column_rank;
    // The rank is the position among distinct entries. emplace keeps the first of duplicates, so
    // 7, 3, 7 would give 7 rank 0 and 3 rank 1. The recorded pointers are only compared, not
    // followed.
    for (const MM_OBJECT_TYPE* o : order.columns) column_rank.emplace(o, static_cast<int>(column_rank.size()));
    OET_LISTS::order_ranked(o_type_header.o_types, [&](OET_O_TYPE* c) {
        auto it = column_rank.find(c->mm_element);
        return it == column_rank.end() ? -1 : it->second;
    });

    std::unordered_map<int, int> row_rank;
    for (int id : order.rows) row_rank.emplace(id, static_cast<int>(row_rank.size()));
    // One ranking serves the header and the nested lists, so specialisations and aliases come in
    // the same relative order in both. -1 marks a row that the order does not name.
    auto rank_row = [&](OET_EVENT* r) {
        auto it = row_rank.find(r->mm_element->id);
        return it == row_rank.end() ? -1 : it->second;
    };
    OET_LISTS::order_ranked(event_header.events, rank_row);
    for (OET_EVENT* r : event_header.events) {
        OET_LISTS::order_ranked(r->specialisations, rank_row);
        OET_LISTS::order_ranked(r->aliases, rank_row);
    }

    // A cell stands in the matrix, its row and its column's stack, and the same ranks are applied
    // to all three.
    std::unordered_map<const MM_METHOD*, int> cell_rank;
    for (const MM_METHOD* m : order.cells) cell_rank.emplace(m, static_cast<int>(cell_rank.size()));
    auto rank_cell = [&](OET_METHOD* c) {
        auto it = cell_rank.find(c->mm_element);
        return it == cell_rank.end() ? -1 : it->second;
    };
    OET_LISTS::order_ranked(methods.methods, rank_cell);
    for (OET_EVENT* r : event_header.events) OET_LISTS::order_ranked(r->methods, rank_cell);
    for (OET_O_TYPE* c : o_type_header.o_types) c->order_stacks(rank_cell);

    // Hiding comes after the sorting, so that the disabled cells still on the table are ranked
    // along with the others.
    if (order.gray_hidden) hide_disabled_cells();
    event_header.rows_changed();
    layout();
}

// The remembered places are dropped too, so an element added afterwards does not return to a place
// in the old table. items_ is emptied after the lists that refer to its contents.
void OET::clear() {
    o_type_header.clear();
    event_header.clear();
    methods.clear();
    column_places_.clear();
    mark_places_.clear();
    row_places_.clear();
    cell_places_.clear();
    items_.clear();
}

// ---- Dump -----------------------------------------------------------------------

namespace {
// Gives the name and the id, such as "start#12", so that elements of the same name can be told
// apart.
QString tag(const MM_ELEMENT* e) {
    return e ? e->name() + QLatin1Char('#') + QString::number(e->id) : QStringLiteral("-");
}
// Position, then size: an item at (10, 20) that is 80 wide and 15 high reads "@10,20 80x15".
QString place(const OET_ITEM* item) {
    return QStringLiteral("@%1,%2 %3x%4").arg(item->x()).arg(item->y()).arg(item->width()).arg(item->height());
}
}  // namespace

// Items are written in the order of their lists, so a changed order shows up in the text as well
// as a changed position.
QString OET::layout_dump() const {
    QStringList lines;
    lines << QStringLiteral("table %1x%2 hidden=%3")
                 .arg(common_dimensions.x)
                 .arg(common_dimensions.y)
                 .arg(methods.gray_hidden ? 1 : 0);
    for (const OET_O_TYPE* c : o_type_header.o_types) {
        QStringList subs;
        for (const OET_INHERITANCE* m : c->sub_types) subs << tag(m->sub_type->mm_element);
        lines << QStringLiteral("column %1 %2 subs=[%3]").arg(tag(c->mm_element), place(c), subs.join(','));
    }
    for (const OET_INHERITANCE* m : o_type_header.inheritances)
        lines << QStringLiteral("mark %1>%2").arg(tag(m->sub_type->mm_element), tag(m->super_type->mm_element));
    for (const OET_EVENT* r : event_header.events) {
        const QString kind = dynamic_cast<const OET_ALIAS*>(r)            ? QStringLiteral("alias")
                             : dynamic_cast<const OET_SPECIALISATION*>(r) ? QStringLiteral("specialisation")
                                                                          : QStringLiteral("event");
        lines << QStringLiteral("row %1 %2 %3 own=%4 under=%5")
                     .arg(kind, tag(r->mm_element), place(r))
                     .arg(r->own_height())
                     .arg(r->parent_row() ? tag(r->parent_row()->mm_element) : QStringLiteral("-"));
    }
    // All seven strings go into one arg() call, which fills them in a single pass: a label that
    // contains "%2" is printed as it is and not filled in again.
    for (const OET_METHOD* c : methods.methods)
        lines << QStringLiteral("cell %1 %2 %3 column=%4 row=%5 under=%6%7")
                     .arg(c->label(),
                          c->mm_element->type_name() + QLatin1Char('#') + QString::number(c->mm_element->id), place(c),
                          tag(c->oet_o_type->mm_element), tag(c->oet_event->mm_element),
                          c->parent_cell() ? QString::number(c->parent_cell()->mm_element->id) : QStringLiteral("-"),
                          c->disabled ? QStringLiteral(" disabled") : QString());
    // A gray cell without a place in the matrix is a hidden one. Those still shown were written
    // above with " disabled" at the end.
    for (const OET_METHOD* c : methods.gray_methods)
        if (!methods.shown_place(c)) lines << QStringLiteral("hidden %1#%2").arg(c->label()).arg(c->mm_element->id);
    return lines.join(QLatin1Char('\n'));
}
