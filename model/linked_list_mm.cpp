#include "model/linked_list_mm.h"

#include "model/mm_elements.h"

int COUNTER::next_id() {
    if (last_id >= MM_MAX_ID) return 0;
    ++last_id;
    return last_id;
}

QString mm_folded_name(const QString& name) {
    // Most names are lower case already: they are their own key, shared.
    qsizetype first = 0;
    while (first < name.size() && name.at(first).toLower() == name.at(first)) ++first;
    if (first == name.size()) return name;
    QString key = name;
    for (qsizetype i = first; i < key.size(); ++i) key[i] = key.at(i).toLower();
    return key;
}

bool LINKED_LIST_MM_METHOD::has_matching(MM_METHOD* method) {
    start();
    while (!after() && !item()->is_equivalent(method)) forth();
    return !after();
}

// A model list is seen as an MM_LIST through the table of virtual functions
// it has anyway, and holds what it rarely needs behind one pointer: it is
// its array, its cursor and that pointer.
static_assert(sizeof(LINKED_LIST_MM<MM_ELEMENT>) == sizeof(CURSOR_LIST<MM_ELEMENT*>),
              "a model list holds one pointer to its virtual functions, not two");
static_assert(sizeof(CURSOR_LIST<MM_ELEMENT*>) <=
                  sizeof(void*) + sizeof(std::vector<MM_ELEMENT*>) + 2 * sizeof(int) + sizeof(void*),
              "a list is its array, its cursor and one pointer to what waits beside the array");

#define TORVALE_MM_LIST_INSTANCE(E)                                                                                    \
    template class CURSOR_LIST<E*>;                                                                                    \
    template class CURSOR_LIST<E*, MM_LIST>;                                                                           \
    template class LINKED_LIST_MM<E>;
TORVALE_MM_LIST_TYPES(TORVALE_MM_LIST_INSTANCE)
#undef TORVALE_MM_LIST_INSTANCE
