#pragma once

// The places of the entries of a long figure list, kept step by step as the
// list changes, so that the place of an entry, and the first or last entry
// filed under a key (a figure, its element, its element's id), are found
// without a walk of the list.
//
// FIGURE_ORDER mirrors the list: one node per entry, in a tree balanced by
// random priorities (a treap) and ordered by place; a node knows the size of
// its subtree, so an entry's place is counted on the way up from it and the
// entry at a place is found on the way down, both in logarithmic time.
// FIGURE_KEY_INDEX files the nodes under keys, several under one key when a
// key has several entries (each key's nodes chained), and answers the first
// or the last of them by place.

#include "model/mm_element_sets.h"
#include "model/mm_elements.h"

#include <QPoint>

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <vector>

class FIGURE_ORDER {
public:
    using NODE = std::uint32_t;
    static constexpr NODE none = 0;

    int count() const { return size(root_); }

    // A new entry at the place (1 to count() + 1); the node that stands for it.
    NODE insert(int place) {
        const NODE n = make_node();
        // Down from the root while the nodes on the way outrank the new one,
        // each of them an entry more; the subtree met then is split at the
        // place and hangs below the new node.
        const std::uint32_t priority = nodes_[n].priority;
        NODE parent = none;
        bool left_of_parent = false;
        NODE t = root_;
        int before = place - 1;  // entries of t's subtree before the new one
        while (t != none && nodes_[t].priority > priority) {
            ++nodes_[t].size;
            parent = t;
            const int left = size(nodes_[t].left);
            if (before <= left) {
                left_of_parent = true;
                t = nodes_[t].left;
            } else {
                left_of_parent = false;
                before -= left + 1;
                t = nodes_[t].right;
            }
        }
        NODE left = none, right = none;
        split(t, before, left, right);
        set_left(n, left);
        set_right(n, right);
        resize(n);
        nodes_[n].parent = parent;
        if (parent == none)
            root_ = n;
        else if (left_of_parent)
            nodes_[parent].left = n;
        else
            nodes_[parent].right = n;
        return n;
    }
    // The node of the entry at the place (1 to count()).
    NODE node_at(int place) const {
        NODE n = root_;
        for (;;) {
            const int left = size(nodes_[n].left);
            if (place <= left) {
                n = nodes_[n].left;
            } else if (place == left + 1) {
                return n;
            } else {
                place -= left + 1;
                n = nodes_[n].right;
            }
        }
    }
    // The place of the node's entry.
    int place(NODE n) const {
        int at = size(nodes_[n].left) + 1;
        for (NODE p = nodes_[n].parent; p != none; n = p, p = nodes_[p].parent)
            if (nodes_[p].right == n) at += size(nodes_[p].left) + 1;
        return at;
    }
    // Takes the node's entry out; the node may be given out again.
    void erase(NODE n) {
        NODE& link = link_to(n);
        const NODE parent = nodes_[n].parent;
        const NODE joined = merge(nodes_[n].left, nodes_[n].right);
        link = joined;
        if (joined != none) nodes_[joined].parent = parent;
        for (NODE p = parent; p != none; p = nodes_[p].parent) --nodes_[p].size;
        nodes_[n] = ENTRY{};
        nodes_[n].left = free_;
        free_ = n;
    }
    // The largest node number given out so far (node numbers are 1 to it).
    NODE node_bound() const { return static_cast<NODE>(nodes_.size() - 1); }
    // Every node in the order of its entry, first to last.
    template <class FN>
    void for_each_in_order(FN&& fn) const {
        NODE n = root_;
        if (n == none) return;
        while (nodes_[n].left != none) n = nodes_[n].left;
        while (n != none) {
            fn(n);
            if (nodes_[n].right != none) {
                n = nodes_[n].right;
                while (nodes_[n].left != none) n = nodes_[n].left;
            } else {
                NODE p = nodes_[n].parent;
                while (p != none && nodes_[p].right == n) {
                    n = p;
                    p = nodes_[p].parent;
                }
                n = p;
            }
        }
    }

    void clear() {
        nodes_.assign(1, ENTRY{});
        root_ = none;
        free_ = none;
    }

private:
    struct ENTRY {
        NODE left = none, right = none, parent = none;
        int size = 0;
        std::uint32_t priority = 0;
    };
    // Node 0 is the empty tree: size 0, never linked.
    std::vector<ENTRY> nodes_{ENTRY{}};
    NODE root_ = none;
    NODE free_ = none;  // the given-back nodes, chained by left
    std::uint32_t seed_ = 0x9e3779b9u;

    int size(NODE n) const { return nodes_[n].size; }
    void resize(NODE n) { nodes_[n].size = size(nodes_[n].left) + size(nodes_[n].right) + 1; }
    std::uint32_t next_priority() {
        // xorshift32: the shape of the tree need only look random.
        seed_ ^= seed_ << 13;
        seed_ ^= seed_ >> 17;
        seed_ ^= seed_ << 5;
        return seed_;
    }
    NODE make_node() {
        NODE n = free_;
        if (n != none) {
            free_ = nodes_[n].left;
        } else {
            n = static_cast<NODE>(nodes_.size());
            nodes_.emplace_back();
        }
        nodes_[n] = ENTRY{none, none, none, 1, next_priority()};
        return n;
    }
    NODE& link_to(NODE n) {
        const NODE p = nodes_[n].parent;
        if (p == none) return root_;
        return nodes_[p].left == n ? nodes_[p].left : nodes_[p].right;
    }
    void set_left(NODE n, NODE child) {
        nodes_[n].left = child;
        if (child != none) nodes_[child].parent = n;
    }
    void set_right(NODE n, NODE child) {
        nodes_[n].right = child;
        if (child != none) nodes_[child].parent = n;
    }
    // The first k entries of the tree t into left, the others into right.
    void split(NODE t, int k, NODE& left, NODE& right) {
        if (t == none) {
            left = right = none;
            return;
        }
        const int before = size(nodes_[t].left);
        if (k <= before) {
            NODE inner = none;
            split(nodes_[t].left, k, left, inner);
            set_left(t, inner);
            right = t;
        } else {
            NODE inner = none;
            split(nodes_[t].right, k - before - 1, inner, right);
            set_right(t, inner);
            left = t;
        }
        resize(t);
        if (left != none) nodes_[left].parent = none;
        if (right != none) nodes_[right].parent = none;
    }
    // The entries of a, then those of b.
    NODE merge(NODE a, NODE b) {
        if (a == none) return b;
        if (b == none) return a;
        if (nodes_[a].priority > nodes_[b].priority) {
            set_right(a, merge(nodes_[a].right, b));
            resize(a);
            return a;
        }
        set_left(b, merge(a, nodes_[b].left));
        resize(b);
        return b;
    }
};

// The nodes of an order filed under keys. MAP maps a key to the first node
// of its chain (none when it has none): MM_POINTER_MAP for pointer keys,
// FIGURE_ID_MAP for ids.
template <class KEY, class MAP>
class FIGURE_KEY_INDEX {
public:
    void file(const KEY& key, FIGURE_ORDER::NODE n) {
        if constexpr (std::is_pointer_v<KEY>)
            if (key == nullptr) return;
        if (next_.size() <= n) next_.resize(static_cast<std::size_t>(n) + 1, FIGURE_ORDER::none);
        FIGURE_ORDER::NODE& head = map_[key];
        next_[n] = head;
        head = n;
    }
    void unfile(const KEY& key, FIGURE_ORDER::NODE n) {
        FIGURE_ORDER::NODE* head = map_.find(key);
        if (!head) return;
        if (*head == n) {
            *head = next_[n];
            if (*head == FIGURE_ORDER::none) map_.erase(key);
        } else {
            for (FIGURE_ORDER::NODE m = *head; m != FIGURE_ORDER::none; m = next_[m])
                if (next_[m] == n) {
                    next_[m] = next_[n];
                    break;
                }
        }
        next_[n] = FIGURE_ORDER::none;
    }
    // The node under the key with the lowest place (first) or the highest,
    // none when the key has none.
    FIGURE_ORDER::NODE first(const KEY& key, const FIGURE_ORDER& order) const { return extreme(key, order, true); }
    FIGURE_ORDER::NODE last(const KEY& key, const FIGURE_ORDER& order) const { return extreme(key, order, false); }
    bool has(const KEY& key) const { return map_.find(key) != nullptr; }
    // The number of nodes under the key.
    int count(const KEY& key) const {
        int n = 0;
        if (const FIGURE_ORDER::NODE* head = map_.find(key))
            for (FIGURE_ORDER::NODE m = *head; m != FIGURE_ORDER::none; m = next_[m]) ++n;
        return n;
    }
    void clear() {
        map_.clear();
        next_.clear();
    }

private:
    FIGURE_ORDER::NODE extreme(const KEY& key, const FIGURE_ORDER& order, bool lowest) const {
        const FIGURE_ORDER::NODE* head = map_.find(key);
        if (!head) return FIGURE_ORDER::none;
        FIGURE_ORDER::NODE best = *head;
        if (next_[best] == FIGURE_ORDER::none) return best;
        int best_place = order.place(best);
        for (FIGURE_ORDER::NODE m = next_[best]; m != FIGURE_ORDER::none; m = next_[m]) {
            const int at = order.place(m);
            if (lowest ? at < best_place : at > best_place) {
                best = m;
                best_place = at;
            }
        }
        return best;
    }

    MAP map_;
    std::vector<FIGURE_ORDER::NODE> next_;  // by node: the next node of its key's chain
};

// Ids to the first node of their chain, with the look-ups of MM_POINTER_MAP:
// one array with open addressing and linear probing, as that map has.
class FIGURE_ID_MAP {
public:
    FIGURE_ORDER::NODE& operator[](int id) {
        if ((used_ + 1) * 2 > slots_.size()) rehash(std::max<std::size_t>(16, slots_.size() * 2));
        std::size_t i = home(id);
        while (slots_[i].used) {
            if (slots_[i].id == id) return slots_[i].node;
            i = (i + 1) & (slots_.size() - 1);
        }
        slots_[i] = {id, FIGURE_ORDER::none, true};
        ++used_;
        return slots_[i].node;
    }
    FIGURE_ORDER::NODE* find(int id) {
        return const_cast<FIGURE_ORDER::NODE*>(static_cast<const FIGURE_ID_MAP*>(this)->find(id));
    }
    const FIGURE_ORDER::NODE* find(int id) const {
        if (slots_.empty()) return nullptr;
        for (std::size_t i = home(id); slots_[i].used; i = (i + 1) & (slots_.size() - 1))
            if (slots_[i].id == id) return &slots_[i].node;
        return nullptr;
    }
    void erase(int id) {
        if (slots_.empty()) return;
        if (mm_detail::probing::erase_first(
                slots_, home(id), [id](const SLOT& slot) { return slot.used && slot.id == id; },
                [](const SLOT& slot) { return !slot.used; }, [this](const SLOT& slot) { return home(slot.id); }))
            --used_;
    }
    void clear() {
        slots_.clear();
        used_ = 0;
    }

private:
    struct SLOT {
        int id = 0;
        FIGURE_ORDER::NODE node = FIGURE_ORDER::none;
        bool used = false;
    };
    std::vector<SLOT> slots_;  // a power of two of them, or none
    std::size_t used_ = 0;

    std::size_t home(int id) const {
        std::uint64_t key = static_cast<std::uint32_t>(id);
        key *= 0x9e3779b97f4a7c15ULL;
        return static_cast<std::size_t>(key >> 32) & (slots_.size() - 1);
    }
    void rehash(std::size_t size) {
        std::vector<SLOT> old(size);
        old.swap(slots_);
        for (const SLOT& slot : old) {
            if (!slot.used) continue;
            std::size_t i = home(slot.id);
            while (slots_[i].used) i = (i + 1) & (slots_.size() - 1);
            slots_[i] = slot;
        }
    }
};

template <class T>
using FIGURE_POINTER_INDEX = FIGURE_KEY_INDEX<const T*, MM_POINTER_MAP<T, FIGURE_ORDER::NODE>>;
using FIGURE_ID_INDEX = FIGURE_KEY_INDEX<int, FIGURE_ID_MAP>;

// What a figure list files its entries under besides the figure: nothing.
template <class F>
struct FIGURE_NO_KEYS {
    void file(F*, FIGURE_ORDER::NODE) {}
    void unfile(FIGURE_ORDER::NODE) {}
    void clear() {}
};

// The index of one figure list: its entries by place and by figure, and by
// the keys that KEYS files them under.
template <class F, class KEYS>
class FIGURE_LIST_INDEX {
public:
    FIGURE_ORDER order;
    FIGURE_POINTER_INDEX<F> by_figure;
    KEYS keys;

    // The list has just put f at the place, or is about to take out the
    // entry at the place.
    void inserted(F* f, int place) {
        const FIGURE_ORDER::NODE n = order.insert(place);
        if (figures_.size() <= n) figures_.resize(static_cast<std::size_t>(n) + 1, nullptr);
        figures_[n] = f;
        by_figure.file(f, n);
        keys.file(f, n);
    }
    void erased(int place) {
        const FIGURE_ORDER::NODE n = order.node_at(place);
        by_figure.unfile(figures_[n], n);
        keys.unfile(n);
        figures_[n] = nullptr;
        order.erase(n);
    }

    F* figure(FIGURE_ORDER::NODE n) const { return n == FIGURE_ORDER::none ? nullptr : figures_[n]; }
    // A copy of the list in order, for a read of its whole array that came
    // while its removals wait (see CLOSED_LATER_FIGURE_LIST::items()).
    std::vector<F*> read_copy;

    // Every entry's figure, first to last.
    void figures_in_order(std::vector<F*>& out) const {
        out.clear();
        out.reserve(static_cast<std::size_t>(order.count()));
        order.for_each_in_order([&](FIGURE_ORDER::NODE n) { out.push_back(figures_[n]); });
    }
    int place(FIGURE_ORDER::NODE n) const { return n == FIGURE_ORDER::none ? 0 : order.place(n); }
    // The place of the figure's first entry; 0 when it has none.
    int first_place(const F* f) const { return place(by_figure.first(f, order)); }

private:
    std::vector<F*> figures_;  // by node
};

// A figure list (BASE) that keeps an index of its entries while it holds
// more than `walked` of them: made from the list at the first question that
// needs it, told of every change from then on, by whomever it is made, and
// dropped when the list falls below half that size again. Shorter lists are
// walked: most diagrams' lists are short, and an index would cost more
// memory than the list; a list that is only built and drawn (a project read
// and shown) never makes one.
template <class BASE, class F, class KEYS = FIGURE_NO_KEYS<F>, int walked = 16>
class INDEXED_FIGURE_LIST : public BASE {
public:
    using INDEX = FIGURE_LIST_INDEX<F, KEYS>;

    // Runs of insertions at rising places and of removals at falling ones
    // (the Undo of a large deletion, the deletion itself) wait beside the
    // array while a window is open and enter it in one pass at its closing,
    // as in the model's lists. The window is that of the model database of
    // the list's model element (see wait_in) or of the figure's own
    // element, else the one its owner opens.
    INDEXED_FIGURE_LIST() { this->defer_inserts_ = true; }
    INDEXED_FIGURE_LIST(const INDEXED_FIGURE_LIST&) = delete;
    INDEXED_FIGURE_LIST& operator=(const INDEXED_FIGURE_LIST&) = delete;

    // The model element whose database's window the list's changes wait in
    // (null: the window of each figure's element), and the window of the
    // list's owner, for its runs of changes outside the model's window;
    // neither is owned, and both must outlive the list's open changes.
    void wait_in(const MM_ELEMENT* model, CURSOR_LIST_BATCH* own_window) {
        model_ = model;
        own_window_ = own_window;
    }

    // The index, or null while the list is walked. Made at the first
    // question that needs it, a cache of the list: making it leaves the
    // list as it is.
    const INDEX* index() const {
        if (!index_ && this->count() > walked) {
            index_ = std::make_unique<INDEX>();
            int at = 0;
            this->for_each_in_order([&](F* each) { index_->inserted(each, ++at); });
        }
        return index_.get();
    }

    // The place of the figure's first entry (from 1), 0 when it has none.
    int place_of(const F* f) const {
        const INDEX* i = index();
        return i ? i->first_place(f) : BASE::index_of(f);
    }
    // The figure at the place (1 to count()).
    F* at_place(int place) const {
        const INDEX* i = index();
        return i ? i->figure(i->order.node_at(place)) : this->i_th(place);
    }

protected:
    // The index when it is made, else null; never made here.
    INDEX* made_index() const { return index_.get(); }

    CURSOR_LIST_BATCH* open_batch_for(F* f) const override {
        if (CURSOR_LIST_BATCH* window = model_window(model_)) return window;
        if constexpr (requires { f->element(); })
            if (CURSOR_LIST_BATCH* window = model_window(f ? f->element() : nullptr)) return window;
        return own_window_ && own_window_->is_open() ? own_window_ : nullptr;
    }

    void on_insert(F* f, int place) override {
        BASE::on_insert(f, place);
        if (index_) index_->inserted(f, place);
    }
    void on_erase(F* f, int place) override {
        BASE::on_erase(f, place);
        if (!index_) return;
        if (this->count() - 1 < walked / 2)
            index_.reset();
        else
            index_->erased(place);
    }
    void on_clear() override {
        BASE::on_clear();
        index_.reset();
    }

private:
    // The open window of the element's model database, or null.
    static CURSOR_LIST_BATCH* model_window(const MM_ELEMENT* e) {
        const MM_NUMBERING* numbering = e ? e->numbering() : nullptr;
        CURSOR_LIST_BATCH* window = numbering ? numbering->list_batch : nullptr;
        return window && window->is_open() ? window : nullptr;
    }

    // The lazily made cache of the list (see index()), hence mutable.
    mutable std::unique_ptr<INDEX> index_;
    const MM_ELEMENT* model_ = nullptr;
    CURSOR_LIST_BATCH* own_window_ = nullptr;
};

// An indexed figure list whose removals, while the index is kept and a
// window is open (as for INDEXED_FIGURE_LIST), take the entry out of the
// index alone: the array closes up in one pass, from the index, when the
// window closes or at the next change of the list or move of its cursor. A
// run of removals in any order (a deletion of many states takes their
// lines' labels out from all over the list) then costs a look-up each,
// where closing the array up at every removal would walk its tail each
// time. Outside a window a removal closes the array up at once. While
// removals wait, the reads of the list (count, the cursor's place and
// figure, i_th, first, last, has, index_of) answer from the index.
template <class BASE, class F, class KEYS = FIGURE_NO_KEYS<F>, int walked = 16>
class CLOSED_LATER_FIGURE_LIST : public INDEXED_FIGURE_LIST<BASE, F, KEYS, walked> {
    using LIST = INDEXED_FIGURE_LIST<BASE, F, KEYS, walked>;

public:
    int count() const { return BASE::count() - waiting_; }
    bool is_empty() const { return count() == 0; }
    // Whether changes wait beside the array or removals in the index.
    bool waiting() const { return waiting_ > 0 || LIST::waiting(); }

    // Takes out the entry at the position (1 to count()); a cursor behind
    // it stays on its figure.
    void remove_at(int at) {
        if (at < 1 || at > count()) return;
        if (auto* index = this->made_index(); index && count() - 1 >= walked / 2) {
            if (waiting_ > 0 || this->may_wait(index->figure(index->order.node_at(at)))) {
                index->erased(at);
                ++waiting_;
                if (this->BASE::index_ > at) --this->BASE::index_;  // the cursor
                return;
            }
        }
        close();
        LIST::remove_at(at);
    }
    // Takes out the first occurrence; nothing when absent.
    void remove(const F* f) { remove_at(this->place_of(f)); }

    // The reads of the list, each on the list without the removals that wait.
    bool before() const { return this->BASE::index_ == 0; }
    bool after() const { return this->BASE::index_ == count() + 1; }
    bool off() const { return before() || after(); }
    bool found() const { return !off(); }
    F* item() const { return off() ? nullptr : i_th(this->BASE::index_); }
    F* i_th(int i) const {
        if (waiting_ == 0) return LIST::i_th(i);
        if (i < 1 || i > count()) throw std::out_of_range("CLOSED_LATER_FIGURE_LIST::i_th");
        return this->at_place(i);
    }
    F* first() const { return is_empty() ? nullptr : i_th(1); }
    F* last() const { return is_empty() ? nullptr : i_th(count()); }
    bool has(const F* f) const { return index_of(f) != 0; }
    int index_of(const F* f) const { return waiting_ == 0 ? LIST::index_of(f) : this->place_of(f); }
    // Calls fn(f) for every figure in order, whatever waits.
    template <class FN>
    void for_each_in_order(FN&& fn) const {
        if (waiting_ == 0) return LIST::for_each_in_order(fn);
        const typename LIST::INDEX& index = *this->made_index();
        index.order.for_each_in_order([&](FIGURE_ORDER::NODE n) { fn(index.figure(n)); });
    }
    // The array, whole only while no removal waits: asking for it then is a
    // fault, caught in Debug builds; a build without the check gets a copy
    // of the list in order, so that the answer is never wrong.
    auto begin() const { return items().begin(); }
    auto end() const { return items().end(); }
    const std::vector<F*>& items() const {
        if (waiting_ == 0) return LIST::items();
        assert(false && "a figure list handed out its array while removals wait in its window");
        this->made_index()->figures_in_order(this->made_index()->read_copy);
        return this->made_index()->read_copy;
    }

    // The changes of the list and the moves of its cursor, each on the
    // closed list.
    void start() { close(), LIST::start(); }
    void finish() { close(), LIST::finish(); }
    void forth() { close(), LIST::forth(); }
    void back() { close(), LIST::back(); }
    void go_i_th(int i) { close(), LIST::go_i_th(i); }
    void go_before() { close(), LIST::go_before(); }
    void go_after() { close(), LIST::go_after(); }
    void extend(F* f) { close(), LIST::extend(f); }
    void put_front(F* f) { close(), LIST::put_front(f); }
    void insert_at(int position, F* f) { close(), LIST::insert_at(position, f); }
    void prune(F* f) { close(), LIST::prune(f); }
    void remove_first(F* f) { close(), LIST::remove_first(f); }
    void wipe_out() {
        waiting_ = 0;
        LIST::wipe_out();
    }
    void search_id(int id) { close(), LIST::search_id(id); }
    void search_at(QPoint p) { close(), LIST::search_at(p); }
    void deselect_all() { close(), LIST::deselect_all(); }

protected:
    // The window's closing settles the array and closes it up.
    void settle_window() override {
        close();
        this->settle();
    }

private:
    // The array made again from the index, without the entries that left.
    void close() {
        if (waiting_ == 0) return;
        this->settle();
        this->made_index()->figures_in_order(this->items_);
        waiting_ = 0;
    }
    int waiting_ = 0;  // removals the array still holds
};
