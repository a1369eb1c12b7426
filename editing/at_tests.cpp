/*
 * Decides whether a model element may be added, changed or deleted. Each allowed-method runs
 * checks that read the model and record a broken rule in the error object. The answer is then
 * simply whether that object is still clear, so a check returns nothing itself. Constructing a
 * test clears the error, and asking does not, so a refusal found by one question stays in force
 * for later questions to the same test object. Apart from that error, no check changes the model.
 * Several checks count on running before the new element is linked into the lists they search.
 */
#include "editing/at_tests.h"

#include <optional>
#include <unordered_set>

namespace {

// A new empty text: the detail of a rule that names no value.
QString empty_detail() { return QStringLiteral(""); }

// Equal after lower-casing each character; lengths must be equal.
bool same_name_ignoring_case(const QString& a, const QString& b) {
    // The length test also keeps the index valid for b in the loop. "Order" and "ORDER" go on to
    // the loop, while "Order" and "Orders" stop here.
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        // The comparison works on single UTF-16 units, so no mapping that changes the length of a
        // text is applied.
        if (a.at(i).toLower() != b.at(i).toLower()) return false;
    }
    return true;
}

// The uniqueness searches, one per comparison kind. Each returns the first
// element of the searched list that matches, other than `except` (which may
// be null), or null. They walk the lists without moving their cursors.

MM_DATATYPE* find_datatype_named(const MM_DB* db, const QString& name, const MM_ELEMENT* except) {
    // Without a model nothing can clash, so the uniqueness rule passes. The other searches treat a
    // missing model or container the same way.
    if (!db) return nullptr;
    // Here the second argument is false, where the searches that ignore case pass true: datatypes
    // "Money" and "money" do not clash in this search.
    for (MM_DATATYPE* d : db->datatype_list.named(name, false)) {
        if (d && d != except) return d;
    }
    return nullptr;
}

MM_OBJECT_TYPE* find_o_type_named_ignoring_case(const MM_DB* db, const QString& name, const MM_ELEMENT* except) {
    if (!db) return nullptr;
    for (MM_OBJECT_TYPE* o : db->o_type_list.named(name, true)) {
        if (o && o != except) return o;
    }
    return nullptr;
}

MM_EVENT* find_event_named_ignoring_case(const MM_DB* db, const QString& name, const MM_ELEMENT* except) {
    if (!db) return nullptr;
    for (MM_EVENT* e : db->event_list.named(name, true)) {
        if (e && e != except) return e;
    }
    return nullptr;
}

// The name has to be unique within one owner, so the owner is compared as well. Two owners can
// each have an attribute "name", but one owner cannot have both "name" and "Name".
MM_ATTRIBUTE* find_attribute_named_ignoring_case(const MM_DB* db, const QString& name, const MM_ELEMENT* owner,
                                                 const MM_ELEMENT* except) {
    if (!db) return nullptr;
    for (MM_ATTRIBUTE* a : db->attribute_list.named(name, true)) {
        if (a && a != except && a->mm_element == owner) return a;
    }
    return nullptr;
}

// The same name may be used between other pairs of object types. A clash needs equal master, equal
// dependent and equal name, and the direction counts: A to B does not clash with B to A.
MM_DEPENDENCY* find_dependency_named_ignoring_case(const MM_DB* db, const QString& name, const MM_OBJECT_TYPE* master,
                                                   const MM_OBJECT_TYPE* dependent, const MM_ELEMENT* except) {
    if (!db) return nullptr;
    // Every dependency of the model between the two is in the master's and
    // the dependent's own lists; the shorter is searched, in model order.
    const LINKED_LIST_MM<MM_DEPENDENCY>* near = nullptr;
    // The short list can be chosen only when both ends are known. On equal counts the master's
    // list is taken. With an end missing, near stays null and the whole model list is walked
    // below.
    if (master && dependent)
        near = master->dependent_list.count() <= dependent->master_list.count() ? &master->dependent_list
                                                                                : &dependent->master_list;
    // The lists of the two ends may be ordered differently from the model's list, so the match
    // with the lowest model position is kept. With matches at positions 7 and then 3, the second
    // replaces the first, which is what a walk through the model list would have returned.
    MM_DEPENDENCY* first = nullptr;
    int first_at = 0;
    auto consider = [&](MM_DEPENDENCY* d, int at) {
        // The pointer comparisons come before the name comparison, so names are compared only for
        // dependencies between the right two object types.
        if (d && d != except && d->master == master && d->dependent == dependent &&
            same_name_ignoring_case(d->name(), name) && (!first || at < first_at)) {
            first = d;
            first_at = at;
        }
    };
    if (near) {
        // A position of zero counts as not being in the model, so a dependency that is linked to
        // an end but absent from the model list is skipped.
        for (MM_DEPENDENCY* d : *near)
            if (const int at = db->dependency_list.index_of(d)) consider(d, at);
        return first;
    }
    // This walk is already in model order, so the first match is the answer and the position
    // passed along can be a constant. A null end matches dependencies that lack the same end.
    for (MM_DEPENDENCY* d : db->dependency_list) {
        consider(d, 1);
        if (first) break;
    }
    return first;
}

MM_COMMENT* find_comment_named_ignoring_case(const MM_DB* db, const QString& name, const MM_ELEMENT* except) {
    if (!db) return nullptr;
    for (MM_COMMENT* c : db->comment_list.named(name, true)) {
        if (c && c != except) return c;
    }
    return nullptr;
}

// Machines are compared by display name, not by name(), and only within the list of one object
// type. Two object types can each have a machine with the same display name.
MM_ROLE_FSM* find_fsm_named_ignoring_case(const MM_OBJECT_TYPE* o, const QString& name, const MM_ELEMENT* except) {
    if (!o) return nullptr;
    for (MM_ROLE_FSM* f : o->fsm_list) {
        if (f && f != except && same_name_ignoring_case(f->display_name(), name)) return f;
    }
    return nullptr;
}

// State names are compared with case and within one machine, so "Open" and "open" can stand side
// by side there.
MM_STATE* find_state_named(const MM_ROLE_FSM* fsm, const QString& name, const MM_ELEMENT* except) {
    if (!fsm) return nullptr;
    for (MM_STATE* s : fsm->state_list.named(name, false)) {
        if (s && s != except) return s;
    }
    return nullptr;
}

// A missing machine counts as one without states. The state rules below rely on that instead of
// testing the pointer themselves.
int state_count(const MM_ROLE_FSM* fsm) { return fsm ? fsm->state_list.count() : 0; }

// Tests the ASCII ranges directly, since QChar::isLetter would also accept letters such as an
// accented E.
bool is_ascii_letter(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}

// Searches depth first through the methods that come from m for an acquired method of type c. The
// type of m itself is not looked at. The set of visited methods ends the search on a cycle and
// saves walking a shared branch twice; a method seen before answers false because its branch is
// already covered.
bool has_type_below(const MM_METHOD* m, char c, std::unordered_set<const MM_METHOD*>& seen) {
    if (!m || !seen.insert(m).second) return false;
    // The direct acquired methods are tested before any descent. If m has an acquired method of
    // type 'M', which in turn has one of type 'C', a search for 'C' misses in this loop and finds
    // it one level down.
    for (const MM_ACQUIRED_METHOD* a : m->acquired_methods) {
        if (a && a->type == c) return true;
    }
    for (const MM_ACQUIRED_METHOD* a : m->acquired_methods) {
        if (has_type_below(a, c, seen)) return true;
    }
    // Inherited methods and their specialised methods are passed through without testing their own
    // type. What counts is an acquired method of the wanted type somewhere below them.
    for (const MM_INHERITED_METHOD* i : m->inherited_methods) {
        if (!i) continue;
        if (has_type_below(i, c, seen)) return true;
        if (i->specialised_method && has_type_below(i->specialised_method, c, seen)) return true;
    }
    return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// AT_TEST

AT_TEST::AT_TEST(MM_DB* mm_db_, MM_ERROR* error_, MM_ELEMENT* mm_element_)
    : mm_db(mm_db_), error(error_), mm_element(mm_element_) {
    // A caller that wants only the yes or no can pass a null error. The test then owns a private
    // one, so the checks can use the pointer without testing it.
    if (!error) {
        own_error_ = std::make_unique<MM_ERROR>(QString(), nullptr, QString());
        error = own_error_.get();
    }
    // This clears the caller's object too, so a result from an earlier test has to be read before
    // another test is made on the same error object.
    error->reset();
}

// The base answers yes to all three questions. A rule class that does not override one of them
// accepts that operation without any check.
bool AT_TEST::add_allowed() { return true; }

bool AT_TEST::delete_allowed() { return true; }

bool AT_TEST::modify_allowed() { return true; }

bool AT_TEST::has_forbidden_character(const QString& name) {
    for (const QChar c : forbidden_name_characters()) {
        if (name.contains(c)) return true;
    }
    return false;
}

// Only the first character must be an ASCII letter; later ones may be anything outside the
// forbidden set. "1st" and "_x" fail at their first character.
bool AT_TEST::is_valid_name(const QString& name) {
    // This test must come first, because at(0) needs at least one character.
    if (name.isEmpty()) return false;  // null or no characters
    if (!is_ascii_letter(name.at(0))) return false;
    return !has_forbidden_character(name);
}

// The checks in this file report through here, directly or by way of record_plain, and a call is
// what turns the answer of the allowed-method into a refusal.
void AT_TEST::record(const QString& text, MM_ELEMENT* element, const QString& detail) {
    error->set_error(text, element, detail);
}

// Names the tested element as the culprit and passes a detail that is empty but not null.
void AT_TEST::record_plain(const QString& text) { record(text, mm_element, empty_detail()); }

// ---------------------------------------------------------------------------
// AT_DATATYPE

AT_DATATYPE::AT_DATATYPE(MM_DB* mm_db_, MM_ERROR* error_, MM_DATATYPE* datatype_)
    : AT_TEST(mm_db_, error_, datatype_) {}

// For an addition the name to judge is the one the element already carries. Without an element
// there is no name to test, and the answer is yes.
bool AT_DATATYPE::add_allowed() {
    if (mm_element) check_name(mm_element->name());
    return error->no_error();
}

bool AT_DATATYPE::modify_allowed() {
    // A null name means that no rename is asked for. An empty name that is not null does get
    // tested, and is_valid_name refuses it.
    if (!new_name.isNull()) check_name(new_name);
    return error->no_error();
}

bool AT_DATATYPE::delete_allowed() {
    check_delete();
    return error->no_error();
}

// The form of the name is tested first, and the model is searched only for a well-formed name. The
// tested element is left out of the search, so a rename to its present name passes.
void AT_DATATYPE::check_name(const QString& name) {
    if (is_valid_name(name)) {
        if (find_datatype_named(mm_db, name, mm_element)) record(datatype_name_exists_msg(), mm_element, name);
    } else {
        record(invalid_datatype_name_msg(), mm_element, name);
    }
}

void AT_DATATYPE::check_delete() {
    MM_DATATYPE* d = datatype();
    // Being in use is asked only of a datatype that the model lists. A missing element or model
    // ends in the unknown message instead.
    if (d && mm_db && mm_db->datatype_list.has(d)) {
        if (!d->is_type_of.is_empty()) record_plain(datatype_in_use_msg());
    } else {
        record(unknown_datatype_msg(), mm_element, mm_element ? mm_element->name() : QString());
    }
}

// ---------------------------------------------------------------------------
// AT_O_TYPE

AT_O_TYPE::AT_O_TYPE(MM_DB* mm_db_, MM_ERROR* error_, MM_OBJECT_TYPE* o_type_) : AT_DATATYPE(mm_db_, error_, o_type_) {}

bool AT_O_TYPE::add_allowed() {
    if (mm_element) check_name(mm_element->name());
    return error->no_error();
}

bool AT_O_TYPE::modify_allowed() {
    if (!new_name.isNull()) check_name(new_name);
    // Only a change to abstract can close a dependency loop.
    MM_OBJECT_TYPE* o = o_type();
    // Name and abstract flag are judged separately, so one request can carry both. The loop search
    // is skipped when the flag is switched off or is already on.
    if (new_state && o && !o->specialisation_total) check_abstract();
    return error->no_error();
}

bool AT_O_TYPE::delete_allowed() {
    check_delete();
    return error->no_error();
}

// An object type has to satisfy two rules: the datatype rule, which compares exactly, and then its
// own, which ignores case. With an object type "Order" in the model, "order" gets past the exact
// comparison with it but is refused by the second search. The second part runs even after the
// first has recorded an error.
void AT_O_TYPE::check_name(const QString& name) {
    AT_DATATYPE::check_name(name);
    if (is_valid_name(name)) {
        if (find_o_type_named_ignoring_case(mm_db, name, mm_element))
            record(o_type_name_exists_msg(), mm_element, name);
    } else {
        record(invalid_o_type_name_msg(), mm_element, name);
    }
}

void AT_O_TYPE::check_abstract() {
    MM_OBJECT_TYPE* o = o_type();
    // The loop search runs only while nothing has been recorded, so a name that was already
    // refused keeps its own message.
    if (!o || !status_clear()) return;
    for (MM_INHERITANCE* s : o->sub_type_list) {
        if (!status_clear()) break;
        // The flag on the object type is not set yet at this point, so the object type is handed
        // to is_loop_free as an argument. One subtype with a loop is enough to refuse.
        if (s && !s->is_loop_free(nullptr, o, mm_db)) {
            record_plain(abstract_dependency_loop_msg());
            break;
        }
    }
}

// The inherited check covers the datatype list and the use as a type. This part adds the object
// type list and the links of an object type, so deletion needs membership in both lists.
void AT_O_TYPE::check_delete() {
    AT_DATATYPE::check_delete();
    MM_OBJECT_TYPE* o = o_type();
    if (o && mm_db && mm_db->o_type_list.has(o)) {
        // Both dependency roles and both inheritance directions have to be empty. A single method,
        // attribute, dependency or inheritance is enough to block the deletion.
        const bool unused = o->method_list.is_empty() && o->master_list.is_empty() && o->dependent_list.is_empty() &&
                            o->has_attributes.is_empty() && o->super_type_list.is_empty() &&
                            o->sub_type_list.is_empty();
        if (!unused) record_plain(o_type_in_use_msg());
    } else {
        record(unknown_o_type_msg(), mm_element, mm_element ? mm_element->name() : QString());
    }
}

// ---------------------------------------------------------------------------
// AT_ATTRIBUTE

AT_ATTRIBUTE::AT_ATTRIBUTE(MM_DB* mm_db_, MM_ERROR* error_, MM_ATTRIBUTE* attribute_)
    : AT_TEST(mm_db_, error_, attribute_) {}

bool AT_ATTRIBUTE::add_allowed() {
    if (mm_element) check_name(mm_element->name());
    return error->no_error();
}

bool AT_ATTRIBUTE::modify_allowed() {
    if (!new_name.isNull()) check_name(new_name);
    return error->no_error();
}

bool AT_ATTRIBUTE::delete_allowed() {
    check_delete();
    return error->no_error();
}

void AT_ATTRIBUTE::check_name(const QString& name) {
    MM_ATTRIBUTE* a = attribute();
    if (is_valid_name(name)) {
        // The two mm_element names differ here: a->mm_element is the owner of the attribute, which
        // limits the search, while the plain mm_element is the attribute under test, which the
        // error names.
        if (a && find_attribute_named_ignoring_case(mm_db, name, a->mm_element, a))
            record(attribute_name_exists_msg(), mm_element, name);
    } else {
        record(invalid_attribute_name_msg(), mm_element, name);
    }
}

void AT_ATTRIBUTE::check_delete() {
    MM_ATTRIBUTE* a = attribute();
    // No element is excluded, so an attribute that is in the model finds itself. The match is by
    // name and owner, not by pointer.
    if (!a || !find_attribute_named_ignoring_case(mm_db, a->name(), a->mm_element, nullptr))
        record(unknown_attribute_msg(), mm_element, a ? a->name() : QString());
}

// ---------------------------------------------------------------------------
// AT_EVENT

AT_EVENT::AT_EVENT(MM_DB* mm_db_, MM_ERROR* error_, MM_EVENT* event_) : AT_TEST(mm_db_, error_, event_) {}

bool AT_EVENT::add_allowed() {
    if (mm_element) check_name(mm_element->name());
    return error->no_error();
}

bool AT_EVENT::modify_allowed() {
    if (!new_name.isNull()) check_name(new_name);
    return error->no_error();
}

bool AT_EVENT::delete_allowed() {
    check_delete();
    return error->no_error();
}

// Event names are unique over the whole event list, ignoring case. The list holds specialisations
// too, so a specialisation and an ordinary event cannot share a name.
void AT_EVENT::check_name(const QString& name) {
    if (is_valid_name(name)) {
        if (find_event_named_ignoring_case(mm_db, name, mm_element)) record(event_name_exists_msg(), mm_element, name);
    } else {
        record(invalid_event_name_msg(), mm_element, name);
    }
}

void AT_EVENT::check_delete() {
    MM_EVENT* e = event();
    if (e && mm_db && mm_db->event_list.has(e)) {
        // An owned method or an event attribute keeps the event in use, and either one is enough
        // to refuse.
        if (!e->owned_methods.is_empty() || !e->event_attributes().is_empty()) record_plain(event_in_use_msg());
    } else {
        record(unknown_event_msg(), mm_element, mm_element ? mm_element->name() : QString());
    }
}

// ---------------------------------------------------------------------------
// AT_SPECIALISATION

AT_SPECIALISATION::AT_SPECIALISATION(MM_DB* mm_db_, MM_ERROR* error_, MM_SPECIALISATION* s)
    : AT_EVENT(mm_db_, error_, s) {}

// The name rule and the method count are both asked, whatever the first one finds.
bool AT_SPECIALISATION::add_allowed() {
    if (mm_element) check_name(mm_element->name());
    check_method_available();
    return error->no_error();
}

bool AT_SPECIALISATION::delete_allowed() {
    check_delete();
    return error->no_error();
}

// Compares how many inherited methods the general event offers with how many specialisations it
// already has. Without a general event both counts stay zero and the addition is refused.
void AT_SPECIALISATION::check_method_available() {
    MM_SPECIALISATION* s = specialisation();
    if (!s) return;
    const MM_EVENT* general = s->event;
    int available = 0;
    int taken = 0;
    if (general) {
        const auto* parent = mm_as<MM_SPECIALISATION>(general);
        // When the general event is itself a specialisation with a specialised method, only the
        // methods inherited from that one count. Otherwise the inherited methods of every owned
        // method are added up.
        if (parent && parent->specialised_method) {
            available = parent->specialised_method->inherited_methods.count();
        } else {
            for (const MM_OWNED_METHOD* m : general->owned_methods) {
                if (m) available += m->inherited_methods.count();
            }
        }
        taken = general->specialisations.count();
    }
    // The extra one stands for the specialisation being added. Owned methods with 2 and 1
    // inherited methods offer 3: with 2 specialisations present, 3 < 3 is false and another is
    // allowed; with 3 present, 3 < 4 refuses it.
    if (available < taken + 1) record(no_method_to_specialise_msg(), s, s->name());
}

void AT_SPECIALISATION::check_delete() {
    AT_EVENT::check_delete();
    MM_SPECIALISATION* s = specialisation();
    // This is asked in addition to the event rules, since a specialisation is also held by its
    // specialised method, which is a link apart from the owned methods tested there.
    if (s && (s->specialised_method || !s->event_attributes().is_empty())) record_plain(event_in_use_msg());
}

// ---------------------------------------------------------------------------
// AT_ALIAS

AT_ALIAS::AT_ALIAS(MM_DB* mm_db_, MM_ERROR* error_, MM_ALIAS* alias_) : AT_EVENT(mm_db_, error_, alias_) {}

// ---------------------------------------------------------------------------
// Methods

AT_METHOD::AT_METHOD(MM_DB* mm_db_, MM_ERROR* error_, MM_METHOD* method_) : AT_TEST(mm_db_, error_, method_) {}

bool AT_METHOD::delete_allowed() {
    check_delete();
    return error->no_error();
}

// A method can go once nothing was derived from it: no acquired methods, no inherited methods and
// no attributes. Its own transitions do not stand in the way.
void AT_METHOD::check_delete() {
    MM_METHOD* m = method();
    if (m && mm_db && mm_db->method_list.has(m)) {
        const bool unused =
            m->acquired_methods.is_empty() && m->has_attributes.is_empty() && m->inherited_methods.is_empty();
        if (!unused) record_plain(method_in_use_msg());
    } else {
        record_plain(unknown_method_msg());
    }
}

AT_OWNED_METHOD::AT_OWNED_METHOD(MM_DB* mm_db_, MM_ERROR* error_, MM_OWNED_METHOD* method_)
    : AT_METHOD(mm_db_, error_, method_) {}

bool AT_OWNED_METHOD::add_allowed() {
    check_unique();
    check_event_ownership();
    return error->no_error();
}

// An object type may own an event through one method only. The tested method is not left out of
// the comparison, so this has to run before it is linked into the event's list, or it would match
// itself.
void AT_OWNED_METHOD::check_unique() {
    MM_OWNED_METHOD* m = owned_method();
    if (!m || !m->for_event()) return;
    for (const MM_OWNED_METHOD* x : m->for_event()->owned_methods) {
        if (x && x->in_o_type() == m->in_o_type()) {
            record(owned_method_exists_msg(), m, m->name());
            return;
        }
    }
}

// Two object types that are related may not both own the same event. The relation is asked in both
// directions because the direction decides the message, and the first conflict ends the search.
void AT_OWNED_METHOD::check_event_ownership() {
    MM_OWNED_METHOD* m = owned_method();
    if (!m || !m->for_event() || !m->in_o_type()) return;
    const MM_OBJECT_TYPE* o = m->in_o_type();
    for (const MM_OWNED_METHOD* x : m->for_event()->owned_methods) {
        const MM_OBJECT_TYPE* t = x ? x->in_o_type() : nullptr;
        if (!t) continue;
        if (t->is_related_to(o)) {
            record_plain(event_owned_by_dependent_msg());
            return;
        }
        if (o->is_related_to(t)) {
            record_plain(event_owned_by_master_msg());
            return;
        }
    }
}

AT_ACQUIRED_METHOD::AT_ACQUIRED_METHOD(MM_DB* mm_db_, MM_ERROR* error_, MM_ACQUIRED_METHOD* method_)
    : AT_METHOD(mm_db_, error_, method_) {}

bool AT_ACQUIRED_METHOD::add_allowed() {
    check_unique();
    return error->no_error();
}

// A duplicate has the same event, the same source method and an equal path. Two methods acquired
// from one source along different paths are both allowed. As with owned methods, the new method
// must not yet be in the event's list.
void AT_ACQUIRED_METHOD::check_unique() {
    MM_ACQUIRED_METHOD* m = acquired_method();
    if (!m || !m->for_event()) return;
    // The path is made only for a method acquired from the same one.
    std::optional<PATH> path;
    for (MM_METHOD* x : m->for_event()->methods) {
        const auto* a = mm_as<MM_ACQUIRED_METHOD>(x);
        if (!a || a->via_method != m->via_method) continue;
        if (!path) path.emplace(m->new_path());
        if (a->new_path() == *path) {
            record(acquired_method_exists_msg(), m, m->name());
            return;
        }
    }
}

AT_ALIASED_METHOD::AT_ALIASED_METHOD(MM_DB* mm_db_, MM_ERROR* error_, MM_ALIASED_METHOD* method_)
    : AT_METHOD(mm_db_, error_, method_) {}

AT_SPECIALISED_METHOD::AT_SPECIALISED_METHOD(MM_DB* mm_db_, MM_ERROR* error_, MM_SPECIALISED_METHOD* method_)
    : AT_METHOD(mm_db_, error_, method_) {}

bool AT_SPECIALISED_METHOD::add_allowed() {
    check_parts_exist();
    // The steps depend on each other: the inheritances are compared once both parts are known to
    // be in the model, and occupancy is asked last. Stopping at the first refusal keeps the
    // message that explains it.
    if (error->no_error()) check_inheritance();
    if (error->no_error()) check_parts_free();
    return error->no_error();
}

// The method links its specialisation and its inherited method to itself, so
// both must be in the model.
void AT_SPECIALISED_METHOD::check_parts_exist() {
    MM_SPECIALISED_METHOD* m = specialised_method();
    if (!m) return;
    MM_SPECIALISATION* s = m->specialisation();
    // This step needs a model, so mm_db must be set when a specialised method is tested.
    if (!s || !mm_db->event_list.has(s)) {
        record(unknown_event_msg(), m, s ? s->name() : QString());
        return;
    }
    if (!m->inherited_method || !mm_db->method_list.has(m->inherited_method))
        record(unknown_method_msg(), m, m->name());
}

// A specialisation carries one specialised method, and an inherited method
// is specialised once: a second one would take the link from the first.
void AT_SPECIALISED_METHOD::check_parts_free() {
    MM_SPECIALISED_METHOD* m = specialised_method();
    if (!m) return;
    const MM_SPECIALISATION* s = m->specialisation();
    const MM_INHERITED_METHOD* i = m->inherited_method;
    // A link that already points to this very method does not count as taken; only another method
    // in the place does.
    const bool taken = (s && s->specialised_method && s->specialised_method != m) ||
                       (i && i->specialised_method && i->specialised_method != m);
    if (taken) record(specialisation_not_usable_msg(), m, m->name());
}

// The specialisation and the inherited method must have come along the same inheritance object.
// The comparison is by pointer, so two different inheritances between the same object types do not
// match.
void AT_SPECIALISED_METHOD::check_inheritance() {
    MM_SPECIALISED_METHOD* m = specialised_method();
    if (!m) return;
    const MM_SPECIALISATION* s = m->specialisation();
    const MM_INHERITANCE* along = s ? s->inheritance : nullptr;
    const MM_INHERITANCE* came = m->inherited_method ? m->inherited_method->via_inheritance : nullptr;
    if (along != came) record(specialisation_not_usable_msg(), m, m->name());
}

AT_INHERITED_METHOD::AT_INHERITED_METHOD(MM_DB* mm_db_, MM_ERROR* error_, MM_INHERITED_METHOD* method_)
    : AT_METHOD(mm_db_, error_, method_) {}

// ---------------------------------------------------------------------------
// AT_METHOD_TYPE

AT_METHOD_TYPE::AT_METHOD_TYPE(MM_DB* mm_db_, MM_ERROR* error_, MM_METHOD* method_)
    : AT_TEST(mm_db_, error_, method_) {}

bool AT_METHOD_TYPE::modify_allowed() {
    check_type_change();
    return error->no_error();
}

// The rule is chosen by the present type, and each branch then looks at the new one. Keeping the
// type is accepted at once, and a present type outside the three has no rule.
void AT_METHOD_TYPE::check_type_change() {
    const MM_METHOD* m = method();
    if (!m || m->type == new_type) return;
    switch (m->type) {
        case creating_type: check_from_creating(); break;
        case modifying_type: check_from_modifying(); break;
        case ending_type: check_from_ending(); break;
        default: break;
    }
}

// A creating method cannot change type while a creating method is acquired somewhere below it.
// Failing that, an acquired method may still not jump from creating to ending. The else makes sure
// that one reason is recorded.
void AT_METHOD_TYPE::check_from_creating() {
    const MM_METHOD* m = method();
    if (!m) return;
    const QString detail(QChar::fromLatin1(new_type));
    if (has_acquired_method_of_type(m, creating_type))
        record(incompatible_acquired_method_msg(), mm_element, detail);
    else if (mm_as<MM_ACQUIRED_METHOD>(m) && new_type == ending_type)
        record(acquired_create_to_end_msg(), mm_element, detail);
}

// An acquired modifying method may only take the type of the method it was acquired from. If that
// one is ending, a change to ending passes and a change to creating is refused. Methods that are
// not acquired can change freely here.
void AT_METHOD_TYPE::check_from_modifying() {
    const auto* a = mm_as<MM_ACQUIRED_METHOD>(method());
    if (a && a->via_method && a->via_method->type != new_type)
        record(acquired_modify_type_msg(), mm_element, QString(QChar::fromLatin1(new_type)));
}

// The mirror image of the creating case: an ending method below blocks the change, and an acquired
// method may not jump from ending to creating.
void AT_METHOD_TYPE::check_from_ending() {
    const MM_METHOD* m = method();
    if (!m) return;
    const QString detail(QChar::fromLatin1(new_type));
    if (has_acquired_method_of_type(m, ending_type))
        record(incompatible_acquired_method_msg(), mm_element, detail);
    else if (mm_as<MM_ACQUIRED_METHOD>(m) && new_type == creating_type)
        record(acquired_end_to_create_msg(), mm_element, detail);
}

bool AT_METHOD_TYPE::has_acquired_method_of_type(const MM_METHOD* m, char c) {
    // Each question starts with an empty set. Entries left from an earlier search would make those
    // branches answer false.
    std::unordered_set<const MM_METHOD*> seen;
    return has_type_below(m, c, seen);
}

// ---------------------------------------------------------------------------
// AT_DEPENDENCY

AT_DEPENDENCY::AT_DEPENDENCY(MM_DB* mm_db_, MM_ERROR* error_, MM_DEPENDENCY* dependency_)
    : AT_TEST(mm_db_, error_, dependency_) {}

bool AT_DEPENDENCY::add_allowed() {
    if (mm_element) check_same_dependency(mm_element->name());
    check_loop();
    check_ox_rule();
    return error->no_error();
}

bool AT_DEPENDENCY::modify_allowed() {
    // The loop and ownership rules depend on the two ends, not on the name, so a rename asks just
    // for uniqueness between the same ends.
    if (!new_name.isNull()) check_same_dependency(new_name);
    return error->no_error();
}

bool AT_DEPENDENCY::delete_allowed() {
    check_delete();
    return error->no_error();
}

bool AT_DEPENDENCY::same_dependency_exists(const QString& name) const {
    const MM_DEPENDENCY* d = dependency();
    // Nothing is excluded here, so the dependency can find itself, which is how check_delete
    // learns that it exists. The check for adding and renaming passes the dependency itself as the
    // exception instead.
    return d && find_dependency_named_ignoring_case(mm_db, name, d->master, d->dependent, nullptr);
}

void AT_DEPENDENCY::check_same_dependency(const QString& name) {
    const MM_DEPENDENCY* d = dependency();
    if (d && find_dependency_named_ignoring_case(mm_db, name, d->master, d->dependent, d))
        record(dependency_exists_msg(), mm_element, name);
}

void AT_DEPENDENCY::check_loop() {
    const MM_DEPENDENCY* d = dependency();
    if (d && d->master && d->dependent && !d->is_loop_free()) record_plain(dependency_loop_msg());
}

// Master and dependent may not both own a method for the same event. For each owned method of the
// dependent, the other owners of its event are searched for the master. This guards from the
// dependency side what check_event_ownership guards when a method is added.
void AT_DEPENDENCY::check_ox_rule() {
    const MM_DEPENDENCY* d = dependency();
    if (!d || !d->master || !d->dependent) return;
    const int master_id = d->master->id;
    for (MM_METHOD* m : d->dependent->method_list) {
        const auto* x = mm_as<MM_OWNED_METHOD>(m);
        if (!x || !x->for_event()) continue;
        for (const MM_OWNED_METHOD* y : x->for_event()->owned_methods) {
            // The object types are matched by their id, not by pointer.
            if (y && y->in_o_type() && y->in_o_type()->id == master_id) {
                record_plain(dependency_ox_rule_msg());
                return;
            }
        }
    }
}

void AT_DEPENDENCY::check_delete() {
    const MM_DEPENDENCY* d = dependency();
    if (d && same_dependency_exists(d->name())) {
        // Methods acquired along this dependency would lose the link they came by, so their
        // presence blocks the deletion.
        if (!d->acquired_methods.is_empty()) record_plain(dependency_in_use_msg());
    } else {
        record(unknown_dependency_msg(), mm_element, mm_element ? mm_element->name() : QString());
    }
}

// ---------------------------------------------------------------------------
// AT_INHERITANCE

AT_INHERITANCE::AT_INHERITANCE(MM_DB* mm_db_, MM_ERROR* error_, MM_INHERITANCE* inheritance_)
    : AT_TEST(mm_db_, error_, inheritance_) {}

bool AT_INHERITANCE::add_allowed() {
    check_single_inheritance();
    check_loops();
    return error->no_error();
}

bool AT_INHERITANCE::delete_allowed() {
    check_delete();
    return error->no_error();
}

// A subtype may have one supertype. The new inheritance must not yet be in the subtype's list,
// since any entry there counts as a second supertype.
void AT_INHERITANCE::check_single_inheritance() {
    const MM_INHERITANCE* i = inheritance();
    if (i && i->sub_type && !i->sub_type->super_type_list.is_empty()) record_plain(multiple_inheritance_msg());
}

// Two different loops are looked for. The first is in the inheritance alone: with B already
// inheriting from A, making A a subtype of B is refused. The second goes through the dependencies,
// and both are tested even if the first one fails.
void AT_INHERITANCE::check_loops() {
    const MM_INHERITANCE* i = inheritance();
    if (!i || !i->super_type || !i->sub_type) return;
    if (i->super_type->inherits_from(i->sub_type)) record_plain(inheritance_loop_msg());
    if (!i->is_loop_free(nullptr, nullptr, mm_db)) record_plain(inheritance_dependency_loop_msg());
}

void AT_INHERITANCE::check_delete() {
    MM_INHERITANCE* i = inheritance();
    if (i && mm_db && mm_db->inheritance_list.has(i)) {
        if (!i->inherited_methods.is_empty()) {
            // Inherited methods already settle the matter, so the loop search is not made for an
            // inheritance in use.
            record_plain(inheritance_in_use_msg());
        } else if (i->super_type && i->super_type->specialisation_total) {
            for (const MM_INHERITANCE* s : i->super_type->sub_type_list) {
                if (!status_clear()) break;
                // The inheritance is still in the model during the test, so it is handed to
                // is_loop_free as the one to be deleted. This is asked only below an abstract
                // supertype, and one loop among its subtypes is enough to refuse.
                if (s && !s->is_loop_free(i, nullptr, mm_db)) {
                    record_plain(inheritance_delete_loop_msg());
                    break;
                }
            }
        }
    } else {
        record(unknown_inheritance_msg(), mm_element, mm_element ? mm_element->name() : QString());
    }
}

// ---------------------------------------------------------------------------
// AT_CONSTRAINT

AT_CONSTRAINT::AT_CONSTRAINT(MM_DB* mm_db_, MM_ERROR* error_, MM_CONSTRAINT* constraint_)
    : AT_TEST(mm_db_, error_, constraint_) {}

// ---------------------------------------------------------------------------
// AT_COMMENT

AT_COMMENT::AT_COMMENT(MM_DB* mm_db_, MM_ERROR* error_, MM_COMMENT* comment_) : AT_TEST(mm_db_, error_, comment_) {}

bool AT_COMMENT::add_allowed() {
    if (mm_element) check_name(mm_element->name());
    return error->no_error();
}

bool AT_COMMENT::modify_allowed() {
    if (!new_name.isNull()) check_name(new_name);
    return error->no_error();
}

bool AT_COMMENT::delete_allowed() {
    check_delete();
    return error->no_error();
}

// A comment name has no rule of form, so an empty one passes too. It only has to differ, ignoring
// case, from the names of the other comments.
void AT_COMMENT::check_name(const QString& name) {
    if (find_comment_named_ignoring_case(mm_db, name, mm_element)) record(comment_name_exists_msg(), mm_element, name);
}

void AT_COMMENT::check_delete() {
    // Existence is decided by name: with no exception passed, a comment in the model finds itself.
    if (!mm_element || !find_comment_named_ignoring_case(mm_db, mm_element->name(), nullptr))
        record(unknown_comment_msg(), mm_element, mm_element ? mm_element->name() : QString());
}

// ---------------------------------------------------------------------------
// AT_ROLE_FSM

AT_ROLE_FSM::AT_ROLE_FSM(MM_DB* mm_db_, MM_ERROR* error_, MM_ROLE_FSM* role_fsm_)
    : AT_TEST(mm_db_, error_, role_fsm_) {}

bool AT_ROLE_FSM::add_allowed() {
    // The display name is judged, to match the search, which compares display names as well.
    if (mm_element) check_name(mm_element->display_name());
    return error->no_error();
}

bool AT_ROLE_FSM::modify_allowed() {
    if (!new_name.isNull()) check_name(new_name);
    return error->no_error();
}

void AT_ROLE_FSM::check_name(const QString& name) {
    const MM_ROLE_FSM* f = role_fsm();
    // Uniqueness holds within the machine's own object type. The form of the name is not tested,
    // and without a machine there is nothing to compare.
    if (f && find_fsm_named_ignoring_case(f->o_type, name, f)) record_plain(fsm_name_exists_msg());
}

// ---------------------------------------------------------------------------
// AT_STATE and AT_INITIAL_STATE

AT_STATE::AT_STATE(MM_DB* mm_db_, MM_ERROR* error_, MM_STATE* state_) : AT_TEST(mm_db_, error_, state_) {}

bool AT_STATE::add_allowed() {
    check_initial_state_exists();
    if (mm_element) check_name(mm_element->name());
    return error->no_error();
}

bool AT_STATE::modify_allowed() {
    if (!new_name.isNull()) check_name(new_name);
    return error->no_error();
}

void AT_STATE::check_initial_state_exists() {
    const MM_STATE* s = state();
    // An empty machine stands for one without an initial state. That holds because an initial
    // state is admitted only as the first state and can be deleted only as the last. The error
    // names the machine, which is null when the state has none.
    if (s && state_count(s->role_fsm) == 0) record(no_initial_state_msg(), s->role_fsm, empty_detail());
}

void AT_STATE::check_name(const QString& name) {
    const MM_STATE* s = state();
    if (s && find_state_named(s->role_fsm, name, s)) record_plain(state_name_exists_msg());
}

AT_INITIAL_STATE::AT_INITIAL_STATE(MM_DB* mm_db_, MM_ERROR* error_, MM_INITIAL_STATE* state_)
    : AT_STATE(mm_db_, error_, state_) {}

bool AT_INITIAL_STATE::add_allowed() {
    // No name test is needed: the state is accepted only into an empty machine, where no other
    // state could share its name.
    check_first_state();
    return error->no_error();
}

bool AT_INITIAL_STATE::delete_allowed() {
    check_delete();
    return error->no_error();
}

void AT_INITIAL_STATE::check_first_state() {
    const MM_STATE* s = state();
    // The new state must not yet be in the machine's list, since one entry is enough to refuse it.
    if (s && state_count(s->role_fsm) >= 1) record_plain(one_initial_state_msg());
}

void AT_INITIAL_STATE::check_delete() {
    const MM_STATE* s = state();
    // The count includes the initial state itself. With 1 it stands alone and may go; with 2 or
    // more the other states would be left without it.
    if (s && state_count(s->role_fsm) > 1) record_plain(initial_state_delete_msg());
}

// ---------------------------------------------------------------------------
// AT_TRANSITION

AT_TRANSITION::AT_TRANSITION(MM_DB* mm_db_, MM_ERROR* error_, MM_TRANSITION* transition_)
    : AT_TEST(mm_db_, error_, transition_) {}

bool AT_TRANSITION::add_allowed() {
    check_machine();
    // Each step relies on the one before: the method check takes the object type from the machine
    // of the start state, and the last check reads the kinds of both ends. The first refusal ends
    // the test.
    if (error->no_error()) check_method();
    if (error->no_error()) check_states();
    return error->no_error();
}

void AT_TRANSITION::check_machine() {
    const MM_TRANSITION* t = transition();
    if (!t) return;
    // A state the engine refused, one of another machine or one deleted
    // since is no end of a transition.
    const auto in_machine = [&](MM_STATE* s, MM_ROLE_FSM* machine) {
        return s && s->role_fsm == machine && machine->state_list.has(s);
    };
    MM_ROLE_FSM* machine = t->from_state ? t->from_state->role_fsm : nullptr;
    // The null test on the machine has to come first, because in_machine follows that pointer. The
    // machine comes from the start state, so an end state in another machine fails the last test.
    // The model must be set here.
    if (!machine || !mm_db->role_fsm_list.has(machine) || !in_machine(t->from_state, machine) ||
        !in_machine(t->to_state, machine))
        record_plain(transition_outside_machine_msg());
}

void AT_TRANSITION::check_method() {
    const MM_TRANSITION* t = transition();
    if (!t) return;
    // A method the engine refused, or one deleted since, is in no list of
    // the model; the machine's object type lists its own methods.
    MM_METHOD* m = t->method;
    if (!m || !mm_db->method_list.has(m)) {
        record(unknown_method_msg(), mm_element, m ? m->name() : empty_detail());
        return;
    }
    const MM_ROLE_FSM* machine = t->from_state ? t->from_state->role_fsm : nullptr;
    const MM_OBJECT_TYPE* o = machine ? machine->o_type : nullptr;
    // The link from the method to the object type and the object type's own list must agree. A
    // method that names the object type but is not in its list is refused.
    if (!o || m->in_o_type() != o || !o->method_list.has(m)) record_plain(transition_method_outside_o_type_msg());
}

void AT_TRANSITION::check_states() {
    const MM_TRANSITION* t = transition();
    if (!t) return;
    static const QString initial = QStringLiteral("INITIAL-STATE");
    static const QString final_state = QStringLiteral("FINAL-STATE");
    const QString from = t->from_state ? t->from_state->type_name() : QString();
    const QString to = t->to_state ? t->to_state->type_name() : QString();
    // The order of the tests matters: the exact pairs come before the general cases, or a
    // transition from final to final would get the plain "from final" message. Initial to initial
    // falls through to the last test and is refused there. An ordinary state to a final one, or an
    // initial state to an ordinary one, matches nothing and is allowed.
    if (from == initial && to == final_state)
        record(transition_initial_to_final_msg(), t->from_state, empty_detail());
    else if (from == final_state && to == initial)
        record(transition_final_to_initial_msg(), t->from_state, empty_detail());
    else if (from == final_state && to == final_state)
        record(transition_final_to_final_msg(), t->from_state, empty_detail());
    else if (from == final_state)
        record(transition_from_final_msg(), t->from_state, empty_detail());
    else if (to == initial)
        record(transition_to_initial_msg(), t->to_state, empty_detail());
}
