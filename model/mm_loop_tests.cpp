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

#include "model/detail/walk_marks.h"
#include "model/mm_db.h"
#include "model/mm_elements.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

using O_SET = mm_detail::WALK_SET<MM_OBJECT_TYPE>;
using mm_detail::WALK_MARKS;
// A loop test's marks of the object types it meets.
using MARKS = mm_detail::WALK_MARK_TABLE<MM_OBJECT_TYPE>;

void insert_all(O_SET& set, const std::vector<MM_OBJECT_TYPE*>& items) {
    for (const MM_OBJECT_TYPE* o : items) set.insert(o);
}

// What the loop tests note about an object type.
enum LOOP_MARK : std::uint32_t {
    above_mark = 1,  // reached by reach_up
    below_mark = 2,  // reached by reach_down
    master_mark = 4,  // listed as a master
    numbered_mark = 8,  // met by the component search
    on_stack_mark = 16,  // on the component search's stack
    self_dependency_mark = 32,  // the master of a dependency of its own (component search)
    alone_mark = 64,  // alone in its component (component search)
};

bool has_mark(const MARKS& marks, const MM_OBJECT_TYPE* o, std::uint32_t mark) {
    return (marks.peek(o).flags & mark) != 0;
}

// Sets the mark on o; true when o did not have it yet.
bool set_mark(MARKS& marks, const MM_OBJECT_TYPE* o, std::uint32_t mark) {
    WALK_MARKS& m = marks.of(o);
    if ((m.flags & mark) != 0) return false;
    m.flags |= mark;
    return true;
}

// The object types one relation below n: its dependents, then its sub types.
// self_dependency is told of each dependency of n on itself.
template <class F, class SELF = void (*)()>
void for_each_below(
    const MM_OBJECT_TYPE* n, F&& f, SELF&& self_dependency = [] {}) {
    for (MM_DEPENDENCY* d : n->dependent_list)
        if (d != nullptr && d->dependent != nullptr) {
            if (d->dependent == n) self_dependency();
            f(d->dependent);
        }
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

// Marks below_mark on the starts and every object type below them.
// within_above: the walk stays among the object types marked above_mark.
void reach_down(MARKS& marks, const std::vector<const MM_OBJECT_TYPE*>& starts, bool within_above) {
    std::vector<const MM_OBJECT_TYPE*> stack;
    auto visit = [&](const MM_OBJECT_TYPE* o) {
        if (o != nullptr && (!within_above || has_mark(marks, o, above_mark)) && set_mark(marks, o, below_mark))
            stack.push_back(o);
    };
    for (const MM_OBJECT_TYPE* s : starts) visit(s);
    while (!stack.empty()) {
        const MM_OBJECT_TYPE* n = stack.back();
        stack.pop_back();
        for_each_below(n, visit);
    }
}

// Marks above_mark on every object type reached from the starts on the
// stack, and on every object type above them.
void reach_up_from(MARKS& marks, std::vector<const MM_OBJECT_TYPE*>& stack) {
    auto visit = [&](const MM_OBJECT_TYPE* t) {
        if (t != nullptr && set_mark(marks, t, above_mark)) stack.push_back(t);
    };
    while (!stack.empty()) {
        const MM_OBJECT_TYPE* n = stack.back();
        stack.pop_back();
        for_each_above(n, visit);
    }
}

// Marks above_mark on o and every object type above it.
void reach_up(MARKS& marks, const MM_OBJECT_TYPE* o) {
    std::vector<const MM_OBJECT_TYPE*> stack;
    if (o != nullptr && set_mark(marks, o, above_mark)) stack.push_back(o);
    reach_up_from(marks, stack);
}

// A master and one dependency that has it as its master.
struct MASTER {
    const MM_OBJECT_TYPE* o_type;
    const MM_DEPENDENCY* dependency;
};

// The master of d and every master above it, through dependencies only
// (marked master_mark); and, as reach_up from the master of d, above_mark on
// every object type above it. One walk does both: the masters are what lies
// above through dependencies, and the walk goes on from their super types.
std::vector<MASTER> masters_and_reach_up(MARKS& marks, const MM_DEPENDENCY* d) {
    std::vector<MASTER> result;
    std::vector<const MM_OBJECT_TYPE*> stack;
    // Room for a walk of a few dozen object types, made once.
    result.reserve(64);
    stack.reserve(64);
    auto visit = [&](const MM_DEPENDENCY* r) {
        if (r != nullptr && r->master != nullptr && set_mark(marks, r->master, master_mark)) {
            set_mark(marks, r->master, above_mark);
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
    for (const MASTER& m : result)
        for (MM_INHERITANCE* i : m.o_type->super_type_list)
            if (i != nullptr && i->super_type != nullptr && set_mark(marks, i->super_type, above_mark))
                stack.push_back(i->super_type);
    reach_up_from(marks, stack);
    return result;
}

// The strongly connected components of the graph of dependencies and
// inheritance relations (pointing downwards), found by an iterative Tarjan
// search from the given roots. within_above: only the object types marked
// above_mark take part.
class COMPONENTS {
public:
    COMPONENTS(MARKS& marks, bool within_above) : marks_(marks), within_above_(within_above) {
        // Room for a search of a few dozen object types, made once.
        stack_.reserve(64);
        frames_.reserve(64);
        below_.reserve(128);
    }

    void search_from(const MM_OBJECT_TYPE* root) {
        if (!takes_part(root) || has_mark(marks_, root, numbered_mark)) return;
        open(root);
        while (!frames_.empty()) {
            FRAME& f = frames_.back();
            if (f.next < f.end) {
                const MM_OBJECT_TYPE* w = below_[f.next++];
                const MM_OBJECT_TYPE* v = f.node;
                const WALK_MARKS wi = marks_.peek(w);
                if ((wi.flags & numbered_mark) == 0) {
                    open(w);  // f is not used after this
                } else if ((wi.flags & on_stack_mark) != 0) {
                    WALK_MARKS& vi = marks_.of(v);
                    vi.low = std::min(vi.low, wi.index);
                }
                continue;
            }
            const MM_OBJECT_TYPE* v = f.node;
            below_.resize(f.begin);  // the frames hand out the array as a stack
            frames_.pop_back();
            const WALK_MARKS vi = marks_.peek(v);
            if (vi.low == vi.index) {
                const MM_OBJECT_TYPE* w = nullptr;
                const bool alone = stack_.back() == v;
                do {
                    w = stack_.back();
                    stack_.pop_back();
                    WALK_MARKS& wi = marks_.of(w);
                    wi.flags &= ~static_cast<std::uint32_t>(on_stack_mark);
                    if (alone) wi.flags |= alone_mark;
                    wi.low = components_;  // its lowest index is not read again
                } while (w != v);
                ++components_;
            }
            if (!frames_.empty()) {
                WALK_MARKS& parent = marks_.of(frames_.back().node);
                parent.low = std::min(parent.low, vi.low);
            }
        }
    }

    // True when a dependency leads from o to an object type from which o can
    // be reached again: o lies in its own dependents closure.
    //
    // An object type alone in its component lies below itself only through a
    // dependency of its own, which the search noted: the walks need not read
    // its dependents again, which are most of the masters of a sound model.
    bool below_itself(const MM_OBJECT_TYPE* o) const {
        const WALK_MARKS m = marks_.peek(o);
        if ((m.flags & numbered_mark) == 0) return false;
        if ((m.flags & alone_mark) != 0) return (m.flags & self_dependency_mark) != 0;
        const int c = m.low;
        for (MM_DEPENDENCY* d : o->dependent_list)
            if (d != nullptr && d->dependent != nullptr && component(d->dependent) == c) return true;
        return false;
    }

private:
    // A node of the search and its object types below, below_[begin, end),
    // of which the next is below_[next].
    struct FRAME {
        const MM_OBJECT_TYPE* node;
        std::size_t begin;
        std::size_t next;
        std::size_t end;
    };

    bool takes_part(const MM_OBJECT_TYPE* o) const {
        return o != nullptr && (!within_above_ || has_mark(marks_, o, above_mark));
    }

    // The component found for o once the search is over; -1 when it did not
    // meet o.
    int component(const MM_OBJECT_TYPE* o) const {
        const WALK_MARKS m = marks_.peek(o);
        return (m.flags & numbered_mark) != 0 ? m.low : -1;
    }

    void open(const MM_OBJECT_TYPE* v) {
        WALK_MARKS& vi = marks_.of(v);
        vi.index = vi.low = next_index_++;
        vi.flags |= numbered_mark | on_stack_mark;
        stack_.push_back(v);
        const std::size_t begin = below_.size();
        bool self_dependency = false;
        for_each_below(
            v,
            [&](const MM_OBJECT_TYPE* w) {
                if (takes_part(w)) below_.push_back(w);
            },
            [&] { self_dependency = true; });
        if (self_dependency) marks_.of(v).flags |= self_dependency_mark;
        frames_.push_back(FRAME{v, begin, begin, below_.size()});
    }

    MARKS& marks_;
    bool within_above_;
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
                                                             const MM_INHERITANCE* e, const MM_OBJECT_TYPE* a) const {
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
        if (listed.insert(u)) result.push_back(u);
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
    MARKS marks;
    const std::vector<MASTER> masters = masters_and_reach_up(marks, this);
    COMPONENTS components(marks, true);
    for (const MASTER& m : masters) components.search_from(m.o_type);

    if (dependent != nullptr && has_mark(marks, dependent, above_mark)) reach_down(marks, {dependent}, true);

    for (const auto& [m, d] : masters) {
        if (!m->specialisation_total && !has_mark(marks, m, below_mark) && !components.below_itself(m)) continue;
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
    MARKS marks;
    std::vector<MASTER> masters;
    for (const MM_DEPENDENCY* d : db->dependency_list)
        if (d != nullptr && d->master != nullptr && set_mark(marks, d->master, master_mark))
            masters.push_back({d->master, d});
    if (masters.empty()) return true;

    COMPONENTS components(marks, false);
    for (const MASTER& m : masters) components.search_from(m.o_type);

    const bool in_play = super_type != nullptr && sub_type != nullptr;
    if (in_play) {
        reach_up(marks, super_type);
        std::vector<const MM_OBJECT_TYPE*> dependents;
        for (MM_DEPENDENCY* d : sub_type->dependent_list)
            if (d != nullptr) dependents.push_back(d->dependent);
        reach_down(marks, dependents, false);
        set_mark(marks, sub_type, below_mark);
    }
    auto below_itself_through_this = [&](const MM_OBJECT_TYPE* m) {
        if (!in_play || !has_mark(marks, m, below_mark)) return false;
        for (MM_DEPENDENCY* d : m->dependent_list)
            if (d != nullptr && d->dependent != nullptr && has_mark(marks, d->dependent, above_mark)) return true;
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
