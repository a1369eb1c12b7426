// The dependency-loop tests.
//
// A master is realised by itself (unless it is abstract) or by any of its sub
// types. A dependency lies on a loop when every type that could realise its
// master lies below the master: then each master occurrence would, directly or
// indirectly, depend on an occurrence of its own kind.
//
// A dependency without a master (possible only in a damaged model) cannot lie
// on a loop and is passed over.
//
// free_upper_types answers the question for one dependency by building the
// closures below its master. The two is_loop_free tests ask it for many
// dependencies at once, and the answer depends only on the master, so they
// ask once per master and first try the master itself: a master that is not
// abstract, not taken as abstract and not below itself is a free upper type,
// and the master needs no closure. Whether a master lies below itself is
// decided for all masters together by one search of the relation graph (its
// strongly connected components), so a test walks each relation a bounded
// number of times. Only a master that cannot realise itself falls back to
// free_upper_types.
//
// The walks upwards follow master_list and super_type_list, the walks
// downwards dependent_list and sub_type_list; the add and delete commands keep
// both ends of every relation in step.

#include "model/mm_db.h"
#include "model/mm_elements.h"
#include "model/mm_pointer_set.h"

#include <algorithm>
#include <vector>

namespace {

using O_SET = MM_POINTER_SET<MM_OBJECT_TYPE>;

void insert_all(O_SET& set, const std::vector<MM_OBJECT_TYPE*>& items) { set.insert(items.begin(), items.end()); }

// The object types one relation below n: its dependents, then its sub types.
template <class F>
void for_each_below(const MM_OBJECT_TYPE* n, F&& f) {
    for (MM_DEPENDENCY* d : n->dependent_list)
        if (d != nullptr && d->dependent != nullptr) f(d->dependent);
    for (MM_INHERITANCE* i : n->sub_type_list)
        if (i != nullptr && i->sub_type != nullptr) f(i->sub_type);
}

// The object types one relation above n: its masters, then its super types.
template <class F>
void for_each_above(const MM_OBJECT_TYPE* n, F&& f) {
    for (MM_DEPENDENCY* d : n->master_list)
        if (d != nullptr && d->master != nullptr) f(d->master);
    for (MM_INHERITANCE* i : n->super_type_list)
        if (i != nullptr && i->super_type != nullptr) f(i->super_type);
}

// The starts and every object type below them. within: when not null, the
// walk stays inside it.
O_SET reach_down(const std::vector<const MM_OBJECT_TYPE*>& starts, const O_SET* within = nullptr) {
    O_SET seen;
    std::vector<const MM_OBJECT_TYPE*> stack;
    auto visit = [&](const MM_OBJECT_TYPE* o) {
        if (o != nullptr && (within == nullptr || within->contains(o)) && seen.insert(o).second) stack.push_back(o);
    };
    for (const MM_OBJECT_TYPE* s : starts) visit(s);
    while (!stack.empty()) {
        const MM_OBJECT_TYPE* n = stack.back();
        stack.pop_back();
        for_each_below(n, visit);
    }
    return seen;
}

// o and every object type above it.
O_SET reach_up(const MM_OBJECT_TYPE* o) {
    O_SET seen;
    std::vector<const MM_OBJECT_TYPE*> stack;
    auto visit = [&](const MM_OBJECT_TYPE* t) {
        if (t != nullptr && seen.insert(t).second) stack.push_back(t);
    };
    visit(o);
    while (!stack.empty()) {
        const MM_OBJECT_TYPE* n = stack.back();
        stack.pop_back();
        for_each_above(n, visit);
    }
    return seen;
}

// A master and one dependency that has it as its master.
struct MASTER {
    const MM_OBJECT_TYPE* o_type;
    const MM_DEPENDENCY* dependency;
};

// The master of d and every master above it, through dependencies only.
std::vector<MASTER> masters_from(const MM_DEPENDENCY* d) {
    std::vector<MASTER> result;
    O_SET seen;
    std::vector<const MM_OBJECT_TYPE*> stack;
    auto visit = [&](const MM_DEPENDENCY* r) {
        if (r != nullptr && r->master != nullptr && seen.insert(r->master).second) {
            result.push_back({r->master, r});
            stack.push_back(r->master);
        }
    };
    visit(d);
    while (!stack.empty()) {
        const MM_OBJECT_TYPE* n = stack.back();
        stack.pop_back();
        for (MM_DEPENDENCY* r : n->master_list) visit(r);
    }
    return result;
}

// The strongly connected components of the graph of dependencies and
// inheritance relations (pointing downwards), found by an iterative Tarjan
// search from the given roots. within: when not null, only these object
// types take part.
class COMPONENTS {
public:
    explicit COMPONENTS(const O_SET* within = nullptr) : within_(within) {
        if (within_ != nullptr) info_.reserve(within_->size());
    }

    void search_from(const MM_OBJECT_TYPE* root) {
        if (!takes_part(root) || info_.contains(root)) return;
        open(root);
        while (!frames_.empty()) {
            FRAME& f = frames_.back();
            if (f.next < f.end) {
                const MM_OBJECT_TYPE* w = below_[f.next++];
                const MM_OBJECT_TYPE* v = f.node;
                INFO* wi = info_.find(w);
                if (wi == nullptr) {
                    open(w);  // f is not used after this
                } else if (wi->on_stack) {
                    const int w_index = wi->index;
                    INFO& vi = *info_.find(v);
                    vi.low = std::min(vi.low, w_index);
                }
                continue;
            }
            const MM_OBJECT_TYPE* v = f.node;
            below_.resize(f.begin);  // the frames hand out the array as a stack
            frames_.pop_back();
            INFO vi = *info_.find(v);
            if (vi.low == vi.index) {
                const MM_OBJECT_TYPE* w = nullptr;
                do {
                    w = stack_.back();
                    stack_.pop_back();
                    INFO& wi = *info_.find(w);
                    wi.on_stack = false;
                    wi.component = components_;
                } while (w != v);
                ++components_;
            }
            if (!frames_.empty()) {
                INFO& parent = *info_.find(frames_.back().node);
                parent.low = std::min(parent.low, vi.low);
            }
        }
    }

    // True when a dependency leads from o to an object type from which o can
    // be reached again: o lies in its own dependents closure.
    bool below_itself(const MM_OBJECT_TYPE* o) const {
        const int c = component(o);
        if (c < 0) return false;
        for (MM_DEPENDENCY* d : o->dependent_list)
            if (d != nullptr && d->dependent != nullptr && component(d->dependent) == c) return true;
        return false;
    }

private:
    struct INFO {
        int index = 0;
        int low = 0;
        int component = -1;
        bool on_stack = false;
    };
    // A node of the search and its object types below, below_[begin, end),
    // of which the next is below_[next].
    struct FRAME {
        const MM_OBJECT_TYPE* node;
        std::size_t begin;
        std::size_t next;
        std::size_t end;
    };

    bool takes_part(const MM_OBJECT_TYPE* o) const {
        return o != nullptr && (within_ == nullptr || within_->contains(o));
    }

    int component(const MM_OBJECT_TYPE* o) const {
        const INFO* i = info_.find(o);
        return i == nullptr ? -1 : i->component;
    }

    void open(const MM_OBJECT_TYPE* v) {
        INFO& vi = info_[v];
        vi.index = vi.low = next_index_++;
        vi.on_stack = true;
        stack_.push_back(v);
        const std::size_t begin = below_.size();
        for_each_below(v, [&](const MM_OBJECT_TYPE* w) {
            if (takes_part(w)) below_.push_back(w);
        });
        frames_.push_back(FRAME{v, begin, begin, below_.size()});
    }

    const O_SET* within_;
    MM_POINTER_MAP<MM_OBJECT_TYPE, INFO> info_;
    std::vector<const MM_OBJECT_TYPE*> stack_;
    std::vector<FRAME> frames_;
    std::vector<const MM_OBJECT_TYPE*> below_;
    int next_index_ = 0;
    int components_ = 0;
};

// True when m has a sub type other than through e: m may be realised by
// another object type than itself.
bool has_sub_type_except(const MM_OBJECT_TYPE* m, const MM_INHERITANCE* e) {
    for (MM_INHERITANCE* i : m->sub_type_list)
        if (i != nullptr && i != e && i->sub_type != nullptr) return true;
    return false;
}

}  // namespace

// The types that can realise the master without lying below it.
// n: the dependency about to be added, x: the relation under test, e: the
// inheritance taken as deleted, a: the object type taken as abstract.
std::vector<MM_OBJECT_TYPE*> MM_DEPENDENCY::free_upper_types(const MM_DEPENDENCY* n, const MM_ELEMENT* x,
                                                             const MM_INHERITANCE* e,
                                                             const MM_OBJECT_TYPE* a) const {
    std::vector<MM_OBJECT_TYPE*> result;
    if (master == nullptr) return result;

    std::vector<MM_OBJECT_TYPE*> upper{master};
    const std::vector<MM_OBJECT_TYPE*> subs = master->sub_types_except(e);
    upper.insert(upper.end(), subs.begin(), subs.end());

    O_SET lower;
    insert_all(lower, master->dependents_closure(x));
    if (n != nullptr && n->dependent != nullptr) {
        lower.insert(n->dependent);
        insert_all(lower, n->dependent->dependents_closure(x));
        insert_all(lower, n->dependent->sub_types_closure(x));
    }

    O_SET listed;
    for (MM_OBJECT_TYPE* u : upper) {
        if (u->specialisation_total || u == a || lower.contains(u)) continue;
        if (listed.insert(u).second) result.push_back(u);
    }
    return result;
}

std::vector<MM_DEPENDENCY*> MM_DEPENDENCY::dependencies_above() const {
    // The dependency is an element of the model; the list hands it out like
    // the ones it finds above it.
    auto* self = const_cast<MM_DEPENDENCY*>(this);
    std::vector<MM_DEPENDENCY*> result{self};
    if (master == nullptr) return result;
    for (MM_DEPENDENCY* d : master->all_master_dependencies())
        if (d != self) result.push_back(d);
    return result;
}

// The dependencies above this one have as masters its master and every
// master above it; each of them is examined once. Only the object types above
// the master can lie on a cycle through these masters, so the search stays
// among them. The new dependent and everything below it count as below every
// master; of the object types above the master, only those below the new
// dependent do, and there are some only when the new dependent is itself
// above the master.
bool MM_DEPENDENCY::is_loop_free() const {
    if (master == nullptr) return true;
    const O_SET above = reach_up(master);
    COMPONENTS components(&above);
    const std::vector<MASTER> masters = masters_from(this);
    for (const MASTER& m : masters) components.search_from(m.o_type);

    const O_SET below_new =
        dependent != nullptr && above.contains(dependent) ? reach_down({dependent}, &above) : O_SET{};

    for (const auto& [m, d] : masters) {
        if (!m->specialisation_total && !below_new.contains(m) && !components.below_itself(m)) continue;
        if (!has_sub_type_except(m, nullptr)) return false;
        // The free upper types of a dependency depend only on its master.
        if (d->free_upper_types(this, nullptr, nullptr, nullptr).empty()) return false;
    }
    return true;
}

// Every master of the model is examined once. The relation under test counts
// as one more sub type of its super type, taken at most once on a path, and
// only a dependency of its sub type may follow it (as dependents_closure
// walks it): a master lies below itself through it when a dependency leads
// from the master to an object type above the super type, and the sub type is
// the master or lies above it through a dependency of the sub type.
bool MM_INHERITANCE::is_loop_free(const MM_INHERITANCE* e, const MM_OBJECT_TYPE* a, const MM_DB* db) const {
    if (db == nullptr) return true;
    std::vector<MASTER> masters;
    {
        O_SET seen;
        for (const MM_DEPENDENCY* d : db->dependency_list)
            if (d != nullptr && d->master != nullptr && seen.insert(d->master).second)
                masters.push_back({d->master, d});
    }
    if (masters.empty()) return true;

    COMPONENTS components;
    for (const MASTER& m : masters) components.search_from(m.o_type);

    const bool in_play = super_type != nullptr && sub_type != nullptr;
    O_SET above_super;
    O_SET below_sub;
    if (in_play) {
        above_super = reach_up(super_type);
        std::vector<const MM_OBJECT_TYPE*> dependents;
        for (MM_DEPENDENCY* d : sub_type->dependent_list)
            if (d != nullptr) dependents.push_back(d->dependent);
        below_sub = reach_down(dependents);
        below_sub.insert(sub_type);
    }
    auto below_itself_through_this = [&](const MM_OBJECT_TYPE* m) {
        if (!in_play || !below_sub.contains(m)) return false;
        for (MM_DEPENDENCY* d : m->dependent_list)
            if (d != nullptr && d->dependent != nullptr && above_super.contains(d->dependent)) return true;
        return false;
    };

    for (const auto& [m, d] : masters) {
        if (!m->specialisation_total && m != a && !components.below_itself(m) && !below_itself_through_this(m))
            continue;
        if (!has_sub_type_except(m, e)) return false;
        if (d->free_upper_types(nullptr, this, e, a).empty()) return false;
    }
    return true;
}
