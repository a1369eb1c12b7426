// Element lists with a cursor, and what a model database numbers and counts
// for its elements.
#pragma once

#include <QHash>
#include <QMultiHash>
#include <QString>

#include "model/mm_kind.h"
#include "model/mm_element_sets.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <vector>

class MM_ELEMENT;
class MM_LIST_TABLES;

// A list of model elements seen without its element class: the relation
// table (model/mm_relations.h) reaches every list of the model through it.
// Positions count from 1.
class MM_LIST {
public:
    virtual ~MM_LIST() = default;
    virtual int element_count() const = 0;
    // The element at the position, or null outside 1..element_count().
    virtual MM_ELEMENT* element_at(int position) const = 0;
    // The position of the element's first occurrence; 0 when it is absent
    // or not of the list's element class.
    virtual int position_of_element(const MM_ELEMENT* element) const = 0;
    // Whether the element is a member, answered without its position (which
    // costs a walk of the list after an insertion in its middle).
    virtual bool contains_element(const MM_ELEMENT* element) const = 0;
    // Puts the element at the position (1..element_count()+1; a position
    // past the end appends); false when it is not of the list's class.
    virtual bool insert_element_at(int position, MM_ELEMENT* element) = 0;
    // Removes the element's first occurrence; false when there is none.
    virtual bool remove_element(MM_ELEMENT* element) = 0;
    // The tables a long list files its members in, for a path that enters
    // or removes elements by the thousand (see MM_LIST_TABLES); null for a
    // list that keeps none.
    virtual const MM_LIST_TABLES* tables() const { return nullptr; }
};

// The tables of a long list, read at scattered places: what a path that
// enters or removes elements by the thousand may ask ahead of time.
class MM_LIST_TABLES {
public:
    // Asks the processor ahead of time for the slots where entering or
    // removing the element will look; changes nothing.
    virtual void prefetch_places(const MM_ELEMENT* element) const = 0;

protected:
    ~MM_LIST_TABLES() = default;
};

// The largest id an element may carry. Ids are 32-bit signed; keeping one
// value of head room means the counter can never overflow.
constexpr int MM_MAX_ID = INT_MAX - 1;

// A counter of persistent ids: each model database has its own (see
// MM_NUMBERING).
class COUNTER {
public:
    COUNTER() = default;
    int last_id = 0;
    // Raises last_id by one and returns it; returns 0 (no id) when the
    // counter is exhausted, leaving last_id unchanged.
    int next_id();
    void set_last_id(int value) { last_id = value; }
};

// The base of a list that is seen as nothing else.
struct CURSOR_LIST_ROOT {};

// What a subclass of a list keeps beside its array (a model list's
// indexes): it shares the allocation of what the list holds back, so that
// a list has one pointer for both.
struct CURSOR_LIST_EXTRA {
    virtual ~CURSOR_LIST_EXTRA() = default;
};

// A window in which lists may hold changes back (see CURSOR_LIST): opened
// and closed by the model database around a run of many changes (a group's
// execution, Undo or Redo), or by the owner of figure lists around a run of
// its own outside the model's window; nestable. A list that starts to hold
// something back joins the open window; closing the outermost window puts
// every joined list's waiting changes into its array. Outside a window no list
// holds anything back.
class CURSOR_LIST_BATCH {
public:
    // What one list holds back, as the window sees it.
    class WAITING {
    public:
        // Puts the list's waiting changes into its array.
        virtual void settle_waiting() = 0;
        // The window the list joined, or null.
        CURSOR_LIST_BATCH* batch() const { return batch_; }

    protected:
        WAITING() = default;
        WAITING(const WAITING&) = delete;
        WAITING& operator=(const WAITING&) = delete;
        // A list that goes leaves its window.
        ~WAITING() {
            if (batch_) batch_->leave(*this);
        }

    private:
        friend class CURSOR_LIST_BATCH;
        CURSOR_LIST_BATCH* batch_ = nullptr;
        std::size_t slot_ = 0;  // in the window's waiting_
    };

    CURSOR_LIST_BATCH() = default;
    CURSOR_LIST_BATCH(const CURSOR_LIST_BATCH&) = delete;
    CURSOR_LIST_BATCH& operator=(const CURSOR_LIST_BATCH&) = delete;
    ~CURSOR_LIST_BATCH() {
        for (WAITING* w : waiting_) w->batch_ = nullptr;
    }

    bool is_open() const { return depth_ > 0; }
    void open() { ++depth_; }
    // Closing the outermost window settles every list that joined it.
    void close() {
        if (depth_ > 0 && --depth_ == 0) settle_all();
    }
    // The list holds changes back until the window closes; nothing when it
    // joined already.
    void join(WAITING& w) {
        if (w.batch_) return;
        w.batch_ = this;
        w.slot_ = waiting_.size();
        waiting_.push_back(&w);
    }

private:
    void leave(WAITING& w) {
        WAITING* moved = waiting_.back();
        waiting_[w.slot_] = moved;
        moved->slot_ = w.slot_;
        waiting_.pop_back();
        w.batch_ = nullptr;
    }
    void settle_all() {
        std::vector<WAITING*> lists;
        lists.swap(waiting_);
        for (WAITING* w : lists) w->batch_ = nullptr;
        for (WAITING* w : lists) w->settle_waiting();
    }
    int depth_ = 0;
    std::vector<WAITING*> waiting_;
};

// Keeps a window open for as long as it lives; nothing without one.
class CURSOR_LIST_BATCH_SCOPE {
public:
    explicit CURSOR_LIST_BATCH_SCOPE(CURSOR_LIST_BATCH* batch) : batch_(batch) {
        if (batch_) batch_->open();
    }
    ~CURSOR_LIST_BATCH_SCOPE() {
        if (batch_) batch_->close();
    }
    CURSOR_LIST_BATCH_SCOPE(const CURSOR_LIST_BATCH_SCOPE&) = delete;
    CURSOR_LIST_BATCH_SCOPE& operator=(const CURSOR_LIST_BATCH_SCOPE&) = delete;

private:
    CURSOR_LIST_BATCH* batch_;
};

// An ordered list with a cursor. Index 0 is "before" the first element,
// 1..count() stand on an element and count()+1 is "after" the last one.
// Elements are compared by identity.
//
// A list that allows it (defer_inserts_) may hold back insertions in its
// middle: a run of insertions at rising positions, as the Undo of a large
// deletion puts elements back one after another, waits beside the array and
// enters it in one merge instead of moving the array's tail once for every
// element. A run of removals at falling positions, as a large deletion takes
// elements out last first, waits the same way: the slots stay in the array
// until they are closed up in one pass. count(), i_th(), item(), has(),
// index_of() and the rest answer from the array and what waits beside it,
// without changing the list.
//
// Changes wait only while a window (CURSOR_LIST_BATCH) that the list
// reaches is open (open_batch_for: for a model list, the window of its
// elements' database; a figure list reaches its model's window or one its
// owner opens), and the window's closing settles the list. Reads never
// change the list; one that hands out the array (items(), begin(), end())
// while changes wait is a fault, caught in Debug builds.
//
// BASE is what the list is seen as besides (a model list is an MM_LIST): a
// polymorphic base shares its table of virtual functions with the list's
// own, so that the list holds one pointer to them instead of two.
template <class T, class BASE = CURSOR_LIST_ROOT>
class CURSOR_LIST : public BASE {
public:
    using value_type = T;
    CURSOR_LIST() = default;
    CURSOR_LIST(const CURSOR_LIST& other) : BASE(), items_(other.in_order()), index_(other.index_) {}
    CURSOR_LIST& operator=(const CURSOR_LIST& other) {
        if (this != &other) {
            items_ = other.in_order();
            pending_.reset();
            index_ = other.index_;
        }
        return *this;
    }
    virtual ~CURSOR_LIST() = default;

    // Cursor movement and queries.
    void start() { index_ = 1; }
    void finish() { index_ = count(); }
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
    bool is_empty() const { return count() == 0; }
    int count() const {
        if (!pending_) return static_cast<int>(items_.size());
        return static_cast<int>(items_.size() + pending_->held.size() - pending_->dropped.size());
    }
    T item() const { return off() ? T{} : at(index_); }
    T i_th(int i) const {
        if (!waiting()) return items_.at(static_cast<std::size_t>(i - 1));
        if (i < 1 || i > count()) throw std::out_of_range("CURSOR_LIST::i_th");
        return at(i);
    }
    T first() const { return is_empty() ? T{} : at(1); }
    T last() const { return is_empty() ? T{} : at(count()); }

    // Changes. extend appends at the end and leaves the cursor where it is
    // (an "after" cursor stays after the end).
    void extend(T v) {
        const bool was_after = after();
        if (!has_held())
            items_.push_back(v);
        else
            pending_->held.push_back({count() + 1, v});
        if (was_after) index_ = count() + 1;
        on_insert(v, count());
    }
    void put_front(T v) { insert_at(1, v); }
    // Puts v at the position (clamped to 1..count()+1); the cursor stays on
    // the element (or off end) it was on.
    void insert_at(int position, T v) {
        position = std::clamp(position, 1, count() + 1);
        if (has_dropped()) close_dropped();
        if (has_held() && position <= pending_->held.back().position) settle_held();
        if (!has_held() && (position == count() + 1 || count() - position < held_tail || !may_wait(v)))
            items_.insert(items_.begin() + (position - 1), v);
        else
            pending().held.push_back({position, v});
        if (index_ >= position) ++index_;
        on_insert(v, position);
    }
    // Removes the element under the cursor; the cursor moves to its right
    // neighbour.
    void remove() {
        if (off()) return;
        erase_at(index_);
    }
    // Removes the first occurrence of v at or after the cursor and leaves the
    // cursor on its right neighbour, or after the end when there is none.
    void prune(T v) {
        settle();
        if (index_ < 1) index_ = 1;
        for (int i = index_; i <= count(); ++i) {
            if (items_[static_cast<std::size_t>(i - 1)] == v) {
                erase_at(i);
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
        pending_.reset();
        index_ = 0;
        on_clear();
    }
    bool has(T v) const {
        if (!waiting()) return std::find(items_.begin(), items_.end(), v) != items_.end();
        return first_where([&](T e) { return e == v; }) != 0;
    }
    int index_of(T v) const {
        if (!waiting()) {
            const auto it = std::find(items_.begin(), items_.end(), v);
            return it == items_.end() ? 0 : static_cast<int>(it - items_.begin()) + 1;
        }
        return first_where([&](T e) { return e == v; });
    }
    void append_all(const CURSOR_LIST& other) {
        if (&other == this || other.waiting()) {
            for (const T& v : other.in_order()) extend(v);
            return;
        }
        for (const T& v : other.items_) extend(v);
    }

    // Plain iteration, independent of the cursor: the array itself, which
    // has every element only while nothing waits beside it. Asking for it
    // while changes wait is a fault (see above); a build without the check
    // gets a copy of the list in order, kept beside what waits, so that the
    // answer is never wrong.
    auto begin() const { return items().begin(); }
    auto end() const { return items().end(); }
    const std::vector<T>& items() const {
        if (!waiting()) return items_;
        assert(false && "a list handed out its array while changes wait in its window");
        // Filled in place: a second call (begin() after end()) keeps the
        // first one's storage, the list being the same.
        std::vector<T>& copy = pending_->read_copy;
        copy.clear();
        copy_in_order(copy);
        return copy;
    }
    // Calls fn(e) for every element in order, whatever waits beside the
    // array.
    template <class FN>
    void for_each_in_order(FN&& fn) const {
        first_where([&](T e) {
            fn(e);
            return false;
        });
    }
    // The elements in order, whatever waits beside the array.
    std::vector<T> in_order() const {
        if (!waiting()) return items_;
        std::vector<T> out;
        copy_in_order(out);
        return out;
    }
    // Whether changes wait beside the array (only while a window is open).
    bool waiting() const { return has_held() || has_dropped(); }
    // Puts what waits into the array now.
    void settle() {
        if (!pending_) return;
        if (has_held()) settle_held();
        if (has_dropped()) close_dropped();
    }

protected:
    // Told of every element that enters the list (at the position it now
    // has) or is about to leave it (from the position it has).
    virtual void on_insert(T, int) {}
    virtual void on_erase(T, int) {}
    virtual void on_clear() {}
    // The open window that a change of this element may wait in, or null
    // (the list then changes its array at once).
    virtual CURSOR_LIST_BATCH* open_batch_for(T) const { return nullptr; }
    // Puts what waits into the array when the window the list joined
    // closes; a list that holds more beside its array puts that in too.
    virtual void settle_window() { settle(); }
    void erase_at(int position) {
        if (has_held()) settle_held();
        // A removal before every waiting one finds its element where the
        // array has it; one after them closes the array up first.
        if (has_dropped() && position >= pending_->dropped.back()) close_dropped();
        const T leaving = items_[static_cast<std::size_t>(position - 1)];
        on_erase(leaving, position);
        if (has_dropped() || (count() - position >= held_tail && may_wait(leaving)))
            pending().dropped.push_back(position);
        else
            items_.erase(items_.begin() + (position - 1));
    }
    // The lowest position of a removal still waiting, 0 when none waits:
    // every position before it is the array's own.
    int first_dropped() const { return has_dropped() ? pending_->dropped.back() : 0; }
    // The element at the position (1..count()), wherever it waits.
    T at(int position) const {
        if (has_held()) {
            const std::vector<HELD>& held = pending_->held;
            const auto it = std::lower_bound(held.begin(), held.end(), position,
                                             [](const HELD& h, int p) { return h.position < p; });
            if (it != held.end() && it->position == position) return it->element;
            return items_[static_cast<std::size_t>(position - 1 - (it - held.begin()))];
        }
        if (has_dropped()) {
            // The array's slot: the position plus the number of waiting
            // removals before it. With the removals' slots d(1) < d(2) < ...,
            // d(j) - j does not fall, and the removals before the position
            // are those with d(j) - j < position.
            const std::vector<int>& dropped = pending_->dropped;  // falling
            const std::size_t k = dropped.size();
            std::size_t lo = 0, hi = k;
            while (lo < hi) {
                const std::size_t mid = (lo + hi) / 2;
                const std::size_t j = mid + 1;
                if (dropped[k - j] - static_cast<int>(j) < position)
                    lo = mid + 1;
                else
                    hi = mid;
            }
            return items_[static_cast<std::size_t>(position) + lo - 1];
        }
        return items_[static_cast<std::size_t>(position - 1)];
    }
    // The position of the first element, in order, for which found(e) holds;
    // 0 when there is none. Walks what waits beside the array too.
    template <class FOUND>
    int first_where(FOUND&& found) const {
        const std::size_t size = items_.size();
        if (has_held()) {
            const std::vector<HELD>& held = pending_->held;
            std::size_t h = 0, a = 0;
            const int n = count();
            for (int p = 1; p <= n; ++p) {
                const T e = (h < held.size() && held[h].position == p) ? held[h++].element : items_[a++];
                if (found(e)) return p;
            }
            return 0;
        }
        if (has_dropped()) {
            const std::vector<int>& dropped = pending_->dropped;  // falling
            std::size_t d = dropped.size();
            int p = 0;
            for (std::size_t a = 0; a < size; ++a) {
                if (d > 0 && static_cast<std::size_t>(dropped[d - 1]) == a + 1) {
                    --d;
                    continue;
                }
                ++p;
                if (found(items_[a])) return p;
            }
            return 0;
        }
        for (std::size_t a = 0; a < size; ++a)
            if (found(items_[a])) return static_cast<int>(a) + 1;
        return 0;
    }
    // The same from the last element back: the position of the last one for
    // which found(e) holds, 0 when there is none.
    template <class FOUND>
    int last_where(FOUND&& found) const {
        if (has_held()) {
            const std::vector<HELD>& held = pending_->held;
            std::size_t h = held.size(), a = items_.size();
            for (int p = count(); p >= 1; --p) {
                const T e = (h > 0 && held[h - 1].position == p) ? held[--h].element : items_[--a];
                if (found(e)) return p;
            }
            return 0;
        }
        if (has_dropped()) {
            const std::vector<int>& dropped = pending_->dropped;  // falling
            std::size_t d = 0;
            int p = count();
            for (std::size_t a = items_.size(); a-- > 0;) {
                if (d < dropped.size() && static_cast<std::size_t>(dropped[d]) == a + 1) {
                    ++d;
                    continue;
                }
                if (found(items_[a])) return p;
                --p;
            }
            return 0;
        }
        for (std::size_t a = items_.size(); a-- > 0;)
            if (found(items_[a])) return static_cast<int>(a) + 1;
        return 0;
    }

    // Whether a change of v may wait: the list allows it and v reaches an
    // open window, which the list joins.
    bool may_wait(T v) {
        if (!defer_inserts_) return false;
        CURSOR_LIST_BATCH* batch = pending_ ? pending_->batch() : nullptr;
        if (!batch) batch = open_batch_for(v);
        if (!batch || !batch->is_open()) return false;
        batch->join(pending());
        return true;
    }

    // The array read directly by subclasses whose lists never hold changes
    // back, and by the others where nothing waits; only changes write it.
    std::vector<T> items_;
    int index_ = 0;
    // Set by lists whose changes may wait in a window (see above); PATH and
    // plain lists read items_ directly and never hold any back.
    bool defer_inserts_ = false;

private:
    // Insertions this close to the end go straight into the array.
    static constexpr int held_tail = 64;
    struct HELD {
        int position;  // its position in the whole list once settled
        T element;
    };
    // What waits beside the array, and the subclass's extra. Lists come by
    // the hundred thousand and nearly all of them never hold anything back
    // nor need an extra: they have none of this.
    struct PENDING final : CURSOR_LIST_BATCH::WAITING {
        explicit PENDING(CURSOR_LIST& list) : owner(list) {}
        void settle_waiting() override { owner.settle_window(); }
        CURSOR_LIST& owner;
        // Each at a higher position than the one before, as the list would
        // be after all of them.
        std::vector<HELD> held;
        // The positions (from 1, in the array) of removals not yet closed
        // up, each lower than the one before; never waiting beside held
        // insertions.
        std::vector<int> dropped;
        std::unique_ptr<CURSOR_LIST_EXTRA> extra;
        // The list in order, for a read of the whole array that came while
        // changes wait (see items()).
        std::vector<T> read_copy;
    };
    std::unique_ptr<PENDING> pending_;
    bool has_held() const { return pending_ && !pending_->held.empty(); }
    bool has_dropped() const { return pending_ && !pending_->dropped.empty(); }
    PENDING& pending() {
        if (!pending_) pending_ = std::make_unique<PENDING>(*this);
        return *pending_;
    }
    // Appends the elements in order, whatever waits, to out.
    void copy_in_order(std::vector<T>& out) const {
        out.reserve(out.size() + static_cast<std::size_t>(count()));
        for_each_in_order([&](T e) { out.push_back(e); });
    }
    void close_dropped() {
        std::vector<int>& dropped = pending_->dropped;
        // dropped falls: its last entry is the first slot to close.
        std::size_t to = static_cast<std::size_t>(dropped.back()) - 1;
        std::size_t from = to;
        for (std::size_t d = dropped.size(); d-- > 0;) {
            const auto slot = static_cast<std::size_t>(dropped[d]) - 1;  // from 0, in the array
            while (from < slot) items_[to++] = items_[from++];
            ++from;  // the dropped slot
        }
        while (from < items_.size()) items_[to++] = items_[from++];
        items_.resize(to);
        dropped.clear();
    }
    void settle_held() {
        std::vector<HELD>& held = pending_->held;
        const std::size_t old_size = items_.size();
        items_.resize(old_size + held.size());
        std::size_t from = old_size;  // elements of the array not yet moved: [0, from)
        std::size_t to = items_.size();
        for (std::size_t h = held.size(); h-- > 0;) {
            const auto place = static_cast<std::size_t>(held[h].position);  // from 1, in the whole list
            while (to > place) items_[--to] = items_[--from];
            items_[--to] = held[h].element;
        }
        held.clear();
    }

protected:
    // The subclass's extra, or null; it goes with every wipe_out and
    // assignment (on_clear follows both). A cache of what the list holds:
    // building it leaves the list as it is.
    CURSOR_LIST_EXTRA* extra() const { return pending_ ? pending_->extra.get() : nullptr; }
    void set_extra(std::unique_ptr<CURSOR_LIST_EXTRA> extra) { pending().extra = std::move(extra); }
    void drop_extra() {
        if (pending_) pending_->extra.reset();
    }
};

// The number of element kinds (MM_KIND).
inline constexpr int mm_kind_count = 0
#define TORVALE_MM_KIND_ONE(kind, cls) +1
    TORVALE_MM_KINDS(TORVALE_MM_KIND_ONE)
#undef TORVALE_MM_KIND_ONE
    ;

// What a model database numbers and counts for the elements it keeps (see
// MM_DB::adopt). Each element reaches the numbering of its own database, so
// two databases never share a number, a counter or an epoch.
struct MM_NUMBERING {
    // The persistent ids handed out (AC_CREATOR::take_id).
    COUNTER ids;
    // The object number of the element kept last (MM_ELEMENT::internal_id).
    int last_object_number = 0;
    // Raised by every change of the name of one of the elements, so that the
    // name indexes of its lists know when they must be built again.
    unsigned name_epoch = 0;
    // Per family of kinds (mm_index_family): the dense index the next
    // element of the family gets.
    int next_dense_index[mm_kind_count] = {};
    // The window of the database's lists (MM_DB::begin_list_batch).
    CURSOR_LIST_BATCH* list_batch = nullptr;
};

// The family whose elements share one run of dense indexes: the kinds of
// states, of methods, of attributes, of constraints and of events (with
// aliases and specialisations) are one family each; every other kind is a
// family of its own.
constexpr MM_KIND mm_index_family(MM_KIND kind) {
    switch (kind) {
        case MM_KIND::initial_state:
        case MM_KIND::final_state:
        case MM_KIND::composed_state: return MM_KIND::state;
        case MM_KIND::acquired_method:
        case MM_KIND::inherited_method:
        case MM_KIND::specialised_method:
        case MM_KIND::aliased_method: return MM_KIND::owned_method;
        case MM_KIND::object_type_attribute:
        case MM_KIND::event_attribute:
        case MM_KIND::method_attribute: return MM_KIND::attribute;
        case MM_KIND::multiple_propagation_constraint: return MM_KIND::constraint;
        case MM_KIND::alias:
        case MM_KIND::specialisation: return MM_KIND::event;
        default: return kind;
    }
}

// The key under which a name is found with the case of letters ignored: each
// character lower-cased on its own, so two names have the same key exactly
// when they have the same length and equal characters but for case.
QString mm_folded_name(const QString& name);

// A list of model elements, with the searches by name and by id that start at
// the cursor.
template <class E>
class LINKED_LIST_MM : public CURSOR_LIST<E*, MM_LIST> {
    using LIST = CURSOR_LIST<E*, MM_LIST>;

public:
    LINKED_LIST_MM() { wait_in_window(); }
    LINKED_LIST_MM(const LINKED_LIST_MM& other) : LIST(other) {
        wait_in_window();
        make_indexes_when_long();
    }
    LINKED_LIST_MM& operator=(const LINKED_LIST_MM& other) {
        if (this != &other) {
            LIST::operator=(other);
            on_clear();
            make_indexes_when_long();
        }
        return *this;
    }
    LINKED_LIST_MM(std::initializer_list<E*> init) {
        wait_in_window();
        for (E* e : init) this->extend(e);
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
        if (this->count() <= small_list) {
            this->start();
            search_name(name);
            return found() ? this->item() : nullptr;
        }
        const std::vector<E*> candidates = named(name, false);
        return settle_on(candidates.empty() ? nullptr : candidates.front());
    }
    E* first_with_id(int id) {
        if (this->count() <= small_list) {
            this->start();
            search_id(id);
            return found() ? this->item() : nullptr;
        }
        E* first = nullptr;
        int first_position = 0;
        for (auto it = ids().constFind(id); it != ids().cend() && it.key() == id; ++it) {
            const int position = index_of(it.value());
            if (!first || position < first_position) {
                first = it.value();
                first_position = position;
            }
        }
        if (!first) return settle_on(nullptr);
        this->go_i_th(first_position);
        return first;
    }

    // The position of v's first occurrence, 0 when absent. Long lists answer
    // from a table of positions that appends keep and other changes drop.
    int index_of(E* v) const {
        if (this->count() <= small_list) return LIST::index_of(v);
        return positions().value(v, 0);
    }

    // The elements whose name equals the given one (exactly, or with the case
    // of letters ignored), in list order. Answered from an index that is kept
    // while elements enter and leave the list and built again after renames.
    std::vector<E*> named(const QString& name, bool ignore_case) const {
        if (this->count() <= small_list) {
            // A short list is walked: an index of its own would cost more
            // than the list, and it answers the same.
            const QString key = ignore_case ? mm_folded_name(name) : name;
            std::vector<E*> out;
            this->for_each_in_order([&](E* e) {
                if (e->name().size() == key.size() && key_of(e, ignore_case) == key) out.push_back(e);
            });
            return out;
        }
        NAME_INDEX& index = ignore_case ? indexes().folded : indexes().exact;
        if (!index.valid || index.epoch != index.numbering->name_epoch) {
            index.map.clear();
            index.numbering = nullptr;
            this->for_each_in_order([&](E* e) {
                index.map.insert(key_of(e, ignore_case), e);
                if (!index.numbering) index.numbering = e->numbering();
            });
            // Renames are told to the numbering of the members' database;
            // members that no database keeps tell no one, and the index
            // answers this one question.
            index.valid = index.numbering != nullptr;
            index.epoch = index.valid ? index.numbering->name_epoch : 0;
        }
        index.changes = 0;
        const QString key = ignore_case ? mm_folded_name(name) : name;
        std::vector<E*> out;
        for (auto it = index.map.constFind(key); it != index.map.cend() && it.key() == key; ++it)
            out.push_back(it.value());
        if (out.size() > 1) {
            // Back into list order (and multiplicity) for the rare repeated name.
            std::vector<E*> ordered;
            this->for_each_in_order([&](E* e) {
                if (std::find(out.begin(), out.end(), e) != out.end()) ordered.push_back(e);
            });
            return ordered;
        }
        return out;
    }

    // Membership and removal by identity. Long lists answer from a count of
    // their members, so model-wide lists stay fast as the model grows.
    bool has(E* v) const {
        if (this->count() <= small_list) return LIST::has(v);
        return members().value(v) > 0;
    }
    // Moves to the start and removes the first occurrence of v, leaving the
    // cursor on its right neighbour; after the end when v is absent.
    void remove_first(E* v) {
        this->start();
        if (this->count() > small_list) {
            const int n = members().value(v);
            if (n == 0) {
                this->go_after();
                return;
            }
            if (n == 1) {
                // The only occurrence is the first: find it from the back,
                // where the element that leaves is usually found.
                const int i = find_position(v);
                this->erase_at(i);
                this->index_ = i;
                return;
            }
        }
        this->prune(v);
    }

    // The list seen without its element class.
    int element_count() const override { return this->count(); }
    MM_ELEMENT* element_at(int position) const override {
        if (position < 1 || position > this->count()) return nullptr;
        return this->at(position);
    }
    int position_of_element(const MM_ELEMENT* element) const override {
        E* e = mm_as<E>(const_cast<MM_ELEMENT*>(element));
        return e ? find_position(e) : 0;
    }
    bool contains_element(const MM_ELEMENT* element) const override {
        E* e = mm_as<E>(const_cast<MM_ELEMENT*>(element));
        return e && has(e);
    }
    bool insert_element_at(int position, MM_ELEMENT* element) override {
        E* e = mm_as<E>(element);
        if (!e) return false;
        this->insert_at(position, e);
        return true;
    }
    bool remove_element(MM_ELEMENT* element) override {
        E* e = mm_as<E>(element);
        const int position = e ? find_position(e) : 0;
        if (position == 0) return false;
        this->erase_at(position);
        return true;
    }
    const MM_LIST_TABLES* tables() const override { return this->count() > small_list ? indexes_made() : nullptr; }

protected:
    // A model list's changes wait while the window of its elements' database
    // is open.
    CURSOR_LIST_BATCH* open_batch_for(E* e) const override {
        const MM_NUMBERING* numbering = e ? e->numbering() : nullptr;
        return numbering ? numbering->list_batch : nullptr;
    }
    void on_insert(E* e, int position) override {
        if (!indexes_made()) {
            if (this->count() > small_list) this->set_extra(std::make_unique<INDEXES>());
            return;
        }
        INDEXES& x = *indexes_made();
        keep(x.exact, e, false, true);
        keep(x.folded, e, true, true);
        if (x.members_valid) ++x.members[e];
        if (x.ids_valid) x.ids.insert(e->id, e);
        if (x.positions_valid) {
            // An append keeps every position; it names a new member's place.
            if (position == this->count()) {
                if (const auto made = x.positions.emplace(e); made.second) *made.first = position;
            } else {
                x.positions_valid = false;
            }
        }
    }
    void on_erase(E* e, int position) override {
        if (!indexes_made()) return;
        INDEXES& x = *indexes_made();
        keep(x.exact, e, false, false);
        keep(x.folded, e, true, false);
        if (x.members_valid) {
            int* n = x.members.find(e);
            if (n && --*n <= 0) x.members.erase(e);
        }
        if (x.ids_valid) {
            auto it = x.ids.find(e->id, e);
            if (it != x.ids.end()) x.ids.erase(it);
        }
        if (x.positions_valid) {
            // Taking the last element keeps the others' positions.
            if (position == this->count()) {
                if (x.positions.value(e, 0) == position) x.positions.erase(e);
            } else {
                x.positions_valid = false;
            }
        }
    }
    // Every index goes; each is built again when next asked.
    void on_clear() override { this->drop_extra(); }

private:
    static constexpr int small_list = 32;
    // A table keyed by members. A list may hold the null pointer, which the
    // flat table never takes as a key: it is kept under an address that no
    // element has.
    class MEMBER_TABLE {
    public:
        int value(const E* e, int otherwise = 0) const { return map_.value(key(e), otherwise); }
        int& operator[](const E* e) { return map_[key(e)]; }
        std::pair<int*, bool> emplace(const E* e) { return map_.emplace(key(e)); }
        int* find(const E* e) { return map_.find(key(e)); }
        bool erase(const E* e) { return map_.erase(key(e)); }
        void clear() { map_.clear(); }
        void reserve(std::size_t expected) { map_.reserve(expected); }
        void prefetch(const E* e) const { map_.prefetch(key(e)); }

    private:
        alignas(64) inline static const char null_key_[64] = {};
        static const E* key(const E* e) { return e ? e : reinterpret_cast<const E*>(null_key_); }
        MM_POINTER_MAP<E, int> map_;
    };
    // The cursor on the element (its first occurrence), or after the end
    // when there is none, as a search from the start leaves it.
    E* settle_on(E* e) {
        if (!e) {
            this->go_after();
            return nullptr;
        }
        this->go_i_th(this->index_of(e));
        return e;
    }
    const QMultiHash<int, E*>& ids() const {
        INDEXES& x = indexes();
        if (!x.ids_valid) {
            x.ids.clear();
            this->for_each_in_order([&](E* e) { x.ids.insert(e->id, e); });
            x.ids_valid = true;
        }
        return x.ids;
    }
    const MEMBER_TABLE& members() const {
        INDEXES& x = indexes();
        if (!x.members_valid) {
            x.members.clear();
            x.members.reserve(static_cast<std::size_t>(this->count()));
            this->for_each_in_order([&](E* e) { ++x.members[e]; });
            x.members_valid = true;
        }
        return x.members;
    }
    // The first position of v without building the table of positions: a
    // change usually follows, which would drop it again. Without the table,
    // the list is walked from the back, where changes usually happen.
    int find_position(E* v) const {
        if (const INDEXES* x = indexes_made(); x && x->positions_valid) return x->positions.value(v, 0);
        if (this->count() > small_list) {
            const int n = members().value(v);
            if (n == 0) return 0;  // absent: no walk at all
            if (n == 1) {
                // While removals wait, the next one is usually just before
                // the last: look there first, in the array as it stands.
                if (const int below = this->first_dropped()) {
                    const std::vector<E*>& raw = this->items_;
                    for (int i = below - 1; i >= 1; --i)
                        if (raw[static_cast<std::size_t>(i - 1)] == v) return i;
                }
                return this->last_where([v](E* e) { return e == v; });
            }
        }
        return LIST::index_of(v);
    }
    // Each member's first position.
    const MEMBER_TABLE& positions() const {
        INDEXES& x = indexes();
        if (!x.positions_valid) {
            x.positions.clear();
            x.positions.reserve(static_cast<std::size_t>(this->count()));
            int position = 0;
            this->for_each_in_order([&](E* e) {
                ++position;
                if (const auto made = x.positions.emplace(e); made.second) *made.first = position;
            });
            x.positions_valid = true;
        }
        return x.positions;
    }

    struct NAME_INDEX {
        bool valid = false;
        // Where renames of the members are counted, and the count the index
        // was built at.
        const MM_NUMBERING* numbering = nullptr;
        unsigned epoch = 0;
        // Changes kept since the index was last asked: a long run of them
        // (a large deletion or its Undo) drops the index instead, and the
        // next question builds it again, once.
        int changes = 0;
        QMultiHash<QString, E*> map;
    };
    static QString key_of(E* e, bool ignore_case) { return ignore_case ? mm_folded_name(e->name()) : e->name(); }
    static void keep(NAME_INDEX& index, E* e, bool ignore_case, bool inserting) {
        if (!index.valid) return;
        if (index.epoch != index.numbering->name_epoch ||
            ++index.changes > std::max<qsizetype>(64, index.map.size() / 4)) {
            index.valid = false;
            index.map.clear();
            return;
        }
        const QString key = key_of(e, ignore_case);
        if (inserting) {
            index.map.insert(key, e);
        } else {
            auto it = index.map.find(key, e);
            if (it != index.map.end()) index.map.erase(it);
        }
    }
    // The tables that answer long lists' questions: made when the list grows
    // past small_list, each table built when first asked (a cache of the
    // list, which building leaves as it is). Most lists are short and never
    // have them.
    struct INDEXES : CURSOR_LIST_EXTRA, MM_LIST_TABLES {
        void prefetch_places(const MM_ELEMENT* element) const override {
            const E* e = mm_as<E>(element);
            if (!e) return;
            if (members_valid) members.prefetch(e);
            if (positions_valid) positions.prefetch(e);
        }
        QMultiHash<int, E*> ids;
        bool ids_valid = false;
        // How often each member occurs: one flat table, so that asking and
        // then entering an element touches one line of it.
        MEMBER_TABLE members;
        bool members_valid = false;
        // Each member's first position.
        MEMBER_TABLE positions;
        bool positions_valid = false;
        NAME_INDEX exact;
        NAME_INDEX folded;
    };
    INDEXES* indexes_made() const { return static_cast<INDEXES*>(this->extra()); }
    // Only long lists ask for their tables, and each has them.
    INDEXES& indexes() const {
        assert(indexes_made() && "a long list has its tables");
        return *indexes_made();
    }
    void wait_in_window() { this->defer_inserts_ = true; }
    void make_indexes_when_long() {
        if (!indexes_made() && this->count() > small_list) this->set_extra(std::make_unique<INDEXES>());
    }
};

class MM_METHOD;

// The list of methods, with the search for a method that is the same method
// as a given one.
class LINKED_LIST_MM_METHOD : public LINKED_LIST_MM<MM_METHOD> {
public:
    bool has_matching(MM_METHOD* method);
};
