// What an object type can be asked about its methods, its state machines and
// its place among the dependencies and inheritance relations.
//
// The relation walks follow the relation lists in order. A model read from a
// damaged file may hold a cycle, and even a sound model may reach one object
// type along many paths (a diamond of dependencies), so every walk keeps track
// of the work it has done:
// - The list walks run depth first and expand each step -- which walk, which
//   object type, and whether the relation under test is still in play -- at
//   most once; a step met again, finished or still open, is skipped. Each
//   element is listed once, at the place where the walk first meets it.
// - The yes/no walks search the graph of their steps with a visited set: the
//   answer is yes when some step that succeeds can be reached, no otherwise.
//   They take time in proportion to the size of the model and always end.
// The walks keep an explicit stack, so a long chain of relations cannot use
// up the call stack.

#include "model/detail/walk_marks.h"
#include "model/mm_elements.h"

#include <cstdint>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

// A list that takes each element once, in the order first offered.
template <class T>
class FIRST_SEEN_LIST {
public:
    void add(T* e) {
        if (seen_.insert(e)) items_.push_back(e);
    }
    std::vector<T*> take() { return std::move(items_); }

private:
    std::vector<T*> items_;
    mm_detail::WALK_SET<T> seen_;
};

// One step of a walk: the walk, the object type it stands on, and whether the
// relation under test is still in play.
struct STEP {
    int walk = 0;
    const MM_OBJECT_TYPE* node = nullptr;
    bool with_x = false;
};

// The steps a walk has taken: per object type, one bit for each walk (at
// most four) with and without the relation under test.
class STEP_SET {
public:
    // True when the step was not taken yet.
    bool insert(const STEP& s) {
        const auto bit = static_cast<std::uint8_t>(1u << (s.walk * 2 + (s.with_x ? 1 : 0)));
        std::uint8_t& taken = marks_.of(s.node);
        if ((taken & bit) != 0) return false;
        taken |= bit;
        return true;
    }

private:
    mm_detail::WALK_MARK_TABLE<MM_OBJECT_TYPE, std::uint8_t> marks_;
};

// --- Lists of object types below an object type ----------------------------

enum OBJECT_TYPE_WALK : int {
    emit_object_type,  // list the task's object type
    dependents_walk,  // dependents_closure
    sub_types_walk,  // sub_types_closure
    sub_types_except_walk,
};

struct TASK {
    int walk;
    MM_OBJECT_TYPE* node;
    bool with_x;
};

class BELOW_WALK {
public:
    // x: the dependency or inheritance under test (may be null); skipped: the
    // inheritance the sub-type walk does not go through.
    BELOW_WALK(const MM_ELEMENT* x, const MM_INHERITANCE* skipped) : skipped_(skipped) {
        if (const auto* d = mm_as<MM_DEPENDENCY>(x)) {
            upper_ = d->master;
            lower_ = d->dependent;
        } else if (const auto* i = mm_as<MM_INHERITANCE>(x)) {
            upper_ = i->super_type;
            lower_ = i->sub_type;
        }
        in_play_ = upper_ != nullptr && lower_ != nullptr;
    }

    std::vector<MM_OBJECT_TYPE*> run(const MM_OBJECT_TYPE* from, int walk) {
        expand(walk, from, in_play_);
        while (!stack_.empty()) {
            const TASK t = stack_.back();
            stack_.pop_back();
            if (t.walk == emit_object_type)
                result_.add(t.node);
            else
                expand(t.walk, t.node, t.with_x);
        }
        return result_.take();
    }

private:
    // Pushes the step's work so that it runs in list order.
    void expand(int walk, const MM_OBJECT_TYPE* n, bool with_x) {
        if (n == nullptr || !expanded_.insert(STEP{walk, n, with_x})) return;
        std::vector<TASK> work;
        if (walk == dependents_walk) {
            for (MM_DEPENDENCY* d : n->dependent_list)
                if (d != nullptr) below(work, d->dependent, with_x);
        } else if (walk == sub_types_walk) {
            for (MM_INHERITANCE* i : n->sub_type_list)
                if (i != nullptr) below(work, i->sub_type, with_x);
            if (with_x && upper_ == n) {
                work.push_back({emit_object_type, lower_, false});
                work.push_back({dependents_walk, lower_, false});
            }
        } else if (walk == sub_types_except_walk) {
            for (MM_INHERITANCE* i : n->sub_type_list) {
                if (i == nullptr || i == skipped_ || i->sub_type == nullptr) continue;
                work.push_back({emit_object_type, i->sub_type, false});
                work.push_back({sub_types_except_walk, i->sub_type, false});
            }
        }
        stack_.insert(stack_.end(), work.rbegin(), work.rend());
    }

    static void below(std::vector<TASK>& work, MM_OBJECT_TYPE* c, bool with_x) {
        if (c == nullptr) return;
        work.push_back({emit_object_type, c, with_x});
        work.push_back({dependents_walk, c, with_x});
        work.push_back({sub_types_walk, c, with_x});
    }

    const MM_INHERITANCE* skipped_ = nullptr;
    const MM_OBJECT_TYPE* upper_ = nullptr;
    MM_OBJECT_TYPE* lower_ = nullptr;
    bool in_play_ = false;
    std::vector<TASK> stack_;
    STEP_SET expanded_;
    FIRST_SEEN_LIST<MM_OBJECT_TYPE> result_;
};

// --- The graph of the "reaches" walks ---------------------------------------

enum REACH_WALK : int { through_masters, through_super_types, through_sub_types };

// True when one of the start steps leads, in the walk graph, to o.
bool reaches(const MM_OBJECT_TYPE* o, std::vector<STEP> start) {
    if (o == nullptr) return false;
    STEP_SET visited;
    std::vector<STEP> stack;
    for (auto it = start.rbegin(); it != start.rend(); ++it) stack.push_back(*it);
    while (!stack.empty()) {
        const STEP s = stack.back();
        stack.pop_back();
        if (s.node == nullptr || !visited.insert(s)) continue;
        std::vector<STEP> next;
        if (s.walk == through_super_types) {
            for (MM_INHERITANCE* i : s.node->super_type_list) {
                const MM_OBJECT_TYPE* t = i != nullptr ? i->super_type : nullptr;
                if (t == nullptr) continue;
                if (t == o) return true;
                next.push_back({through_masters, t, false});
                next.push_back({through_super_types, t, false});
            }
        } else if (s.walk == through_masters) {
            for (MM_DEPENDENCY* d : s.node->master_list) {
                const MM_OBJECT_TYPE* m = d != nullptr ? d->master : nullptr;
                if (m == nullptr) continue;
                if (m == o) return true;
                next.push_back({through_masters, m, false});
                next.push_back({through_super_types, m, false});
                if (!m->has_sub_type(d->dependent)) next.push_back({through_sub_types, m, false});
            }
        } else {
            for (MM_INHERITANCE* i : s.node->sub_type_list) {
                const MM_OBJECT_TYPE* t = i != nullptr ? i->sub_type : nullptr;
                if (t == nullptr) continue;
                if (t == o) return true;
                if (!t->has_master_type(s.node)) next.push_back({through_masters, t, false});
                next.push_back({through_sub_types, t, false});
            }
        }
        stack.insert(stack.end(), next.rbegin(), next.rend());
    }
    return false;
}

// Every direct and indirect sub type of o (o itself only on a cycle).
std::unordered_set<int> descendant_ids(const MM_OBJECT_TYPE* o) {
    std::unordered_set<int> ids;
    mm_detail::WALK_SET<MM_OBJECT_TYPE> visited;
    std::vector<const MM_OBJECT_TYPE*> stack{o};
    while (!stack.empty()) {
        const MM_OBJECT_TYPE* n = stack.back();
        stack.pop_back();
        if (n == nullptr || !visited.insert(n)) continue;
        for (MM_INHERITANCE* i : n->sub_type_list) {
            if (i == nullptr || i->sub_type == nullptr) continue;
            ids.insert(i->sub_type->id);
            stack.push_back(i->sub_type);
        }
    }
    return ids;
}

bool is_kind(const MM_METHOD* m, char letter) { return m != nullptr && m->kind_letter() == letter; }

bool owned_or_specialised(const MM_METHOD* m) {
    return is_kind(m, METHOD_CST::owned_letter) || is_kind(m, METHOD_CST::specialised_letter);
}

}  // namespace

// ---------------------------------------------------------------------------
// Methods.

MM_METHOD* MM_OBJECT_TYPE::creating_method() const {
    for (MM_METHOD* m : method_list)
        if (owned_or_specialised(m) && m->is_creating()) return m;
    return nullptr;
}

bool MM_OBJECT_TYPE::has_creating_method() const { return creating_method() != nullptr; }

bool MM_OBJECT_TYPE::has_ending_method() const {
    for (MM_METHOD* m : method_list)
        if ((owned_or_specialised(m) || is_kind(m, METHOD_CST::inherited_letter)) && m->is_ending()) return true;
    return false;
}

bool MM_OBJECT_TYPE::has_creating_and_ending_method() const { return has_creating_method() && has_ending_method(); }

std::vector<MM_METHOD*> MM_OBJECT_TYPE::owned_creating_methods() const {
    std::vector<MM_METHOD*> result;
    for (MM_METHOD* m : method_list)
        if (is_kind(m, METHOD_CST::owned_letter) && m->is_creating()) result.push_back(m);
    return result;
}

std::vector<MM_EVENT*> MM_OBJECT_TYPE::owned_events() const {
    std::vector<MM_EVENT*> result;
    for (MM_METHOD* m : method_list)
        if (is_kind(m, METHOD_CST::owned_letter)) result.push_back(m->for_event());
    return result;
}

std::vector<MM_METHOD*> MM_OBJECT_TYPE::methods_for_event(const MM_EVENT* e) const {
    std::vector<MM_METHOD*> result;
    for (MM_METHOD* m : method_list)
        if (m != nullptr && m->for_event() == e) result.push_back(m);
    return result;
}

std::vector<MM_ACQUIRED_METHOD*> MM_OBJECT_TYPE::methods_for_event_of_kind(const MM_EVENT* e) const {
    std::vector<MM_ACQUIRED_METHOD*> result;
    for (MM_METHOD* m : method_list)
        if (auto* a = mm_as<MM_ACQUIRED_METHOD>(m); a != nullptr && a->for_event() == e) result.push_back(a);
    return result;
}

std::vector<MM_METHOD*> MM_OBJECT_TYPE::methods_copy() const { return method_list.items(); }

// ---------------------------------------------------------------------------
// State machines.

std::vector<MM_ROLE_FSM*> MM_OBJECT_TYPE::non_default_fsms() const {
    std::vector<MM_ROLE_FSM*> result;
    for (MM_ROLE_FSM* f : fsm_list)
        if (f != nullptr && !f->is_default_fsm) result.push_back(f);
    return result;
}

// ---------------------------------------------------------------------------
// Dependencies and inheritance: lists.

// The master_list, then the same for each master in turn.
std::vector<MM_DEPENDENCY*> MM_OBJECT_TYPE::all_master_dependencies() const {
    // The object types expanded and the dependencies listed.
    mm_detail::WALK_SET<MM_OBJECT_TYPE> expanded;
    mm_detail::WALK_SET<MM_DEPENDENCY> listed;
    // Room for a walk of a few dozen object types, made once.
    std::vector<MM_DEPENDENCY*> result;
    result.reserve(64);
    std::vector<const MM_OBJECT_TYPE*> stack;
    stack.reserve(64);
    stack.push_back(this);
    while (!stack.empty()) {
        const MM_OBJECT_TYPE* n = stack.back();
        stack.pop_back();
        if (!expanded.insert(n)) continue;
        const std::vector<MM_DEPENDENCY*>& masters = n->master_list.items();
        for (MM_DEPENDENCY* d : masters)
            if (listed.insert(d)) result.push_back(d);
        // A master already expanded would be passed over when its turn came.
        for (auto it = masters.rbegin(); it != masters.rend(); ++it)
            if (*it != nullptr && !expanded.contains((*it)->master)) stack.push_back((*it)->master);
    }
    return result;
}

// For each super type: its master_list, then the same for that super type.
std::vector<MM_DEPENDENCY*> MM_OBJECT_TYPE::inherited_master_dependencies() const {
    struct ITEM {
        bool list_masters;  // list the master_list, else walk on from here
        const MM_OBJECT_TYPE* node;
    };
    FIRST_SEEN_LIST<MM_DEPENDENCY> result;
    mm_detail::WALK_SET<MM_OBJECT_TYPE> expanded;
    std::vector<ITEM> stack{{false, this}};
    while (!stack.empty()) {
        const ITEM t = stack.back();
        stack.pop_back();
        if (t.node == nullptr) continue;
        if (t.list_masters) {
            for (MM_DEPENDENCY* d : t.node->master_list) result.add(d);
            continue;
        }
        if (!expanded.insert(t.node)) continue;
        const auto& supers = t.node->super_type_list.items();
        for (auto it = supers.rbegin(); it != supers.rend(); ++it) {
            if (*it == nullptr) continue;
            stack.push_back({false, (*it)->super_type});
            stack.push_back({true, (*it)->super_type});
        }
    }
    return result.take();
}

std::vector<MM_OBJECT_TYPE*> MM_OBJECT_TYPE::sub_types_except(const MM_INHERITANCE* x) const {
    return BELOW_WALK(nullptr, x).run(this, sub_types_except_walk);
}

std::vector<MM_OBJECT_TYPE*> MM_OBJECT_TYPE::dependents_closure(const MM_ELEMENT* x) const {
    return BELOW_WALK(x, nullptr).run(this, dependents_walk);
}

std::vector<MM_OBJECT_TYPE*> MM_OBJECT_TYPE::sub_types_closure(const MM_ELEMENT* x) const {
    return BELOW_WALK(x, nullptr).run(this, sub_types_walk);
}

// ---------------------------------------------------------------------------
// Dependencies and inheritance: yes/no questions.

bool MM_OBJECT_TYPE::has_master_type(const MM_OBJECT_TYPE* o) const {
    for (MM_DEPENDENCY* d : master_list)
        if (d != nullptr && d->master != nullptr && d->master == o) return true;
    return false;
}

bool MM_OBJECT_TYPE::has_sub_type(const MM_OBJECT_TYPE* o) const {
    for (MM_INHERITANCE* i : sub_type_list)
        if (i != nullptr && i->sub_type != nullptr && i->sub_type == o) return true;
    return false;
}

bool MM_OBJECT_TYPE::inherits_from(const MM_OBJECT_TYPE* o) const {
    if (o == nullptr) return false;
    mm_detail::WALK_SET<MM_OBJECT_TYPE> visited;
    std::vector<const MM_OBJECT_TYPE*> stack{this};
    while (!stack.empty()) {
        const MM_OBJECT_TYPE* n = stack.back();
        stack.pop_back();
        if (n == o) return true;
        if (!visited.insert(n)) continue;
        for (MM_INHERITANCE* i : n->super_type_list)
            if (i != nullptr) stack.push_back(i->super_type);
    }
    return false;
}

bool MM_OBJECT_TYPE::reaches_through_super_types(const MM_OBJECT_TYPE* o) const {
    return reaches(o, {{through_super_types, this, false}});
}

bool MM_OBJECT_TYPE::reaches_through_masters(const MM_OBJECT_TYPE* o) const {
    return reaches(o, {{through_masters, this, false}});
}

bool MM_OBJECT_TYPE::reaches_through_sub_types(const MM_OBJECT_TYPE* o) const {
    return reaches(o, {{through_sub_types, this, false}});
}

bool MM_OBJECT_TYPE::is_related_to(const MM_OBJECT_TYPE* o) const {
    if (o == this) return true;
    return reaches(
        o, {{through_masters, this, false}, {through_super_types, this, false}, {through_sub_types, this, false}});
}

bool MM_OBJECT_TYPE::has_descendant_type(const MM_OBJECT_TYPE* o) const {
    return o != nullptr && descendant_ids(this).contains(o->id);
}

bool MM_OBJECT_TYPE::has_dependent_below(const MM_OBJECT_TYPE* o) const {
    if (o == nullptr || dependent_list.is_empty()) return false;
    const std::unordered_set<int> below_o = descendant_ids(o);
    for (MM_DEPENDENCY* d : dependent_list)
        if (d != nullptr && d->dependent != nullptr && below_o.contains(d->dependent->id)) return true;
    return false;
}

// ---------------------------------------------------------------------------
// Common events.

std::vector<MM_EVENT*> MM_OBJECT_TYPE::common_events(const MM_OBJECT_TYPE* o) const {
    std::vector<MM_EVENT*> result;
    if (o == nullptr) return result;
    const std::vector<MM_EVENT*> theirs = o->owned_events();
    for (const MM_EVENT* e : owned_events()) {
        if (e == nullptr) continue;
        for (MM_EVENT* f : theirs)
            if (f != nullptr && f->id == e->id) result.push_back(f);
    }
    return result;
}

// Two object types that own exactly two common events (counted pair by pair,
// and only at the end of one of this object type's events) may keep them
// only when one lies below the other.
bool MM_OBJECT_TYPE::may_share_events_with(const MM_OBJECT_TYPE* o) const {
    if (o == nullptr) return true;
    const std::vector<MM_EVENT*> mine = owned_events();
    if (mine.empty()) return true;
    const std::vector<MM_EVENT*> theirs = o->owned_events();
    int count = 0;
    bool two = false;
    for (const MM_EVENT* e : mine) {
        if (e != nullptr)
            for (const MM_EVENT* f : theirs)
                if (f != nullptr && f->id == e->id) ++count;
        if (count == 2) {
            two = true;
            break;
        }
    }
    if (!two) return true;
    return o->has_descendant_type(this) || has_descendant_type(o) || o->has_dependent_below(this) ||
           has_dependent_below(o);
}
