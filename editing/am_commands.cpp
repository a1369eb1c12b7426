/*
 * Carries out and reverts edits of one property of a model element: a type, a text or a name.
 * Where an edit has a rule, a test object gets the wanted value and puts its verdict in the shared
 * error status; a refusal leaves the element as it was. The old value goes into original before
 * changement is written, and reverting writes original back. Changing a method's type also swaps
 * its transitions, through delete commands whose order matters. Rename requests enter at
 * MODIFY_NAME_EVENT, which finds the command for an element's kind in a table and executes it.
 */
#include "editing/am_commands.h"

#include "editing/ad_commands.h"
#include "editing/at_tests.h"
#include "editing/create_evh.h"

#include <algorithm>

namespace {

// This helper and the two after it turn a null element into empty text, so a description can be
// built without one.
QString name_of(const MM_ELEMENT* e) { return e ? e->name() : QString(); }

QString display_of(const MM_ELEMENT* e) { return e ? e->display_name() : QString(); }

QString kind_of(const MM_ELEMENT* e) { return e ? e->type_name() : QString(); }

// Built on the first call and shared from then on, so the returned reference stays valid after the
// call.
const QString& o_type_kind() {
    static const QString s = QStringLiteral("OBJECT-TYPE");
    return s;
}

const QString& attribute_kind() {
    static const QString s = QStringLiteral("ATTRIBUTE");
    return s;
}

// "<what> ATTRIBUTE <attribute> in <owner kind> <owner>"
QString attribute_caption(const QString& what, const MM_ATTRIBUTE* a) {
    // A missing attribute gives a null owner, and the caption then keeps its fixed words with
    // empty places between them. The caller's text must end with a space, as none is added:
    // "Change description of " with attribute Size of object type Book gives "Change description
    // of ATTRIBUTE Size in OBJECT-TYPE Book".
    const MM_ELEMENT* owner = a ? a->mm_element : nullptr;
    return what + attribute_kind() + QLatin1Char(' ') + display_of(a) + QStringLiteral(" in ") + kind_of(owner) +
           QLatin1Char(' ') + display_of(owner);
}

// "<what> <method kind> <method>"
QString method_caption(const QString& what, const MM_METHOD* m) {
    return what + kind_of(m) + QLatin1Char(' ') + display_of(m);
}

}  // namespace

// ---------------------------------------------------------------------------
// AM_SPECIALISATION

AM_SPECIALISATION::AM_SPECIALISATION(MAIN_EVH* evh, MM_OBJECT_TYPE* o_type, bool is_new, bool new_value)
    : AM_MODIFY(evh, o_type, is_new, new_value) {}

void AM_SPECIALISATION::apply_change() {
    AT_O_TYPE test(mm_db, error, element());
    // Asking for true brings in the abstract check; asking for false leaves it out.
    test.new_state = changement;
    if (!test.modify_allowed()) return;
    // Saved only once the test has passed, so a refused run does not overwrite the value that an
    // undo needs.
    original = element()->specialisation_total;
    element()->specialisation_total = changement;
}

void AM_SPECIALISATION::revert_change() { element()->set_specialisation_total(original); }

QString AM_SPECIALISATION::description() const {
    return QStringLiteral("Change type of ") + o_type_kind() + QLatin1Char(' ') + name_of(element());
}

// ---------------------------------------------------------------------------
// AM_DEPENDENCY

AM_DEPENDENCY::AM_DEPENDENCY(MAIN_EVH* evh, MM_DEPENDENCY* dependency, bool is_new, int new_code)
    : AM_MODIFY(evh, dependency, is_new, new_code) {}

// No rule is tested, so this change is not refused here. The old code is read afresh on each run,
// a redo included.
void AM_DEPENDENCY::apply_change() {
    original = element()->cardinality();
    element()->set_cardinality(changement);
}

void AM_DEPENDENCY::revert_change() { element()->set_cardinality(original); }

QString AM_DEPENDENCY::description() const {
    return QStringLiteral("Change type of DEPENDENCY ") + display_of(element());
}

// ---------------------------------------------------------------------------
// AM_METHOD_TYPE

AM_METHOD_TYPE::AM_METHOD_TYPE(MAIN_EVH* evh, MM_METHOD* method, bool is_new, char new_type)
    : AM_MODIFY(evh, method, is_new, new_type) {}

// The steps build on each other: test, keep the old type, set the new one, delete the present
// transitions, then supply a default transition. The type is set before the default transition is
// requested, so that request already sees the new type.
void AM_METHOD_TYPE::apply_change() {
    MM_METHOD* m = element();
    AT_METHOD_TYPE test(mm_db, error, m);
    test.new_type = changement;
    test.check_type_change();
    // The verdict is read from the shared status. Leaving here means that neither the type nor a
    // transition has been touched.
    if (!error->no_error()) return;

    original = m->type;
    original_string = QString(QChar::fromLatin1(original));
    m->set_type(changement);
    delete_transitions();

    // A method that is not in the model yet (its add command still to come)
    // gets its default transition from that add command; giving it one here
    // as well would leave it with two.
    if (!mm_db->method_list.has(m) || !main_evh->create_evh) return;
    // The flag is set only by a run that gets this far. A run that was refused, or that found the
    // method outside the model, does not count, and the next one still asks for a default
    // transition.
    if (ran_before_) {
        // A redo: the default transitions of the first run come back where
        // the undo took them from.
        for (auto it = added_transitions_.rbegin(); it != added_transitions_.rend(); ++it) {
            // A transition already in the list is passed over, so that it does not enter twice.
            if (m->transition_list.has(*it)) continue;
            // Undoing a deletion is the way to put a transition back, so the same object returns
            // and later commands that point to it still match.
            helper<AD_TRANSITION>(*it)->undo();
        }
        // Clears what the transition steps reported, so that it is not taken for the outcome of
        // the type change.
        error->reset();
        return;
    }
    ran_before_ = true;
    added_transitions_.clear();
    // A snapshot to compare with after the call below. It can still hold transitions, namely those
    // whose deletion was refused.
    const std::vector<MM_TRANSITION*> before(m->transition_list.begin(), m->transition_list.end());
    main_evh->create_evh->add_default_transition(m);
    // Whatever is in the list now but not in the snapshot came from the call, compared by address.
    // With a snapshot of {a} and a list of {a, b}, only b is recorded. If the default transition
    // was refused nothing is recorded, and the undo has none to take away.
    for (MM_TRANSITION* t : m->transition_list)
        if (std::find(before.begin(), before.end(), t) == before.end()) added_transitions_.push_back(t);
    // A state machine that cannot take the default transition refuses it; the
    // type change stands all the same and stays undoable.
    if (!error->no_error()) error->reset();
}

// Deletes the method's transitions and keeps the commands in the order they ran, which the undo
// walks backwards.
void AM_METHOD_TYPE::delete_transitions() {
    deletions_.clear();
    // Each deletion takes its transition out of transition_list, so the loop must run over a copy;
    // walking the list itself would skip entries or use invalid iterators.
    const std::vector<MM_TRANSITION*> copy(element()->transition_list.begin(), element()->transition_list.end());
    for (MM_TRANSITION* t : copy) {
        COMMAND* d = helper<AD_TRANSITION>(t);
        d->execute();
        deletions_.push_back(d);
    }
}

void AM_METHOD_TYPE::revert_change() {
    MM_METHOD* m = element();
    // Last step first: the default transition of the new type goes, the
    // deleted transitions come back where they were, last first, then the
    // old type.
    for (auto it = added_transitions_.rbegin(); it != added_transitions_.rend(); ++it) {
        // A transition that has left the list in the meantime needs no second deletion.
        if (!m->transition_list.has(*it)) continue;
        helper<AD_TRANSITION>(*it)->execute();
    }
    // Each command remembers the position at the moment of its own deletion, so only the reverse
    // order rebuilds the list. From [a, b, c] every deletion happens at position 0; putting c,
    // then b, then a back at 0 gives [a, b, c] again.
    for (auto it = deletions_.rbegin(); it != deletions_.rend(); ++it) {
        (*it)->g_new = false;
        (*it)->undo();
    }
    // These commands are used up, and the next run makes its own. added_transitions_ is kept on
    // purpose, because a redo brings those same transitions back.
    deletions_.clear();
    m->set_type(original);
    // The steps above report their own outcome to the observers; the undo of
    // the type change itself is never refused.
    error->reset();
}

QString AM_METHOD_TYPE::description() const { return method_caption(QStringLiteral("Change type of "), element()); }

// ---------------------------------------------------------------------------
// The property commands

QString AM_O_TYPE_CONSTRAINTS::current() const { return element()->constraints; }
// For the text properties, current reads the value and assign writes it; neither tests a rule, so
// any text is stored as given, empty text included.
void AM_O_TYPE_CONSTRAINTS::assign(const QString& text) { element()->constraints = text; }
QString AM_O_TYPE_CONSTRAINTS::description() const {
    return QStringLiteral("Change constraints of ") + o_type_kind() + QLatin1Char(' ') + name_of(element());
}

QString AM_METHOD_ALIAS::current() const { return element()->alias_name; }
// The alias goes through its setter, while the other texts here are written straight into their
// fields. Keep the setter call when changing this.
void AM_METHOD_ALIAS::assign(const QString& text) { element()->set_alias_name(text); }
QString AM_METHOD_ALIAS::description() const {
    return QStringLiteral("Change alias of ACQUIRED METHOD ") + display_of(element());
}

QString AM_EVENT_DESCRIPTION::current() const { return element()->description; }
void AM_EVENT_DESCRIPTION::assign(const QString& text) { element()->description = text; }
QString AM_EVENT_DESCRIPTION::description() const {
    return QStringLiteral("Change description of ") + kind_of(element()) + QLatin1Char(' ') + name_of(element());
}

QString AM_O_TYPE_DESCRIPTION::current() const { return element()->description; }
void AM_O_TYPE_DESCRIPTION::assign(const QString& text) { element()->description = text; }
QString AM_O_TYPE_DESCRIPTION::description() const {
    return QStringLiteral("Change description of ") + o_type_kind() + QLatin1Char(' ') + name_of(element());
}

QString AM_ATTRIBUTE_DESCRIPTION::current() const { return element()->description; }
void AM_ATTRIBUTE_DESCRIPTION::assign(const QString& text) { element()->description = text; }
QString AM_ATTRIBUTE_DESCRIPTION::description() const {
    return attribute_caption(QStringLiteral("Change description of "), element());
}

QString AM_ATTRIBUTE_VALUE_RULE::current() const { return element()->validation_rule; }
void AM_ATTRIBUTE_VALUE_RULE::assign(const QString& text) { element()->validation_rule = text; }
QString AM_ATTRIBUTE_VALUE_RULE::description() const {
    return attribute_caption(QStringLiteral("Change validation rule of "), element());
}

QString AM_O_TYPE_ATTRIBUTE_IMPLEMENTATION::current() const { return element()->implementation; }
void AM_O_TYPE_ATTRIBUTE_IMPLEMENTATION::assign(const QString& text) { element()->implementation = text; }
QString AM_O_TYPE_ATTRIBUTE_IMPLEMENTATION::description() const {
    const MM_OBJECT_TYPE_ATTRIBUTE* a = element();
    // The null check on the attribute is needed here because o_type is called on it before name_of
    // could catch a null. The owner's kind is the fixed object type text, not asked from the
    // owner.
    return QStringLiteral("Change implementation of ") + attribute_kind() + QLatin1Char(' ') + display_of(a) +
           QStringLiteral(" in ") + o_type_kind() + QLatin1Char(' ') + name_of(a ? a->o_type() : nullptr);
}

QString AM_METHOD_POSTCONDITION::description() const {
    return method_caption(QStringLiteral("Change postcondition of "), element());
}

QString AM_METHOD_PRECONDITION::description() const {
    return method_caption(QStringLiteral("Change precondition of "), element());
}

QString AM_METHOD_IMPLEMENTATION::description() const {
    return method_caption(QStringLiteral("Change implementation of "), element());
}

// ---------------------------------------------------------------------------
// The rename commands

bool AM_NAME_ATTRIBUTE::name_allowed() {
    AT_ATTRIBUTE test(mm_db, error, element());
    // The wanted name has to be in the test before modify_allowed is called. The answer decides
    // whether the rename goes on, and the reason for a refusal is left in the error status. The
    // other name tests work the same way.
    test.new_name = changement;
    return test.modify_allowed();
}

template <class D>
bool AM_NAME_DATATYPE<D>::name_allowed() {
    // The members are reached through this because the base class depends on D, and the compiler
    // does not look up plain names in such a base.
    AT_DATATYPE test(this->mm_db, this->error, this->element());
    test.new_name = this->changement;
    return test.modify_allowed();
}

// The template's member is defined in this source file, so other sources can link only to the
// versions instantiated here. Use with another element class needs a line of its own.
template class AM_NAME_DATATYPE<MM_DATATYPE>;
template class AM_NAME_DATATYPE<MM_OBJECT_TYPE>;

bool AM_NAME_O_TYPE::name_allowed() {
    AT_O_TYPE test(mm_db, error, element());
    test.new_name = changement;  // new_state stays false: no abstract check
    return test.modify_allowed();
}

bool AM_NAME_DEPENDENCY::name_allowed() {
    AT_DEPENDENCY test(mm_db, error, element());
    test.new_name = changement;
    return test.modify_allowed();
}

bool AM_NAME_COMMENT::name_allowed() {
    AT_COMMENT test(mm_db, error, element());
    test.new_name = changement;
    return test.modify_allowed();
}

bool AM_NAME_EVENT::name_allowed() {
    MM_EVENT* e = element();
    std::unique_ptr<AT_EVENT> test;
    // The special kinds are tried first, since the last branch accepts every event. An alias fails
    // the first cast and gets AT_ALIAS; a plain event fails both and gets AT_EVENT.
    if (auto* s = mm_as<MM_SPECIALISATION>(e))
        test = std::make_unique<AT_SPECIALISATION>(mm_db, error, s);
    else if (auto* a = mm_as<MM_ALIAS>(e))
        test = std::make_unique<AT_ALIAS>(mm_db, error, a);
    else
        test = std::make_unique<AT_EVENT>(mm_db, error, e);
    test->new_name = changement;
    return test->modify_allowed();
}

void AM_NAME_EVENT::apply_change() {
    if (!name_allowed()) return;
    // Read after the test, so a refused rename keeps the name stored by an earlier run.
    original = element()->name();
    element()->rename(changement);
}

// The old name returns through the same rename call that set the new one, and without a rule test,
// so the undo is not refused here.
void AM_NAME_EVENT::revert_change() { element()->rename(original); }

bool AM_NAME_INHERITANCE::name_allowed() {
    // Made for the clearing of the status; an inheritance has no name rule.
    AT_INHERITANCE test(mm_db, error, element());
    test.new_name = changement;
    return true;
}

bool AM_NAME_STATE::name_allowed() {
    MM_STATE* s = element();
    std::unique_ptr<AT_STATE> test;
    // Only initial states have a test of their own; final states share AT_STATE with ordinary
    // ones.
    if (auto* i = mm_as<MM_INITIAL_STATE>(s))
        test = std::make_unique<AT_INITIAL_STATE>(mm_db, error, i);
    else
        test = std::make_unique<AT_STATE>(mm_db, error, s);
    test->new_name = changement;
    return test->modify_allowed();
}

bool AM_NAME_FSM::name_allowed() {
    AT_ROLE_FSM test(mm_db, error, element());
    test.new_name = changement;
    return test.modify_allowed();
}

// ---------------------------------------------------------------------------
// MODIFY_NAME_EVENT

namespace {

// Makes rename command C for an element that must be of class G, the class its constructor takes.
// An element of another class gives null instead of a command on the wrong type. The signature has
// to stay that of RENAME_FACTORY, as the table stores the addresses of these functions.
template <class C, class G>
COMMAND* make_rename(MAIN_EVH* evh, MM_ELEMENT* element, bool is_new, const QString& name) {
    G* target = mm_as<G>(element);
    if (!target) return nullptr;
    return COMMAND::make<C>(evh, target, is_new, name);
}

}  // namespace

MODIFY_NAME_EVENT::MODIFY_NAME_EVENT(MAIN_EVH* evh, MM_ELEMENT* element, bool is_new, const QString& name)
    : main_evh(evh), new_name(name) {
    set_mm_element(element);
    // Without a handler the database and the status stay null; rename_command then makes nothing,
    // and execute checks the status before using it.
    set_mm_db(evh ? evh->mm_db : nullptr);
    set_error(evh ? evh->error : nullptr);
    set_g_new(is_new);
}

// The keys must equal the text of type_name exactly, spaces and hyphens included. Kinds that share
// a row target, such as EVENT and ALIAS or STATE and FINAL-STATE, are told apart later, when the
// command chooses its test. A new kind can be renamed here only after it gets a row.
const std::map<QString, MODIFY_NAME_EVENT::RENAME_FACTORY>& MODIFY_NAME_EVENT::rename_commands() {
    static const std::map<QString, RENAME_FACTORY> table = {
        {QStringLiteral("ATTRIBUTE"), &make_rename<AM_NAME_ATTRIBUTE, MM_ATTRIBUTE>},
        {QStringLiteral("DATATYPE"), &make_rename<AM_NAME_DATATYPE<MM_DATATYPE>, MM_DATATYPE>},
        {QStringLiteral("PRIMITIVE DATATYPE"), &make_rename<AM_NAME_DATATYPE<MM_DATATYPE>, MM_DATATYPE>},
        {QStringLiteral("DEPENDENCY"), &make_rename<AM_NAME_DEPENDENCY, MM_DEPENDENCY>},
        {QStringLiteral("COMMENT"), &make_rename<AM_NAME_COMMENT, MM_COMMENT>},
        {QStringLiteral("EVENT"), &make_rename<AM_NAME_EVENT, MM_EVENT>},
        {QStringLiteral("ALIAS"), &make_rename<AM_NAME_EVENT, MM_EVENT>},
        {QStringLiteral("SPECIALISATION"), &make_rename<AM_NAME_EVENT, MM_EVENT>},
        {QStringLiteral("INHERITANCE"), &make_rename<AM_NAME_INHERITANCE, MM_INHERITANCE>},
        {QStringLiteral("OBJECT-TYPE"), &make_rename<AM_NAME_O_TYPE, MM_OBJECT_TYPE>},
        {QStringLiteral("STATE"), &make_rename<AM_NAME_STATE, MM_STATE>},
        {QStringLiteral("INITIAL-STATE"), &make_rename<AM_NAME_STATE, MM_STATE>},
        {QStringLiteral("FINAL-STATE"), &make_rename<AM_NAME_STATE, MM_STATE>},
        {QStringLiteral("ROLE-FSM"), &make_rename<AM_NAME_FSM, MM_ROLE_FSM>},
    };
    return table;
}

// Makes the command without running it. Null means that the handler or element is missing, the
// kind has no row, or the element is not of the class the row expects.
COMMAND* MODIFY_NAME_EVENT::rename_command(const QString& kind_name) const {
    if (!main_evh || !mm_element) return nullptr;
    const auto& table = rename_commands();
    const auto it = table.find(kind_name);
    if (it == table.end()) return nullptr;
    return it->second(main_evh, mm_element, g_new, new_name);
}

// The argument supplies only the kind name; the command itself is made on the stored mm_element
// with the stored name.
void MODIFY_NAME_EVENT::execute(MM_ELEMENT* element) {
    COMMAND* command = element ? rename_command(element->type_name()) : nullptr;
    if (!command) {
        // With nothing to run, the status is cleared so that the outcome of an earlier request is
        // not read as the answer to this one.
        if (error) error->reset();
        return;
    }
    command->execute();
}
