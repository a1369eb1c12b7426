/*
 * Maps an element's kind name to the ordered lists it belongs in, each given as a small function
 * that finds the list from a live element. The table is built on first use and only read
 * afterwards, and lookups by kind or by element return references into it. An entry first casts
 * the element to the class it names and yields null if the cast fails, so callers must be ready
 * for a null list. For positions, the element's type_name() picks the entries, each entry finds
 * its list, and that list is asked where the element stands.
 */
#include "model/mm_relations.h"

#include "model/mm_db.h"
#include "model/mm_elements.h"

#include <QHash>

namespace {

// One entry: the list `expr` reached from `e`, an element of class E.
#define MM_REL(label, E, expr)                                                                                         \
    MM_RELATION {                                                                                                      \
        label, [](MM_ELEMENT* x, MM_DB* db) -> MM_LIST* {                                                              \
            (void)db;                                                                                                  \
            E* e = mm_as<E>(x);                                                                                        \
            if (!e) return nullptr;                                                                                    \
            return expr;                                                                                               \
        }                                                                                                              \
    }

// The three method lists every method that is not computed enters last.
void add_method_lists(std::vector<MM_RELATION>& out) {
    // These entries cast to MM_METHOD and not to a subclass, so the same three serve the owned,
    // acquired, aliased, specialised and inherited kinds.
    out.push_back(MM_REL("db.method_list", MM_METHOD, db ? &db->method_list : nullptr));
    out.push_back(MM_REL("in_o_type.method_list", MM_METHOD, e->in_o_type() ? &e->in_o_type()->method_list : nullptr));
    out.push_back(MM_REL("for_event.methods", MM_METHOD, e->for_event() ? &e->for_event()->methods : nullptr));
}

// Appends the shared entries behind the kind's own, so an OWNED METHOD ends up with four:
// for_event.owned_methods at index 0 and for_event.methods at index 3.
std::vector<MM_RELATION> with_method_lists(std::vector<MM_RELATION> own) {
    add_method_lists(own);
    return own;
}

struct TABLE {
    QHash<QString, std::vector<MM_RELATION>> by_kind;
    // Keeps the order of the put calls, since a QHash has no dependable iteration order.
    std::vector<QString> kinds;

    // Put each kind once only: a second call with the same name would replace the entries in the
    // hash but leave the name twice in kinds.
    void put(const char* kind, std::vector<MM_RELATION> relations) {
        const QString k = QString::fromLatin1(kind);
        kinds.push_back(k);
        by_kind.insert(k, std::move(relations));
    }

    // Kind names must match what type_name() returns to the letter, as a mismatch gives an empty
    // list of relations and no error. Reordering the entries of a kind reorders the positions that
    // mm_positions_in_relations() reports.
    TABLE() {
        put("PRIMITIVE DATATYPE", {MM_REL("db.datatype_list", MM_DATATYPE, db ? &db->datatype_list : nullptr)});
        put("OBJECT-TYPE", {MM_REL("db.o_type_list", MM_OBJECT_TYPE, db ? &db->o_type_list : nullptr),
                            MM_REL("db.datatype_list", MM_DATATYPE, db ? &db->datatype_list : nullptr)});
        put("EVENT", {MM_REL("db.event_list", MM_EVENT, db ? &db->event_list : nullptr)});
        // Filed first as an MM_EVENT among the database's events, then under the event it refers
        // to. ALIAS follows the same pattern.
        put("SPECIALISATION",
            {MM_REL("db.event_list", MM_EVENT, db ? &db->event_list : nullptr),
             MM_REL("event.specialisations", MM_SPECIALISATION, e->event ? &e->event->specialisations : nullptr)});
        put("ALIAS", {MM_REL("db.event_list", MM_EVENT, db ? &db->event_list : nullptr),
                      MM_REL("event.aliases", MM_ALIAS, e->event ? &e->event->aliases : nullptr)});
        // PATH::all_paths follows dependent_list downwards and PATH::collect_masters follows
        // master_list upwards, so a dependency has to be in both ends' lists for a path across it
        // to be found.
        put("DEPENDENCY",
            {MM_REL("db.dependency_list", MM_DEPENDENCY, db ? &db->dependency_list : nullptr),
             MM_REL("master.dependent_list", MM_DEPENDENCY, e->master ? &e->master->dependent_list : nullptr),
             MM_REL("dependent.master_list", MM_DEPENDENCY, e->dependent ? &e->dependent->master_list : nullptr)});
        put("INHERITANCE", {MM_REL("db.inheritance_list", MM_INHERITANCE, db ? &db->inheritance_list : nullptr),
                            MM_REL("super_type.sub_type_list", MM_INHERITANCE,
                                   e->super_type ? &e->super_type->sub_type_list : nullptr),
                            MM_REL("sub_type.super_type_list", MM_INHERITANCE,
                                   e->sub_type ? &e->sub_type->super_type_list : nullptr)});
        // The owner files the attribute in the list it reports (an alias in
        // its event's).
        put("ATTRIBUTE",
            {MM_REL("db.attribute_list", MM_ATTRIBUTE, db ? &db->attribute_list : nullptr),
             MM_REL("datatype.is_type_of", MM_ATTRIBUTE, e->datatype ? &e->datatype->is_type_of : nullptr),
             MM_REL("owner.attributes", MM_ATTRIBUTE,
                    e->owner() ? const_cast<LINKED_LIST_MM<MM_ATTRIBUTE>*>(&e->owner()->attribute_list()) : nullptr)});
        put("CONSTRAINT", {MM_REL("db.constraint_list", MM_CONSTRAINT, db ? &db->constraint_list : nullptr),
                           MM_REL("mm_element.has_constraints", MM_CONSTRAINT,
                                  mm_as<MM_CONSTRAINABLE_ELEMENT>(e->mm_element)
                                      ? &mm_as<MM_CONSTRAINABLE_ELEMENT>(e->mm_element)->has_constraints
                                      : nullptr)});
        put("COMMENT", {MM_REL("db.comment_list", MM_COMMENT, db ? &db->comment_list : nullptr)});
        // Here the owner's list comes before the database's, the reverse of DEPENDENCY or
        // ATTRIBUTE, so index 0 is the place within the object type.
        put("ROLE-FSM", {MM_REL("o_type.fsm_list", MM_ROLE_FSM, e->o_type ? &e->o_type->fsm_list : nullptr),
                         MM_REL("db.role_fsm_list", MM_ROLE_FSM, db ? &db->role_fsm_list : nullptr)});
        // One set of entries, copied into the three state kinds. It has no database list: a state
        // is reached only through its role_fsm.
        const std::vector<MM_RELATION> state = {
            MM_REL("role_fsm.state_list", MM_STATE, e->role_fsm ? &e->role_fsm->state_list : nullptr)};
        put("STATE", state);
        put("INITIAL-STATE", state);
        put("FINAL-STATE", state);
        // A transition from a state to itself is in that state's list once.
        put("TRANSITION",
            {MM_REL("from_state.transition_list", MM_TRANSITION,
                    e->from_state ? &e->from_state->transition_list : nullptr),
             MM_REL("to_state.transition_list", MM_TRANSITION,
                    (e->to_state && e->to_state != e->from_state) ? &e->to_state->transition_list : nullptr),
             MM_REL("method.transition_list", MM_TRANSITION, e->method ? &e->method->transition_list : nullptr)});
        put("OWNED METHOD", with_method_lists({MM_REL("for_event.owned_methods", MM_OWNED_METHOD,
                                                      e->for_event() ? &e->for_event()->owned_methods : nullptr)}));
        // Six entries in all. An acquired method under no constraint gets null for the third, so
        // its position there is 0.
        put("ACQUIRED METHOD",
            with_method_lists({MM_REL("via_method.acquired_methods", MM_ACQUIRED_METHOD,
                                      e->via_method ? &e->via_method->acquired_methods : nullptr),
                               MM_REL("via_dependency.acquired_methods", MM_ACQUIRED_METHOD,
                                      e->via_dependency ? &e->via_dependency->acquired_methods : nullptr),
                               MM_REL("constraint.method_list", MM_ACQUIRED_METHOD,
                                      e->constraint ? &e->constraint->method_list : nullptr)}));
        put("ALIASED METHOD", with_method_lists({MM_REL("alias.aliased_methods", MM_ALIASED_METHOD,
                                                        e->alias() ? &e->alias()->aliased_methods : nullptr)}));
        // No list of its own, just the three shared ones.
        put("SPECIALISED METHOD", with_method_lists({}));
        put("INHERITED METHOD",
            with_method_lists({MM_REL("via_method.inherited_methods", MM_INHERITED_METHOD,
                                      e->via_method ? &e->via_method->inherited_methods : nullptr),
                               MM_REL("via_inheritance.inherited_methods", MM_INHERITED_METHOD,
                                      e->via_inheritance ? &e->via_inheritance->inherited_methods : nullptr)}));
    }
};

#undef MM_REL

// A function-local static is initialised once, even when threads race to the first call, and lives
// until the program exits, so references handed out stay valid.
const TABLE& table() {
    static const TABLE t;
    return t;
}

}  // namespace

// Both arms of the conditional are const lvalues of the same type, so it yields a reference and
// not a temporary copy; the static empty vector gives unknown kinds something lasting to refer to.
const std::vector<MM_RELATION>& mm_relations_of_kind(const QString& kind) {
    static const std::vector<MM_RELATION> none;
    const auto it = table().by_kind.constFind(kind);
    return it == table().by_kind.cend() ? none : it.value();
}

const std::vector<MM_RELATION>& mm_relations_of(const MM_ELEMENT* element) {
    static const std::vector<MM_RELATION> none;
    return element ? mm_relations_of_kind(element->type_name()) : none;
}

const std::vector<QString>& mm_related_kinds() { return table().kinds; }

// The result runs parallel to mm_relations_of(element): a missing list still takes a slot, so
// index i means relation i. A transition from a state to itself that is second in that state's
// list and has no method gives {2, 0, 0}. A null element gives an empty vector.
std::vector<int> mm_positions_in_relations(MM_ELEMENT* element, MM_DB* db) {
    std::vector<int> out;
    for (const MM_RELATION& r : mm_relations_of(element)) {
        MM_LIST* list = r.list_of(element, db);
        out.push_back(list ? list->position_of_element(element) : 0);
    }
    return out;
}
