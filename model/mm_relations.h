// Which lists an element of each kind enters when it is put into the model,
// in the order it enters them. Adding, deleting (with the positions it had),
// the file writer and reader and the test dump all read this one table, so
// they cannot drift apart.
#pragma once

#include "model/linked_list_mm.h"

#include <QString>

#include <vector>

class MM_DB;
class MM_ELEMENT;

// One list an element enters.
struct MM_RELATION {
    // How the list is reached from the element: "db.o_type_list",
    // "master.dependent_list", ...
    const char* name;
    // The list, or null when the reference it hangs on is not set (or the
    // element is of another class than the kind says).
    MM_LIST* (*list_of)(MM_ELEMENT* element, MM_DB* db);
};

// The lists of the element's kind (by its kind name), in order; empty for a
// kind that is in no list. A computed method is in none of its kind's lists
// but only in the database's list of computed methods.
const std::vector<MM_RELATION>& mm_relations_of_kind(const QString& kind);
const std::vector<MM_RELATION>& mm_relations_of(const MM_ELEMENT* element);

// The kind names that have lists, in a fixed order.
const std::vector<QString>& mm_related_kinds();

// The element's position (from 1) in each list of its kind, 0 where it is
// not in the list or the list does not exist.
std::vector<int> mm_positions_in_relations(MM_ELEMENT* element, MM_DB* db);
