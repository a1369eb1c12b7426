/*
 * Runs creation and deletion commands through a real handler with fake ports and checks that each
 * user action leaves the right undo entries, notifications and model. The tests share one pattern:
 * take a text dump of the model, act, then compare dumps after undo and redo, so a leftover or
 * lost element shows up as a text difference. With the grouping option on, commands issued between
 * the begin and end of a cascade collect in a group that enters the history when the outermost
 * cascade closes; with it off, begin yields null and each command is its own entry. Later tests
 * cover single additions, the default transition of a new method and the removal of an object
 * type.
 */
#include "editing/aa_commands.h"
#include "editing/ad_commands.h"
#include "editing/cc_commands.h"
#include "editing/composed_state_list.h"
#include "editing/create_evh.h"
#include "tests/support/fake_ports.h"
#include "model/ac_creators.h"
#include "tests/support/model_dump.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <functional>

namespace {

// A main handler with its fakes and short ways to the creation handler and
// the history.
struct ENGINE : ENGINE_FIXTURE {
    // The option is set before a test issues any command, because it decides whether begin_cascade
    // opens a group or returns null.
    explicit ENGINE(bool grouping = true) { window.options->set_option_group_undo_redo(grouping); }

    MAIN_EVH* main() { return evh.get(); }
    CREATE_EVH& create() { return *evh->create_evh; }

    // The result is read from last_object, which also holds an object whose name was refused. A
    // non-null result therefore doesn't prove success; tests look at error() for that.
    MM_OBJECT_TYPE* o_type(const QString& name) {
        create().add_o_type(0, name);
        return mm_as<MM_OBJECT_TYPE>(create().last_object);
    }
    // Unlike o_type, this passes on the return value of add_event, which is null when the name is
    // refused.
    MM_EVENT* event(const QString& name) { return create().add_event(0, name, true); }
    // Searches by flag and not by position or name, since the default machine need not be the
    // first one. Gives null for an object type without such a machine.
    static MM_ROLE_FSM* default_fsm(MM_OBJECT_TYPE* o) {
        for (MM_ROLE_FSM* f : o->fsm_list)
            if (f->is_default_fsm) return f;
        return nullptr;
    }
    static MM_STATE* state(MM_ROLE_FSM* f, const QString& name) { return f->state_list.first_named(name); }

    QString dump() { return dump_model(*db); }
    // The dump with the ids of the methods' transitions blanked.
    QString dump_but_transition_ids() {
        // The lookarounds match an id only as a whole number: blanking 12 leaves 112 and 120
        // alone. A separate 12 elsewhere in the text is blanked as well. This lets two dumps
        // compare equal when they differ only in the ids of these transitions.
        QString text = dump();
        for (MM_METHOD* m : db->method_list)
            for (MM_TRANSITION* t : m->transition_list)
                text.replace(QRegularExpression(QStringLiteral("(?<![0-9])%1(?![0-9])").arg(t->id)), "T");
        return text;
    }
    void undo() { window.undo(db.get()); }
    void redo() { window.redo(db.get()); }
    // The notifications of one kind ("add:", "delete:") since the log was
    // last cleared, as kind and name.
    QStringList heard(const QString& what) {
        // observer.log and observer.elements run in parallel, so entry i of one belongs to entry i
        // of the other. The prefix is cut off and the name appended: "add:EVENT" for an event a
        // becomes "EVENT a". Names are read at the time of this call, not when the notification
        // came.
        QStringList out;
        for (std::size_t i = 0; i < observer.log.size(); ++i)
            if (observer.log[i].startsWith(what))
                out << observer.log[i].mid(what.size()) + " " + observer.elements[i]->name();
        return out;
    }
    // Both lists must be cleared together, or heard() would pair new log entries with old
    // elements.
    void forget_notifications() {
        observer.log.clear();
        observer.elements.clear();
    }
};

// Keeps the list order, so comparing two results checks the order of the states as well as their
// presence.
QStringList names_of(const MM_ROLE_FSM* f) {
    QStringList out;
    for (MM_STATE* s : f->state_list) out << s->type_name() + " " + s->name();
    return out;
}

}  // namespace

// ---------------------------------------------------------------------------
// The object-type cascade.

TEST(CascadeSingleObjectType, AddsTheDefaultMachineAsOneEntryWithGroupingOnAndOff) {
    // The expectations are the same for both settings: the default machine and its states belong
    // to the one entry of the object type itself, not to a group that the option could switch off.
    for (bool grouping : {true, false}) {
        SCOPED_TRACE(grouping ? "grouping on" : "grouping off");
        ENGINE e(grouping);
        const QString empty = e.dump();
        MM_OBJECT_TYPE* o = e.o_type("Customer");
        ASSERT_NE(o, nullptr);
        ASSERT_TRUE(e.error().no_error());

        EXPECT_EQ(e.captions(), QStringList({"Add OBJECT-TYPE Customer"}));
        EXPECT_EQ(e.window.undo_entry.text, "Undo Add OBJECT-TYPE Customer\tCtrl+Z");
        EXPECT_TRUE(e.db->o_type_list.has(o));
        // An object type is also listed as a datatype, and a later test uses one as the type of an
        // attribute. Undo must clear both lists, which the dump comparison below relies on.
        EXPECT_TRUE(e.db->datatype_list.has(o));
        ASSERT_EQ(o->fsm_list.count(), 1);
        MM_ROLE_FSM* f = o->fsm_list.first();
        EXPECT_EQ(f->name(), "Default");
        EXPECT_TRUE(f->is_default_fsm);
        EXPECT_TRUE(e.db->role_fsm_list.has(f));
        EXPECT_EQ(names_of(f), QStringList({"INITIAL-STATE initial", "STATE exists", "FINAL-STATE ended"}));
        // Owners are announced before their parts: object type, machine, then states in list
        // order. Undo must announce exactly the reverse, so that no part outlives its owner.
        EXPECT_EQ(e.heard("add:"), QStringList({"OBJECT-TYPE Customer", "ROLE-FSM Default", "INITIAL-STATE initial",
                                                "STATE exists", "FINAL-STATE ended"}));
        const QString full = e.dump();

        e.forget_notifications();
        e.undo();
        EXPECT_EQ(e.heard("delete:"), QStringList({"FINAL-STATE ended", "STATE exists", "INITIAL-STATE initial",
                                                   "ROLE-FSM Default", "OBJECT-TYPE Customer"}));
        EXPECT_EQ(e.dump(), empty);
        e.redo();
        EXPECT_EQ(e.dump(), full);
        // Undo and redo move across the entry without removing or duplicating it.
        EXPECT_EQ(e.history().count(), 1);
    }
}

TEST(CascadeSingleObjectType, RefusedNameLeavesHistoryAndModelAsTheyWere) {
    ENGINE e;
    e.o_type("Customer");
    const QString before = e.dump();
    // The name differs from the existing one only in case, so this refusal shows that object-type
    // names are compared without regard to case.
    e.create().add_o_type(0, "customer");
    EXPECT_EQ(e.error().error_type, ERROR_CST::o_type_name_exists_msg());
    EXPECT_EQ(e.dump(), before);  // no state machine without its object type
    EXPECT_EQ(e.history().count(), 1);
    // The refused object type is still the handler's last element.
    ASSERT_NE(e.create().last_object, nullptr);
    EXPECT_EQ(e.create().last_object->name(), "customer");
}

// ---------------------------------------------------------------------------
// Creation and deletion groups.

TEST(CascadeSingleGroups, OneActionIsOneEntryOnlyWithGroupingOn) {
    // The same three actions are run under both settings. Grouped, they give one entry that takes
    // its caption from the first member; ungrouped, they give three entries in the order of the
    // calls.
    struct CASE {
        bool grouping;
        QStringList captions;
    } cases[] = {
        {true, {"Add OBJECT-TYPE Order"}},
        {false, {"Add OBJECT-TYPE Order", "Add EVENT cr_order", "Add OWNED METHOD cr_order"}},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.grouping ? "grouping on" : "grouping off");
        ENGINE e(c.grouping);
        const QString empty = e.dump();
        // Null here is the normal result with grouping off. end_cascade accepts it, so the calls
        // below need no branch for the two settings.
        CC_CASCADE* group = e.create().begin_cascade();
        EXPECT_EQ(group != nullptr, c.grouping);
        MM_OBJECT_TYPE* o = e.o_type("Order");
        MM_EVENT* ev = e.event("cr_order");
        ASSERT_NE(ev, nullptr);
        if (c.grouping) {
            EXPECT_EQ(e.window.undo_entry.text, "Undo\tCtrl+Z");  // entries wait for the close
        }
        e.create().add_owned_method(0, 'C', ev, o);
        e.create().end_cascade(group);

        ASSERT_TRUE(e.error().no_error());
        EXPECT_EQ(e.captions(), c.captions);
        // Closing must make the history the active list again and leave no saved list on the
        // stack; otherwise later commands would go into a group that is already closed.
        EXPECT_EQ(e.db->active_command_list, e.db->command_list);
        EXPECT_TRUE(e.db->command_list_stack.empty());
        EXPECT_EQ(e.window.undo_entry.text, "Undo " + c.captions.last() + "\tCtrl+Z");

        // The new method brings a default transition with it. Its id is blanked on both sides of
        // the comparison, so the check after redo covers everything in the dump except that
        // number.
        const QString full = e.dump_but_transition_ids();
        // One step per entry: a single undo with grouping on, three with it off. Both must lead
        // back to the empty model.
        for (int i = 0; i < c.captions.size(); ++i) e.undo();
        EXPECT_EQ(e.dump(), empty);
        for (int i = 0; i < c.captions.size(); ++i) e.redo();
        EXPECT_EQ(e.dump_but_transition_ids(), full);
        EXPECT_EQ(e.captions(), c.captions);
    }
}

TEST(CascadeSingleGroups, NestedGroupIsOneMemberOfItsParent) {
    ENGINE e;
    CC_CASCADE* outer = e.create().begin_cascade();
    e.event("a");
    CC_CASCADE* inner = e.create().begin_cascade();
    e.event("b");
    e.event("c");
    e.create().end_cascade(inner);
    // Closing the inner group hands it to the outer one, not to the history, which stays empty
    // until the outer group closes.
    EXPECT_TRUE(e.history().is_empty());
    // New commands must go to the outer group again, so that event d lands beside the inner group
    // and not inside it.
    EXPECT_EQ(e.db->active_command_list, outer->commands);
    e.event("d");
    e.create().end_cascade(outer);

    ASSERT_EQ(e.history().count(), 1);
    EXPECT_EQ(e.history().first(), outer);
    // The members are event a, the inner group and event d. i_th counts from 1, so the inner group
    // is member 2.
    ASSERT_EQ(outer->commands->count(), 3);
    EXPECT_EQ(outer->commands->i_th(2), inner);
    EXPECT_EQ(inner->commands->count(), 2);
    EXPECT_EQ(e.captions(), QStringList({"Add EVENT a"}));

    e.forget_notifications();
    e.undo();
    // Undo goes through the members backwards and does the same inside the inner group: d, then c
    // and b, then a. Redo runs forwards.
    EXPECT_EQ(e.heard("delete:"), QStringList({"EVENT d", "EVENT c", "EVENT b", "EVENT a"}));
    EXPECT_TRUE(e.db->event_list.is_empty());
    e.forget_notifications();
    e.redo();
    EXPECT_EQ(e.heard("add:"), QStringList({"EVENT a", "EVENT b", "EVENT c", "EVENT d"}));
    EXPECT_EQ(e.history().count(), 1);
    // Redo runs the members again but must not collect them a second time, so both groups keep
    // their sizes.
    EXPECT_EQ(outer->commands->count(), 3);
    EXPECT_EQ(inner->commands->count(), 2);
}

TEST(CascadeSingleGroups, GroupThatCollectedNothingLeavesNoTrace) {
    ENGINE e;
    e.event("Paid");
    // The counter is kept to show that closing an empty group doesn't even refresh the menu
    // entries, besides adding nothing to the history.
    const int refreshes = e.window.entry_refreshes;
    const QString before = e.dump();

    CC_CASCADE* group = e.create().begin_cascade();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(e.event("Paid"), nullptr);  // refused: name in use
    e.create().end_cascade(group);
    // The deletion group is closed without any command, so the same rule is checked for both kinds
    // of group.
    CC_DEL_CASCADE* deletion = CC_DEL_CASCADE::begin(e.main());
    ASSERT_NE(deletion, nullptr);
    CC_DEL_CASCADE::end(e.main(), deletion);

    EXPECT_EQ(e.captions(), QStringList({"Add EVENT Paid"}));
    EXPECT_EQ(e.window.entry_refreshes, refreshes);
    EXPECT_EQ(e.dump(), before);
    EXPECT_EQ(e.db->active_command_list, e.db->command_list);
    EXPECT_TRUE(e.db->command_list_stack.empty());
}

TEST(CascadeSingleGroups, GroupingOffOpensNothing) {
    ENGINE e(false);
    EXPECT_EQ(e.create().begin_cascade(), nullptr);
    EXPECT_EQ(CC_DEL_CASCADE::begin(e.main()), nullptr);
    EXPECT_EQ(e.db->active_command_list, e.db->command_list);
    EXPECT_TRUE(e.db->command_list_stack.empty());
    // Both end calls must accept null and leave the lists alone, since callers pass on whatever
    // begin gave them.
    e.create().end_cascade(nullptr);
    CC_DEL_CASCADE::end(e.main(), nullptr);
    EXPECT_EQ(e.db->active_command_list, e.db->command_list);
    EXPECT_TRUE(e.history().is_empty());
}

TEST(CascadeSingleGroups, CaptionsAreThoseOfTheFirstOrLastMember) {
    ENGINE e;
    // A creation group is named after its first member and a deletion group after its last. The
    // two groups over events a and b therefore read "Add EVENT a" and "Delete EVENT b".
    CC_CASCADE* creation = e.create().begin_cascade();
    MM_EVENT* a = e.event("a");
    MM_EVENT* b = e.event("b");
    e.create().end_cascade(creation);

    CC_DEL_CASCADE* deletion = CC_DEL_CASCADE::begin(e.main());
    COMMAND::make<AD_EVENT>(e.main(), a, true)->execute();
    COMMAND::make<AD_EVENT>(e.main(), b, true)->execute();
    CC_DEL_CASCADE::end(e.main(), deletion);

    MM_OBJECT_TYPE* o = e.o_type("Customer");
    // The pointer is kept because the description is asked for again after the rename. The object
    // type also stays usable after its removal, as the history still refers to it.
    auto* removal = COMMAND::make<CC_DEL_O_TYPE>(e.main(), o);
    removal->execute();
    ASSERT_TRUE(e.error().no_error());

    EXPECT_EQ(e.captions(), QStringList({"Add EVENT a", "Delete EVENT b", "Add OBJECT-TYPE Customer",
                                         "Delete OBJECT-TYPE Customer"}));
    // Captions are read when asked: they follow a later rename.
    o->set_name("Client");
    // i_th counts from 1: entries 1 and 2 are the two event groups, entry 3 is the addition of the
    // object type.
    EXPECT_EQ(e.history().i_th(3)->description(), "Add OBJECT-TYPE Client");
    EXPECT_EQ(removal->description(), "Delete OBJECT-TYPE Client");
}

// ---------------------------------------------------------------------------
// Single-element additions.

namespace {

// A model with something ready for each case of the creation table. The event pay has no method
// yet, and life is there for the initial state because the default machine already has one.
struct CREATION_SETUP {
    ENGINE e;
    MM_OBJECT_TYPE* party = nullptr;
    MM_OBJECT_TYPE* person = nullptr;
    MM_ROLE_FSM* def = nullptr;
    MM_ROLE_FSM* life = nullptr;  // a machine without states
    MM_EVENT* change = nullptr;
    MM_EVENT* enrol = nullptr;
    MM_EVENT* pay = nullptr;
    MM_OWNED_METHOD* change_party = nullptr;
    MM_INHERITANCE* isa = nullptr;
    MM_DATATYPE* integer = nullptr;

    CREATION_SETUP() {
        party = e.o_type("Party");
        person = e.o_type("Person");
        def = ENGINE::default_fsm(party);
        life = AC_ROLE_FSM(e.db.get(), e.evh->error).create_role_fsm(0, party, "Life");
        COMMAND::make<AA_ROLE_FSM>(e.main(), life, true)->execute();
        change = e.event("change");
        enrol = e.event("enrol");
        pay = e.event("pay");
        // Events and object types must exist before their methods, and the inheritance before the
        // inherited method, which is built from both enrol_party and isa.
        change_party = e.create().add_owned_method(0, 'M', change, party);
        e.create().add_owned_method(0, 'C', enrol, party);
        isa = AC_INHERITANCE(e.db.get(), e.evh->error).create_inheritance(0, party, person, "isa");
        COMMAND::make<AA_INHERITANCE>(e.main(), isa, true)->execute();
        // Relies on the enrol method being the latest one added to party; another method added in
        // between would be picked instead.
        MM_METHOD* enrol_party = party->method_list.last();
        auto* inherited = AC_INHERITED_METHOD(e.db.get(), e.evh->error).create_inherited_method(0, enrol_party, isa);
        COMMAND::make<AA_INHERITED_METHOD>(e.main(), inherited, true)->execute();
        e.create().add_primitive_datatype(0, "integer");
        // Must be read right after the call, before another creation replaces last_object.
        integer = mm_as<MM_DATATYPE>(e.create().last_object);
    }
};

// One row of the table: run performs the addition, caption is the expected history text, and
// in_model receives the element found in last_object and tells whether it is linked where it
// belongs.
struct CREATION_CASE {
    const char* label;
    std::function<void(CREATION_SETUP&)> run;
    QString caption;
    std::function<bool(CREATION_SETUP&, MM_ELEMENT*)> in_model;
};

}  // namespace

TEST(CascadeSingleCreation, EachAdditionMakesOneElementThroughItsAddCommand) {
    const CREATION_CASE cases[] = {
        {"primitive datatype", [](CREATION_SETUP& s) { s.e.create().add_primitive_datatype(0, "money"); },
         "Add PRIMITIVE DATATYPE money",
         [](CREATION_SETUP& s, MM_ELEMENT* x) { return s.e.db->datatype_list.has(mm_as<MM_DATATYPE>(x)); }},
        {"event", [](CREATION_SETUP& s) { s.e.create().add_event(0, "refund", true); }, "Add EVENT refund",
         [](CREATION_SETUP& s, MM_ELEMENT* x) { return s.e.db->event_list.has(mm_as<MM_EVENT>(x)); }},
        {"object type", [](CREATION_SETUP& s) { s.e.create().add_o_type(0, "Invoice"); }, "Add OBJECT-TYPE Invoice",
         [](CREATION_SETUP& s, MM_ELEMENT* x) {
             auto* o = mm_as<MM_OBJECT_TYPE>(x);
             // The machine that comes along is checked here, while the loop below still expects
             // only one new history entry.
             return s.e.db->o_type_list.has(o) && o->fsm_list.count() == 1;
         }},
        {"initial state", [](CREATION_SETUP& s) { s.e.create().add_initial_state(0, s.life, "start"); },
         "Add INITIAL-STATE start",
         [](CREATION_SETUP& s, MM_ELEMENT* x) { return s.life->state_list.has(mm_as<MM_STATE>(x)); }},
        {"state", [](CREATION_SETUP& s) { s.e.create().add_state(0, s.def, "suspended"); }, "Add STATE suspended",
         [](CREATION_SETUP& s, MM_ELEMENT* x) { return s.def->state_list.last() == x; }},
        {"final state", [](CREATION_SETUP& s) { s.e.create().add_final_state(0, s.def, "archived"); },
         "Add FINAL-STATE archived", [](CREATION_SETUP& s, MM_ELEMENT* x) { return s.def->state_list.last() == x; }},
        {"transition",
         [](CREATION_SETUP& s) {
             // No name is passed; the caption shows that the transition goes by the name of the
             // method's event. It runs from exists to ended, unlike the exists-to-exists default
             // that change_party already has.
             s.e.create().add_transition(0, ENGINE::state(s.def, "exists"), ENGINE::state(s.def, "ended"),
                                         s.change_party);
         },
         "Add TRANSITION change",
         [](CREATION_SETUP& s, MM_ELEMENT* x) {
             auto* t = mm_as<MM_TRANSITION>(x);
             return s.change_party->transition_list.has(t) && ENGINE::state(s.def, "ended")->transition_list.has(t);
         }},
        {"owned method", [](CREATION_SETUP& s) { s.e.create().add_owned_method(0, 'M', s.pay, s.person); },
         "Add OWNED METHOD pay",
         [](CREATION_SETUP& s, MM_ELEMENT* x) { return s.person->method_list.has(mm_as<MM_METHOD>(x)); }},
        {"attribute", [](CREATION_SETUP& s) { s.e.create().add_attribute(0, "age", s.integer, s.person); },
         "Add ATTRIBUTE age",
         [](CREATION_SETUP& s, MM_ELEMENT* x) {
             auto* a = mm_as<MM_ATTRIBUTE>(x);
             // An attribute is linked from three sides: the model, its owner and its type. Missing
             // one would leave the model half connected.
             return s.e.db->attribute_list.has(a) && s.person->has_attributes.has(a) && s.integer->is_type_of.has(a);
         }},
        {"specialisation",
         [](CREATION_SETUP& s) { s.e.create().add_specialisation(0, "enrol_person", s.enrol, s.isa, true); },
         "Add SPECIALISATION enrol_person",
         [](CREATION_SETUP& s, MM_ELEMENT* x) { return s.enrol->specialisations.has(mm_as<MM_SPECIALISATION>(x)); }},
        {"alias", [](CREATION_SETUP& s) { s.e.create().add_alias(0, "join", s.enrol); }, "Add ALIAS join",
         [](CREATION_SETUP& s, MM_ELEMENT* x) { return s.enrol->aliases.has(mm_as<MM_ALIAS>(x)); }},
        {"comment", [](CREATION_SETUP& s) { s.e.create().create_comment(0, "a note"); }, "Add COMMENT a note",
         [](CREATION_SETUP& s, MM_ELEMENT* x) { return s.e.db->comment_list.has(mm_as<MM_COMMENT>(x)); }},
    };
    for (const CREATION_CASE& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case gets a fresh model, so names and entries of one case can't affect the next.
        CREATION_SETUP s;
        ASSERT_TRUE(s.e.error().no_error()) << s.e.error().error_type.toStdString();
        const int entries = s.e.history().count();
        // The setup leaves the integer datatype here. Clearing it makes sure that an addition
        // which sets nothing fails the null check below.
        s.e.create().last_object = nullptr;
        c.run(s);
        EXPECT_TRUE(s.e.error().no_error()) << s.e.error().error_type.toStdString();
        MM_ELEMENT* made = s.e.create().last_object;
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(s.e.history().count(), entries + 1);
        EXPECT_EQ(s.e.captions().last(), c.caption);
        EXPECT_TRUE(c.in_model(s, made));
        // The cases pass 0 as the id, which asks for a generated one; the element must not keep
        // the 0.
        EXPECT_GT(made->id, 0);
    }
}

TEST(CascadeSingleCreation, GivenIdIsUsedAndRaisesTheCounter) {
    ENGINE e;
    // The id lies 100 above the counter, so it can't be in use and leaves a gap that shows whether
    // the counter follows.
    const int high = e.db->id_counter().last_id + 100;
    MM_EVENT* ev = e.create().add_event(high, "pay", true);
    ASSERT_NE(ev, nullptr);
    EXPECT_EQ(ev->id, high);
    // The counter takes exactly the given value, so the next generated id starts above it and
    // can't collide with this event.
    EXPECT_EQ(e.db->id_counter().last_id, high);
    e.create().add_state(0, ENGINE::default_fsm(e.o_type("Customer")), "suspended");
    EXPECT_GT(e.create().last_object->id, high);
}

TEST(CascadeSingleCreation, RefusedEventIsNullButStillTheLastObject) {
    ENGINE e;
    MM_EVENT* first = e.event("pay");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(e.create().add_event(0, "pay", true), nullptr);
    EXPECT_EQ(e.error().error_type, ERROR_CST::event_name_exists_msg());
    ASSERT_NE(e.create().last_object, nullptr);
    // The refused event is a second object with the same name, so callers must not take
    // last_object for the event already in the model.
    EXPECT_NE(e.create().last_object, first);
    EXPECT_EQ(e.create().last_object->name(), "pay");
    EXPECT_EQ(e.db->event_list.count(), 1);
    EXPECT_EQ(e.history().count(), 1);
}

TEST(CascadeSingleCreation, CommentRunsInsideACreationGroup) {
    for (bool grouping : {true, false}) {
        SCOPED_TRACE(grouping ? "grouping on" : "grouping off");
        ENGINE e(grouping);
        e.create().create_comment(0, "a note");
        ASSERT_EQ(e.history().count(), 1);
        COMMAND* entry = e.history().first();
        auto* group = dynamic_cast<CC_CASCADE*>(entry);
        // With grouping on, the entry is a group around one AA_COMMENT; with it off, the command
        // itself is the entry. The caption and the effect of undo are the same in both cases.
        EXPECT_EQ(group != nullptr, grouping);
        if (group) {
            ASSERT_EQ(group->commands->count(), 1);
            EXPECT_NE(dynamic_cast<AA_COMMENT*>(group->commands->first()), nullptr);
        } else {
            EXPECT_NE(dynamic_cast<AA_COMMENT*>(entry), nullptr);
        }
        EXPECT_EQ(entry->description(), "Add COMMENT a note");
        e.undo();
        EXPECT_TRUE(e.db->comment_list.is_empty());
    }
}

TEST(CascadeSingleCreation, ConfirmIsTrueOnlyForTheYesButton) {
    ENGINE e;
    e.evh->dialogs = nullptr;
    EXPECT_FALSE(e.create().confirm("Sure?"));  // no dialog: nothing confirmed
    e.evh->dialogs = &e.dialogs;
    QStringList asked;
    for (const char* button : {"Yes", "No", "yes", ""}) {
        // The fake dialog records each question and answers with the button of the current round.
        // Only the exact text "Yes" counts, so "yes" and an empty answer are both a no.
        e.dialogs.question_rule = [&](const QString& q) {
            asked << q;
            return QString::fromLatin1(button);
        };
        EXPECT_EQ(e.create().confirm("Sure?"), QString::fromLatin1(button) == "Yes") << button;
    }
    // Four questions for five calls of confirm: the first call, without a dialog, asked nothing.
    EXPECT_EQ(asked, QStringList({"Sure?", "Sure?", "Sure?", "Sure?"}));
}

TEST(CascadeSingleCreation, StatePairsAreFoundByBothStateObjects) {
    MM_ROLE_FSM fsm(1, "Life", nullptr);
    // twin_of_b has the same name and machine as b but is another object, which separates
    // comparison by identity from comparison by name.
    MM_STATE a(2, "a", &fsm), b(3, "b", &fsm), twin_of_b(4, "b", &fsm);
    COMPOSED_STATE ab(&a, &b), ba(&b, &a), a_twin(&a, &twin_of_b), ab_again(&a, &b);
    COMPOSED_STATE_LIST list;
    // The two near misses, swapped and same-named, come first. The true pair stands at positions 3
    // and 4, so a looser comparison would stop too early and give 1 or 2.
    list.extend(&ba);
    list.extend(&a_twin);
    list.extend(&ab);
    list.extend(&ab_again);

    // Another composed state with the same two states is the same pair;
    // swapped states or a state of the same name are not.
    COMPOSED_STATE probe(&a, &b);
    EXPECT_TRUE(list.has_state_pair(&probe));
    EXPECT_EQ(list.item(), &ab);  // the cursor stays on the first match
    EXPECT_EQ(list.index_of_state_pair(&probe), 3);

    MM_STATE c(5, "c", &fsm);
    COMPOSED_STATE absent(&b, &c);
    EXPECT_FALSE(list.has_state_pair(&absent));
    EXPECT_TRUE(list.after());
    // Positions count from 1, which leaves 0 free to mean not found. After a failed search the
    // cursor is past the end.
    EXPECT_EQ(list.index_of_state_pair(&absent), 0);
}

// ---------------------------------------------------------------------------
// The default transition of a method.

TEST(CascadeSingleDefaultTransition, OneTransitionOfTheMethodsTypeOnce) {
    // The type of the method decides the two states: C leads from initial to exists, M stays in
    // exists, and E leads from exists to ended.
    struct CASE {
        char type;
        const char* from;
        const char* to;
    } cases[] = {{'C', "initial", "exists"}, {'M', "exists", "exists"}, {'E', "exists", "ended"}};
    for (const CASE& c : cases) {
        SCOPED_TRACE(std::string(1, c.type));
        ENGINE e;
        MM_OBJECT_TYPE* o = e.o_type("Customer");
        MM_EVENT* ev = e.event("act");
        MM_OWNED_METHOD* m = e.create().add_owned_method(0, c.type, ev, o);
        ASSERT_TRUE(e.error().no_error());
        // The three entries are the object type, the event and the method. The transition is
        // undone and redone together with its method.
        EXPECT_EQ(e.history().count(), 3);  // the transition is no entry of its own
        ASSERT_EQ(m->transition_list.count(), 1);
        MM_TRANSITION* t = m->transition_list.first();
        EXPECT_EQ(t->name(), "act");
        EXPECT_EQ(t->from_state->name(), c.from);
        EXPECT_EQ(t->to_state->name(), c.to);
        EXPECT_EQ(t->from_state->role_fsm, ENGINE::default_fsm(o));

        // Asked again, also after a type change, it adds nothing.
        m->set_type(c.type == 'E' ? 'C' : 'E');
        e.create().add_default_transition(m);
        EXPECT_TRUE(e.error().no_error());
        EXPECT_EQ(m->transition_list.count(), 1);
        // Each state lists the transitions that touch it. One between two states is counted twice,
        // while the loop of type M from exists to exists is listed once, giving 1.
        int in_states = 0;
        for (MM_STATE* s : ENGINE::default_fsm(o)->state_list) in_states += s->transition_list.count();
        EXPECT_EQ(in_states, c.from == std::string(c.to) ? 1 : 2);
    }
}

TEST(CascadeSingleDefaultTransition, NothingWithoutDefaultMachineOrForADisabledMethod) {
    ENGINE e;
    // An object type without any state machine.
    auto* bare = AC_O_TYPE(e.db.get(), e.evh->error).create_o_type(0, "Bare");
    // The plain add command puts in the object type alone, without the default machine that
    // add_o_type would bring. The method is still added without an error; it just gets no
    // transition.
    COMMAND::make<AA_O_TYPE>(e.main(), bare, true)->execute();
    MM_EVENT* ev = e.event("act");
    MM_OWNED_METHOD* on_bare = e.create().add_owned_method(0, 'C', ev, bare);
    EXPECT_TRUE(e.error().no_error());
    EXPECT_TRUE(on_bare->transition_list.is_empty());

    MM_OBJECT_TYPE* o = e.o_type("Customer");
    auto* disabled = AC_OWNED_METHOD(e.db.get(), e.evh->error).create_owned_method(0, 'C', ev, o);
    // Must come before the add command, since the default transition is made while the method is
    // being added.
    disabled->disable();
    COMMAND::make<AA_OWNED_METHOD>(e.main(), disabled, true)->execute();
    EXPECT_TRUE(e.error().no_error());
    EXPECT_TRUE(disabled->transition_list.is_empty());
    EXPECT_TRUE(e.db->method_list.has(disabled));
}

TEST(CascadeSingleDefaultTransition, AddedAndDeletedInTheDefaultMachineWhereverItStands) {
    ENGINE e;
    MM_OBJECT_TYPE* o = e.o_type("Customer");
    MM_ROLE_FSM* def = ENGINE::default_fsm(o);
    // Another machine with the same states, put before the default one.
    auto* other = AC_ROLE_FSM(e.db.get(), e.evh->error).create_role_fsm(0, o, "Other");
    COMMAND::make<AA_ROLE_FSM>(e.main(), other, true)->execute();
    // The other machine gets states with the same names as the default one, so a search by name
    // across all machines would find the wrong states first.
    e.create().add_initial_state(0, other, "initial");
    e.create().add_state(0, other, "exists");
    // Deleting and adding the default machine again moves it behind the other one. The assertion
    // below makes sure this order was really reached.
    COMMAND::make<AD_ROLE_FSM>(e.main(), def, false)->execute();
    COMMAND::make<AA_ROLE_FSM>(e.main(), def, false)->execute();
    ASSERT_EQ(o->fsm_list.first(), other);

    MM_OWNED_METHOD* m = e.create().add_owned_method(0, 'C', e.event("open"), o);
    ASSERT_EQ(m->transition_list.count(), 1);
    EXPECT_EQ(m->transition_list.first()->from_state->role_fsm, def);

    COMMAND::make<AD_OWNED_METHOD>(e.main(), m, true)->execute();
    ASSERT_TRUE(e.error().no_error());
    EXPECT_TRUE(m->transition_list.is_empty());
    // The states of both machines are checked too, because clearing only the method's own list
    // would leave them pointing at a removed transition.
    for (MM_ROLE_FSM* f : {def, other})
        for (MM_STATE* s : f->state_list) EXPECT_TRUE(s->transition_list.is_empty()) << s->name().toStdString();
}

TEST(CascadeSingleDefaultTransition, StatesAreTakenByKindAfterTheirOrderChanged) {
    ENGINE e;
    MM_OBJECT_TYPE* o = e.o_type("Customer");
    MM_ROLE_FSM* def = ENGINE::default_fsm(o);
    // A machine whose states stand in another order (as a file may hold it).
    MM_STATE* exists = ENGINE::state(def, "exists");
    // The list is changed directly and not through a command, so this reordering leaves no entry
    // in the history.
    def->state_list.remove_first(exists);
    def->state_list.extend(exists);
    ASSERT_EQ(names_of(def), QStringList({"INITIAL-STATE initial", "FINAL-STATE ended", "STATE exists"}));

    MM_EVENT* ev = e.event("open");
    MM_OWNED_METHOD* m = e.create().add_owned_method(0, 'C', ev, o);
    ASSERT_TRUE(e.error().no_error());
    EXPECT_EQ(e.captions().last(), "Add OWNED METHOD open");
    ASSERT_EQ(m->transition_list.count(), 1);
    // The second position now holds ended. Taking the states by position would lead the transition
    // there, so exists proves that the kind of state is used.
    EXPECT_EQ(m->transition_list.first()->to_state->name(), "exists");
}

// ---------------------------------------------------------------------------
// The object-type removal.

TEST(CascadeSingleObjectTypeRemoval, DefaultMachineWithExtraStatesGoesCompletelyAndComesBackExactly) {
    ENGINE e;
    // A second object type that must survive; its share of the dump shows that the removal touches
    // only Customer.
    e.o_type("Order");
    MM_OBJECT_TYPE* o = e.o_type("Customer");
    MM_ROLE_FSM* def = ENGINE::default_fsm(o);
    e.create().add_state(0, def, "suspended");
    e.create().add_final_state(0, def, "archived");
    const int entries = e.history().count();
    const QString before = e.dump();
    const QStringList states = names_of(def);

    e.forget_notifications();
    auto* removal = COMMAND::make<CC_DEL_O_TYPE>(e.main(), o);
    removal->execute();
    ASSERT_TRUE(e.error().no_error()) << e.error().error_type.toStdString();
    // The states go from last to first, including the two added later, then the machine and
    // finally the object type. Each owner is emptied before it is removed itself.
    EXPECT_EQ(e.heard("delete:"),
              QStringList({"FINAL-STATE archived", "STATE suspended", "FINAL-STATE ended", "STATE exists",
                           "INITIAL-STATE initial", "ROLE-FSM Default", "OBJECT-TYPE Customer"}));
    EXPECT_EQ(e.history().count(), entries + 1);
    EXPECT_EQ(e.history().last(), removal);
    EXPECT_FALSE(e.db->o_type_list.has(o));
    EXPECT_FALSE(e.db->datatype_list.has(o));
    EXPECT_FALSE(e.db->role_fsm_list.has(def));
    EXPECT_TRUE(o->fsm_list.is_empty());
    EXPECT_TRUE(def->state_list.is_empty());
    const QString after = e.dump();

    e.undo();
    EXPECT_EQ(e.dump(), before);
    EXPECT_EQ(names_of(def), states);  // in their order, too
    // Undo links the same machine object again and doesn't build a new one, so pointers held from
    // before the removal stay valid.
    EXPECT_EQ(o->fsm_list.first(), def);
    e.redo();
    EXPECT_EQ(e.dump(), after);
    // A second undo after the redo shows that the removal can be replayed repeatedly without
    // losing states or their order.
    e.undo();
    EXPECT_EQ(e.dump(), before);
    EXPECT_EQ(names_of(def), states);
}

TEST(CascadeSingleObjectTypeRemoval, RefusedBeforeAnythingChanges) {
    // Two kinds of use block the removal, each with its own error: a method that belongs to the
    // object type, and an attribute, here of the event open, that has it as its type.
    struct CASE {
        const char* label;
        std::function<void(ENGINE&, MM_OBJECT_TYPE*)> use;
        QString error_type;
    } cases[] = {
        {"has a method", [](ENGINE& e, MM_OBJECT_TYPE* o) { e.create().add_owned_method(0, 'C', e.event("open"), o); },
         ERROR_CST::o_type_in_use_msg()},
        {"types an attribute",
         [](ENGINE& e, MM_OBJECT_TYPE* o) { e.create().add_attribute(0, "customer", o, e.event("open")); },
         ERROR_CST::datatype_in_use_msg()},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.label);
        ENGINE e;
        MM_OBJECT_TYPE* o = e.o_type("Customer");
        // The extra state stands last and would be the first to go in a removal, so it would
        // reveal a refusal that came too late.
        e.create().add_state(0, ENGINE::default_fsm(o), "suspended");
        c.use(e, o);
        // The preparation must be free of errors, so that the error checked below can only come
        // from the removal.
        ASSERT_TRUE(e.error().no_error());
        const QString before = e.dump();
        const QStringList captions = e.captions();

        e.forget_notifications();
        COMMAND::make<CC_DEL_O_TYPE>(e.main(), o)->execute();
        EXPECT_EQ(e.error().error_type, c.error_type);
        EXPECT_EQ(e.dump(), before);
        EXPECT_EQ(e.captions(), captions);
        // One error notification and nothing else. This rules out a removal that deletes some
        // parts and then puts them back, which the equal dumps alone would not show.
        EXPECT_EQ(e.observer.log, std::vector<QString>({"delete:ERROR"}));
    }
}
