/*
 * Checks the create, update and delete handlers and the one-window-per-element registry against a
 * fake window, fake dialogs and a recording observer. Most tests build a small model through the
 * create handler, settle it so that history and log are empty, make one change and then compare
 * dumps, captions and announcements after the change, after undo and often after redo. Deletions
 * are compared with the list the garbage collector gives for the same element, which also fixes
 * their order. The window tests take their elements from a model builder instead and look at which
 * fake windows were made, raised, updated or closed.
 */
#include "editing/cc_commands.h"
#include "editing/command.h"
#include "editing/create_evh.h"
#include "editing/delete_evh.h"
#include "editing/update_evh.h"
#include "tests/support/fake_ports.h"
#include "model/ac_creators.h"
#include "model/agc_collectors.h"
#include "tests/support/model_builder.h"
#include "tests/support/model_dump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// A main handler with its fakes and short ways to the sub-handlers, the
// history and what the observer heard.
struct HANDLERS : ENGINE_FIXTURE {
    // The options are set before any element is made. With grouping on, a confirmed deletion of
    // many elements is one history entry; with it off, the listed elements get entries of their
    // own.
    explicit HANDLERS(bool grouping = true) {
        window.options->set_option_group_undo_redo(grouping);
        window.options->set_option_auto_propagation(true);
    }

    CREATE_EVH& create() { return *evh->create_evh; }
    UPDATE_EVH& update() { return *evh->update_evh; }
    DELETE_EVH& del() { return *evh->delete_evh; }

    MM_OBJECT_TYPE* o_type(const QString& name) {
        create().add_o_type(0, name);
        // Must be read straight after the creation, as the next one puts its own result in
        // last_object.
        return mm_as<MM_OBJECT_TYPE>(create().last_object);
    }
    MM_EVENT* event(const QString& name) { return create().add_event(0, name, true); }
    // The type letter decides the default transition, as the tests below show: 'M' gives
    // exists>exists, 'C' gives initial>exists and 'E' gives exists>ended.
    MM_OWNED_METHOD* method(MM_OBJECT_TYPE* o, MM_EVENT* e, char type = 'M') {
        return create().create_owned_method(0, type, e, o);
    }
    static MM_ROLE_FSM* default_fsm(MM_OBJECT_TYPE* o) {
        // Found by its flag and not by its name; an object type without such a machine gives null.
        for (MM_ROLE_FSM* f : o->fsm_list)
            if (f->is_default_fsm) return f;
        return nullptr;
    }
    static MM_STATE* state(MM_ROLE_FSM* f, const QString& name) { return f->state_list.first_named(name); }
    // Every transition of the method as "from>to".
    static QStringList transitions_of(const MM_METHOD* m) {
        // Keeps the order of the method's own list, so comparing the result also checks in which
        // order transitions came back.
        QStringList out;
        for (MM_TRANSITION* t : m->transition_list) out << t->from_state->name() + ">" + t->to_state->name();
        return out;
    }

    // The model as built so far becomes the starting point: empty history,
    // nothing heard.
    void settle() {
        // Undo cannot go back past this point, so a later history count covers only the change
        // under test.
        window.reset_history(db.get());
        forget();
    }
    void forget() {
        // Both lists have to be cleared together, because heard() pairs a line with its element by
        // position.
        observer.log.clear();
        observer.elements.clear();
    }
    QString dump() { return dump_model(*db); }
    // The model as the user sees it: its object types with their machines,
    // states and attributes, its methods with their transitions, events and
    // dependencies.
    QStringList shape() {
        // Holds names, type letters and counts, but no texts or numbers of elements. The deletion
        // tests use it to compare what came back after an undo.
        QStringList out;
        for (MM_OBJECT_TYPE* o : db->o_type_list) {
            out << "O " + o->name();
            for (MM_ROLE_FSM* f : o->fsm_list) {
                out << " F " + f->name();
                for (MM_STATE* s : f->state_list)
                    out << "  S " + s->name() + " " + QString::number(s->transition_list.count());
            }
            for (MM_ATTRIBUTE* a : o->has_attributes) out << " A " + a->name();
        }
        for (MM_METHOD* m : db->method_list)
            out << "M " + m->type_name() + " " + m->name() + " " + QChar::fromLatin1(m->type) + " " +
                       transitions_of(m).join(",");
        for (MM_EVENT* e : db->event_list) out << "E " + e->name();
        for (MM_DEPENDENCY* d : db->dependency_list) out << "D " + d->display_name();
        // The sizes of three lists of the whole database come last, so an element that has left
        // its owner but not the database still shows as a difference.
        out << QString::number(db->datatype_list.count()) + " " + QString::number(db->role_fsm_list.count()) + " " +
                   QString::number(db->attribute_list.count());
        return out;
    }
    void undo() { window.undo(db.get()); }
    void redo() { window.redo(db.get()); }
    // The notifications starting with the prefix ("delete:", "modify:ERROR").
    int count_heard(const QString& line) {
        // Compares whole lines, so pass "modify:ERROR" or "modify:EVENT"; "modify:" alone would
        // count nothing. Use heard() to match by beginning.
        return static_cast<int>(std::count(observer.log.begin(), observer.log.end(), line));
    }
    // The elements announced with the prefix, in order.
    std::vector<MM_ELEMENT*> heard(const QString& what) {
        // Leaves out the error object, so a refusal never appears among the announced elements;
        // count_heard is the way to find one.
        std::vector<MM_ELEMENT*> out;
        for (std::size_t i = 0; i < observer.log.size(); ++i)
            if (observer.log[i].startsWith(what) && observer.elements[i] != evh->error)
                out.push_back(observer.elements[i]);
        return out;
    }
};

// Customer is the master of Order; Order owns "Place", which Customer
// acquires; Order has an attribute typed by Money.
struct ORDER_MODEL : HANDLERS {
    MM_OBJECT_TYPE* customer = nullptr;
    MM_OBJECT_TYPE* order = nullptr;
    MM_EVENT* place = nullptr;
    MM_OWNED_METHOD* placing = nullptr;
    MM_ACQUIRED_METHOD* acquired = nullptr;
    MM_DEPENDENCY* dependency = nullptr;
    MM_OBJECT_TYPE_ATTRIBUTE* amount = nullptr;

    // The order matters: the method exists before the dependency is made, and the dependency then
    // gives Customer its acquired method, which is read from the list of the method it came from.
    ORDER_MODEL() {
        customer = o_type("Customer");
        order = o_type("Order");
        place = event("Place");
        placing = method(order, place);
        // The master comes first. Cardinality starts at 3, so the later change to 2 is a real one.
        create().create_dependency(0, customer, order, 3, "");
        dependency = mm_as<MM_DEPENDENCY>(create().last_object);
        acquired = placing->acquired_methods.first();
        create().add_primitive_datatype(0, "Money");
        amount = mm_as<MM_OBJECT_TYPE_ATTRIBUTE>(
            create().add_attribute(0, "amount", db->datatype_list.first_named("Money"), order));
        // Without this, the creations above would count as history entries in every test built on
        // this model.
        settle();
    }
};

}  // namespace

// ---------------------------------------------------------------------------
// Property changes.

TEST(HandlersUpdate, EachPropertyChangeIsOneUndoableEntry) {
    struct CASE {
        const char* label;
        std::function<void(ORDER_MODEL&)> change;
        // Reads the changed property back, so the same check serves before the change, after it,
        // after undo and after redo.
        std::function<QString(ORDER_MODEL&)> value;
        QString after;
        // Compared as a beginning only, since for many kinds the element's display name follows.
        QString caption;
        // Compared as a whole line, so it has to name the exact kind.
        QString heard;
    };
    const QString text = QStringLiteral("new text");
    const std::vector<CASE> cases = {
        {"abstract", [](ORDER_MODEL& m) { m.update().modify_specialisation(m.customer, true); },
         [](ORDER_MODEL& m) { return QString::number(m.customer->specialisation_total); }, "1",
         "Change type of OBJECT-TYPE Customer", "modify:OBJECT-TYPE"},
        {"cardinality", [](ORDER_MODEL& m) { m.update().modify_dependency_type(m.dependency, 2); },
         [](ORDER_MODEL& m) { return QString::number(m.dependency->cardinality()); }, "2", "Change type of DEPENDENCY ",
         "modify:DEPENDENCY"},
        {"precondition", [&](ORDER_MODEL& m) { m.update().modify_precondition(m.placing, text); },
         [](ORDER_MODEL& m) { return m.placing->precondition; }, text, "Change precondition of OWNED METHOD ",
         "modify:OWNED METHOD"},
        {"implementation", [&](ORDER_MODEL& m) { m.update().modify_implementation(m.placing, text); },
         [](ORDER_MODEL& m) { return m.placing->implementation; }, text, "Change implementation of OWNED METHOD ",
         "modify:OWNED METHOD"},
        {"postcondition", [&](ORDER_MODEL& m) { m.update().modify_postcondition(m.placing, text); },
         [](ORDER_MODEL& m) { return m.placing->postcondition; }, text, "Change postcondition of OWNED METHOD ",
         "modify:OWNED METHOD"},
        {"alias", [](ORDER_MODEL& m) { m.update().modify_alias(m.acquired, "Order placed"); },
         [](ORDER_MODEL& m) { return m.acquired->alias_name; }, "Order placed", "Change alias of ACQUIRED METHOD ",
         "modify:ACQUIRED METHOD"},
        {"o_type description", [&](ORDER_MODEL& m) { m.update().modify_o_type_description(m.order, text); },
         [](ORDER_MODEL& m) { return m.order->description; }, text, "Change description of OBJECT-TYPE Order",
         "modify:OBJECT-TYPE"},
        {"o_type constraints", [&](ORDER_MODEL& m) { m.update().modify_o_type_constraints(m.order, text); },
         [](ORDER_MODEL& m) { return m.order->constraints; }, text, "Change constraints of OBJECT-TYPE Order",
         "modify:OBJECT-TYPE"},
        {"event description", [&](ORDER_MODEL& m) { m.update().modify_event_description(m.place, text); },
         [](ORDER_MODEL& m) { return m.place->description; }, text, "Change description of EVENT Place",
         "modify:EVENT"},
        {"attribute description", [&](ORDER_MODEL& m) { m.update().modify_attribute_description(m.amount, text); },
         [](ORDER_MODEL& m) { return m.amount->description; }, text, "Change description of ATTRIBUTE ",
         "modify:ATTRIBUTE"},
        {"value rule", [&](ORDER_MODEL& m) { m.update().modify_attribute_value_rule(m.amount, text); },
         [](ORDER_MODEL& m) { return m.amount->validation_rule; }, text, "Change validation rule of ATTRIBUTE ",
         "modify:ATTRIBUTE"},
        {"attribute implementation",
         [&](ORDER_MODEL& m) { m.update().modify_attribute_implementation(m.amount, text); },
         [](ORDER_MODEL& m) { return m.amount->implementation; }, text, "Change implementation of ATTRIBUTE ",
         "modify:ATTRIBUTE"},
        {"rename", [](ORDER_MODEL& m) { m.update().rename_element(m.order, "Purchase"); },
         [](ORDER_MODEL& m) { return m.order->name(); }, "Purchase", "Change name of OBJECT-TYPE Order",
         "modify:OBJECT-TYPE"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.label);
        // A new model for each case keeps the history at one entry and stops one change from
        // hiding another.
        ORDER_MODEL m;
        ASSERT_NE(m.acquired, nullptr);
        ASSERT_NE(m.dependency, nullptr);
        ASSERT_NE(m.amount, nullptr);
        // Read from the model and not written into the table, so undo is checked against the true
        // starting value.
        const QString before = c.value(m);
        const QString model_before = m.dump();

        c.change(m);
        EXPECT_TRUE(m.error().no_error()) << qPrintable(m.error().error_type);
        EXPECT_EQ(c.value(m), c.after);
        ASSERT_EQ(m.captions().size(), 1);
        // For the rename the caption still shows the old name, Order, although the element is
        // already called Purchase.
        EXPECT_TRUE(m.captions().first().startsWith(c.caption)) << qPrintable(m.captions().first());
        // One announcement per change: a second would make observers do their work twice.
        EXPECT_EQ(m.count_heard(c.heard), 1);

        m.undo();
        EXPECT_EQ(c.value(m), before);
        // The whole model is compared, so a side effect that undo leaves behind is found even when
        // the property itself is right.
        EXPECT_EQ(m.dump(), model_before);
        m.redo();
        EXPECT_EQ(c.value(m), c.after);
    }
}

TEST(HandlersUpdate, ChangesOfNoElementRecordNothing) {
    ORDER_MODEL m;
    const QString before = m.dump();
    // Without an element the calls return early: there is no entry, no modified mark and no
    // announcement, not even one of an error.
    m.update().modify_specialisation(nullptr, true);
    m.update().modify_dependency_type(nullptr, 2);
    m.update().modify_precondition(nullptr, "x");
    m.update().modify_alias(nullptr, "x");
    m.update().modify_o_type_description(nullptr, "x");
    m.update().modify_event_description(nullptr, "x");
    m.update().modify_attribute_implementation(nullptr, "x");
    m.update().rename_element(nullptr, "x");
    EXPECT_EQ(m.dump(), before);
    EXPECT_TRUE(m.history().is_empty());
    EXPECT_FALSE(m.window.modified);
    EXPECT_TRUE(m.observer.log.empty());
}

TEST(HandlersUpdate, RenamingAKindWithoutRenameChangesNothing) {
    ORDER_MODEL m;
    MM_TRANSITION* t = m.placing->transition_list.first();
    ASSERT_NE(t, nullptr);
    const QString before = m.dump();
    // A transition has no rename of its own. The request is dropped without an error, so a caller
    // cannot tell from the error that nothing was done.
    m.update().rename_element(t, "other");
    EXPECT_TRUE(m.error().no_error());
    EXPECT_EQ(m.dump(), before);
    EXPECT_TRUE(m.history().is_empty());
}

// ---------------------------------------------------------------------------
// Method types.

TEST(HandlersMethodType, AsksFirstUnlessConfirmed) {
    ORDER_MODEL m;
    const QString before = m.dump();
    QStringList asked;
    QString answer = "No";
    // Counts the questions and answers them from a variable held by reference, so the answer can
    // be changed between calls.
    m.dialogs.question_rule = [&](const QString& q) {
        asked << q;
        return answer;
    };
    m.update().modify_method_type(m.placing, 'C', false);
    EXPECT_EQ(
        asked,
        QStringList({"This will delete all corresponding transitions \nin all finite state machines.\nAre you sure?"}));
    // Declining comes before any work: no entry is made and no observer hears anything.
    EXPECT_EQ(m.dump(), before);
    EXPECT_TRUE(m.history().is_empty());
    EXPECT_TRUE(m.observer.log.empty());

    answer = "Yes";
    m.update().modify_method_type(m.placing, 'C', false);
    EXPECT_EQ(m.placing->type, 'C');
    // The default transition of the old type, exists>exists, has been replaced and not added to.
    EXPECT_EQ(HANDLERS::transitions_of(m.placing), QStringList({"initial>exists"}));
    EXPECT_EQ(m.history().count(), 1);
    // Confirmed by the caller: no question.
    m.update().modify_method_type(m.placing, 'M', true);
    // Still two questions after three calls, so the confirmed call asked nothing.
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(m.history().count(), 2);
}

TEST(HandlersMethodType, ChangeIsOneEntryWithOneDefaultTransitionAndUndoesInOneStep) {
    ORDER_MODEL m;
    MM_ROLE_FSM* fsm = m.default_fsm(m.order);
    // Fixes the starting point: one default transition, so the new one below is a replacement.
    ASSERT_EQ(HANDLERS::transitions_of(m.placing), QStringList({"exists>exists"}));
    // A second machine whose transition goes with the old type.
    m.create().create_role_fsm(0, m.order, "Life", false);
    auto* life = mm_as<MM_ROLE_FSM>(m.create().last_object);
    ASSERT_NE(life, nullptr);
    m.create().add_initial_state(0, life, "start");
    m.create().add_state(0, life, "open");
    // This transition was made by hand in a machine that is not the default one. The type change
    // has to remove it as well, but does not make a new one there.
    m.create().add_transition(0, m.state(life, "start"), m.state(life, "open"), m.placing);
    ASSERT_TRUE(m.error().no_error());
    // The second machine becomes part of the starting point, so a single caption is expected after
    // the change.
    m.settle();
    const QString before = m.dump();

    m.update().modify_method_type(m.placing, 'E', true);
    ASSERT_TRUE(m.error().no_error()) << qPrintable(m.error().error_type);
    EXPECT_EQ(m.placing->type, 'E');
    // Two transitions go, exists>exists and start>open, and one comes.
    EXPECT_EQ(HANDLERS::transitions_of(m.placing), QStringList({"exists>ended"}));
    // A removed transition has to leave its states' lists as well as the method's; a leftover in
    // "exists" would give 2.
    EXPECT_EQ(m.state(fsm, "exists")->transition_list.count(), 1);
    EXPECT_TRUE(m.state(life, "open")->transition_list.is_empty());
    // One caption, although transitions were deleted and created along the way: the follow-up
    // steps belong to the same entry.
    EXPECT_EQ(m.captions(), QStringList({"Change type of OWNED METHOD Place: O/E"}));
    EXPECT_TRUE(m.window.undo_entry.enabled);

    m.undo();
    EXPECT_EQ(m.placing->type, 'M');
    EXPECT_EQ(m.dump(), before);
    // Both removed transitions are back, the default one and the one in the second machine.
    EXPECT_EQ(HANDLERS::transitions_of(m.placing).size(), 2);

    m.redo();
    EXPECT_EQ(m.placing->type, 'E');
    EXPECT_EQ(HANDLERS::transitions_of(m.placing), QStringList({"exists>ended"}));
    // A second round trip catches commands that undo correctly once but leave a doubled transition
    // after being redone.
    m.undo();
    EXPECT_EQ(m.dump(), before);
}

TEST(HandlersMethodType, CarriesTheChangeToInheritedAndSpecialisedMethodsInOrder) {
    HANDLERS h;
    MM_OBJECT_TYPE* super_type = h.o_type("Account");
    MM_EVENT* change = h.event("Change");
    MM_OWNED_METHOD* m = h.method(super_type, change);
    MM_OBJECT_TYPE* first = h.o_type("Savings");
    MM_OBJECT_TYPE* second = h.o_type("Checking");
    // The method exists before the inheritances, so each of them gives its sub type an inherited
    // method.
    h.create().create_inheritance(0, super_type, first, "isa");
    auto* first_isa = mm_as<MM_INHERITANCE>(h.create().last_object);
    h.create().create_inheritance(0, super_type, second, "isa2");
    ASSERT_TRUE(h.error().no_error()) << qPrintable(h.error().error_type);
    ASSERT_EQ(m->inherited_methods.count(), 2);
    // Counting starts at 1 in this list.
    MM_INHERITED_METHOD* im1 = m->inherited_methods.i_th(1);
    MM_INHERITED_METHOD* im2 = m->inherited_methods.i_th(2);
    MM_SPECIALISATION* s = h.create().add_specialisation(0, "ChangeSavings", change, first_isa, true);
    // The specialised method hangs below the first inherited method, which makes the tree two
    // levels deep on one side.
    MM_SPECIALISED_METHOD* sm = h.create().create_specialised_method(0, s, im1);
    ASSERT_TRUE(h.error().no_error()) << qPrintable(h.error().error_type);
    ASSERT_NE(sm, nullptr);
    h.settle();
    const QString before = h.dump();

    h.update().modify_method_type(m, 'E', true);
    ASSERT_TRUE(h.error().no_error()) << qPrintable(h.error().error_type);
    std::vector<MM_ELEMENT*> methods;
    // Only methods are kept, so announcements about other elements do not disturb the order that
    // is checked.
    for (MM_ELEMENT* e : h.heard("modify:"))
        if (mm_as<MM_METHOD>(e)) methods.push_back(e);
    // Depth first: each method comes before those derived from it, and the first branch is
    // finished with its specialised method before the second inherited method starts.
    EXPECT_EQ(methods, (std::vector<MM_ELEMENT*>{m, im1, sm, im2}));
    for (MM_METHOD* x : std::vector<MM_METHOD*>{m, im1, sm, im2}) {
        SCOPED_TRACE(qPrintable(x->display_name()));
        EXPECT_EQ(x->type, 'E');
        // Only an upper bound, since the first inherited method has a specialised one in its
        // place. The other three are checked for their exact transition below.
        EXPECT_LE(x->transition_list.count(), 1);
    }
    for (MM_METHOD* x : std::vector<MM_METHOD*>{m, sm, im2})
        EXPECT_EQ(HANDLERS::transitions_of(x), QStringList({"exists>ended"}));
    // Four methods changed, yet there is one entry, so one undo returns them all.
    EXPECT_EQ(h.captions().size(), 1);

    h.undo();
    EXPECT_EQ(h.dump(), before);
    for (MM_METHOD* x : std::vector<MM_METHOD*>{m, im1, sm, im2}) EXPECT_EQ(x->type, 'M');
}

TEST(HandlersMethodType, RefusedChangeLeavesModelAndHistory) {
    ORDER_MODEL m;
    ASSERT_NE(m.acquired, nullptr);
    // Makes sure that asking for 'C' is a real change and not a request for the type the method
    // already has.
    ASSERT_EQ(m.acquired->type, 'M');
    const QString before = m.dump();
    // An acquired method keeps the type of the method it came from.
    m.update().modify_method_type(m.acquired, 'C', true);
    EXPECT_FALSE(m.error().no_error());
    EXPECT_EQ(m.dump(), before);
    EXPECT_TRUE(m.history().is_empty());
    // The refusal is reported once, as a modification of the error object.
    EXPECT_EQ(m.count_heard("modify:ERROR"), 1);
}

// ---------------------------------------------------------------------------
// Disabling.

TEST(HandlersDisable, AnnouncesTheMethodAndEveryDerivedMethodParentFirst) {
    HANDLERS h;
    MM_OBJECT_TYPE* a = h.o_type("A");
    MM_OBJECT_TYPE* b = h.o_type("B");
    MM_OBJECT_TYPE* c = h.o_type("C");
    MM_OWNED_METHOD* m = h.method(c, h.event("Do"));
    // B acquires the method from C first. When A is then made master of B, it acquires B's copy,
    // which gives a chain of three methods instead of two copies side by side.
    h.create().create_dependency(0, b, c, 3, "");
    h.create().create_dependency(0, a, b, 3, "");
    ASSERT_TRUE(h.error().no_error()) << qPrintable(h.error().error_type);
    ASSERT_EQ(m->acquired_methods.count(), 1);
    MM_ACQUIRED_METHOD* in_b = m->acquired_methods.first();
    ASSERT_EQ(in_b->acquired_methods.count(), 1);
    MM_ACQUIRED_METHOD* in_a = in_b->acquired_methods.first();
    h.settle();

    h.update().set_method_disabled(m, true);
    // Each method is announced after the one it was derived from, so an observer sees the parent's
    // new state first.
    EXPECT_EQ(h.heard("modify:"), (std::vector<MM_ELEMENT*>{m, in_b, in_a}));
    EXPECT_TRUE(m->is_disabled && in_b->is_disabled && in_a->is_disabled);
    // One step of the history: Undo gives every flag back, Redo takes it again.
    EXPECT_EQ(h.history().count(), 1);
    h.window.undo(h.db.get());
    EXPECT_FALSE(m->is_disabled || in_b->is_disabled || in_a->is_disabled);
    h.window.redo(h.db.get());
    EXPECT_TRUE(m->is_disabled && in_b->is_disabled && in_a->is_disabled);
    // Enabling follows the same chain as disabling; setting the flag on the first method alone
    // would leave the other two disabled.
    h.update().set_method_disabled(m, false);
    EXPECT_FALSE(m->is_disabled || in_b->is_disabled || in_a->is_disabled);
}

// ---------------------------------------------------------------------------
// Deletion.

namespace {

// Order with its default machine, a machine "Life" with a transition of
// "Place", and a spare event nothing depends on.
struct DELETE_MODEL : ORDER_MODEL {
    MM_ROLE_FSM* life = nullptr;
    MM_TRANSITION* life_step = nullptr;
    MM_EVENT* spare = nullptr;

    explicit DELETE_MODEL(bool grouping = true) {
        // The base class has already been built with grouping on, so the wish of this test is set
        // here, before the deletions that it affects.
        window.options->set_option_group_undo_redo(grouping);
        create().create_role_fsm(0, order, "Life", false);
        life = mm_as<MM_ROLE_FSM>(create().last_object);
        create().add_initial_state(0, life, "start");
        create().add_state(0, life, "open");
        // Place now has two transitions: the default exists>exists and this one in the second
        // machine.
        life_step = create().add_transition(0, state(life, "start"), state(life, "open"), placing);
        spare = event("Spare");
        // Settles again, because the additions above would otherwise stand in the history and in
        // the log.
        settle();
    }
    // The list is copied while the temporary collector still exists, so the result does not depend
    // on its lifetime.
    MM_ELEMENT_LIST collection(MM_ELEMENT* e) { return *COLLECT_GARBAGE_EVENT().elements_to_delete(e); }
};

}  // namespace

TEST(HandlersDelete, AnElementAloneGoesWithoutAQuestion) {
    DELETE_MODEL m;
    // The second argument switches the question off when true, the third is is_new. Here the
    // question is allowed, but a list holding only the element itself does not raise it.
    m.del().delete_element(m.spare, false, true);
    EXPECT_TRUE(m.error().no_error());
    EXPECT_TRUE(m.dialogs.deletion_lists.empty());
    EXPECT_FALSE(m.db->event_list.has(m.spare));
    EXPECT_EQ(m.captions(), QStringList({"Delete EVENT Spare"}));
    m.undo();
    EXPECT_TRUE(m.db->event_list.has(m.spare));
}

TEST(HandlersDelete, ConfirmationDeclinedChangesNothing) {
    DELETE_MODEL m;
    const QString before = m.dump();
    m.dialogs.deletion_answers = {false};
    m.del().delete_element(m.order, false, true);
    ASSERT_EQ(m.dialogs.deletion_lists.size(), 1u);
    // The user is shown exactly the collector's list, in the same order.
    EXPECT_EQ(m.dialogs.deletion_lists[0], m.collection(m.order));
    EXPECT_EQ(m.dump(), before);
    EXPECT_TRUE(m.history().is_empty());
    EXPECT_TRUE(m.observer.log.empty());
}

TEST(HandlersDelete, ConfirmedDeletesTheListLastToFirstAsOneUndoStep) {
    DELETE_MODEL m;
    // Collected before the deletion, while the links that the collector follows are still in
    // place.
    const MM_ELEMENT_LIST list = m.collection(m.order);
    ASSERT_GT(list.size(), 5u);
    for (MM_ELEMENT* e : std::vector<MM_ELEMENT*>{m.order, m.placing, m.acquired, m.amount, m.life, m.life_step})
        EXPECT_NE(std::find(list.begin(), list.end(), e), list.end()) << qPrintable(e->display_name());
    const QStringList before = m.shape();
    m.dialogs.deletion_answers = {true};

    m.del().delete_element(m.order, false, false);
    ASSERT_TRUE(m.error().no_error()) << qPrintable(m.error().error_type);
    EXPECT_EQ(m.dialogs.deletion_lists.size(), 1u);  // no second question
    EXPECT_FALSE(m.db->o_type_list.has(m.order));
    EXPECT_FALSE(m.db->method_list.has(m.placing));
    EXPECT_FALSE(m.db->method_list.has(m.acquired));
    EXPECT_FALSE(m.db->attribute_list.has(m.amount));
    EXPECT_FALSE(m.db->role_fsm_list.has(m.life));
    // The master and the event stay: the deletion takes what depends on Order, not what Order
    // depends on.
    EXPECT_TRUE(m.db->o_type_list.has(m.customer));
    EXPECT_TRUE(m.db->event_list.has(m.place));

    // Each listed element was announced once, last first; the default
    // transition of a listed method goes with the method.
    const auto heard = m.heard("delete:");
    std::vector<MM_ELEMENT*> deleted;
    std::vector<MM_ELEMENT*> expected;
    // Walked backwards because dependents stand after what they depend on, so they have to go
    // first.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        EXPECT_EQ(std::count(heard.begin(), heard.end(), *it), 1) << qPrintable((*it)->display_name());
        auto* t = mm_as<MM_TRANSITION>(*it);
        // A default transition is left out of the expected order: it goes along with its method,
        // so its place among the announcements differs from its place in the list.
        if (!t || !t->from_state->role_fsm->is_default_fsm) expected.push_back(*it);
    }
    for (MM_ELEMENT* e : heard)
        if (std::find(expected.begin(), expected.end(), e) != expected.end()) deleted.push_back(e);
    EXPECT_EQ(deleted, expected);

    // Confirmed: a new entry although is_new was false, and one for all.
    EXPECT_EQ(m.history().count(), 1);
    // Every method comes back with one default transition.
    m.undo();
    EXPECT_EQ(m.shape(), before);
    // The default transition comes first and the one from the second machine follows, as they were
    // made.
    EXPECT_EQ(HANDLERS::transitions_of(m.placing), QStringList({"exists>exists", "start>open"}));
    EXPECT_EQ(HANDLERS::transitions_of(m.acquired), QStringList({"exists>exists"}));
    m.redo();
    EXPECT_FALSE(m.db->o_type_list.has(m.order));
    // Undone a second time after a redo, to see that nothing is doubled or lost on the way.
    m.undo();
    EXPECT_EQ(m.shape(), before);
}

TEST(HandlersDelete, WithGroupingOffEveryConfirmedDeletionIsItsOwnEntry) {
    DELETE_MODEL m(false);
    const MM_ELEMENT_LIST list = m.collection(m.order);
    m.dialogs.deletion_answers = {true};
    m.del().delete_element(m.order, false, false);
    ASSERT_TRUE(m.error().no_error()) << qPrintable(m.error().error_type);
    // One entry per listed element; a default transition goes with its method.
    const auto own = std::count_if(list.begin(), list.end(), [](MM_ELEMENT* e) {
        // Reads elements that have just been deleted, so they have to stay in memory after leaving
        // the model.
        auto* t = mm_as<MM_TRANSITION>(e);
        return !t || !t->from_state->role_fsm->is_default_fsm;
    });
    EXPECT_EQ(m.history().count(), static_cast<int>(own));
    // Shows that the list did hold a default transition; without one, the count above would not
    // test the exception.
    EXPECT_LT(own, static_cast<long>(list.size()));
}

TEST(HandlersDelete, NoConfirmationDeletesEverythingAtOnce) {
    DELETE_MODEL m;
    m.del().delete_element(m.order, true, true);
    ASSERT_TRUE(m.error().no_error()) << qPrintable(m.error().error_type);
    EXPECT_TRUE(m.dialogs.deletion_lists.empty());
    EXPECT_FALSE(m.db->o_type_list.has(m.order));
    // Skipping the question does not change the grouping: the whole cascade is still one entry.
    EXPECT_EQ(m.history().count(), 1);
}

TEST(HandlersDelete, AStateGoesWithItsTransitions) {
    DELETE_MODEL m;
    MM_STATE* open = m.state(m.life, "open");
    MM_STATE* start = m.state(m.life, "start");
    m.dialogs.deletion_answers = {true};
    m.del().delete_element(open, false, true);
    ASSERT_TRUE(m.error().no_error()) << qPrintable(m.error().error_type);
    ASSERT_EQ(m.dialogs.deletion_lists.size(), 1u);
    // The state stands before its transition, and deletion runs from the end, so the transition is
    // gone before the state is.
    EXPECT_EQ(m.dialogs.deletion_lists[0], (MM_ELEMENT_LIST{open, m.life_step}));
    EXPECT_FALSE(m.life->state_list.has(open));
    // A transition is listed by its method and by the states at its ends, so it has to leave the
    // method and the surviving start state too.
    EXPECT_FALSE(m.placing->transition_list.has(m.life_step));
    EXPECT_FALSE(start->transition_list.has(m.life_step));
}

TEST(HandlersDelete, TheDefaultMachineAndItsStatesAreRefusedWithOneMessage) {
    DELETE_MODEL m;
    MM_ROLE_FSM* fsm = m.default_fsm(m.order);
    // "exists" carries the default transition of Place, "initial" nothing;
    // neither is listed by its own collection.
    for (MM_ELEMENT* e : std::vector<MM_ELEMENT*>{m.state(fsm, "exists"), m.state(fsm, "initial"), fsm}) {
        SCOPED_TRACE(qPrintable(e->type_name() + " " + e->name()));
        const QString before = m.dump();
        // Cleared on each pass, so the log below can be compared with exactly one line.
        m.forget();
        // Refused even though no question is wanted: the rule does not depend on the confirmation.
        m.del().delete_element(e, true, true);
        EXPECT_EQ(m.error().error_type, DELETE_EVH::default_fsm_part_msg());
        // The error names the element that was asked for, not a part of it or the machine it
        // belongs to.
        EXPECT_EQ(m.error().mm_element, e);
        EXPECT_EQ(m.dump(), before);
        EXPECT_EQ(m.observer.log, std::vector<QString>({"delete:ERROR"}));
        EXPECT_TRUE(m.history().is_empty());
    }
    // Three refusals later, the default transition of the method is still in place.
    EXPECT_EQ(HANDLERS::transitions_of(m.placing).first(), "exists>exists");
}

TEST(HandlersDelete, NothingListedDeletesNothingAndSaysSo) {
    DELETE_MODEL m;
    const QString before = m.dump();
    MM_ELEMENT stranger(0);  // a kind without collector
    m.del().delete_element(&stranger, true, true);
    EXPECT_EQ(m.error().error_type, DELETE_EVH::nothing_to_delete_msg());
    // An element without a collector leads to one announced error.
    EXPECT_EQ(m.observer.log, std::vector<QString>({"delete:ERROR"}));

    m.forget();
    m.del().delete_element(nullptr, false, true);
    EXPECT_EQ(m.error().error_type, DELETE_EVH::nothing_to_delete_msg());
    // A null element sets the same message but is not announced: there is an error to read and
    // nothing for observers.
    EXPECT_TRUE(m.observer.log.empty());
    EXPECT_EQ(m.dump(), before);
    EXPECT_TRUE(m.history().is_empty());
}

TEST(HandlersDelete, ARefusalIsShownOnce) {
    DELETE_MODEL m;
    // A datatype that never entered the model is refused by its rule.
    MM_PRIMITIVE_DATATYPE* loose =
        AC_PRIMITIVE_DATATYPE(m.db.get(), m.evh->error).create_primitive_datatype(0, "Loose");
    // Forgets whatever the creation may have announced, so that only the refusal is left to count.
    m.forget();
    m.del().delete_element(loose, false, true);
    EXPECT_FALSE(m.error().no_error());
    // A single line: the refusal of the deletion itself is not announced a second time by the
    // handler around it.
    EXPECT_EQ(m.observer.log, std::vector<QString>({"delete:ERROR"}));
    EXPECT_TRUE(m.history().is_empty());
}

TEST(HandlersDelete, ARefusedDependentKeepsItsOwnerAndEnds) {
    DELETE_MODEL m;
    // An inconsistent model: the method is no longer in the database's list,
    // so its deletion is refused and the event it belongs to must stay.
    MM_EVENT* ship = m.event("Ship");
    MM_OWNED_METHOD* shipping = m.method(m.order, ship);
    // Taken out by hand, since no handler would leave the model like this. The object type and the
    // event still know the method, so the collector finds it, but the deletion rule does not.
    m.db->method_list.remove_first(shipping);
    m.settle();
    m.del().delete_element(ship, true, true);
    EXPECT_EQ(m.error().error_type, ERROR_CST::unknown_method_msg());
    // The method comes before its event in the order of deletion, and its refusal ends the
    // cascade. Going on would remove the event while a method still belongs to it.
    EXPECT_TRUE(m.db->event_list.has(ship));
    EXPECT_EQ(m.count_heard("delete:ERROR"), 1);
}

TEST(HandlersDelete, DeletingASpecialisedMethodEnablesTheInheritedOne) {
    HANDLERS h;
    MM_OBJECT_TYPE* super_type = h.o_type("Account");
    MM_EVENT* change = h.event("Change");
    h.method(super_type, change);
    MM_OBJECT_TYPE* sub_type = h.o_type("Savings");
    h.create().create_inheritance(0, super_type, sub_type, "isa");
    auto* isa = mm_as<MM_INHERITANCE>(h.create().last_object);
    ASSERT_EQ(isa->inherited_methods.count(), 1);
    MM_INHERITED_METHOD* im = isa->inherited_methods.first();
    MM_SPECIALISATION* s = h.create().add_specialisation(0, "ChangeSavings", change, isa, true);
    MM_SPECIALISED_METHOD* sm = h.create().create_specialised_method(0, s, im);
    ASSERT_TRUE(h.error().no_error()) << qPrintable(h.error().error_type);
    // The specialised method has taken the place of the inherited one, which is why the latter is
    // disabled before the test begins.
    ASSERT_TRUE(im->is_disabled);
    h.settle();

    h.del().delete_element(sm, true, true);
    ASSERT_TRUE(h.error().no_error()) << qPrintable(h.error().error_type);
    EXPECT_FALSE(h.db->method_list.has(sm));
    EXPECT_FALSE(im->is_disabled);
    const auto modified = h.heard("modify:");
    // The switch has to be announced too, otherwise an open view would go on showing the method as
    // disabled.
    EXPECT_NE(std::find(modified.begin(), modified.end(), im), modified.end());
    // The deletion and the switch are one entry, named after the deletion.
    EXPECT_EQ(h.captions(), QStringList({"Delete SPECIALISED METHOD ChangeSavings"}));
    h.window.undo(h.db.get());
    // One undo reverses both halves: the specialised method returns and the inherited one is
    // disabled again. Either half alone would leave both methods active or neither.
    EXPECT_TRUE(h.db->method_list.has(sm));
    EXPECT_TRUE(im->is_disabled);
}

TEST(HandlersDelete, AGroupAroundTwoDeletionsIsOneEntry) {
    DELETE_MODEL m;
    MM_EVENT* other = m.event("Other");
    m.settle();
    // Deletions made until end_delete_group are collected in this group, and the same pointer has
    // to be handed back to close it.
    CC_DEL_CASCADE* group = m.del().begin_delete_group();
    ASSERT_NE(group, nullptr);
    // Passed as new and still not recorded by itself, because a group is open.
    m.del().delete_element(m.spare, true, true);
    m.del().delete_element(other, true, true);
    m.del().end_delete_group(group);
    // The one caption carries the name of the later deletion, so it does not show that two events
    // are concerned.
    EXPECT_EQ(m.captions(), QStringList({"Delete EVENT Other"}));
    m.undo();
    EXPECT_TRUE(m.db->event_list.has(m.spare));
    EXPECT_TRUE(m.db->event_list.has(other));
}

// ---------------------------------------------------------------------------
// Element windows.

namespace {

struct WINDOWS : HANDLERS {
    // The builder has to be declared first: the initialisers below use it, and they run from top
    // to bottom, each building on the ones above.
    MODEL_BUILDER b;
    MM_OBJECT_TYPE* o = b.o_type("Order");
    MM_EVENT* e = b.event("Place");
    MM_OWNED_METHOD* m = b.owned(o, e);
    MM_OBJECT_TYPE* master = b.o_type("Customer");
    MM_DEPENDENCY* d = b.dependency(master, o);
    MM_INHERITANCE* i = b.inheritance(master, o);
    MM_PRIMITIVE_DATATYPE* p = b.datatype("Money");
    MM_ATTRIBUTE* a = b.attribute(o, "amount", p);
    MM_ROLE_FSM* f = b.fsm(o, "Default", true);
    MM_COMMENT* c = b.comment("note");

    // Gives the windows in the order they were made and includes closed ones, because the fake
    // dialogs keep every window they have handed out.
    std::vector<FAKE_ELEMENT_WINDOW*> windows_of(const MM_ELEMENT* x) {
        std::vector<FAKE_ELEMENT_WINDOW*> out;
        for (auto& w : dialogs.element_windows)
            if (w->element == x) out.push_back(w.get());
        return out;
    }
};

}  // namespace

TEST(HandlersWindows, OpenElementWindowPicksTheKindByClass) {
    struct CASE {
        const char* label;
        // A function and not an element, as each case builds its own set of elements.
        std::function<MM_ELEMENT*(WINDOWS&)> element;
        ELEMENT_WINDOW_KIND kind;
    };
    const std::vector<CASE> cases = {
        {"method", [](WINDOWS& w) { return w.m; }, ELEMENT_WINDOW_KIND::method_w},
        {"dependency", [](WINDOWS& w) { return w.d; }, ELEMENT_WINDOW_KIND::dependency_d},
        {"object type", [](WINDOWS& w) { return w.o; }, ELEMENT_WINDOW_KIND::o_type_w},
        {"event", [](WINDOWS& w) { return w.e; }, ELEMENT_WINDOW_KIND::event_w},
        {"attribute", [](WINDOWS& w) { return w.a; }, ELEMENT_WINDOW_KIND::attribute_w},
        {"primitive datatype", [](WINDOWS& w) { return w.p; }, ELEMENT_WINDOW_KIND::datatype_d},
        {"state machine", [](WINDOWS& w) { return w.f; }, ELEMENT_WINDOW_KIND::fsm_d},
        {"inheritance", [](WINDOWS& w) { return w.i; }, ELEMENT_WINDOW_KIND::inheritance_d},
    };
    for (const CASE& k : cases) {
        SCOPED_TRACE(k.label);
        // New for each case, so the count of one window and the registry entry belong to this kind
        // alone.
        WINDOWS w;
        MM_ELEMENT* x = k.element(w);
        w.evh->open_element_window(nullptr, x);
        ASSERT_EQ(w.dialogs.element_windows.size(), 1u);
        EXPECT_EQ(w.dialogs.element_windows[0]->kind, k.kind);
        EXPECT_EQ(w.dialogs.element_windows[0]->element, x);
        // Opening also registers the window, which is what stops a second one for the same
        // element.
        EXPECT_TRUE(w.evh->has_window(x));
    }
    // A comment gets its change dialog, which registers nowhere.
    {
        WINDOWS w;
        w.evh->open_element_window(nullptr, w.c);
        ASSERT_EQ(w.dialogs.element_windows.size(), 1u);
        EXPECT_EQ(w.dialogs.element_windows[0]->kind, ELEMENT_WINDOW_KIND::comment_d);
        EXPECT_EQ(w.dialogs.element_windows[0]->element, w.c);
        EXPECT_FALSE(w.evh->has_window(w.c));
    }
    // States and transitions have no window here.
    WINDOWS w;
    MM_STATE* s = w.b.state(w.f, "exists");
    for (MM_ELEMENT* x : std::vector<MM_ELEMENT*>{s}) w.evh->open_element_window(nullptr, x);
    // A null element opens nothing, just like a kind without a window.
    w.evh->open_element_window(nullptr, nullptr);
    EXPECT_TRUE(w.dialogs.element_windows.empty());
    // An object type as a datatype opens its property window.
    w.evh->open_datatype_window(nullptr, w.o);
    ASSERT_EQ(w.dialogs.element_windows.size(), 1u);
    // The kind follows the element's class even when the request comes in through the datatype
    // entry.
    EXPECT_EQ(w.dialogs.element_windows[0]->kind, ELEMENT_WINDOW_KIND::o_type_w);
}

TEST(HandlersWindows, AtMostOneWindowPerElement) {
    WINDOWS w;
    w.evh->open_method_window(nullptr, w.m);
    w.evh->open_element_window(nullptr, w.m);
    w.evh->open_method_window(nullptr, w.m);
    ASSERT_EQ(w.windows_of(w.m).size(), 1u);
    FAKE_ELEMENT_WINDOW* first = w.windows_of(w.m)[0];
    // Three requests by two different ways gave one window: the first made it and the other two
    // raised it, so all ways in share one registry.
    EXPECT_EQ(first->raises, 2);

    // Once closed, opening makes a new window.
    first->close();
    // Closing takes the entry out, so no other call is needed before the element can be opened
    // again.
    EXPECT_FALSE(w.evh->has_window(w.m));
    w.evh->open_element_window(nullptr, w.m);
    ASSERT_EQ(w.windows_of(w.m).size(), 2u);
    // The closed window is still at index 0 of the fake's list; the registry has to point to the
    // newer one at index 1.
    EXPECT_EQ(w.evh->window_for(w.m), w.windows_of(w.m)[1]);

    // The newest window of an element replaces an older entry.
    FAKE_ELEMENT_WINDOW extra(ELEMENT_WINDOW_KIND::method_w, w.m, w.evh.get(), true);
    EXPECT_EQ(w.evh->window_for(w.m), &extra);
    // The new entry took the place of the old one, so the count stays at 1 even though two windows
    // of the method are open.
    EXPECT_EQ(w.evh->open_window_count(), 1);
    w.evh->remove_window(w.o);  // no entry: no effect
    EXPECT_EQ(w.evh->open_window_count(), 1);
    extra.close();  // it goes before the handler, which closes what is left

    // Comment dialogs do not register: a new one every time.
    w.evh->open_comment_dialog(nullptr, w.c);
    w.evh->open_comment_dialog(nullptr, w.c);
    // Both requests made a dialog, as without an entry there is nothing to raise.
    EXPECT_EQ(w.windows_of(w.c).size(), 2u);
    EXPECT_FALSE(w.evh->has_window(w.c));
}

TEST(HandlersWindows, UpdateOpenWindowsRefreshesEveryRegisteredWindow) {
    WINDOWS w;
    w.evh->open_o_type_window(nullptr, w.o);
    w.evh->open_attribute_window(nullptr, w.a);
    w.evh->open_comment_dialog(nullptr, w.c);
    w.evh->update_open_windows();
    EXPECT_EQ(w.windows_of(w.o)[0]->updates, 1);
    EXPECT_EQ(w.windows_of(w.a)[0]->updates, 1);
    // The comment dialog is open but not registered, so the refresh does not reach it.
    EXPECT_EQ(w.windows_of(w.c)[0]->updates, 0);
}

TEST(HandlersWindows, NewAndOpenCloseEveryWindow) {
    WINDOWS w;
    w.evh->open_o_type_window(nullptr, w.o);
    w.evh->open_event_window(nullptr, w.e);
    w.evh->open_dependency_dialog(nullptr, w.d);
    ASSERT_EQ(w.evh->open_window_count(), 3);

    MM_DB fresh;
    // The open windows show elements of the old database, so replacing it has to close them before
    // they can be used again.
    w.evh->set_mm_db(&fresh);
    EXPECT_EQ(w.evh->open_window_count(), 0);
    for (auto& window : w.dialogs.element_windows) EXPECT_TRUE(window->closed);
    // Opening the window of an element again makes a new one.
    w.evh->open_o_type_window(nullptr, w.o);
    // The closed window and the new one; had the old entry survived the replacement, it would only
    // have been raised and the count would be 1.
    EXPECT_EQ(w.windows_of(w.o).size(), 2u);
    // The local database is destroyed before the handler, so the handler is given back its own
    // first.
    w.evh->set_mm_db(w.db.get());
}

TEST(HandlersWindows, SaveQuestionTextsAreFixedAndShared) {
    EXPECT_EQ(EXIT_DIALOG_NAMES::dialog_title(), "TORVALE");
    EXPECT_EQ(EXIT_DIALOG_NAMES::yes_label(), "Yes");
    EXPECT_EQ(EXIT_DIALOG_NAMES::no_label(), "No");
    EXPECT_EQ(EXIT_DIALOG_NAMES::cancel_label(), "Cancel");
    // The same address on both calls: the text is one object handed out by reference, not a new
    // string each time.
    EXPECT_EQ(&EXIT_DIALOG_NAMES::yes_label(), &EXIT_DIALOG_NAMES::yes_label());
}
