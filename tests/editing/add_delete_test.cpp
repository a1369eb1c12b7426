/*
 * Runs the engine's add and delete commands on small models and compares text dumps of the whole
 * model before and after execute, undo and redo. In the table-driven tests a builder puts the
 * prerequisites in the model, an AC_ creator makes an element that is not yet in it, and a command
 * then adds or deletes that element. The history count, the observer's log and the shared error
 * object show whether the command was recorded, announced or refused. Later tests work on a full
 * engine fixture and look at list order, repeated undo and redo, nested recording of steps, and
 * reads made while lists hold changes back.
 */
#include "editing/aa_commands.h"
#include "editing/ad_commands.h"
#include "editing/create_evh.h"
#include "editing/delete_evh.h"
#include "editing/main_evh.h"
#include "tests/support/fake_ports.h"
#include "tests/support/master_with_dependents.h"
#include "tests/support/model_builder.h"
#include "tests/support/model_dump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// A main handler on the builder's model, with a window for the history and
// an observer that records every notification.
struct AddDeleteFixture {
    // Declared first so that it is destroyed last: members go in reverse order, so the handler
    // below, which holds pointers to this model, the window and the observer, is gone before any
    // of them.
    MODEL_BUILDER b;
    FAKE_MAIN_W window;
    RECORDING_OBSERVER observer;
    std::unique_ptr<MAIN_EVH> evh;

    // The handler needs the model at construction; the window and the observer are attached before
    // a test can run a command, so no notification or menu update is missed.
    AddDeleteFixture() {
        evh = std::make_unique<MAIN_EVH>(&b.db);
        evh->set_main_window(&window);
        evh->add_observer(&observer);
    }
    MM_DB& db() { return b.db; }
    // The error object the commands report through, read from the handler. The AC_ creators in
    // these tests are given the builder's b.error instead, so checks after a command must look
    // here.
    MM_ERROR& error() { return *evh->error; }
    QString dump() { return dump_model(b.db); }
    COMMAND_LIST& history() { return *b.db.command_list; }
    // Undo and redo go through the window, which takes the model and also keeps the menu entries
    // whose text and enabled state some tests read.
    void undo() { window.undo(&b.db); }
    void redo() { window.redo(&b.db); }
    // The command class is named by the caller and the element's type is deduced, as in
    // run<AD_TRANSITION>(t). With is_new left true the command enters the history when it
    // succeeds. The returned pointer is not deleted by the callers here.
    template <class C, class E>
    C* run(E* element, bool is_new = true) {
        C* c = COMMAND::make<C>(evh.get(), element, is_new);
        c->execute();
        return c;
    }
    // Observers got the shared error object as the element.
    bool last_notice_is_error() const { return !observer.elements.empty() && observer.elements.back() == evh->error; }
};

// An object type that owns one method, with its event.
struct OWNER {
    MM_OBJECT_TYPE* o;
    MM_EVENT* e;
    MM_OWNED_METHOD* m;
};
// The event's name is derived from the object type's: owner(b, "Order") gives the event
// "ev_Order". Both must exist before the method, which links them. The type letter is passed on to
// the builder unchanged.
OWNER owner(MODEL_BUILDER& b, const QString& name, char type = 'M') {
    MM_OBJECT_TYPE* o = b.o_type(name);
    MM_EVENT* e = b.event(QStringLiteral("ev_") + name);
    return {o, e, b.owned(o, e, type)};
}

// Two object types linked by an inheritance; the super type owns a method
// that the sub type inherits.
struct FAMILY {
    MM_OBJECT_TYPE* sup;
    MM_OBJECT_TYPE* sub;
    MM_INHERITANCE* i;
    OWNER own;
};
// The super type is the owner's object type, so sup and own.o are the same pointer. The inherited
// method itself is not made here; a case that needs it in the model calls b.inherited(f.own.m,
// f.i), and the InheritedMethod cases create it as the element under test.
FAMILY family(MODEL_BUILDER& b) {
    OWNER own = owner(b, QStringLiteral("Party"));
    MM_OBJECT_TYPE* sub = b.o_type(QStringLiteral("Person"));
    return {own.o, sub, b.inheritance(own.o, sub), own};
}

// A default life cycle "initial", "exists", "ended" for the object type.
MM_ROLE_FSM* default_fsm(MODEL_BUILDER& b, MM_OBJECT_TYPE* o) {
    MM_ROLE_FSM* f = b.fsm(o, QStringLiteral("Default"), true);
    // The order of these three calls fixes the positions tests rely on: state 1 is "initial", 2
    // "exists" and 3 "ended". Default transitions are checked against i_th(1) and i_th(2), and a
    // refusal case takes state_list.first() as the initial state.
    b.initial_state(f, QStringLiteral("initial"));
    b.state(f, QStringLiteral("exists"));
    b.final_state(f, QStringLiteral("ended"));
    return f;
}

// X owns a method that reaches A along two paths, X-B-A and X-C-A; the
// constraint on A equates them and restrains the method acquired via C.
struct DIAMOND {
    MM_OBJECT_TYPE* a;
    MM_ACQUIRED_METHOD* via_b;
    MM_ACQUIRED_METHOD* via_c;
    // The two paths end in the two methods above: primary in via_b, alternate in via_c. A
    // constraint built from them in this order restrains the alternate's method and leaves the
    // primary's alone.
    PATH primary;
    PATH alternate;
};
// Line stands for X, Order for B, Product for C and Shop for A. In the dependencies the acquiring
// type comes first and the type the method comes from second.
DIAMOND diamond(MODEL_BUILDER& b) {
    OWNER x = owner(b, QStringLiteral("Line"));
    MM_OBJECT_TYPE* ob = b.o_type(QStringLiteral("Order"));
    MM_OBJECT_TYPE* oc = b.o_type(QStringLiteral("Product"));
    MM_OBJECT_TYPE* oa = b.o_type(QStringLiteral("Shop"));
    MM_DEPENDENCY* xb = b.dependency(ob, x.o);
    MM_DEPENDENCY* xc = b.dependency(oc, x.o);
    MM_DEPENDENCY* ba = b.dependency(oa, ob);
    MM_DEPENDENCY* ca = b.dependency(oa, oc);
    // Methods are acquired hop by hop, and each hop needs the method of the hop before: x.m gives
    // mb on Order, which gives mab on Shop; likewise mc on Product gives mac on Shop. The result
    // is two acquired methods on Shop that stem from one owned method.
    MM_ACQUIRED_METHOD* mb = b.acquired(x.m, xb);
    MM_ACQUIRED_METHOD* mc = b.acquired(x.m, xc);
    MM_ACQUIRED_METHOD* mab = b.acquired(mb, ba);
    MM_ACQUIRED_METHOD* mac = b.acquired(mc, ca);
    return {oa, mab, mac, PATH(mab), PATH(mac)};
}

// ---------------------------------------------------------------------------
// One round per kind: add, undo, redo, delete, undo, comparing the whole
// model after each step.

struct ROUND {
    const char* label;
    // Compared with the element's type_name() and with the tail of the observer's log entries,
    // such as "add:STATE", so it must be spelled exactly as the model spells it, hyphens and
    // spaces included.
    QString kind;  // the element's kind name
    std::function<MM_ELEMENT*(MODEL_BUILDER&)> make;  // prerequisites in the model, the element not
    // Both functions return a command that has not been executed; the test decides when it runs.
    std::function<COMMAND*(MAIN_EVH*, MM_ELEMENT*)> add;
    std::function<COMMAND*(MAIN_EVH*, MM_ELEMENT*)> del;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of ROUND. Without it a failing case would be printed as raw bytes instead of its label.
void PrintTo(const ROUND& r, std::ostream* os) { *os << r.label; }

// A and D are the add and delete command classes and E is the element class they take. The table
// passes elements as MM_ELEMENT*, so the generated functions cast to E first. They capture
// nothing, since all they need is in the template arguments.
template <class A, class D, class E>
ROUND round_of(const char* label, const char* kind, std::function<MM_ELEMENT*(MODEL_BUILDER&)> make) {
    return {label, QString::fromLatin1(kind), std::move(make),
            [](MAIN_EVH* h, MM_ELEMENT* e) -> COMMAND* { return COMMAND::make<A>(h, mm_as<E>(e), true); },
            [](MAIN_EVH* h, MM_ELEMENT* e) -> COMMAND* { return COMMAND::make<D>(h, mm_as<E>(e), true); }};
}

// The rows outlive this call, because GoogleTest keeps them for the later runs. That is why q is
// captured by value: a reference to this local would dangle by the time a row's make function is
// called.
std::vector<ROUND> rounds() {
    const auto q = [](const char* s) { return QString::fromLatin1(s); };
    return {
        round_of<AA_STATE, AD_STATE, MM_STATE>("State", "STATE",
                                               [q](MODEL_BUILDER& b) -> MM_ELEMENT* {
                                                   MM_ROLE_FSM* f = b.fsm(b.o_type(q("Order")), q("Life"));
                                                   b.initial_state(f);
                                                   return AC_STATE(&b.db, &b.error).create_state(0, f, q("open"));
                                               }),
        round_of<AA_INITIAL_STATE, AD_INITIAL_STATE, MM_INITIAL_STATE>(
            "InitialState", "INITIAL-STATE",
            [q](MODEL_BUILDER& b) -> MM_ELEMENT* {
                // The machine is left without an initial state here. A machine accepts one, as the
                // SecondInitialState refusal checks, so building one beforehand would make this
                // add fail.
                MM_ROLE_FSM* f = b.fsm(b.o_type(q("Order")), q("Life"));
                return AC_INITIAL_STATE(&b.db, &b.error).create_initial_state(0, f, q("start"));
            }),
        round_of<AA_FINAL_STATE, AD_FINAL_STATE, MM_FINAL_STATE>(
            "FinalState", "FINAL-STATE",
            [q](MODEL_BUILDER& b) -> MM_ELEMENT* {
                MM_ROLE_FSM* f = b.fsm(b.o_type(q("Order")), q("Life"));
                b.initial_state(f);
                return AC_FINAL_STATE(&b.db, &b.error).create_final_state(0, f, q("closed"));
            }),
        round_of<AA_ROLE_FSM, AD_ROLE_FSM, MM_ROLE_FSM>(
            "RoleFsm", "ROLE-FSM",
            [q](MODEL_BUILDER& b) -> MM_ELEMENT* {
                // The object type is in the model before the dump is taken and the machine is not,
                // so the difference between the dumps is the machine alone.
                return AC_ROLE_FSM(&b.db, &b.error).create_role_fsm(0, b.o_type(q("Order")), q("Life"));
            }),
        round_of<AA_TRANSITION, AD_TRANSITION, MM_TRANSITION>(
            "Transition", "TRANSITION",
            [q](MODEL_BUILDER& b) -> MM_ELEMENT* {
                OWNER x = owner(b, q("Order"));
                MM_ROLE_FSM* f = b.fsm(x.o, q("Life"));
                MM_STATE* from = b.initial_state(f);
                MM_STATE* to = b.state(f, q("open"));
                return AC_TRANSITION(&b.db, &b.error).create_transition(0, from, to, q("t"), x.m);
            }),
        round_of<AA_TRANSITION, AD_TRANSITION, MM_TRANSITION>(
            "SelfTransition", "TRANSITION",
            [q](MODEL_BUILDER& b) -> MM_ELEMENT* {
                OWNER x = owner(b, q("Order"));
                MM_ROLE_FSM* f = b.fsm(x.o, q("Life"));
                b.initial_state(f);
                // One state serves as both ends. The state must list such a transition once, and
                // its removal must leave nothing behind, which the dump comparison after undo
                // would show.
                MM_STATE* s = b.state(f, q("open"));
                return AC_TRANSITION(&b.db, &b.error).create_transition(0, s, s, q("t"), x.m);
            }),
        round_of<AA_DEPENDENCY, AD_DEPENDENCY, MM_DEPENDENCY>(
            "Dependency", "DEPENDENCY",
            [q](MODEL_BUILDER& b) -> MM_ELEMENT* {
                return AC_DEPENDENCY(&b.db, &b.error)
                    .create_dependency(0, b.o_type(q("Customer")), b.o_type(q("Order")), 4, q("places"));
            }),
        round_of<AA_INHERITANCE, AD_INHERITANCE, MM_INHERITANCE>(
            "Inheritance", "INHERITANCE",
            [q](MODEL_BUILDER& b) -> MM_ELEMENT* {
                return AC_INHERITANCE(&b.db, &b.error)
                    .create_inheritance(0, b.o_type(q("Party")), b.o_type(q("Person")), q("isa"));
            }),
        round_of<AA_ATTRIBUTE, AD_ATTRIBUTE, MM_ATTRIBUTE>(
            "ObjectTypeAttribute", "ATTRIBUTE",
            [q](MODEL_BUILDER& b) -> MM_ELEMENT* {
                // The last argument decides whose attribute it is. The same pair of commands is
                // run for an object type, an event, an alias and a method, because the attribute
                // enters the list of a different kind of owner in each case.
                return AC_ATTRIBUTE(&b.db, &b.error)
                    .create_attribute(0, q("amount"), b.datatype(q("MONEY")), b.o_type(q("Order")));
            }),
        round_of<AA_ATTRIBUTE, AD_ATTRIBUTE, MM_ATTRIBUTE>(
            "EventAttribute", "ATTRIBUTE",
            [q](MODEL_BUILDER& b) -> MM_ELEMENT* {
                return AC_ATTRIBUTE(&b.db, &b.error)
                    .create_attribute(0, q("amount"), b.datatype(q("MONEY")), b.event(q("pay")));
            }),
        round_of<AA_ATTRIBUTE, AD_ATTRIBUTE, MM_ATTRIBUTE>(
            "AliasAttribute", "ATTRIBUTE",
            [q](MODEL_BUILDER& b) -> MM_ELEMENT* {
                MM_ALIAS* a = b.alias(q("settle"), b.event(q("pay")));
                return AC_ATTRIBUTE(&b.db, &b.error).create_attribute(0, q("amount"), b.datatype(q("MONEY")), a);
            }),
        round_of<AA_ATTRIBUTE, AD_ATTRIBUTE, MM_ATTRIBUTE>(
            "MethodAttribute", "ATTRIBUTE",
            [q](MODEL_BUILDER& b) -> MM_ELEMENT* {
                OWNER x = owner(b, q("Order"));
                return AC_ATTRIBUTE(&b.db, &b.error).create_attribute(0, q("amount"), b.datatype(q("MONEY")), x.m);
            }),
        round_of<AA_CONSTRAINT, AD_CONSTRAINT, MM_CONSTRAINT>(
            "Constraint", "CONSTRAINT",
            [](MODEL_BUILDER& b) -> MM_ELEMENT* {
                DIAMOND d = diamond(b);
                // The diamond is complete in the model first, since the constraint is built from
                // its two paths and belongs to the object type where they meet.
                return AC_CONSTRAINT(&b.db, &b.error).create_constraint(0, d.primary, d.alternate, d.a);
            }),
        round_of<AA_COMMENT, AD_COMMENT, MM_COMMENT>(
            "Comment", "COMMENT",
            [q](MODEL_BUILDER& b) -> MM_ELEMENT* { return AC_COMMENT(&b.db, &b.error).create_comment(0, q("Note")); }),
        round_of<AA_DATATYPE, AD_DATATYPE, MM_DATATYPE>(
            "PrimitiveDatatype", "PRIMITIVE DATATYPE",
            [q](MODEL_BUILDER& b) -> MM_ELEMENT* {
                // The creator is for primitive datatypes while the commands are the general
                // datatype ones, so the element reports "PRIMITIVE DATATYPE" as its kind, not
                // "DATATYPE".
                return AC_PRIMITIVE_DATATYPE(&b.db, &b.error).create_primitive_datatype(0, q("MONEY"));
            }),
        round_of<AA_O_TYPE, AD_O_TYPE, MM_OBJECT_TYPE>(
            "ObjectType", "OBJECT-TYPE",
            [q](MODEL_BUILDER& b) -> MM_ELEMENT* {
                return AC_O_TYPE(&b.db, &b.error).create_o_type(0, q("Customer"));
            }),
        round_of<AA_EVENT, AD_EVENT, MM_EVENT>(
            "Event", "EVENT",
            [q](MODEL_BUILDER& b) -> MM_ELEMENT* { return AC_EVENT(&b.db, &b.error).create_event(0, q("pay")); }),
        round_of<AA_SPECIALISATION, AD_SPECIALISATION, MM_SPECIALISATION>(
            "Specialisation", "SPECIALISATION",
            [q](MODEL_BUILDER& b) -> MM_ELEMENT* {
                FAMILY f = family(b);
                // The inherited method is put in the model before the specialisation is created;
                // the specialisation refers to that method's event and to the same inheritance.
                b.inherited(f.own.m, f.i);
                return AC_SPECIALISATION(&b.db, &b.error).create_specialisation(0, q("hire"), f.own.e, f.i);
            }),
        round_of<AA_ALIAS, AD_ALIAS, MM_ALIAS>(
            "Alias", "ALIAS",
            [q](MODEL_BUILDER& b) -> MM_ELEMENT* {
                return AC_ALIAS(&b.db, &b.error).create_alias(0, q("settle"), b.event(q("pay")));
            }),
        round_of<AA_OWNED_METHOD, AD_OWNED_METHOD, MM_OWNED_METHOD>(
            "OwnedMethod", "OWNED METHOD",
            [q](MODEL_BUILDER& b) -> MM_ELEMENT* {
                return AC_OWNED_METHOD(&b.db, &b.error)
                    .create_owned_method(0, 'M', b.event(q("pay")), b.o_type(q("Order")));
            }),
        round_of<AA_ACQUIRED_METHOD, AD_ACQUIRED_METHOD, MM_ACQUIRED_METHOD>(
            "AcquiredMethod", "ACQUIRED METHOD",
            [q](MODEL_BUILDER& b) -> MM_ELEMENT* {
                OWNER x = owner(b, q("Order"));
                MM_DEPENDENCY* d = b.dependency(b.o_type(q("Customer")), x.o);
                // The acquired method travels against the order of the dependency's arguments:
                // Order owns the method, and Customer, the first argument, is the type that
                // acquires it.
                return AC_ACQUIRED_METHOD(&b.db, &b.error).create_acquired_method(0, x.m, d);
            }),
        round_of<AA_ALIASED_METHOD, AD_ALIASED_METHOD, MM_ALIASED_METHOD>(
            "AliasedMethod", "ALIASED METHOD",
            [q](MODEL_BUILDER& b) -> MM_ELEMENT* {
                OWNER x = owner(b, q("Order"));
                MM_ACQUIRED_METHOD* am = b.acquired(x.m, b.dependency(b.o_type(q("Customer")), x.o));
                // The alias must be one of the event the acquired method carries, so it is made
                // from x.e and not from a new event.
                MM_ALIAS* al = b.alias(q("order_placed"), x.e);
                return AC_ALIASED_METHOD(&b.db, &b.error).create_aliased_method(0, al, am);
            }),
        round_of<AA_SPECIALISED_METHOD, AD_SPECIALISED_METHOD, MM_SPECIALISED_METHOD>(
            "SpecialisedMethod", "SPECIALISED METHOD",
            [q](MODEL_BUILDER& b) -> MM_ELEMENT* {
                FAMILY f = family(b);
                // Both parts start from the same event and the same inheritance: the inherited
                // method from f.own.m, whose event is f.own.e, and the specialisation from that
                // event directly.
                MM_INHERITED_METHOD* im = b.inherited(f.own.m, f.i);
                MM_SPECIALISATION* s = b.specialisation(q("hire"), f.own.e, f.i);
                return AC_SPECIALISED_METHOD(&b.db, &b.error).create_specialised_method(0, s, im);
            }),
        round_of<AA_INHERITED_METHOD, AD_INHERITED_METHOD, MM_INHERITED_METHOD>(
            "InheritedMethod", "INHERITED METHOD",
            [](MODEL_BUILDER& b) -> MM_ELEMENT* {
                FAMILY f = family(b);
                return AC_INHERITED_METHOD(&b.db, &b.error).create_inherited_method(0, f.own.m, f.i);
            }),
    };
}

class AddDeleteRound : public ::testing::TestWithParam<ROUND> {};

// Takes one element through its full life in the history. Two dumps serve as fixed points, one
// without the element and one with it, and each later step must land exactly on one of them.
TEST_P(AddDeleteRound, AddUndoRedoDeleteUndoRestoreTheModel) {
    const ROUND& r = GetParam();
    AddDeleteFixture fx;
    MM_ELEMENT* e = r.make(fx.b);
    // These two checks stop the case at once: a null element would be dereferenced next, and an
    // element of another kind would make the cast inside add and del wrong.
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->type_name(), r.kind);
    // Taken after make, so the prerequisites belong to the baseline and the element does not.
    const QString before = fx.dump();

    r.add(fx.evh.get(), e)->execute();
    ASSERT_TRUE(fx.error().no_error()) << fx.error().error_type.toStdString();
    const QString added = fx.dump();
    // Guards the checks that follow. If the add did nothing, both dumps would be equal and the
    // comparisons after undo and redo would pass without proving anything.
    ASSERT_NE(added, before) << "the add changed nothing";
    // The last notification is looked at, not the whole log, because a command may announce other
    // elements first; adding an owned method, for instance, announces its default transition
    // before the method.
    EXPECT_EQ(fx.observer.log.back(), QStringLiteral("add:") + r.kind);
    EXPECT_EQ(fx.observer.elements.back(), e);
    EXPECT_EQ(fx.history().count(), 1);

    fx.undo();
    EXPECT_TRUE(fx.error().no_error()) << fx.error().error_type.toStdString();
    EXPECT_EQ(fx.dump(), before);
    // Observers cannot tell an undone add from a deletion: both arrive as "delete:" with the kind.
    EXPECT_EQ(fx.observer.log.back(), QStringLiteral("delete:") + r.kind);

    fx.redo();
    EXPECT_TRUE(fx.error().no_error()) << fx.error().error_type.toStdString();
    EXPECT_EQ(fx.dump(), added);

    // A new command, not a redo, so the history grows from 1 to 2: the add, which the redo left in
    // place, and this deletion.
    r.del(fx.evh.get(), e)->execute();
    ASSERT_TRUE(fx.error().no_error()) << fx.error().error_type.toStdString();
    EXPECT_EQ(fx.dump(), before);
    EXPECT_EQ(fx.observer.log.back(), QStringLiteral("delete:") + r.kind);
    EXPECT_EQ(fx.history().count(), 2);

    // This undoes the deletion and not the add, so the element is back and the dump must equal the
    // one taken after the add, list order included.
    fx.undo();
    EXPECT_TRUE(fx.error().no_error()) << fx.error().error_type.toStdString();
    EXPECT_EQ(fx.dump(), added);
}

// The label becomes the end of the test's name, as in
// AddDelete/AddDeleteRound.AddUndoRedoDeleteUndoRestoreTheModel/State. GoogleTest requires such
// names to be unique and made of letters, digits and underscores, so a new row needs a label of
// that form.
INSTANTIATE_TEST_SUITE_P(AddDelete, AddDeleteRound, ::testing::ValuesIn(rounds()),
                         [](const ::testing::TestParamInfo<ROUND>& info) { return std::string(info.param.label); });

// ---------------------------------------------------------------------------
// Refusals: nothing changes, nothing is recorded, observers get the error.

struct REFUSAL {
    const char* label;
    // A pointer to the function that returns the message, not the message itself, so the text is
    // fetched when the test runs and not while the table is being built.
    const QString& (*expected)();
    std::function<COMMAND*(AddDeleteFixture&)> prepare;  // builds the model, returns the refused command
};

void PrintTo(const REFUSAL& r, std::ostream* os) { *os << r.label; }

std::vector<REFUSAL> refusals() {
    const auto q = [](const char* s) { return QString::fromLatin1(s); };
    return {
        {"AttributeNameOfSameOwner", &ERROR_CST::attribute_name_exists_msg,
         [q](AddDeleteFixture& fx) -> COMMAND* {
             MODEL_BUILDER& b = fx.b;
             MM_OBJECT_TYPE* o = b.o_type(q("Order"));
             MM_DATATYPE* money = b.datatype(q("MONEY"));
             b.attribute(o, q("amount"), money);
             // The twin differs from the existing attribute in its first letter's case alone. The
             // expected refusal means that names within one owner are compared without regard to
             // case.
             MM_ATTRIBUTE* twin = AC_ATTRIBUTE(&b.db, &b.error).create_attribute(0, q("Amount"), money, o);
             return COMMAND::make<AA_ATTRIBUTE>(fx.evh.get(), twin, true);
         }},
        {"SecondInitialState", &ERROR_CST::one_initial_state_msg,
         [q](AddDeleteFixture& fx) -> COMMAND* {
             MM_ROLE_FSM* f = fx.b.fsm(fx.b.o_type(q("Order")), q("Life"));
             fx.b.initial_state(f);
             MM_INITIAL_STATE* s = AC_INITIAL_STATE(&fx.b.db, &fx.b.error).create_initial_state(0, f, q("again"));
             return COMMAND::make<AA_INITIAL_STATE>(fx.evh.get(), s, true);
         }},
        {"ObjectTypeNameTaken", &ERROR_CST::o_type_name_exists_msg,
         [q](AddDeleteFixture& fx) -> COMMAND* {
             fx.b.o_type(q("Customer"));
             // The creator makes the twin without objection; it is the command's execution that
             // has to notice that the name is taken.
             MM_OBJECT_TYPE* twin = AC_O_TYPE(&fx.b.db, &fx.b.error).create_o_type(0, q("Customer"));
             return COMMAND::make<AA_O_TYPE>(fx.evh.get(), twin, true);
         }},
        {"DeleteEventThatOwnsAMethod", &ERROR_CST::event_in_use_msg,
         [q](AddDeleteFixture& fx) -> COMMAND* {
             OWNER x = owner(fx.b, q("Order"));
             return COMMAND::make<AD_EVENT>(fx.evh.get(), x.e, true);
         }},
        {"DeleteInitialStateBeforeTheOthers", &ERROR_CST::initial_state_delete_msg,
         [](AddDeleteFixture& fx) -> COMMAND* {
             // The first state is the initial one because default_fsm adds it first. "exists" and
             // "ended" are still in the machine, and that is the reason for the refusal.
             MM_ROLE_FSM* f = default_fsm(fx.b, fx.b.o_type(QStringLiteral("Order")));
             return COMMAND::make<AD_INITIAL_STATE>(fx.evh.get(), mm_as<MM_INITIAL_STATE>(f->state_list.first()), true);
         }},
        {"DeleteMethodWithAcquiredMethods", &ERROR_CST::method_in_use_msg,
         [q](AddDeleteFixture& fx) -> COMMAND* {
             OWNER x = owner(fx.b, q("Order"));
             // Customer acquires Order's method through this dependency, so the owned method has a
             // dependent and may not go before it.
             fx.b.acquired(x.m, fx.b.dependency(fx.b.o_type(q("Customer")), x.o));
             return COMMAND::make<AD_OWNED_METHOD>(fx.evh.get(), x.m, true);
         }},
    };
}

class AddDeleteRefusal : public ::testing::TestWithParam<REFUSAL> {};

TEST_P(AddDeleteRefusal, ChangesNothingAndReportsTheError) {
    const REFUSAL& r = GetParam();
    AddDeleteFixture fx;
    // prepare runs before the dump, so all it builds is part of the baseline, and the comparison
    // below sees nothing but the effect of the refused execution.
    COMMAND* c = r.prepare(fx);
    const QString before = fx.dump();
    c->execute();
    EXPECT_EQ(fx.error().error_type, r.expected());
    EXPECT_EQ(fx.dump(), before);
    EXPECT_EQ(fx.history().count(), 0);
    EXPECT_TRUE(fx.last_notice_is_error());
    // A refused command must not become something the user can undo. The history is empty here, so
    // the window's undo entry has to stay disabled.
    EXPECT_FALSE(fx.window.undo_entry.enabled);
}

INSTANTIATE_TEST_SUITE_P(AddDelete, AddDeleteRefusal, ::testing::ValuesIn(refusals()),
                         [](const ::testing::TestParamInfo<REFUSAL>& info) { return std::string(info.param.label); });

// ---------------------------------------------------------------------------
// Transitions and default transitions

TEST(AddDeleteTransition, SelfTransitionIsInItsStateOnceAndLeavesIt) {
    AddDeleteFixture fx;
    OWNER x = owner(fx.b, QStringLiteral("Order"));
    MM_ROLE_FSM* f = fx.b.fsm(x.o, QStringLiteral("Life"));
    fx.b.initial_state(f);
    MM_STATE* s = fx.b.state(f, QStringLiteral("open"));
    MM_TRANSITION* t = AC_TRANSITION(&fx.b.db, &fx.b.error).create_transition(0, s, s, QStringLiteral("t"), x.m);

    fx.run<AA_TRANSITION>(t);
    // The count is 1 although the state is both the source and the target; adding the transition
    // once for each end would give 2.
    EXPECT_EQ(s->transition_list.count(), 1);
    EXPECT_EQ(x.m->transition_list.count(), 1);
    fx.run<AD_TRANSITION>(t);
    EXPECT_EQ(s->transition_list.count(), 0);
    fx.undo();
    EXPECT_EQ(s->transition_list.count(), 1);
}

// A transition that would carry a method outside the model, or one of
// another object type, is refused through the engine as its ends would be:
// the error is told, the model and the history are as they were.
TEST(AddDeleteTransition, MethodOutsideTheModelOrTheMachinesObjectTypeIsRefused) {
    struct ROW {
        // Shown through SCOPED_TRACE, since the rows run in one test and a failure would not
        // otherwise tell which row it came from.
        const char* label;
        // Builds on Order and Truck and returns the method to carry.
        std::function<MM_METHOD*(ENGINE_FIXTURE&, MM_OBJECT_TYPE* order, MM_OBJECT_TYPE* truck)> method;
        const QString& (*expected)();
    };
    const ROW rows[] = {
        {"deleted",
         [](ENGINE_FIXTURE& f, MM_OBJECT_TYPE* order, MM_OBJECT_TYPE*) -> MM_METHOD* {
             MM_EVENT* pay = f.evh->create_evh->add_event(0, "pay", true);
             MM_METHOD* m = f.evh->create_evh->create_owned_method(0, 'M', pay, order);
             // The pointer is still used after this call. Deletion takes the method out of the
             // model's lists, while the object stays, as it must for an undo to put it back.
             f.evh->delete_evh->delete_element(m, true, true);
             return m;
         },
         &ERROR_CST::unknown_method_msg},
        {"refused by the engine",
         [](ENGINE_FIXTURE& f, MM_OBJECT_TYPE* order, MM_OBJECT_TYPE*) -> MM_METHOD* {
             MM_EVENT* pay = f.evh->create_evh->add_event(0, "pay", true);
             f.evh->create_evh->create_owned_method(0, 'M', pay, order);
             // A second owned method of one event for one object type.
             MM_METHOD* twin = f.evh->create_evh->create_owned_method(0, 'M', pay, order);
             EXPECT_FALSE(f.error().no_error());
             // Confirms the row's premise: the engine refused the twin yet still returned it, so
             // the caller holds a method that never entered the model.
             EXPECT_FALSE(f.db->method_list.has(twin));
             return twin;
         },
         &ERROR_CST::unknown_method_msg},
        {"of another object type",
         [](ENGINE_FIXTURE& f, MM_OBJECT_TYPE*, MM_OBJECT_TYPE* truck) -> MM_METHOD* {
             MM_EVENT* load = f.evh->create_evh->add_event(0, "load", true);
             return f.evh->create_evh->create_owned_method(0, 'M', load, truck);
         },
         &ERROR_CST::transition_method_outside_o_type_msg},
    };
    for (const ROW& r : rows) {
        SCOPED_TRACE(r.label);
        // A fresh engine for each row, so that an error, a history entry or an event named "pay"
        // from one row cannot reach the next.
        ENGINE_FIXTURE f;
        f.evh->create_evh->create_o_type(0, "Order", "cr_Order", "end_Order");
        f.evh->create_evh->create_o_type(0, "Truck", "cr_Truck", "end_Truck");
        MM_OBJECT_TYPE* order = f.evh->retrieve_evh->o_type_by_name("Order");
        MM_OBJECT_TYPE* truck = f.evh->retrieve_evh->o_type_by_name("Truck");
        ASSERT_TRUE(order && truck);
        MM_METHOD* m = r.method(f, order, truck);
        ASSERT_NE(m, nullptr);
        // No call here adds a machine by name: create_o_type has already given Order one, with a
        // state called "exists".
        MM_ROLE_FSM* life = order->fsm_list.first();
        MM_STATE* exists = f.evh->retrieve_evh->state_by_name("exists", life);
        ASSERT_NE(exists, nullptr);
        // Both baselines are taken after r.method, which itself creates events and methods and may
        // delete one. They therefore isolate the refused transition.
        const QString before = dump_model(*f.db);
        const int entries = f.history().count();
        // The two ends are the same valid state of Order's machine, so the method is the one thing
        // left that can cause a refusal, and the expected message is about it.
        f.evh->create_evh->add_transition(0, exists, exists, m);
        EXPECT_EQ(f.error().error_type, r.expected());
        EXPECT_EQ(dump_model(*f.db), before);
        EXPECT_EQ(f.history().count(), entries);
        EXPECT_EQ(f.observer.elements.back(), f.evh->error);
        EXPECT_EQ(model_integrity_problems(*f.db), QStringList());
    }
}

TEST(AddDeleteMethod, OwnedMethodGoesAtTheEndOfItsListsAndGetsItsDefaultTransition) {
    AddDeleteFixture fx;
    OWNER x = owner(fx.b, QStringLiteral("Order"));  // an earlier method
    MM_ROLE_FSM* f = default_fsm(fx.b, x.o);
    MM_EVENT* cr = fx.b.event(QStringLiteral("cr_Order"));
    // The creating type 'C' matters: it decides which states the default transition joins. The
    // method is only made here; the command below puts it into the lists.
    MM_OWNED_METHOD* m = AC_OWNED_METHOD(&fx.b.db, &fx.b.error).create_owned_method(0, 'C', cr, x.o);
    // Emptied so that the whole log can be compared below and not just its end.
    fx.observer.log.clear();

    fx.run<AA_OWNED_METHOD>(m);
    ASSERT_TRUE(fx.error().no_error());
    // Run after the add and again after the redo, so a redo that put the method at another place
    // in a list would fail here. The earlier method x.m must keep the first place.
    auto at_end = [&] {
        EXPECT_EQ(cr->owned_methods.last(), m);
        EXPECT_EQ(fx.db().method_list.last(), m);
        EXPECT_EQ(x.o->method_list.last(), m);
        EXPECT_EQ(x.o->method_list.first(), x.m);
        EXPECT_EQ(cr->methods.last(), m);
    };
    at_end();
    // The transition is announced inside the method's addition, before it.
    EXPECT_EQ(fx.observer.log, (std::vector<QString>{"add:TRANSITION", "add:OWNED METHOD"}));
    ASSERT_EQ(m->transition_list.count(), 1);
    MM_TRANSITION* t = m->transition_list.first();
    // For the creating method the default transition leads from state 1, "initial", to state 2,
    // "exists", and takes its name from the method's event.
    EXPECT_EQ(t->from_state, f->state_list.i_th(1));
    EXPECT_EQ(t->to_state, f->state_list.i_th(2));
    EXPECT_EQ(t->name(), QStringLiteral("cr_Order"));
    // Only the method's add is an entry of the history.
    EXPECT_EQ(fx.history().count(), 1);
    EXPECT_EQ(fx.window.undo_entry.text, QStringLiteral("Undo Add OWNED METHOD cr_Order\tCtrl+Z"));

    fx.undo();
    EXPECT_FALSE(fx.db().method_list.has(m));
    // The transition hangs on both of its end states as well as on the method, so undo has to take
    // it out of each of them.
    EXPECT_TRUE(f->state_list.i_th(1)->transition_list.is_empty());
    EXPECT_TRUE(f->state_list.i_th(2)->transition_list.is_empty());
    fx.redo();
    at_end();
    // Redo gives the method back the very transition it had.
    ASSERT_EQ(m->transition_list.count(), 1);
    // The pointers are compared, not just the names: a newly made transition that looked the same
    // would break whatever else still refers to the old one.
    EXPECT_EQ(m->transition_list.first(), t);

    // So does the undo of its deletion, and never a second one.
    fx.run<AD_OWNED_METHOD>(m);
    EXPECT_TRUE(m->transition_list.is_empty());
    fx.undo();
    ASSERT_EQ(m->transition_list.count(), 1);
    EXPECT_EQ(m->transition_list.first(), t);
    // Seen from the state's side, the count of 1 shows that undo put the old transition back
    // without the add rule making another default one beside it.
    EXPECT_EQ(f->state_list.i_th(1)->transition_list.count(), 1);
}

// A machine the user drew comes first; the default one holds the default
// transitions: they are added there and deleted from there, and one drawn
// by the user in the other machine stays.
TEST(AddDeleteMethod, DefaultTransitionsLiveInTheDefaultMachineOnly) {
    AddDeleteFixture fx;
    MM_OBJECT_TYPE* o = fx.b.o_type(QStringLiteral("Order"));
    // Made before the default machine on purpose: code that simply took the object type's first
    // machine would put the default transition here and fail the checks below.
    MM_ROLE_FSM* drawn = fx.b.fsm(o, QStringLiteral("Life"));
    MM_STATE* drawn_start = fx.b.initial_state(drawn);
    MM_STATE* drawn_open = fx.b.state(drawn, QStringLiteral("open"));
    MM_ROLE_FSM* dflt = default_fsm(fx.b, o);
    MM_EVENT* ev = fx.b.event(QStringLiteral("ship"));
    MM_OWNED_METHOD* m = AC_OWNED_METHOD(&fx.b.db, &fx.b.error).create_owned_method(0, 'M', ev, o);
    const QString before = fx.dump();

    fx.run<AA_OWNED_METHOD>(m);
    ASSERT_EQ(m->transition_list.count(), 1);
    EXPECT_EQ(m->transition_list.first()->from_state->role_fsm, dflt);
    EXPECT_TRUE(drawn_open->transition_list.is_empty());

    fx.run<AD_OWNED_METHOD>(m);
    // The baseline was taken before the method was added, so equality means that both the method
    // and its default transition are gone.
    EXPECT_EQ(fx.dump(), before);  // no transition left behind
    EXPECT_EQ(fx.history().count(), 2);
    fx.undo();  // the transition comes back with the method
    ASSERT_EQ(m->transition_list.count(), 1);
    EXPECT_EQ(m->transition_list.first()->from_state->role_fsm, dflt);
    fx.redo();
    EXPECT_EQ(fx.dump(), before);
    fx.undo();

    // Added through the builder and not as a command, so the history does not hold it. The method
    // now has two transitions, the default one and this one.
    MM_TRANSITION* own = fx.b.transition(drawn_start, drawn_open, m);
    fx.run<AD_OWNED_METHOD>(m);
    // Just the drawn transition is left on the deleted method, and its end state still lists it,
    // while the states of the default machine are empty again. A deletion that cleared the
    // method's whole list would lose the user's work.
    EXPECT_EQ(m->transition_list.items(), std::vector<MM_TRANSITION*>{own});
    EXPECT_EQ(drawn_open->transition_list.count(), 1);
    for (MM_STATE* s : dflt->state_list) EXPECT_TRUE(s->transition_list.is_empty()) << s->name().toStdString();
}

TEST(AddDeleteMethod, ComputedMethodIsOnlyInTheComputedListAndAnnouncedTwice) {
    AddDeleteFixture fx;
    MM_OBJECT_TYPE* o = fx.b.o_type(QStringLiteral("Order"));
    // The default machine is present so that the missing transition checked below comes from the
    // method being computed, and not from there being no machine to hold it.
    default_fsm(fx.b, o);
    MM_EVENT* ev = fx.b.event(QStringLiteral("ship"));
    MM_OWNED_METHOD* m = AC_OWNED_METHOD(&fx.b.db, &fx.b.error).create_owned_method(0, 'M', ev, o);
    // Set before the add runs, since the add looks at this to choose between the computed list and
    // the ordinary lists.
    m->set_computed(true);
    fx.observer.log.clear();

    fx.run<AA_OWNED_METHOD>(m);
    ASSERT_TRUE(fx.error().no_error());
    // The computed list holds the method, while the model's method list, the object type and the
    // event know nothing of it.
    EXPECT_EQ(fx.db().computed_method_list->items(), std::vector<MM_METHOD*>{m});
    EXPECT_FALSE(fx.db().method_list.has(m));
    EXPECT_FALSE(o->method_list.has(m));
    EXPECT_TRUE(ev->owned_methods.is_empty());
    EXPECT_TRUE(ev->methods.is_empty());
    EXPECT_TRUE(m->transition_list.is_empty());
    EXPECT_EQ(fx.observer.log, (std::vector<QString>{"add:OWNED METHOD", "add:OWNED METHOD"}));

    // Its deletion removes nothing but is announced; the redo of the add
    // does not list it a second time.
    fx.undo();
    EXPECT_EQ(fx.observer.log.back(), QStringLiteral("delete:OWNED METHOD"));
    // Undoing the add leaves the method in the computed list, so the count is still 1. The redo
    // then finds it there and must not raise the count to 2.
    EXPECT_EQ(fx.db().computed_method_list->count(), 1);
    fx.redo();
    EXPECT_EQ(fx.db().computed_method_list->count(), 1);
}

// ---------------------------------------------------------------------------
// Adding an element that is already in the model (the kinds without a rule
// test that would refuse it) leaves every list as it was.

struct READD {
    const char* label;
    std::function<COMMAND*(AddDeleteFixture&)> add;
};

void PrintTo(const READD& r, std::ostream* os) { *os << r.label; }

std::vector<READD> readds() {
    const auto q = [](const char* s) { return QString::fromLatin1(s); };
    return {
        {"Constraint",
         [](AddDeleteFixture& fx) -> COMMAND* {
             DIAMOND d = diamond(fx.b);
             auto* c = AC_CONSTRAINT(&fx.b.db, &fx.b.error).create_constraint(0, d.primary, d.alternate, d.a);
             return COMMAND::make<AA_CONSTRAINT>(fx.evh.get(), c, true);
         }},
        {"AliasedMethod",
         [q](AddDeleteFixture& fx) -> COMMAND* {
             OWNER x = owner(fx.b, q("Order"));
             MM_OBJECT_TYPE* customer = fx.b.o_type(q("Customer"));
             // With a default machine on Customer, a careless second add could also produce a
             // second default transition, so this row covers more than the method lists.
             default_fsm(fx.b, customer);
             MM_ACQUIRED_METHOD* am = fx.b.acquired(x.m, fx.b.dependency(customer, x.o));
             MM_ALIAS* al = fx.b.alias(q("order_placed"), x.e);
             auto* m = AC_ALIASED_METHOD(&fx.b.db, &fx.b.error).create_aliased_method(0, al, am);
             return COMMAND::make<AA_ALIASED_METHOD>(fx.evh.get(), m, true);
         }},
        {"InheritedMethod",
         [](AddDeleteFixture& fx) -> COMMAND* {
             FAMILY f = family(fx.b);
             // The machine belongs to the sub type, since that is where the inherited method lands
             // and where its default transition would go.
             default_fsm(fx.b, f.sub);
             auto* m = AC_INHERITED_METHOD(&fx.b.db, &fx.b.error).create_inherited_method(0, f.own.m, f.i);
             return COMMAND::make<AA_INHERITED_METHOD>(fx.evh.get(), m, true);
         }},
        {"ComputedAcquiredMethod",
         [q](AddDeleteFixture& fx) -> COMMAND* {
             OWNER x = owner(fx.b, q("Order"));
             MM_DEPENDENCY* d = fx.b.dependency(fx.b.o_type(q("Customer")), x.o);
             auto* m = AC_ACQUIRED_METHOD(&fx.b.db, &fx.b.error).create_acquired_method(0, x.m, d);
             // Sends the add to the computed list, which has to refuse duplicates just as the
             // ordinary lists do.
             m->set_computed(true);
             return COMMAND::make<AA_ACQUIRED_METHOD>(fx.evh.get(), m, true);
         }},
    };
}

class AddDeleteReadd : public ::testing::TestWithParam<READD> {};

TEST_P(AddDeleteReadd, AppendsNothingTwice) {
    AddDeleteFixture fx;
    COMMAND* add = GetParam().add(fx);
    add->execute();
    ASSERT_TRUE(fx.error().no_error()) << fx.error().error_type.toStdString();
    const QString once = fx.dump();
    // The same command object is run again, now marked as not new. A not-new deletion is kept out
    // of the history, as PicksTheCommandByKindName shows; here the concern is that the model's
    // lists do not grow.
    add->g_new = false;
    add->execute();
    EXPECT_TRUE(fx.error().no_error()) << fx.error().error_type.toStdString();
    EXPECT_EQ(fx.dump(), once);
}

INSTANTIATE_TEST_SUITE_P(AddDelete, AddDeleteReadd, ::testing::ValuesIn(readds()),
                         [](const ::testing::TestParamInfo<READD>& info) { return std::string(info.param.label); });

// The deletion of a restrained acquired method takes it out of its
// constraint's list; undoing the deletion puts it back there.
TEST(AddDeleteMethod, UndoingAnAcquiredMethodsDeletionRestoresItInItsConstraint) {
    AddDeleteFixture fx;
    DIAMOND d = diamond(fx.b);
    MM_MULTIPLE_PROPAGATION_CONSTRAINT* c = fx.b.constraint(d.primary, d.alternate, d.a);
    // States the starting point: of the two methods that meet on the same object type, the
    // constraint lists the one acquired via C. The rest of the test is about that entry.
    ASSERT_EQ(c->method_list.items(), std::vector<MM_ACQUIRED_METHOD*>{d.via_c});
    const QString before = fx.dump();

    fx.run<AD_ACQUIRED_METHOD>(d.via_c);
    ASSERT_TRUE(fx.error().no_error()) << fx.error().error_type.toStdString();
    EXPECT_TRUE(c->method_list.is_empty());
    // The link is cut on one side only. The constraint no longer lists the method, but the method
    // still points to its constraint, and after the undo the two sides agree again.
    EXPECT_EQ(d.via_c->constraint, c);
    fx.undo();
    EXPECT_EQ(c->method_list.items(), std::vector<MM_ACQUIRED_METHOD*>{d.via_c});
    EXPECT_EQ(fx.dump(), before);
    fx.redo();
    EXPECT_TRUE(c->method_list.is_empty());
}

TEST(AddDeleteConstraint, DeletionClearsAndUndoSetsTheMethodsConstraint) {
    AddDeleteFixture fx;
    DIAMOND d = diamond(fx.b);
    MM_MULTIPLE_PROPAGATION_CONSTRAINT* c = fx.b.constraint(d.primary, d.alternate, d.a);
    fx.run<AD_CONSTRAINT>(c);
    // Deleting the constraint works the other way round from deleting the method: here the
    // method's pointer is cleared, and undo has to set it again.
    EXPECT_EQ(d.via_c->constraint, nullptr);
    EXPECT_FALSE(d.a->has_constraints.has(c));
    fx.undo();
    EXPECT_EQ(d.via_c->constraint, c);
    // The method on the primary path was never restrained, so undo must not give it a constraint
    // either. Setting the pointer on both methods would be wrong.
    EXPECT_EQ(d.via_b->constraint, nullptr);
}

// ---------------------------------------------------------------------------
// Captions

TEST(AddDeleteCaption, ReadsKindAndCurrentName) {
    AddDeleteFixture fx;
    MODEL_BUILDER& b = fx.b;
    // The object type is created but not in the model until its add command runs further down; a
    // caption can be read before that.
    MM_OBJECT_TYPE* o = AC_O_TYPE(&b.db, &b.error).create_o_type(0, QStringLiteral("Customer"));
    MM_EVENT* cr = b.event(QStringLiteral("cr_Customer"));
    MM_OWNED_METHOD* m = AC_OWNED_METHOD(&b.db, &b.error).create_owned_method(0, 'C', cr, o);
    MM_PRIMITIVE_DATATYPE* money = b.datatype(QStringLiteral("MONEY"));
    MM_ROLE_FSM* f = b.fsm(b.o_type(QStringLiteral("Order")), QStringLiteral("Life"));

    struct CASE {
        COMMAND* add;
        COMMAND* del;
        const char* add_caption;
        const char* delete_caption;
    };
    MAIN_EVH* h = fx.evh.get();
    // Later lines pick rows by position, cases[0] for the object type and cases[1] for the owned
    // method, so new rows belong at the end.
    const CASE cases[] = {
        {COMMAND::make<AA_O_TYPE>(h, o, true), COMMAND::make<AD_O_TYPE>(h, o, true), "Add OBJECT-TYPE Customer",
         "Delete OBJECT-TYPE Customer"},
        {COMMAND::make<AA_OWNED_METHOD>(h, m, true), COMMAND::make<AD_OWNED_METHOD>(h, m, true),
         "Add OWNED METHOD cr_Customer", "Delete OWNED METHOD cr_Customer"},
        {COMMAND::make<AA_DATATYPE>(h, money, true), COMMAND::make<AD_DATATYPE>(h, money, true),
         "Add PRIMITIVE DATATYPE MONEY", "Delete PRIMITIVE DATATYPE MONEY"},
        {COMMAND::make<AA_ROLE_FSM>(h, f, true), COMMAND::make<AD_ROLE_FSM>(h, f, true), "Add ROLE-FSM Life",
         "Delete ROLE-FSM Life"},
    };
    for (const CASE& c : cases) {
        EXPECT_EQ(c.add->description(), QString::fromLatin1(c.add_caption));
        EXPECT_EQ(c.del->description(), QString::fromLatin1(c.delete_caption));
    }

    // The captions follow later renames, in the history entries too.
    COMMAND* add = cases[0].add;
    add->execute();
    EXPECT_EQ(fx.window.undo_entry.text, QStringLiteral("Undo Add OBJECT-TYPE Customer\tCtrl+Z"));
    o->set_name(QStringLiteral("Client"));
    // An owned method shows its event's name, so renaming the event, not the method, is what
    // changes the captions in the second row.
    cr->rename(QStringLiteral("cr_Client"));
    EXPECT_EQ(add->description(), QStringLiteral("Add OBJECT-TYPE Client"));
    EXPECT_EQ(cases[0].del->description(), QStringLiteral("Delete OBJECT-TYPE Client"));
    EXPECT_EQ(cases[1].add->description(), QStringLiteral("Add OWNED METHOD cr_Client"));
    // The renames above were made directly on the elements and not through a command, so the
    // window has to be asked to rebuild its entry. It then reads the caption afresh from the
    // history's command.
    fx.window.update_undo_redo_entries(&b.db);
    EXPECT_EQ(fx.window.undo_entry.text, QStringLiteral("Undo Add OBJECT-TYPE Client\tCtrl+Z"));
}

// ---------------------------------------------------------------------------
// The deletion event

TEST(AddDeleteObjectEvent, PicksTheCommandByKindName) {
    AddDeleteFixture fx;
    MODEL_BUILDER& b = fx.b;
    MM_PRIMITIVE_DATATYPE* money = b.datatype(QStringLiteral("MONEY"));
    MM_COMMENT* note = b.comment(QStringLiteral("Note"));
    MM_ROLE_FSM* f = b.fsm(b.o_type(QStringLiteral("Order")), QStringLiteral("Life"));
    MM_STATE* s = b.state(f, QStringLiteral("open"));

    DELETE_OBJECT_EVENT(fx.evh.get(), money, true).execute();
    EXPECT_FALSE(b.db.datatype_list.has(money));
    DELETE_OBJECT_EVENT(fx.evh.get(), note, true).execute();
    EXPECT_FALSE(b.db.comment_list.has(note));
    // The last argument is false here, which still deletes the state and leaves no trace in the
    // history: three deletions give two entries.
    DELETE_OBJECT_EVENT(fx.evh.get(), s, false).execute();
    EXPECT_FALSE(f->state_list.has(s));
    EXPECT_TRUE(fx.error().no_error());
    ASSERT_EQ(fx.history().count(), 2);  // the not-new deletion is not recorded
    EXPECT_EQ(fx.history().i_th(1)->description(), QStringLiteral("Delete PRIMITIVE DATATYPE MONEY"));
    EXPECT_EQ(fx.history().i_th(2)->description(), QStringLiteral("Delete COMMENT Note"));
}

TEST(AddDeleteObjectEvent, KindsWithoutCommandDoNothing) {
    AddDeleteFixture fx;
    MM_ELEMENT plain(0);
    MM_ERROR report(QStringLiteral("x"), nullptr, QStringLiteral("y"));
    MM_OWNED_METHOD* m = owner(fx.b, QStringLiteral("Order")).m;
    const QString before = fx.dump();
    // The method serves merely to construct the event; nothing is executed, and the table of
    // commands by kind name is inspected by itself.
    const QHash<QString, AD_DELETE*> table = DELETE_OBJECT_EVENT(fx.evh.get(), m, true).delete_commands();
    // Pins the size of the table, so giving another kind a deletion command means changing this
    // number too.
    EXPECT_EQ(table.size(), 20);
    EXPECT_EQ(table.value(QStringLiteral("DATATYPE")), table.value(QStringLiteral("PRIMITIVE DATATYPE")));
    EXPECT_FALSE(table.contains(QStringLiteral("METHOD")));

    // The cast gives both list entries one type, which the braced list needs; the error object
    // would otherwise be an MM_ERROR* next to an MM_ELEMENT*.
    for (MM_ELEMENT* e : {&plain, static_cast<MM_ELEMENT*>(&report)}) {
        DELETE_OBJECT_EVENT(fx.evh.get(), e, true).execute();
        EXPECT_TRUE(fx.error().no_error());
    }
    // A kind without a command passes in silence: no error, no notification and no entry in the
    // history.
    EXPECT_TRUE(fx.observer.log.empty());
    EXPECT_EQ(fx.history().count(), 0);
    EXPECT_EQ(fx.dump(), before);
}

TEST(AddDeleteObjectEvent, RefusedDeletionKeepsTheEvent) {
    AddDeleteFixture fx;
    OWNER x = owner(fx.b, QStringLiteral("Order"));
    DELETE_OBJECT_EVENT(fx.evh.get(), x.e, true).execute();
    // The message is written out here, while the refusal table fetches it from ERROR_CST, so a
    // change of the wording shows up in this test.
    EXPECT_EQ(fx.error().error_type,
              QStringLiteral("Could not delete event. Event still has dependent meta model objects."));
    EXPECT_TRUE(fx.db().event_list.has(x.e));
    EXPECT_TRUE(fx.last_notice_is_error());
}

TEST(AddDeleteObjectEvent, ObjectTypeGoesThroughItsCascadeAsANewEntry) {
    AddDeleteFixture fx;
    MM_OBJECT_TYPE* o = fx.b.o_type(QStringLiteral("Customer"));
    default_fsm(fx.b, o);
    // Passed as not new, yet the history ends up with one entry. Object types are an exception to
    // the rule the state deletion follows above: their cascade records itself as a new deletion.
    DELETE_OBJECT_EVENT(fx.evh.get(), o, false).execute();
    ASSERT_TRUE(fx.error().no_error()) << fx.error().error_type.toStdString();
    EXPECT_FALSE(fx.db().o_type_list.has(o));
    // An object type stands in the datatype list as well as in its own list, so its deletion has
    // to clear both. Its default machine goes with it.
    EXPECT_FALSE(fx.db().datatype_list.has(o));
    EXPECT_TRUE(fx.db().role_fsm_list.is_empty());
    EXPECT_EQ(fx.history().count(), 1);
    EXPECT_EQ(fx.history().first()->description(), QStringLiteral("Delete OBJECT-TYPE Customer"));
}

}  // namespace

// Undo puts a deleted element back where it stood in every list, Redo puts
// an added one back where it was first added, and neither makes commands.
TEST(AddDeleteOrder, UndoAndRedoKeepListOrderAndMakeNoNewCommands) {
    ENGINE_FIXTURE fx;
    CREATE_EVH& create = *fx.evh->create_evh;
    for (const char* n : {"First", "Middle", "Last"}) create.add_o_type(0, QString::fromLatin1(n));
    MM_DB& db = *fx.db;
    // Positions count from 1, so i_th(2) is Middle. An element from the middle is needed, because
    // one at the end would come back to its place even if undo merely appended it.
    MM_OBJECT_TYPE* middle = db.o_type_list.i_th(2);
    // items() is kept in local vectors, which serve as the expected order after each of the steps
    // below.
    const std::vector<MM_OBJECT_TYPE*> types = db.o_type_list.items();
    const std::vector<MM_DATATYPE*> datatypes = db.datatype_list.items();

    COMMAND::make<AD_O_TYPE>(fx.evh.get(), middle, true)->execute();
    ASSERT_TRUE(fx.error().no_error());
    ASSERT_EQ(db.o_type_list.count(), 2);
    fx.evh->history->undo();
    EXPECT_EQ(db.o_type_list.items(), types);
    EXPECT_EQ(db.datatype_list.items(), datatypes);

    // Redo of the first addition after the middle one was removed and put
    // back: the first type returns at the front.
    fx.evh->history->redo();  // the deletion again
    while (fx.evh->history->can_undo()) fx.evh->history->undo();
    ASSERT_TRUE(db.o_type_list.is_empty());
    // Three redos repeat the three additions and leave the deletion undone, so the list should
    // again read First, Middle, Last.
    fx.evh->history->redo();
    fx.evh->history->redo();
    fx.evh->history->redo();
    EXPECT_EQ(db.o_type_list.items(), types);

    // Measured after the deletion has already been undone, so anything a first undo may add to the
    // store is included. Fifty more rounds must then leave the size exactly the same.
    const std::size_t store = db.store().size();
    for (int i = 0; i < 50; ++i) {
        fx.evh->history->redo();  // deletes Middle
        fx.evh->history->undo();
    }
    EXPECT_EQ(db.store().size(), store);
    EXPECT_EQ(db.o_type_list.items(), types);
}

// A master with more dependents than a short list holds: deleting it takes
// a dependency, an acquired method and its default transition per
// dependent. Undo, Redo and Undo again return the model exactly, every list
// in its order, with the same notifications each time; the Undo puts the
// elements back through a few shared steps, not one new command for each.
TEST(AddDeleteOrder, AMasterWithManyDependentsComesBackExactlyEveryTime) {
    ENGINE_FIXTURE fx;
    // Set before the master is built, since the dependents acquire its methods through propagation
    // while the model is being made.
    fx.window.options->set_option_auto_propagation(true);
    constexpr int dependents = 40;
    MM_OBJECT_TYPE* master = create_master_with_dependents(*fx.evh->create_evh, dependents);
    ASSERT_NE(master, nullptr);
    MM_DB& db = *fx.db;
    ASSERT_EQ(master->dependent_list.count(), dependents);
    // With 40 dependents there must be at least 80 methods. This makes sure the model is as large
    // as the test means it to be before anything is deleted.
    ASSERT_GE(db.method_list.count(), 2 * dependents);
    const QString before = dump_model(db);
    ASSERT_TRUE(model_integrity_problems(db).isEmpty());

    fx.evh->delete_evh->delete_element(master, true, true);
    ASSERT_TRUE(fx.error().no_error());
    ASSERT_FALSE(db.o_type_list.has(master));
    const QString deleted = dump_model(db);
    const QStringList captions = fx.captions();
    // Taken after the deletion and before the first undo, so the allowance of 8 below covers what
    // undo makes. One new command for each returning element would exceed it many times over, at
    // 120 or more.
    const std::size_t store = db.store().size();

    std::vector<std::vector<QString>> undo_logs;
    // The logs are kept per round, so that the second and third rounds can be compared with the
    // first, notification by notification and in order.
    std::vector<std::vector<QString>> redo_logs;
    for (int round = 0; round < 3; ++round) {
        fx.observer.log.clear();
        ASSERT_TRUE(fx.evh->history->undo());
        undo_logs.push_back(fx.observer.log);
        EXPECT_EQ(dump_model(db), before) << "round " << round;
        EXPECT_TRUE(model_integrity_problems(db).isEmpty());
        // After the undo the last caption, that of the deletion, must be the one the redo entry
        // offers.
        EXPECT_EQ(fx.window.redo_entry.text, QStringLiteral("Redo ") + captions.last() + QStringLiteral("\tCtrl+Y"));
        // A handful of shared steps at most, made by the first Undo only.
        EXPECT_LE(db.store().size(), store + 8);

        fx.observer.log.clear();
        ASSERT_TRUE(fx.evh->history->redo());
        redo_logs.push_back(fx.observer.log);
        EXPECT_EQ(dump_model(db), deleted) << "round " << round;
        // Neither undo nor redo may add or drop history entries, so the captions are the same as
        // right after the deletion.
        EXPECT_EQ(fx.captions(), captions);
    }
    // One notification for each element that comes back, the same each time.
    EXPECT_EQ(undo_logs[0].size(), redo_logs[0].size());
    // At least 120 notifications for 40 dependents: a dependency, an acquired method and a default
    // transition for each. The master's own elements come on top of that.
    EXPECT_GE(undo_logs[0].size(), static_cast<std::size_t>(3 * dependents));
    EXPECT_EQ(undo_logs[1], undo_logs[0]);
    EXPECT_EQ(undo_logs[2], undo_logs[0]);
    EXPECT_EQ(redo_logs[1], redo_logs[0]);
    EXPECT_EQ(redo_logs[2], redo_logs[0]);
}

// An add that records steps of its own, may run another add inside it, and
// may take its own steps back: the steps it takes back are its own, last
// first, and none of the inner add's, which ended before.
class SCRIPTED_ADD : public AA_ADD {
public:
    SCRIPTED_ADD(MAIN_EVH* evh, MM_ELEMENT* element, bool is_new) : AA_ADD(evh, element, is_new) {}
    // Shared by the outer, inner and following commands of one test, so it shows the order in
    // which steps are taken back across all of them.
    std::vector<QString>* log = nullptr;
    QString tag;
    SCRIPTED_ADD* inner = nullptr;
    bool takes_back = false;

    // Records steps 1 and 2, runs the inner add if there is one, then records step 3. The inner
    // add thus falls between the outer's own steps, and if the two shared one record, the steps
    // would mix.
    void add_to_model() override {
        for (int i = 1; i <= 2; ++i) {
            const QString step = tag + QString::number(i);
            // The step's text is copied into the function, because it runs long after this loop's
            // local has gone.
            remember([this, step] { log->push_back(QStringLiteral("back ") + step); });
        }
        if (inner) inner->execute();
        remember([this] { log->push_back(QStringLiteral("back ") + tag + QStringLiteral("3")); });
        // Runs the recorded steps last first, so tag "a" logs "back a3", "back a2", "back a1".
        if (takes_back) take_back();
    }
    // Empty because add_to_model changes nothing in the model; it only records functions that
    // write to the log.
    void undo_by_delete() override {}
};

TEST(AddDeleteRecord, AnAddTakesBackOnlyItsOwnStepsAndLeavesNoneForTheNext) {
    AddDeleteFixture fx;
    MM_OBJECT_TYPE* o = fx.b.o_type(QStringLiteral("Order"));
    std::vector<QString> log;
    auto make = [&](const QString& tag, bool takes_back) {
        SCRIPTED_ADD* c = COMMAND::make<SCRIPTED_ADD>(fx.evh.get(), o, true);
        c->log = &log;
        c->tag = tag;
        c->takes_back = takes_back;
        return c;
    };
    for (const bool inner_takes_back : {false, true}) {
        SCOPED_TRACE(inner_takes_back);
        log.clear();
        // The outer add takes its steps back in both passes; what varies is whether the inner one
        // has already done so with its own.
        SCRIPTED_ADD* outer = make(QStringLiteral("a"), true);
        outer->inner = make(QStringLiteral("b"), inner_takes_back);
        outer->execute();
        std::vector<QString> expected;
        // When the inner add takes back, its steps come first: b3, b2, b1, then a3, a2, a1. When
        // it does not, no "b" step may appear, although the outer add takes back after it.
        if (inner_takes_back)
            expected = {QStringLiteral("back b3"), QStringLiteral("back b2"), QStringLiteral("back b1")};
        for (const char* step : {"back a3", "back a2", "back a1"}) expected.push_back(QString::fromLatin1(step));
        EXPECT_EQ(log, expected);
        // What an execution left behind would be taken back by the next one.
        log.clear();
        // A further add with its own tag. An "a" or "b" entry in the log would mean that an
        // earlier execution had left steps behind.
        SCRIPTED_ADD* next = make(QStringLiteral("c"), true);
        next->execute();
        EXPECT_EQ(log, (std::vector<QString>{QStringLiteral("back c3"), QStringLiteral("back c2"),
                                             QStringLiteral("back c1")}));
    }
}

namespace {

// Reads the model's long lists at every notification, as views and rule
// tests do between a group's members: each answer must be the one the list
// in order gives, and the reads must leave what waits waiting.
class LIST_READER : public EVENT_DISPATCHER_OBSERVER {
public:
    // Keeps a reference to the model, so the reader must not outlive it; the test declares the
    // engine fixture first for that reason.
    explicit LIST_READER(MM_DB& db) : db_(db) {}
    void on_add(MM_ELEMENT*) override { read_all(); }
    void on_delete(MM_ELEMENT*) override { read_all(); }
    void on_modify(MM_ELEMENT*) override { read_all(); }
    int reads_while_waiting = 0;

private:
    void read_all() {
        read(db_.o_type_list);
        read(db_.dependency_list);
        read(db_.method_list);
    }
    template <class E>
    void read(const LINKED_LIST_MM<E>& list) {
        // Noted before any read and compared again at the end: a read that quietly applied the
        // held-back changes would turn this from true to false.
        const bool waiting = list.waiting();
        EXPECT_TRUE(waiting ? db_.list_batch_open() : true);
        // The reference answer, a plain vector in list order, against which the list's other ways
        // of reading are checked.
        const std::vector<E*> plain = list.in_order();
        ASSERT_EQ(list.count(), static_cast<int>(plain.size()));
        // Samples every fifth element: indexes 0, 5 and 10 are positions 1, 6 and 11, since the
        // list counts from 1 and the vector from 0.
        for (std::size_t i = 0; i < plain.size(); i += 5) {
            const int at = static_cast<int>(i) + 1;
            E* e = plain[i];
            // index_of answers with the first place of an element, so the expected value is
            // searched for and not taken from the loop. For an element listed twice the two would
            // differ.
            const int first = static_cast<int>(std::find(plain.begin(), plain.end(), e) - plain.begin()) + 1;
            ASSERT_EQ(list.i_th(at), e);
            ASSERT_EQ(list.element_at(at), e);
            ASSERT_EQ(list.index_of(e), first);
            ASSERT_EQ(list.position_of_element(e), first);
            ASSERT_TRUE(list.contains_element(e));
        }
        if (!plain.empty()) ASSERT_EQ(list.last(), plain.back());
        ASSERT_EQ(list.waiting(), waiting);
        // Lets the test prove that some reads really happened while changes were held back.
        if (waiting) ++reads_while_waiting;
    }
    MM_DB& db_;
};

}  // namespace

// A large deletion and its Undo and Redo run in the lists' window: between
// the group's members the lists hold changes back, and every read answers
// as the list in order does; once each step ends nothing waits, and the
// model is exactly what it was.
TEST(AddDeleteOrder, ReadsBetweenAGroupsMembersSeeTheListsAsTheyStand) {
    ENGINE_FIXTURE fx;
    fx.window.options->set_option_auto_propagation(true);
    CREATE_EVH& create = *fx.evh->create_evh;
    MM_OBJECT_TYPE* master = create_master_with_dependents(create, 120);
    ASSERT_NE(master, nullptr);
    // Elements after the master's, so that what comes back enters the
    // lists' middle.
    create.create_o_type(0, "Other", "cr_Other", "end_Other");
    auto* other = mm_as<MM_OBJECT_TYPE>(create.take_last_object());
    // Gives the dependency list and the type list 80 further entries behind the master's group, so
    // undo has to insert its elements before them and cannot simply append.
    for (int i = 0; i < 80; ++i) {
        const QString name = QStringLiteral("Late%1").arg(i);
        create.create_o_type(0, name, "cr_" + name, "end_" + name);
        create.create_dependency(0, other, mm_as<MM_OBJECT_TYPE>(create.take_last_object()), 2, "has" + name);
    }
    MM_DB& db = *fx.db;
    const QString before = dump_model(db);
    LIST_READER reader(db);
    // Attached after the model is built, so that it reads during the deletion, undo and redo and
    // not during the building.
    fx.evh->add_observer(&reader);
    // True when no batch is open and none of the three lists that the reader looks at has changes
    // left to apply.
    const auto settled = [&db] {
        return !db.list_batch_open() && !db.o_type_list.waiting() && !db.dependency_list.waiting() &&
               !db.method_list.waiting();
    };

    fx.evh->delete_evh->delete_element(master, true, true);
    ASSERT_TRUE(fx.error().no_error());
    EXPECT_TRUE(settled());
    const QString deleted = dump_model(db);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        reader.reads_while_waiting = 0;
        ASSERT_TRUE(fx.evh->history->undo());
        // Without this the test could pass without having met a list that held anything back. The
        // counter is reset in each round, so each undo must show it anew.
        EXPECT_GT(reader.reads_while_waiting, 0);
        EXPECT_TRUE(settled());
        EXPECT_EQ(dump_model(db), before);
        EXPECT_TRUE(model_integrity_problems(db).isEmpty());
        ASSERT_TRUE(fx.evh->history->redo());
        EXPECT_TRUE(settled());
        EXPECT_EQ(dump_model(db), deleted);
    }
    // The reader is a local declared after the fixture and is destroyed before it, so the handler
    // must stop pointing to it first.
    fx.evh->remove_observer(&reader);
}
