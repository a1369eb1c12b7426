// The dependency-loop tests.
//
// A master is realised by itself (unless it is abstract) or by any of its sub
// types. A dependency lies on a loop when every type that could realise its
// master lies below the master: then each master occurrence would, directly or
// indirectly, depend on an occurrence of its own kind.
//
// A dependency without a master (possible only in a damaged model) cannot lie
// on a loop and is passed over.

#include "model/mm_db.h"
#include "model/mm_elements.h"

#include <unordered_set>
#include <vector>

namespace {

void insert_all(std::unordered_set<const MM_OBJECT_TYPE*>& set, const std::vector<MM_OBJECT_TYPE*>& items) {
    set.insert(items.begin(), items.end());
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

    std::unordered_set<const MM_OBJECT_TYPE*> lower;
    insert_all(lower, master->dependents_closure(x));
    if (n != nullptr && n->dependent != nullptr) {
        lower.insert(n->dependent);
        insert_all(lower, n->dependent->dependents_closure(x));
        insert_all(lower, n->dependent->sub_types_closure(x));
    }

    std::unordered_set<const MM_OBJECT_TYPE*> listed;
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

bool MM_DEPENDENCY::is_loop_free() const {
    for (const MM_DEPENDENCY* d : dependencies_above()) {
        if (d == nullptr || d->master == nullptr) continue;
        if (d->free_upper_types(this, nullptr, nullptr, nullptr).empty()) return false;
    }
    return true;
}

bool MM_INHERITANCE::is_loop_free(const MM_INHERITANCE* e, const MM_OBJECT_TYPE* a, const MM_DB* db) const {
    if (db == nullptr) return true;
    for (const MM_DEPENDENCY* d : db->dependency_list) {
        if (d == nullptr || d->master == nullptr) continue;
        if (d->free_upper_types(nullptr, this, e, a).empty()) return false;
    }
    return true;
}
