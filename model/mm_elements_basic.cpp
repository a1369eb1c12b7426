/*
 * Implements the basic elements of a model: types, events, attributes, dependencies, inheritance
 * links, and state machines with their states and transitions. Constructors store the links
 * between elements as raw pointers and stamp the element's kind, which the narrowing casts to a
 * concrete class work alongside. Text for display is built in two steps: a class lists its pieces,
 * reading names through its links with null checks, and the base class joins them. An alias keeps
 * no attributes of its own through the calls here but passes attribute work on to the event at the
 * end of its chain.
 */
#include "model/mm_elements.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace {
// The event an alias stands for: its event or, when that is an alias too, the
// event behind it. Null when the chain breaks off or, in a damaged model, runs
// in a circle.
MM_EVENT* aliased_event(const MM_ALIAS* alias) {
    // The starting alias counts as passed, so an alias that points at itself is caught on the
    // first turn. With A -> B -> A, B is added, then A is found again and the result is null.
    std::vector<const MM_ALIAS*> passed{alias};
    MM_EVENT* e = alias->event;
    while (const auto* a = mm_as<MM_ALIAS>(e)) {
        if (std::find(passed.begin(), passed.end(), a) != passed.end()) return nullptr;
        passed.push_back(a);
        e = a->event;
    }
    return e;
}
}  // namespace

// Each class gets its own static string, built on the first call and shared by later ones. The
// text must be a literal, because QStringLiteral builds its data at compile time.
#define MM_KIND_NAME(cls, text)                                                                                        \
    QString cls::type_name() const {                                                                                   \
        static const QString s = QStringLiteral(text);                                                                 \
        return s;                                                                                                      \
    }

// ---------------------------------------------------------------------------

MM_ELEMENT::MM_ELEMENT(int id_) : id(id_) {}

MM_KIND_NAME(MM_ELEMENT, "ELEMENT")

QString MM_ELEMENT::display_name() const {
    // A single piece is returned as it is, sharing its data instead of copying characters.
    // Otherwise the lengths are summed first, so that the joined string can reserve its room once
    // and need not grow while appending.
    const DISPLAY_PIECES pieces = display_pieces();
    if (pieces.size() == 1) return pieces.front();
    qsizetype length = 0;
    for (const QString& piece : pieces) length += piece.size();
    QString joined;
    joined.reserve(length);
    for (const QString& piece : pieces) joined += piece;
    return joined;
}

// The id is appended to the type name before hashing, so an event with id 12 and a state with id
// 12 feed different strings. The cast narrows the hash to int: results may be negative and may
// collide, so equal codes don't prove equal elements.
int MM_ELEMENT::hash_code() const { return static_cast<int>(qHash(type_name() + QString::number(id))); }

// ---------------------------------------------------------------------------

MM_PRIMITIVE_DATATYPE::MM_PRIMITIVE_DATATYPE(int id_, const QString& name) {
    kind_ = MM_KIND::primitive_datatype;
    id = id_;
    name_ = name;
}
MM_KIND_NAME(MM_PRIMITIVE_DATATYPE, "PRIMITIVE DATATYPE")

MM_OBJECT_TYPE::MM_OBJECT_TYPE(int id_, const QString& name)
    : constraints(QStringLiteral("")), description(QStringLiteral("")) {
    kind_ = MM_KIND::object_type;
    id = id_;
    name_ = name;
}
MM_KIND_NAME(MM_OBJECT_TYPE, "OBJECT-TYPE")

std::unique_ptr<MM_ATTRIBUTE> MM_OBJECT_TYPE::new_attribute(int id_, const QString& name, MM_DATATYPE* datatype) {
    // The attribute points back to this object but isn't entered in its attribute list here. The
    // caller holds the only ownership until it hands the attribute on.
    return std::make_unique<MM_OBJECT_TYPE_ATTRIBUTE>(id_, name, datatype, this);
}

// ---------------------------------------------------------------------------

MM_EVENT::MM_EVENT(int id_, const QString& name) : description(QStringLiteral("")) {
    kind_ = MM_KIND::event;
    id = id_;
    name_ = name;
}
MM_KIND_NAME(MM_EVENT, "EVENT")

std::unique_ptr<MM_ATTRIBUTE> MM_EVENT::new_attribute(int id_, const QString& name, MM_DATATYPE* datatype) {
    return std::make_unique<MM_EVENT_ATTRIBUTE>(id_, name, datatype, this);
}

bool MM_EVENT::has_owned_method_in(const MM_OBJECT_TYPE* o) const {
    // Types are matched by address, not by name or id.
    for (MM_OWNED_METHOD* m : owned_methods)
        if (m->in_o_type() == o) return true;
    return false;
}

MM_ALIAS::MM_ALIAS(int id_, const QString& name, MM_EVENT* event_) : MM_EVENT(id_, name), event(event_) {
    // The MM_EVENT constructor has already set the kind to event; this later assignment replaces
    // it. Derived classes rely on that order, so the kind is final only once the outermost
    // constructor has run.
    kind_ = MM_KIND::alias;
}
MM_KIND_NAME(MM_ALIAS, "ALIAS")

void MM_ALIAS::add_attribute(MM_ATTRIBUTE* a) {
    // When the chain leads to no event, nothing happens: the attribute is neither stored nor
    // deleted, and the caller isn't told.
    if (MM_EVENT* e = aliased_event(this)) e->add_attribute(a);
}
void MM_ALIAS::remove_attribute(MM_ATTRIBUTE* a) {
    if (MM_EVENT* e = aliased_event(this)) e->remove_attribute(a);
}
std::unique_ptr<MM_ATTRIBUTE> MM_ALIAS::new_attribute(int id_, const QString& name, MM_DATATYPE* datatype) {
    // The new attribute's owner is the event at the end of the chain, not this alias. Callers must
    // be ready for a null result when there is no such event.
    MM_EVENT* e = aliased_event(this);
    return e ? e->new_attribute(id_, name, datatype) : nullptr;
}
const LINKED_LIST_MM<MM_ATTRIBUTE>& MM_ALIAS::event_attributes() const {
    const MM_EVENT* e = aliased_event(this);
    // A reference has to refer to something, so the alias's own list stands in when no event is
    // found. Otherwise the list returned belongs to the other event and lives only as long as that
    // does.
    return e ? e->event_attributes() : l_attributes;
}
bool MM_ALIAS::has_owned_method_in(const MM_OBJECT_TYPE* o) const {
    const MM_EVENT* e = aliased_event(this);
    return e && e->has_owned_method_in(o);
}

MM_SPECIALISATION::MM_SPECIALISATION(int id_, const QString& name, MM_EVENT* event_, MM_INHERITANCE* inheritance_)
    : MM_EVENT(id_, name), event(event_), inheritance(inheritance_) {
    kind_ = MM_KIND::specialisation;
}
MM_KIND_NAME(MM_SPECIALISATION, "SPECIALISATION")

// ---------------------------------------------------------------------------

MM_DEPENDENCY::MM_DEPENDENCY(int id_, MM_OBJECT_TYPE* master_, MM_OBJECT_TYPE* dependent_, int code)
    : MM_ELEMENT(id_), master(master_), dependent(dependent_) {
    kind_ = MM_KIND::dependency;
    set_cardinality(code);
}
MM_KIND_NAME(MM_DEPENDENCY, "DEPENDENCY")

DISPLAY_PIECES MM_DEPENDENCY::display_pieces() const {
    // With master A, dependent B and name r this reads "A-B:r"; without a master it reads "-B:r".
    return {master ? master->name() : QString(), QStringLiteral("-"), dependent ? dependent->name() : QString(),
            QStringLiteral(":"), name()};
}

// Splits the code into two flags: 1 is optional, 2 is optional and many, 4 is many, 3 is neither.
// Any other code, such as 0 or 7, also clears both flags and so reads back as 3.
void MM_DEPENDENCY::set_cardinality(int code) {
    optional = (code == 1 || code == 2);
    many = (code == 2 || code == 4);
}

int MM_DEPENDENCY::cardinality() const {
    // The test for both flags must come first, or code 2 would come back as 1.
    if (optional && many) return 2;
    if (optional) return 1;
    if (many) return 4;
    return 3;
}

// The sub type comes before the super type here, while the display text puts the super type first.
// Both parameters have the same type, so the compiler won't notice swapped arguments.
MM_INHERITANCE::MM_INHERITANCE(int id_, MM_OBJECT_TYPE* sub_type_, MM_OBJECT_TYPE* super_type_)
    : MM_ELEMENT(id_), super_type(super_type_), sub_type(sub_type_) {
    kind_ = MM_KIND::inheritance;
}
MM_KIND_NAME(MM_INHERITANCE, "INHERITANCE")

DISPLAY_PIECES MM_INHERITANCE::display_pieces() const {
    return {super_type ? super_type->name() : QString(), QStringLiteral("-"), sub_type ? sub_type->name() : QString(),
            QStringLiteral(":"), name()};
}

// ---------------------------------------------------------------------------

MM_ATTRIBUTE::MM_ATTRIBUTE(int id_, const QString& name, MM_DATATYPE* datatype_, MM_ELEMENT* element)
    : MM_ELEMENT(id_), datatype(datatype_), description(QStringLiteral("")), validation_rule(QStringLiteral("")),
      mm_element(element) {
    kind_ = MM_KIND::attribute;
    name_ = name;
}
MM_KIND_NAME(MM_ATTRIBUTE, "ATTRIBUTE")

DISPLAY_PIECES MM_ATTRIBUTE::display_pieces() const {
    return {name(), QStringLiteral(": "), datatype ? datatype->name() : QString()};
}

// The owner is stored once, as a plain element; this and the typed getters of the derived
// attributes narrow that same pointer on each call.
MM_ELEMENT_WITH_ATTRIBUTES* MM_ATTRIBUTE::owner() const { return mm_as<MM_ELEMENT_WITH_ATTRIBUTES>(mm_element); }

MM_OBJECT_TYPE_ATTRIBUTE::MM_OBJECT_TYPE_ATTRIBUTE(int id_, const QString& name, MM_DATATYPE* datatype_,
                                                   MM_OBJECT_TYPE* o_type_)
    : MM_ATTRIBUTE(id_, name, datatype_, o_type_), implementation(QStringLiteral("")) {
    kind_ = MM_KIND::object_type_attribute;
}
MM_OBJECT_TYPE* MM_OBJECT_TYPE_ATTRIBUTE::o_type() const { return mm_as<MM_OBJECT_TYPE>(mm_element); }

MM_EVENT_ATTRIBUTE::MM_EVENT_ATTRIBUTE(int id_, const QString& name, MM_DATATYPE* datatype_, MM_EVENT* event_)
    : MM_ATTRIBUTE(id_, name, datatype_, event_) {
    kind_ = MM_KIND::event_attribute;
}
MM_EVENT* MM_EVENT_ATTRIBUTE::event() const { return mm_as<MM_EVENT>(mm_element); }

MM_METHOD_ATTRIBUTE::MM_METHOD_ATTRIBUTE(int id_, const QString& name, MM_DATATYPE* datatype_, MM_METHOD* method_)
    : MM_ATTRIBUTE(id_, name, datatype_, method_) {
    kind_ = MM_KIND::method_attribute;
}
MM_METHOD* MM_METHOD_ATTRIBUTE::method() const { return mm_as<MM_METHOD>(mm_element); }

MM_CONSTRAINT::MM_CONSTRAINT(int id_, MM_ELEMENT* element) : MM_ELEMENT(id_), mm_element(element) {
    kind_ = MM_KIND::constraint;
    name_ = QStringLiteral("");
}

QString MM_CONSTRAINT::type_name() const {
    // A fresh string on every call.
    return QString::fromLatin1("CONSTRAINT");
}

MM_COMMENT::MM_COMMENT(int id_) : MM_ELEMENT(id_) { kind_ = MM_KIND::comment; }
MM_KIND_NAME(MM_COMMENT, "COMMENT")

// ---------------------------------------------------------------------------

MM_ROLE_FSM::MM_ROLE_FSM(int id_, const QString& name, MM_OBJECT_TYPE* o_type_)
    : MM_ELEMENT(id_), o_type(o_type_), not_used_events(QStringLiteral("")) {
    kind_ = MM_KIND::role_fsm;
    name_ = name;
}
MM_KIND_NAME(MM_ROLE_FSM, "ROLE-FSM")

MM_STATE::MM_STATE(int id_, const QString& name, MM_ROLE_FSM* role_fsm_) : MM_ELEMENT(id_), role_fsm(role_fsm_) {
    kind_ = MM_KIND::state;
    name_ = name;
}
MM_KIND_NAME(MM_STATE, "STATE")

std::vector<MM_TRANSITION*> MM_STATE::incoming_transitions() const {
    // The state's one list serves both directions and is filtered by end point. A transition from
    // a state to itself therefore appears among both the incoming and the outgoing ones.
    std::vector<MM_TRANSITION*> out;
    for (MM_TRANSITION* t : transition_list)
        if (t->to_state == this) out.push_back(t);
    return out;
}

std::vector<MM_TRANSITION*> MM_STATE::outgoing_transitions() const {
    std::vector<MM_TRANSITION*> out;
    for (MM_TRANSITION* t : transition_list)
        if (t->from_state == this) out.push_back(t);
    return out;
}

MM_TRANSITION* MM_STATE::outgoing_transition_for_event(const MM_METHOD* m) const {
    if (!m) return nullptr;
    // Methods are compared through their events, so a different method for the same event also
    // matches. The first match in list order wins, and transitions without a method are passed
    // over.
    const MM_EVENT* e = m->for_event();
    for (MM_TRANSITION* t : transition_list)
        if (t->from_state == this && t->method && t->method->for_event() == e) return t;
    return nullptr;
}

MM_INITIAL_STATE::MM_INITIAL_STATE(int id_, const QString& name, MM_ROLE_FSM* f) : MM_STATE(id_, name, f) {
    kind_ = MM_KIND::initial_state;
}
MM_KIND_NAME(MM_INITIAL_STATE, "INITIAL-STATE")

MM_FINAL_STATE::MM_FINAL_STATE(int id_, const QString& name, MM_ROLE_FSM* f) : MM_STATE(id_, name, f) {
    kind_ = MM_KIND::final_state;
}
MM_KIND_NAME(MM_FINAL_STATE, "FINAL-STATE")

COMPOSED_STATE::COMPOSED_STATE(MM_STATE* first, MM_STATE* second) : first_state(first), second_state(second) {
    kind_ = MM_KIND::composed_state;
    backward_accessible = false;
    forward_accessible = false;
}

MM_TRANSITION::MM_TRANSITION(int id_, MM_STATE* from, MM_STATE* to, MM_METHOD* method_)
    : MM_ELEMENT(id_), from_state(from), to_state(to), method(method_) {
    kind_ = MM_KIND::transition;
}
MM_KIND_NAME(MM_TRANSITION, "TRANSITION")

DISPLAY_PIECES MM_TRANSITION::display_pieces() const {
    // Machine and object type are reached through the from state alone; without it both stay
    // blank, even if the to state is known. Missing parts become empty pieces, so the separators
    // keep their places: a full text looks like "Order:Main:Open-Closed:Close", one with nothing
    // linked is "::-:".
    const MM_ROLE_FSM* fsm = from_state ? from_state->role_fsm : nullptr;
    const MM_OBJECT_TYPE* o = fsm ? fsm->o_type : nullptr;
    const MM_EVENT* e = method ? method->for_event() : nullptr;
    const QString colon = QStringLiteral(":");
    return {o ? o->name() : QString(),
            colon,
            fsm ? fsm->name() : QString(),
            colon,
            from_state ? from_state->name() : QString(),
            QStringLiteral("-"),
            to_state ? to_state->name() : QString(),
            colon,
            e ? e->name() : QString()};
}

#undef MM_KIND_NAME
