/*
 * Keeps the ordered columns and rows of the object-event table, places them in table units and
 * answers which one shows a model element or lies under a point. Both headers hold plain pointers
 * in a list, with a hash index by element and a record of places beside it, so an insertion or
 * removal must update all three. Column changes leave the layout to the caller, except for swaps
 * and moves. Row changes lay out at once, unless a hold postpones this to its last release.
 */
#include "diagrams/figures/oet_headers.h"

#include "model/mm_elements.h"

namespace {

// The first of the candidates in list order.
template <class T>
T* first_in(const std::vector<T*>& list, const std::vector<T*>& candidates) {
    // The list is walked only when several items share a key, because the index keeps them in
    // insertion order and a swap may have changed their order in the list. A single candidate is
    // returned without looking at the list.
    if (candidates.empty()) return nullptr;
    if (candidates.size() == 1) return candidates.front();
    for (T* item : list)
        if (std::find(candidates.begin(), candidates.end(), item) != candidates.end()) return item;
    return nullptr;
}

template <class K, class T>
void index_add(std::unordered_map<K, std::vector<T*>>& index, const K& key, T* item) {
    index[key].push_back(item);
}

template <class K, class T>
void index_remove(std::unordered_map<K, std::vector<T*>>& index, const K& key, T* item) {
    auto it = index.find(key);
    if (it == index.end()) return;
    OET_LISTS::remove_first(it->second, item);
    // A key whose last item goes is erased, so a found key has at least one item.
    if (it->second.empty()) index.erase(it);
}

// Inserts at the 1-based position (appended when 0 or beyond the end); the
// place the item took.
template <class T>
int insert_in(std::vector<T*>& list, int position, T* item) {
    // The place is worked out before the insertion makes the list longer. With three items,
    // position 0 or 4 gives place 4, while position 3 gives 3 and pushes the old third item back.
    const int place =
        position < 1 || position > static_cast<int>(list.size()) ? static_cast<int>(list.size()) + 1 : position;
    OET_LISTS::insert_at(list, position, item);
    return place;
}

// Takes the item out at the place its places give; the 1-based place it
// had, 0 when absent.
template <class T>
int remove_from(std::vector<T*>& list, OET_PLACES<T>& places, const T* item) {
    const int at = places.place_of(list, item);
    if (at == 0) return 0;
    // The record must hear of the removal while the item is still at this place in the list.
    places.erased(item, at);
    list.erase(list.begin() + (at - 1));
    return at;
}

// Trades the places of a and b (b searched from the front); true when
// anything changed.
template <class T>
bool swap_in(std::vector<T*>& list, T* a, T* b) {
    const int i = OET_LISTS::index_of(list, a);
    const int j = OET_LISTS::index_of(list, b);
    if (i == 0 || j == 0 || i == j) return false;
    std::swap(list[static_cast<std::size_t>(i - 1)], list[static_cast<std::size_t>(j - 1)]);
    return true;
}

template <class T>
bool move_towards_front(std::vector<T*>& list, T* item) {
    const int i = OET_LISTS::index_of(list, item);
    // Covers both an absent item (0) and one already in front (1).
    if (i <= 1) return false;
    std::swap(list[static_cast<std::size_t>(i - 1)], list[static_cast<std::size_t>(i - 2)]);
    return true;
}

template <class T>
bool move_towards_end(std::vector<T*>& list, T* item) {
    const int i = OET_LISTS::index_of(list, item);
    if (i == 0 || i == static_cast<int>(list.size())) return false;
    std::swap(list[static_cast<std::size_t>(i - 1)], list[static_cast<std::size_t>(i)]);
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Column header.

int OET_OBJECT_TYPE_HEADER::height() const {
    // An empty header still has this height, and lower columns never shrink it.
    int h = 150;
    for (const OET_O_TYPE* c : o_types)
        if (c->super_types.empty()) h = std::max(h, c->height());
    return h;
}

int OET_OBJECT_TYPE_HEADER::width() const {
    int w = 0;
    for (const OET_O_TYPE* c : o_types)
        if (c->super_types.empty()) w += c->width() - 1;
    return w;
}

void OET_OBJECT_TYPE_HEADER::layout() {
    int sum = 0;
    for (OET_O_TYPE* c : o_types) {
        // A column with a mark above it takes no room of its own in the strip; it is placed
        // through its root.
        if (!c->super_types.empty()) continue;
        c->set_position(x() + sum, y());
        c->layout_sub_types();
        sum += c->width() - 1;
    }
}

void OET_OBJECT_TYPE_HEADER::draw(const OET_DRAW_CONTEXT& context) {
    for (OET_O_TYPE* c : o_types)
        if (c->super_types.empty()) c->draw(context);
}

void OET_OBJECT_TYPE_HEADER::insert_o_type(OET_O_TYPE* column, int position) {
    // The insertion runs first, as the argument, and yields the real place to record. The index
    // key is the column's element pointer, so that must not change while the column is in the
    // header.
    places_.inserted(column, insert_in(o_types, position, column));
    index_add(by_element_, static_cast<const MM_OBJECT_TYPE*>(column->mm_element), column);
}

int OET_OBJECT_TYPE_HEADER::remove_o_type(OET_O_TYPE* column) {
    if (!column) return 0;
    const int at = remove_from(o_types, places_, column);
    // The index is touched only when the column was in the list. The column itself is not deleted.
    if (at) index_remove(by_element_, static_cast<const MM_OBJECT_TYPE*>(column->mm_element), column);
    return at;
}

OET_O_TYPE* OET_OBJECT_TYPE_HEADER::o_type_of(const MM_OBJECT_TYPE* o_type) const {
    auto it = by_element_.find(o_type);
    return it == by_element_.end() ? nullptr : first_in(o_types, it->second);
}

void OET_OBJECT_TYPE_HEADER::insert_inheritance(OET_INHERITANCE* mark, int in_header, int in_super, int in_sub) {
    mark_places_.inserted(mark, insert_in(inheritances, in_header, mark));
    index_add(marks_by_element_, static_cast<const MM_INHERITANCE*>(mark->mm_element), mark);
    // These two lists link the columns, so both ends of the mark must be set. From here on the sub
    // type's column has a super type and no longer counts as a root in size, layout and drawing.
    OET_LISTS::insert_at(mark->super_type->sub_types, in_super, mark);
    OET_LISTS::insert_at(mark->sub_type->super_types, in_sub, mark);
}

OET_INHERITANCE* OET_OBJECT_TYPE_HEADER::inheritance_of(const MM_INHERITANCE* inheritance) const {
    auto it = marks_by_element_.find(inheritance);
    return it == marks_by_element_.end() ? nullptr : first_in(inheritances, it->second);
}

void OET_OBJECT_TYPE_HEADER::remove_inheritance(OET_INHERITANCE* mark) {
    if (!mark) return;
    if (remove_from(inheritances, mark_places_, mark))
        index_remove(marks_by_element_, static_cast<const MM_INHERITANCE*>(mark->mm_element), mark);
    // The links are cut even when the mark was not in the header's list. A column that loses its
    // last mark above becomes a root again at the next layout.
    OET_LISTS::remove_first(mark->super_type->sub_types, mark);
    OET_LISTS::remove_first(mark->sub_type->super_types, mark);
}

OET_O_TYPE* OET_OBJECT_TYPE_HEADER::o_type_at_x(int px) const {
    for (OET_O_TYPE* c : o_types)
        if (c->contains_x(px)) return c;
    return nullptr;
}

OET_O_TYPE* OET_OBJECT_TYPE_HEADER::o_type_at(int px, int py) const {
    return contains(px, py) ? o_type_at_x(px) : nullptr;
}

void OET_OBJECT_TYPE_HEADER::clear() {
    o_types.clear();
    inheritances.clear();
    by_element_.clear();
    marks_by_element_.clear();
    // The recorded places belong to the old list; once forgotten, they are built anew from the
    // list when needed.
    places_.forget();
    mark_places_.forget();
}

void OET_OBJECT_TYPE_HEADER::swap_o_types(OET_O_TYPE* a, OET_O_TYPE* b) {
    // The record of places is not told of the exchange. The next lookup of a moved item finds
    // another item at its recorded place and rebuilds the record.
    swap_in(o_types, a, b);
    layout();
}

void OET_OBJECT_TYPE_HEADER::move_o_type_left(OET_O_TYPE* column) {
    if (move_towards_front(o_types, column)) layout();
}

void OET_OBJECT_TYPE_HEADER::move_o_type_right(OET_O_TYPE* column) {
    if (move_towards_end(o_types, column)) layout();
}

// ---------------------------------------------------------------------------
// Row header.

int OET_EVENT_HEADER::height() const {
    int h = 0;
    // Nested rows add nothing here, though the width below does take them into account.
    for (const OET_EVENT* r : events)
        if (!r->is_nested()) h += r->height() - 1;
    return h;
}

int OET_EVENT_HEADER::width() const {
    int w = 150;
    for (const OET_EVENT* r : events) w = std::max(w, r->width());
    return w;
}

void OET_EVENT_HEADER::layout() {
    int sum = 0;
    for (OET_EVENT* r : events) {
        if (r->is_nested()) continue;
        r->set_position(x(), y() + sum);
        r->layout_sub_rows();
        sum += r->height() - 1;
    }
    // Remembers where the rows were placed and how far they reach, so that a later append or
    // removal at the end can skip the full layout. Moving the header makes the remembered position
    // differ from x() and y(), which rules the shortcut out.
    rows_placed_ = true;
    placed_at_x_ = x();
    placed_at_y_ = y();
    placed_extent_ = sum;
}

void OET_EVENT_HEADER::draw(const OET_DRAW_CONTEXT& context) {
    for (OET_EVENT* r : events) r->draw(context);
}

void OET_EVENT_HEADER::insert_event(OET_EVENT* row, int position) {
    // Must be tested before the insertion, while the size is still the old one.
    const bool at_end = position < 1 || position > static_cast<int>(events.size());
    places_.inserted(row, insert_in(events, position, row));
    index_add(by_id_, row->mm_element->id, row);
    // Under a hold the row enters the list and the index but gets no position until the last
    // release.
    if (holds_ > 0) {
        layout_deferred_ = true;
        return;
    }
    const bool placed = rows_placed_ && placed_at_x_ == x() && placed_at_y_ == y();
    if (!(placed && at_end)) {
        layout();
        return;
    }
    // Appended behind rows that stand where a layout puts them: the layout
    // would move only the new row (a nested row is placed by its parent).
    if (row->is_nested()) return;
    // With the header at y 20 and two rows of height 30, the extent is 29 + 29 = 58. The new row
    // goes to 78, and its own height of 30 raises the extent to 87.
    row->set_position(x(), y() + placed_extent_);
    row->layout_sub_rows();
    placed_extent_ += row->height() - 1;
}

int OET_EVENT_HEADER::remove_event(OET_EVENT* row) {
    if (!row) return 0;
    // Read before the removal, after which another row would be at the back.
    const bool last = !events.empty() && events.back() == row;
    const int at = remove_from(events, places_, row);
    if (at) index_remove(by_id_, row->mm_element->id, row);
    if (holds_ > 0) {
        layout_deferred_ = true;
        return at;
    }
    // The last of the event rows, standing where a layout put it: the rows
    // above stay where they are, and only the extent shrinks.
    const bool placed = rows_placed_ && placed_at_x_ == x() && placed_at_y_ == y();
    // The row's height is still read after its removal, so the caller must keep the row alive. It
    // must also be the height used when the row was placed; after a change of height,
    // rows_changed() forces the full layout instead. Rows with specialisations or aliases, and
    // nested rows, take the full layout too.
    if (at && last && placed && !row->is_nested() && row->specialisations.empty() && row->aliases.empty())
        placed_extent_ -= row->height() - 1;
    else
        layout();
    return at;
}

void OET_EVENT_HEADER::release_layout() {
    // A release without a hold is ignored, and of nested holds only the outermost goes on: with
    // two holds, the first release just counts down to 1.
    if (holds_ == 0 || --holds_ > 0) return;
    if (!layout_deferred_) return;
    layout_deferred_ = false;
    layout();
}

OET_EVENT* OET_EVENT_HEADER::event_of(const MM_ELEMENT* element) const {
    if (!element) return nullptr;
    // Rows are matched by id, not by pointer, so another element object with the same id finds the
    // same row.
    auto it = by_id_.find(element->id);
    return it == by_id_.end() ? nullptr : first_in(events, it->second);
}

OET_EVENT* OET_EVENT_HEADER::event_at_y(int py) const {
    for (OET_EVENT* r : events)
        if (r->contains_y(py)) return r;
    return nullptr;
}

OET_EVENT* OET_EVENT_HEADER::event_at(int px, int py) const { return contains(px, py) ? event_at_y(py) : nullptr; }

void OET_EVENT_HEADER::clear() {
    events.clear();
    by_id_.clear();
    places_.forget();
    // Makes the next insertion run a full layout, which also resets the old extent. The count of
    // holds stays, so clearing inside a hold keeps holds and releases in balance.
    rows_placed_ = false;
}

void OET_EVENT_HEADER::swap_events(OET_EVENT* a, OET_EVENT* b) {
    // The layout runs even when nothing was exchanged, and also during a hold.
    swap_in(events, a, b);
    layout();
}

void OET_EVENT_HEADER::move_event_up(OET_EVENT* row) {
    if (move_towards_front(events, row)) layout();
}

void OET_EVENT_HEADER::move_event_down(OET_EVENT* row) {
    if (move_towards_end(events, row)) layout();
}
