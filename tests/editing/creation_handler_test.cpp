/*
 * Exercises the creation handler of a model editor against a real in-memory engine: object types,
 * dependencies, inheritances, derived methods, state machines and the method check. A test sets
 * the preferences, calls `create()`, reads `error()` and picks up the result from the handler's
 * last object. Model state is compared as text from `dump_model`, so a refused command or an undo
 * can be checked by comparing two strings. The number of history entries shows whether a command
 * with many side effects still forms one undoable step. Preferences take effect when a create call
 * runs, so the order of option changes and calls matters throughout.
 */
#include "editing/command.h"
#include "editing/create_evh.h"
#include "editing/delete_evh.h"
#include "tests/support/fake_ports.h"
#include "tests/support/model_dump.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <set>

namespace {

// googletest builds a new fixture for each test, so the model, options and history start fresh and
// no test depends on another's leftovers.
struct CreationHandlerTest : ::testing::Test {
    ENGINE_FIXTURE engine;

    CREATE_EVH& create() { return *engine.evh->create_evh; }
    OPTIONS& options() { return *engine.window.options; }
    MM_DB& db() { return *engine.db; }
    MM_ERROR& error() { return engine.error(); }
    int entries() { return engine.history().count(); }
    QString dump() { return dump_model(db()); }

    // Baseline for the tests: a new type gets its events and methods, and links propagate. Tests
    // that need less switch single options off afterwards. The checks for exactly one new history
    // entry are written with undo grouping on.
    void SetUp() override {
        options().set_option_group_undo_redo(true);
        options().set_option_default_cr_e_events(true);
        options().set_option_default_cr_e_methods(true);
        options().set_option_auto_propagation(true);
    }

    // An object type with the events and methods the preferences ask for.
    MM_OBJECT_TYPE* o_type(const QString& name) {
        // The event names are derived from the type name: "Order" asks for "cr_Order" and
        // "end_Order". Expectations further down rely on this pattern.
        create().create_o_type(0, name, "cr_" + name, "end_" + name);
        // EXPECT rather than ASSERT, because the fatal googletest macros only compile in functions
        // returning void.
        EXPECT_TRUE(error().no_error()) << error().message.toStdString();
        return mm_as<MM_OBJECT_TYPE>(create().take_last_object());
    }
    // Looks the name up afresh on each call, so the same name can give a different object after a
    // command has replaced the event.
    MM_EVENT* event(const QString& name) { return AS_SEARCH_EVENT_BY_NAME(&db()).search(name); }

    // Keeps the order of the list, so comparing the result with a QStringList checks order as well
    // as content.
    static QStringList names(const std::vector<MM_METHOD*>& methods) {
        QStringList out;
        for (MM_METHOD* m : methods) out << m->display_name();
        return out;
    }
    static QStringList methods(const MM_OBJECT_TYPE* o) { return names(o->method_list.items()); }
    static QStringList event_names(const MM_DB& db) {
        QStringList out;
        for (MM_EVENT* e : db.event_list) out << e->name();
        return out;
    }
    // "from->to method" for every transition of the machine, in state order.
    static QStringList transitions(const MM_ROLE_FSM* f) {
        QStringList out;
        // Guards against listing a transition twice when it sits in the lists of two states; the
        // first state that has it decides its position in the result.
        std::set<MM_TRANSITION*> seen;
        for (MM_STATE* s : f->state_list)
            for (MM_TRANSITION* t : s->transition_list)
                if (seen.insert(t).second)
                    out << t->from_state->name() + "->" + t->to_state->name() + " " + t->method->display_name();
        return out;
    }
    static QStringList states(const MM_ROLE_FSM* f) {
        QStringList out;
        for (MM_STATE* s : f->state_list) out << s->type_name() + " " + s->name();
        return out;
    }
    // Needs the full display text including the suffix, such as "cr_Order: O/C", and gives null
    // when nothing matches. Some tests pass the result straight on to the handler, so a mistyped
    // name would hand it a null method.
    MM_METHOD* method_named(const MM_OBJECT_TYPE* o, const QString& display) {
        for (MM_METHOD* m : o->method_list)
            if (m->display_name() == display) return m;
        return nullptr;
    }
    void undo() { engine.window.undo(&db()); }
    void redo() { engine.window.redo(&db()); }
};

// ---------------------------------------------------------------------------
// Object types.

struct O_TYPE_CASE {
    bool events;
    // Has an effect only when events are on as well, since the default methods are built on the
    // default events.
    bool methods;
    // Varied together with `lifecycle` although neither changes an expectation: a single type
    // without links must come out the same for both values.
    bool propagation;
    bool lifecycle;
};

class CreationHandlerObjectType : public CreationHandlerTest, public ::testing::WithParamInterface<O_TYPE_CASE> {};

TEST_P(CreationHandlerObjectType, MakesWhatThePreferencesAskForAsOneUndoableStep) {
    const O_TYPE_CASE c = GetParam();
    options().set_option_default_cr_e_events(c.events);
    options().set_option_default_cr_e_methods(c.methods);
    options().set_option_auto_propagation(c.propagation);
    options().set_option_default_lifecycle(c.lifecycle);
    // Taken after the options are set and before anything is created, so it is the state that undo
    // has to reach again.
    const QString empty = dump();

    create().create_o_type(0, "Order", "cr_Order", "end_Order");
    ASSERT_TRUE(error().no_error()) << error().message.toStdString();
    auto* order = mm_as<MM_OBJECT_TYPE>(create().last_object);
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->name(), "Order");

    // With events off and methods on (`bits` = 2) there is no event to hang a method on, so
    // neither methods nor transitions are expected.
    const bool with_methods = c.events && c.methods;
    EXPECT_EQ(event_names(db()), c.events ? QStringList({"cr_Order", "end_Order"}) : QStringList());
    EXPECT_EQ(methods(order), with_methods ? QStringList({"cr_Order: O/C", "end_Order: O/E"}) : QStringList());
    // Fatal on failure, because the next line takes the first element of this list.
    ASSERT_EQ(order->fsm_list.count(), 1);
    MM_ROLE_FSM* fsm = order->fsm_list.first();
    EXPECT_EQ(fsm->name(), "Default");
    EXPECT_TRUE(fsm->is_default_fsm);
    // The three states are expected in all combinations, even when there are no methods to connect
    // them.
    EXPECT_EQ(states(fsm), QStringList({"INITIAL-STATE initial", "STATE exists", "FINAL-STATE ended"}));
    EXPECT_EQ(transitions(fsm), with_methods
                                    ? QStringList({"initial->exists cr_Order: O/C", "exists->ended end_Order: O/E"})
                                    : QStringList());

    // Events, methods, state machine and type together must count as a single entry; otherwise the
    // one undo below would not empty the model.
    ASSERT_EQ(entries(), 1);
    EXPECT_EQ(engine.history().first()->description(), "Add OBJECT-TYPE Order");
    const QString made = dump();

    undo();
    EXPECT_EQ(dump(), empty);
    redo();
    EXPECT_EQ(dump(), made);
}

std::vector<O_TYPE_CASE> all_preference_combinations() {
    std::vector<O_TYPE_CASE> cases;
    // Bits 0 to 3 stand for events, methods, propagation and lifecycle, so 0 to 15 covers all
    // combinations. For example, 5 is binary 0101: events and propagation on, methods and
    // lifecycle off.
    for (int bits = 0; bits < 16; ++bits)
        cases.push_back({(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Preferences, CreationHandlerObjectType, ::testing::ValuesIn(all_preference_combinations()),
                         [](const ::testing::TestParamInfo<O_TYPE_CASE>& info) {
                             const O_TYPE_CASE& c = info.param;
                             // The text becomes part of the test name, so it must be unique per
                             // case and contain only letters, digits or underscores. `bits` = 5
                             // gives "EventsNoMethodsPropagationNoLifecycle".
                             return std::string(c.events ? "Events" : "NoEvents") +
                                    (c.methods ? "Methods" : "NoMethods") +
                                    (c.propagation ? "Propagation" : "NoPropagation") +
                                    (c.lifecycle ? "Lifecycle" : "NoLifecycle");
                         });

TEST_F(CreationHandlerTest, SecondObjectTypeOfTheSameNameIsRefusedAndRecordsNothing) {
    o_type("Order");
    const QString before = dump();

    // The event names differ from those of the first type, so the type name is the only clash that
    // can cause the refusal.
    create().create_o_type(0, "Order", "cr_Order2", "end_Order2");

    EXPECT_FALSE(error().no_error());
    EXPECT_EQ(dump(), before);  // no events, methods or states of the refused type
    EXPECT_EQ(entries(), 1);
}

// ---------------------------------------------------------------------------
// Propagation along dependencies and inheritances.

TEST_F(CreationHandlerTest, DependencyGivesMastersAcquiredMethodsUndoneInOneStep) {
    MM_OBJECT_TYPE* region = o_type("Region");
    MM_OBJECT_TYPE* customer = o_type("Customer");
    MM_OBJECT_TYPE* order = o_type("Order");
    // The upper link is made first, with Region as master of Customer. The next dependency then
    // has a chain to climb, and its methods must travel two levels.
    create().create_dependency(0, region, customer, 3, "");
    ASSERT_TRUE(error().no_error());
    // Counted after the set-up, so the check below concerns the second dependency alone.
    const int before_entries = entries();
    const QString before = dump();

    create().create_dependency(0, customer, order, 3, "");
    ASSERT_TRUE(error().no_error()) << error().message.toStdString();
    EXPECT_NE(mm_as<MM_DEPENDENCY>(create().last_object), nullptr);

    // The master's own methods stay in front and the acquired ones follow. Both arrive as A/M,
    // including the one that ends Order.
    EXPECT_EQ(methods(customer),
              QStringList({"cr_Customer: O/C", "end_Customer: O/E", "cr_Order: A/M", "end_Order: A/M"}));
    // The method's kind decides the arrow: creating goes from initial to exists, ending from
    // exists to ended, and modifying loops on exists. Acquired methods are modifying here, so both
    // become loops.
    EXPECT_EQ(transitions(customer->fsm_list.first()),
              QStringList({"initial->exists cr_Customer: O/C", "exists->ended end_Customer: O/E",
                           "exists->exists cr_Order: A/M", "exists->exists end_Order: A/M"}));
    // The master of the master gets them in turn; nothing comes back to Order.
    EXPECT_EQ(methods(region), QStringList({"cr_Region: O/C", "end_Region: O/E", "cr_Customer: A/M",
                                            "end_Customer: A/M", "cr_Order: A/M", "end_Order: A/M"}));
    EXPECT_EQ(methods(order), QStringList({"cr_Order: O/C", "end_Order: O/E"}));
    EXPECT_EQ(entries(), before_entries + 1);

    // A single undo has to remove the acquired methods from Customer and from Region too, along
    // with their transitions.
    undo();
    EXPECT_EQ(dump(), before);
}

TEST_F(CreationHandlerTest, DependencyWithoutPropagationCarriesNoMethods) {
    MM_OBJECT_TYPE* customer = o_type("Customer");
    MM_OBJECT_TYPE* order = o_type("Order");
    // Switched off only once both types exist, just before the one call whose outcome depends on
    // it.
    options().set_option_auto_propagation(false);

    create().create_dependency(0, customer, order, 3, "");

    ASSERT_TRUE(error().no_error());
    EXPECT_EQ(methods(customer), QStringList({"cr_Customer: O/C", "end_Customer: O/E"}));
}

struct SUB_TYPE_CASE {
    const char* label;
    bool owned_creating_method;  // the sub type has a creating method of its own
};

class CreationHandlerInheritance : public CreationHandlerTest, public ::testing::WithParamInterface<SUB_TYPE_CASE> {};

TEST_P(CreationHandlerInheritance, CreatingEventBecomesSpecialisationUndoneInOneStep) {
    MM_OBJECT_TYPE* party = o_type("Party");
    // Changed for Person only. With false, Person still gets its events, so "cr_Person" exists but
    // no method uses it. Party keeps its methods in both cases, so there is something to inherit.
    options().set_option_default_cr_e_methods(GetParam().owned_creating_method);
    MM_OBJECT_TYPE* person = o_type("Person");
    options().set_option_default_cr_e_methods(true);
    // The pointer is kept across the inheritance and its undo, so the checks can tell this very
    // object from another event of the same name.
    MM_EVENT* own_event = event("cr_Person");
    ASSERT_NE(own_event, nullptr);
    const int before_entries = entries();
    const QString before = dump();

    create().create_inheritance(0, party, person, "isa");
    ASSERT_TRUE(error().no_error()) << error().message.toStdString();
    auto* isa = mm_as<MM_INHERITANCE>(create().last_object);
    ASSERT_NE(isa, nullptr);

    // The own event is gone without a question; the specialisation has its name.
    EXPECT_FALSE(db().event_list.has(own_event));
    // The name now leads to a specialisation instead of the plain event that `own_event` points
    // to.
    auto* spec = mm_as<MM_SPECIALISATION>(event("cr_Person"));
    ASSERT_NE(spec, nullptr);
    EXPECT_EQ(spec->event, event("cr_Party"));
    EXPECT_EQ(spec->inheritance, isa);
    // A specialisation made by this command counts as the user's; the one added by `check_methods`
    // in the last test is expected to have the flag set.
    EXPECT_FALSE(spec->computer_added);
    // Person's own creating method is gone in both cases, and "cr_Person: S/C" takes its place.
    // Its own ending method survives, so the case with own methods has four entries and the other
    // three.
    QStringList expected = {"cr_Party: I/C", "cr_Person: S/C", "end_Party: I/E"};
    if (GetParam().owned_creating_method) expected.prepend("end_Person: O/E");
    EXPECT_EQ(methods(person), expected);
    MM_METHOD* inherited = method_named(person, "cr_Party: I/C");
    ASSERT_NE(inherited, nullptr);
    // The inherited creating method stays in the list but is disabled, as the specialised one
    // stands in for it.
    EXPECT_TRUE(inherited->is_disabled);
    EXPECT_EQ(entries(), before_entries + 1);
    const QString made = dump();

    undo();
    // Undo must bring back the same object, not a new event with an equal name.
    EXPECT_TRUE(db().event_list.has(own_event));
    EXPECT_EQ(own_event->name(), "cr_Person");
    EXPECT_EQ(dump(), before);
    redo();
    EXPECT_EQ(dump(), made);
}

INSTANTIATE_TEST_SUITE_P(SubTypes, CreationHandlerInheritance,
                         ::testing::Values(SUB_TYPE_CASE{"WithOwnCreatingMethod", true},
                                           SUB_TYPE_CASE{"WithUnusedEventOfTheName", false}),
                         [](const ::testing::TestParamInfo<SUB_TYPE_CASE>& info) {
                             return std::string(info.param.label);
                         });

// ---------------------------------------------------------------------------
// Derived methods and state machines.

struct ACQUIRED_TYPE_CASE {
    char type;
    bool accepted;
};

class CreationHandlerAcquiredType : public CreationHandlerTest,
                                    public ::testing::WithParamInterface<ACQUIRED_TYPE_CASE> {};

TEST_P(CreationHandlerAcquiredType, TypeIsSetBeforeTheAcquiredMethodIsAdded) {
    // Without propagation the dependency brings no methods along, so the call under test is the
    // only source of acquired methods.
    options().set_option_auto_propagation(false);
    MM_OBJECT_TYPE* customer = o_type("Customer");
    MM_OBJECT_TYPE* order = o_type("Order");
    create().create_dependency(0, customer, order, 3, "");
    MM_DEPENDENCY* d = mm_as<MM_DEPENDENCY>(create().take_last_object());
    MM_METHOD* creating = method_named(order, "cr_Order: O/C");
    ASSERT_NE(creating, nullptr);

    MM_ACQUIRED_METHOD* m = create().add_acquired_method(0, creating, d, GetParam().type);

    // A method comes back even for the refused type 'E' and is also the last object. A non-null
    // result therefore says nothing about success; only the error and the membership in Customer's
    // list do.
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(create().last_object, m);
    EXPECT_EQ(error().no_error(), GetParam().accepted);
    EXPECT_EQ(customer->method_list.has(m), GetParam().accepted);
    if (GetParam().accepted) {
        EXPECT_EQ(m->type, GetParam().type);
    }
}

// No name generator is given, so googletest names these cases by index, 0 to 2.
INSTANTIATE_TEST_SUITE_P(Types, CreationHandlerAcquiredType,
                         ::testing::Values(ACQUIRED_TYPE_CASE{'M', true}, ACQUIRED_TYPE_CASE{'C', true},
                                           ACQUIRED_TYPE_CASE{'E', false}));

TEST_F(CreationHandlerTest, SpecialisedAndAliasedMethodsDisableTheirSources) {
    options().set_option_auto_propagation(false);
    MM_OBJECT_TYPE* party = o_type("Party");
    MM_OBJECT_TYPE* person = o_type("Person");
    create().create_inheritance(0, party, person, "isa");
    auto* isa = mm_as<MM_INHERITANCE>(create().take_last_object());
    // Propagation is off, so the inherited copy has to be added by hand before it can be
    // specialised.
    MM_INHERITED_METHOD* inherited = create().add_inherited_method(0, method_named(party, "cr_Party: O/C"), isa);
    ASSERT_TRUE(error().no_error());
    MM_SPECIALISATION* spec = create().add_specialisation(0, "join", event("cr_Party"), isa, true);
    ASSERT_TRUE(error().no_error());

    MM_SPECIALISED_METHOD* specialised = create().add_specialised_method(0, spec, inherited);
    ASSERT_TRUE(error().no_error()) << error().message.toStdString();
    EXPECT_EQ(create().last_object, specialised);
    EXPECT_TRUE(inherited->is_disabled);

    MM_OBJECT_TYPE* customer = o_type("Customer");
    create().create_dependency(0, customer, person, 3, "");
    auto* d = mm_as<MM_DEPENDENCY>(create().take_last_object());
    MM_ACQUIRED_METHOD* acquired = create().add_acquired_method(0, method_named(person, "end_Person: O/E"), d, 'M');
    create().add_alias(0, "leave", event("end_Person"));
    auto* alias = mm_as<MM_ALIAS>(create().last_object);
    ASSERT_NE(alias, nullptr);

    MM_ALIASED_METHOD* aliased = create().add_aliased_method(0, alias, acquired);
    ASSERT_TRUE(error().no_error());
    EXPECT_EQ(create().last_object, aliased);
    EXPECT_TRUE(acquired->is_disabled);
    // Besides being disabled, the acquired method points to its replacement, so the link can be
    // followed from the source.
    EXPECT_EQ(acquired->aliased_method, aliased);
}

struct LIFECYCLE_CASE {
    const char* label;
    bool with_methods;
    // Expected in the order `transitions()` yields them: by state first, then by position within
    // the state's list.
    QStringList transitions;
};

class CreationHandlerLifecycle : public CreationHandlerTest, public ::testing::WithParamInterface<LIFECYCLE_CASE> {};

TEST_P(CreationHandlerLifecycle, NewMachineGetsThreeStatesAndATransitionPerMethod) {
    options().set_option_default_cr_e_methods(GetParam().with_methods);
    MM_OBJECT_TYPE* order = o_type("Order");
    // The inner call runs first and supplies the "pay" event that the modifying method is built
    // on. That gives the type one method of each kind: creating, ending and modifying.
    if (GetParam().with_methods) create().create_owned_method(0, 'M', create().add_event(0, "pay", true), order);
    ASSERT_TRUE(error().no_error());
    const int before_entries = entries();

    // The type already has its "Default" machine from creation. The new one is read through the
    // last object, so the two can't be confused.
    create().create_role_fsm(0, order, "Life", true);

    ASSERT_TRUE(error().no_error()) << error().message.toStdString();
    auto* fsm = mm_as<MM_ROLE_FSM>(create().last_object);
    ASSERT_NE(fsm, nullptr);
    EXPECT_EQ(states(fsm), QStringList({"INITIAL-STATE initial", "STATE exists", "FINAL-STATE ended"}));
    EXPECT_EQ(transitions(fsm), GetParam().transitions);
    EXPECT_EQ(entries(), before_entries + 1);
}

INSTANTIATE_TEST_SUITE_P(Methods, CreationHandlerLifecycle,
                         ::testing::Values(LIFECYCLE_CASE{"NoMethods", false, {}},
                                           LIFECYCLE_CASE{"CreatingModifyingEnding",
                                                          true,
                                                          {"initial->exists cr_Order: O/C",
                                                           "exists->ended end_Order: O/E", "exists->exists pay: O/M"}}),
                         [](const ::testing::TestParamInfo<LIFECYCLE_CASE>& info) {
                             return std::string(info.param.label);
                         });

// ---------------------------------------------------------------------------
// The method check.

TEST_F(CreationHandlerTest, CheckingMethodsDeletesNothingOfTheUsersModel) {
    // A model whose dependency and inheritance carry no methods yet.
    options().set_option_auto_propagation(false);
    MM_OBJECT_TYPE* party = o_type("Party");
    MM_OBJECT_TYPE* person = o_type("Person");
    MM_OBJECT_TYPE* customer = o_type("Customer");
    create().create_inheritance(0, party, person, "isa");
    create().create_dependency(0, customer, person, 3, "");
    ASSERT_TRUE(error().no_error());
    const QString before = dump();
    // Held as copies, so they keep the state before the check whatever it does to the lists.
    const std::vector<MM_EVENT*> events = db().event_list.items();
    const std::vector<MM_METHOD*> user_methods = db().method_list.items();
    const int before_entries = entries();

    // The mode is switched on and the computed list replaced before the check runs, so whatever is
    // found in that list afterwards comes from this run.
    create().checking_methods = true;
    db().reset_computed_method_list();
    create().check_methods();

    // The user's events and methods are all still there, unchanged in number.
    for (MM_EVENT* e : events) EXPECT_TRUE(db().event_list.has(e)) << e->name().toStdString();
    // Methods are compared as a whole list, pointers and order included. Events are only checked
    // for presence above, because the check may append a specialisation.
    EXPECT_EQ(db().method_list.items(), user_methods);
    EXPECT_EQ(entries(), before_entries);
    // Only computed copies were made, propagated although propagation is off.
    const std::vector<MM_METHOD*> computed = db().computed_method_list->items();
    for (MM_METHOD* m : computed) EXPECT_TRUE(m->computed) << m->display_name().toStdString();
    QStringList in_person;
    QStringList in_customer;
    for (MM_METHOD* m : computed) {
        if (m->in_o_type() == person) in_person << m->display_name();
        if (m->in_o_type() == customer) in_customer << m->display_name();
    }
    // Tests for presence only, as further computed copies may be in the list; the joined names are
    // printed on failure.
    EXPECT_TRUE(in_person.contains("cr_Party: I/C")) << in_person.join(", ").toStdString();
    EXPECT_TRUE(in_person.contains("cr_Person: S/C")) << in_person.join(", ").toStdString();
    EXPECT_TRUE(in_customer.contains("end_Person: A/M")) << in_customer.join(", ").toStdString();
    // Taken from the end of the list, not looked up by name: the user's own "cr_Person" event is
    // still there, so the name alone would be ambiguous.
    auto* spec = mm_as<MM_SPECIALISATION>(db().event_list.last());
    ASSERT_NE(spec, nullptr);
    EXPECT_TRUE(spec->computer_added);
    EXPECT_EQ(spec->name(), "cr_Person");
    EXPECT_EQ(engine.window.status_texts.front(), "Checking methods");

    // Leaving the mode takes the computed copies away again.
    create().checking_methods = false;
    // A copy, so the loop doesn't depend on what deleting does to the list it came from.
    const std::vector<MM_METHOD*> to_remove = db().computed_method_list->items();
    for (MM_METHOD* m : to_remove) {
        if (mm_as<MM_ALIASED_METHOD>(m)) m->set_computed(true);
        engine.evh->delete_evh->delete_element(m, true, false);
    }
    // Copied for the same reason: deleting takes events out of the list being walked. Only the
    // computer-added ones go, so the user's "cr_Person" stays while the specialisation of that
    // name is removed.
    const std::vector<MM_EVENT*> events_after = db().event_list.items();
    for (MM_EVENT* e : events_after)
        if (e->computer_added) engine.evh->delete_evh->delete_element(e, true, false);
    // The copies themselves stay in their own list until the next check
    // replaces it.
    db().reset_computed_method_list();
    // Check and removal together must leave the model text as it was, and the count below shows
    // that the deletions add no history entry either.
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(entries(), before_entries);
}

}  // namespace
