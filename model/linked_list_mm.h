// Element lists with a cursor, and the run's id counter.
#pragma once

#include <QString>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <vector>

// The largest id an element may carry. Ids are 32-bit signed; keeping one
// value of head room means the counter can never overflow.
constexpr int MM_MAX_ID = INT_MAX - 1;

// The run's one id counter. Made on first use and never reset.
class COUNTER {
public:
    COUNTER() = default;
    int last_id = 0;
    // Raises last_id by one and returns it; returns 0 (no id) when the
    // counter is exhausted, leaving last_id unchanged.
    int next_id();
    void set_last_id(int value) { last_id = value; }
};

// An ordered list with a cursor. Index 0 is "before" the first element,
// 1..count() stand on an element and count()+1 is "after" the last one.
// Elements are compared by identity.
template <class T>
class CURSOR_LIST {
public:
    using value_type = T;

    // Cursor movement and queries.
    void start() { index_ = 1; }
    void finish() { index_ = static_cast<int>(items_.size()); }
    void forth() {
        if (index_ <= count()) ++index_;
    }
    void back() {
        if (index_ > 0) --index_;
    }
    void go_i_th(int i) { index_ = std::clamp(i, 0, count() + 1); }
    void go_before() { index_ = 0; }
    void go_after() { index_ = count() + 1; }
    int index() const { return index_; }
    bool before() const { return index_ == 0; }
    bool after() const { return index_ == count() + 1; }
    bool off() const { return before() || after(); }
    bool is_empty() const { return items_.empty(); }
    int count() const { return static_cast<int>(items_.size()); }
    T item() const { return off() ? T{} : items_[static_cast<std::size_t>(index_ - 1)]; }
    T i_th(int i) const { return items_.at(static_cast<std::size_t>(i - 1)); }
    T first() const { return items_.empty() ? T{} : items_.front(); }
    T last() const { return items_.empty() ? T{} : items_.back(); }

    // Changes. extend appends at the end and leaves the cursor where it is
    // (an "after" cursor stays after the end).
    void extend(T v) {
        const bool was_after = after();
        items_.push_back(v);
        if (was_after) index_ = count() + 1;
    }
    void put_front(T v) {
        items_.insert(items_.begin(), v);
        if (index_ > 0) ++index_;
    }
    // Removes the element under the cursor; the cursor moves to its right
    // neighbour.
    void remove() {
        if (off()) return;
        items_.erase(items_.begin() + (index_ - 1));
    }
    // Removes the first occurrence of v at or after the cursor and leaves the
    // cursor on its right neighbour, or after the end when there is none.
    void prune(T v) {
        if (index_ < 1) index_ = 1;
        for (int i = index_; i <= count(); ++i) {
            if (items_[static_cast<std::size_t>(i - 1)] == v) {
                items_.erase(items_.begin() + (i - 1));
                index_ = i;
                return;
            }
        }
        index_ = count() + 1;
    }
    // Moves to the start and removes the first occurrence; nothing when absent.
    void remove_first(T v) {
        start();
        prune(v);
    }
    void wipe_out() {
        items_.clear();
        index_ = 0;
    }
    bool has(T v) const { return std::find(items_.begin(), items_.end(), v) != items_.end(); }
    int index_of(T v) const {
        auto it = std::find(items_.begin(), items_.end(), v);
        return it == items_.end() ? 0 : static_cast<int>(it - items_.begin()) + 1;
    }
    void append_all(const CURSOR_LIST& other) {
        for (const T& v : other.items_) extend(v);
    }

    // Plain iteration, independent of the cursor.
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    const std::vector<T>& items() const { return items_; }

protected:
    std::vector<T> items_;
    int index_ = 0;
};

// A list of model elements, with the searches by name and by id that start at
// the cursor, and access to the run's id counter.
template <class E>
class LINKED_LIST_MM : public CURSOR_LIST<E*> {
public:
    LINKED_LIST_MM() = default;
    LINKED_LIST_MM(std::initializer_list<E*> init) {
        for (E* e : init) this->extend(e);
    }
    template <class F>
    static LINKED_LIST_MM from(const std::vector<F*>& v) {
        LINKED_LIST_MM l;
        for (F* e : v) l.extend(e);
        return l;
    }

    // Forward from the cursor to the first element with that exact name; after
    // the end when there is none.
    void search_name(const QString& name) {
        if (this->index_ < 1) this->index_ = 1;
        while (!this->after() && this->item()->name() != name) this->forth();
    }
    void search_id(int id) {
        if (this->index_ < 1) this->index_ = 1;
        while (!this->after() && this->item()->id != id) this->forth();
    }
    bool found() const { return !this->off(); }
    void add_element(E* e) { this->extend(e); }

    // The first element (from the start) with that exact name or id, or null;
    // the cursor is left where the search stopped.
    E* first_named(const QString& name) {
        this->start();
        search_name(name);
        return found() ? this->item() : nullptr;
    }
    E* first_with_id(int id) {
        this->start();
        search_id(id);
        return found() ? this->item() : nullptr;
    }

    static COUNTER& id_counter();
    static int next_id() { return id_counter().next_id(); }
    static int last_id() { return id_counter().last_id; }
    static void set_last_id(int value) { id_counter().set_last_id(value); }
};

// The shared counter is one object whatever the element type of the list.
COUNTER& mm_id_counter();

template <class E>
COUNTER& LINKED_LIST_MM<E>::id_counter() {
    return mm_id_counter();
}

class MM_METHOD;

// The list of methods, with the search for a method that is the same method
// as a given one.
class LINKED_LIST_MM_METHOD : public LINKED_LIST_MM<MM_METHOD> {
public:
    bool has_matching(MM_METHOD* method);
};
