// The bulk commands behind the minimisation: the marks they keep per
// element, the cases in which they step aside for the single deletions, and
// the lists they assume a state and a transition enter.
#include "editing/bulk_commands.h"
#include "editing/delete_evh.h"
#include "editing/element_marks.h"
#include "model/mm_relations.h"
#include "tests/statemachines/fsm_analysis_fixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>

namespace {

// The refusals shown to the observers, as they read when shown.
class REFUSAL_WATCH : public EVENT_DISPATCHER_OBSERVER {
public:
    std::vector<QString> refusals;
    void on_add(MM_ELEMENT* e) override { note(e); }
    void on_delete(MM_ELEMENT* e) override { note(e); }
    void on_modify(MM_ELEMENT* e) override { note(e); }

private:
    void note(MM_ELEMENT* e) {
        if (auto* error = dynamic_cast<MM_ERROR*>(e)) refusals.push_back(error->error_type);
    }
};

// Elements made one after the other sit in an array; elements made far
// apart in a table; either way every member keeps its mark and nothing else
// has one.
TEST(ElementMarks, KeepAMarkPerMemberWhereverTheirNumbersLie) {
    for (int gap : {0, 5000}) {
        MM_DB db;  // which numbers the elements it takes
        std::vector<MM_STATE*> made;
        std::vector<MM_STATE*> members;
        for (int i = 0; i < 6; ++i) {
            if (i == 3)
                for (int k = 0; k < gap; ++k) made.push_back(db.make<MM_STATE>(0, "filler", nullptr));
            made.push_back(db.make<MM_STATE>(0, "member", nullptr));
            members.push_back(made.back());
        }
        const MM_STATE& outside = *db.make<MM_STATE>(0, "outside", nullptr);
        ELEMENT_MARKS<MM_STATE> marks(members);
        for (std::size_t i = 0; i < members.size(); ++i) EXPECT_EQ(marks.get(members[i]), 0) << gap;
        for (std::size_t i = 0; i < members.size(); ++i) marks.set(members[i], static_cast<int>(i) + 10);
        for (std::size_t i = 0; i < members.size(); ++i)
            EXPECT_EQ(marks.get(members[i]), static_cast<int>(i) + 10) << gap;
        EXPECT_EQ(marks.get(&outside), 0) << gap;
        EXPECT_EQ(marks.get(nullptr), 0) << gap;
        if (gap) {
            EXPECT_EQ(marks.get(made[3]), 0);  // a filler
        }
    }
}

// The bulk commands write these lists themselves: a new relation of states
// or transitions has to be taken into them.
TEST(BulkCommands, KnowEveryListAStateAndATransitionEnter) {
    auto names = [](const char* kind) {
        QStringList out;
        for (const MM_RELATION& r : mm_relations_of_kind(QString::fromLatin1(kind))) out << QString::fromLatin1(r.name);
        return out.join(QLatin1Char(' '));
    };
    for (const char* kind : {"STATE", "INITIAL-STATE", "FINAL-STATE"}) EXPECT_EQ(names(kind), "role_fsm.state_list");
    EXPECT_EQ(names("TRANSITION"), "from_state.transition_list to_state.transition_list method.transition_list");
}

// The deletion of many states is one step only where the deletion handler
// would take every state as asked.
TEST(BulkCommands, DeletionStepsAsideWhereTheDeletionHandlerWouldRefuse) {
    FSM_FIXTURE f;
    MM_ROLE_FSM* m = f.build("Life", "I:I A B F:F", "I-a>A A-b>B B-c>F A-a>A");
    MM_ROLE_FSM* other = f.build("Other", "I:J C", "J-a>C");
    auto state = [](MM_ROLE_FSM* fsm, const QString& name) {
        for (MM_STATE* s : fsm->state_list)
            if (s->name() == name) return s;
        return static_cast<MM_STATE*>(nullptr);
    };
    MM_ROLE_FSM* def = f.o_type->fsm_list.first();
    ASSERT_TRUE(def->is_default_fsm);
    struct CASE {
        const char* what;
        MM_ROLE_FSM* fsm;
        std::vector<MM_STATE*> states;
        bool allowed;
    };
    const std::vector<CASE> cases = {
        {"the whole machine, its initial state last",
         m,
         {state(m, "F"), state(m, "B"), state(m, "A"), state(m, "I")},
         true},
        {"some states", m, {state(m, "B"), state(m, "A")}, true},
        {"the initial state before the others", m, {state(m, "I"), state(m, "A")}, false},
        {"a state twice", m, {state(m, "B"), state(m, "B")}, false},
        {"a state of another machine", m, {state(other, "C")}, false},
        {"a state of the default machine", def, {def->state_list.last()}, false},
        {"nothing", m, {}, true},
    };
    for (const CASE& c : cases) {
        auto* command = COMMAND::make<BULK_DELETE_STATES>(f.evh.get(), c.fsm, c.states);
        EXPECT_EQ(command->prepare(), c.allowed) << c.what;
    }
    // A deleted state is no longer in the machine's list.
    const QString before = structure_dump(*f.db);
    auto* command = COMMAND::make<BULK_DELETE_STATES>(f.evh.get(), m, std::vector<MM_STATE*>{state(m, "B")});
    MM_STATE* b = state(m, "B");
    ASSERT_TRUE(command->prepare());
    command->execute();
    EXPECT_EQ(states_text(m), "I:I A F:F");
    EXPECT_EQ(arcs_text(m), "I-a>A A-a>A");
    EXPECT_FALSE(COMMAND::make<BULK_DELETE_STATES>(f.evh.get(), m, std::vector<MM_STATE*>{b})->prepare());
    f.window.undo(f.db.get());
    EXPECT_EQ(structure_dump(*f.db), before);
}

// Whichever share of a long list goes (a few entries, most, or all), the
// deletion in one step leaves every list, and tells the observers, as the
// single deletions do; its Undo puts the lists back as they were.
TEST(BulkCommands, DeletionLeavesTheListsTheSingleDeletionsLeave) {
    // A chain of 40 ordinary states, each with a loop: both methods' lists
    // hold about 40 transitions.
    QString states = QStringLiteral("I:I");
    QString arcs = QStringLiteral("I-a>S0 S39-a>F");
    for (int i = 0; i < 40; ++i) {
        const QString name = QStringLiteral("S") + QString::number(i);
        states += QLatin1Char(' ') + name;
        arcs += QLatin1Char(' ') + name + QStringLiteral("-b>") + name;
        if (i + 1 < 40) arcs += QLatin1Char(' ') + name + QStringLiteral("-a>S") + QString::number(i + 1);
    }
    states += QStringLiteral(" F:F");
    // The machine's lists, element identities included, and what was told.
    auto lists_text = [](FSM_FIXTURE& f, const MM_ROLE_FSM* m) {
        QStringList out{exact_text(m)};
        for (MM_METHOD* method : f.o_type->method_list) {
            QStringList ids;
            for (const MM_TRANSITION* t : method->transition_list) ids << QString::number(t->id);
            out << method->name() + QLatin1Char(' ') + ids.join(QLatin1Char(' '));
        }
        return out.join(QLatin1Char('\n'));
    };
    auto log_text = [](const FSM_FIXTURE& f) {
        QStringList out;
        for (std::size_t i = 0; i < f.observer.log.size(); ++i)
            out << f.observer.log[i] + QLatin1Char(' ') +
                       (f.observer.elements[i] ? QString::number(f.observer.elements[i]->id) : QString());
        return out.join(QLatin1Char('\n'));
    };
    const std::vector<std::pair<const char*, std::vector<int>>> cases = {
        {"one state", {20}},
        {"a few states", {30, 10, 5}},
        {"most states", {35, 34, 33, 32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18,
                         17, 16, 15, 14, 13, 12, 11, 10, 9,  8,  7,  6,  5,  4,  3,  2,  1,  0}},
    };
    for (const auto& c : cases) {
        const char* what = c.first;
        const std::vector<int>& positions = c.second;
        // Each fixture's database counts its own ids: both start alike.
        FSM_FIXTURE bulk;
        MM_ROLE_FSM* bulk_machine = bulk.build("Life", states, arcs);
        FSM_FIXTURE single;
        MM_ROLE_FSM* single_machine = single.build("Life", states, arcs);
        const QString before = lists_text(bulk, bulk_machine);
        ASSERT_EQ(before, lists_text(single, single_machine)) << what;
        ASSERT_EQ(log_text(bulk), log_text(single)) << what;

        auto chosen = [&positions](const MM_ROLE_FSM* m) {
            std::vector<MM_STATE*> out;
            for (int i : positions) out.push_back(m->state_list.i_th(i + 2));  // after the initial state
            return out;
        };
        auto* command = COMMAND::make<BULK_DELETE_STATES>(bulk.evh.get(), bulk_machine, chosen(bulk_machine));
        ASSERT_TRUE(command->prepare()) << what;
        command->execute();
        for (MM_STATE* s : chosen(single_machine)) single.evh->delete_evh->delete_element(s, true, true);
        EXPECT_EQ(lists_text(bulk, bulk_machine), lists_text(single, single_machine)) << what;
        EXPECT_EQ(log_text(bulk), log_text(single)) << what;
        command->undo();
        EXPECT_EQ(lists_text(bulk, bulk_machine), before) << what;
    }
}

// The addition of many transitions takes, as the single addition does, only
// methods of the model that are the machine's object type's own.
TEST(BulkCommands, TransitionsCarryOnlyMethodsOfTheMachinesObjectType) {
    FSM_FIXTURE f;
    MM_ROLE_FSM* m = f.build("Life", "I:I A B", "I-a>A");
    MM_STATE* a = m->state_list.i_th(2);
    MM_STATE* b = m->state_list.i_th(3);
    MM_METHOD* kept = f.method("b");
    MM_METHOD* deleted = f.method("c");
    f.evh->delete_evh->delete_element(deleted, true, true);
    ASSERT_FALSE(f.db->method_list.has(deleted));
    f.create().add_o_type(0, QStringLiteral("Truck"));
    auto* truck = mm_as<MM_OBJECT_TYPE>(f.create().last_object);
    MM_METHOD* foreign = f.create().add_owned_method(0, 'M', f.create().add_event(0, "load", true), truck);
    struct CASE {
        const char* what;
        MM_METHOD* method;
        bool allowed;
    };
    const CASE cases[] = {
        {"a method of the object type", kept, true},
        {"a method deleted", deleted, false},
        {"a method of another object type", foreign, false},
    };
    for (const CASE& c : cases) {
        const QString before = structure_dump(*f.db);
        auto* command = COMMAND::make<BULK_ADD_TRANSITIONS>(
            f.evh.get(), m, std::vector<BULK_ADD_TRANSITIONS::PLANNED>{{a, b, kept}, {a, b, c.method}});
        EXPECT_EQ(command->prepare(), c.allowed) << c.what;
        if (!c.allowed) EXPECT_EQ(structure_dump(*f.db), before) << c.what;
    }
}

// The default machine goes only with its object type: its minimisation is
// refused by the deletion handler, and nothing changes.
TEST(BulkCommands, TheDefaultMachineIsMinimisedThroughTheSingleDeletionsWhichRefuse) {
    FSM_FIXTURE f;
    f.method("open", 'C');
    f.method("pay", 'M');
    f.method("close", 'E');
    MM_ROLE_FSM* def = f.o_type->fsm_list.first();
    ASSERT_TRUE(def->is_default_fsm);
    const QString before = structure_dump(*f.db);
    const int entries = f.history().count();
    REFUSAL_WATCH watch;
    const SCOPED_OBSERVER watching(f.evh.get(), &watch);
    f.fsm_evh->minimize_fsm(def);
    EXPECT_EQ(structure_dump(*f.db), before);
    EXPECT_EQ(f.history().count(), entries);
    EXPECT_EQ(watch.refusals, std::vector<QString>{DELETE_EVH::default_fsm_part_msg()});
}

}  // namespace

namespace {

TEST(MinimiseNames, GroupStateNameIsSAndTheNumber) {
    for (int g : {0, 1, 9, 10, 12345, -1, -70, INT_MAX, INT_MIN})
        EXPECT_EQ(CHECK_FSM_EVH::group_state_name(g), QStringLiteral("S") + QString::number(g)) << g;
}

// The new states are found by their names exactly as made for the groups:
// "S01" or "s1" is not the state of group 1, and of two states named alike
// the first counts.
TEST(MinimiseNames, TransitionsJoinTheStatesNamedForTheirGroups) {
    FSM_FIXTURE f;
    MM_ROLE_FSM* m = f.build("Life", "I:S1 S01 s2 S2 S-3 S2x F:S4", "");
    f.create().add_state(0, m, "S2");  // refused: the name is taken
    MM_ROLE_FSM* old = f.machine("Old");
    auto old_state = [&](int group) {
        f.create().add_state(0, old, "o" + QString::number(group));
        MM_STATE* s = old->state_list.last();
        s->set_groupid(group);
        return s;
    };
    f.state(old, 'I', "oi");
    std::vector<FSM_TRANSITION_COPY> copies;
    for (const auto& [from, to] : std::vector<std::pair<int, int>>{{1, 2}, {2, -3}, {-3, 4}, {5, 4}})
        copies.push_back({old_state(from), old_state(to), f.method("e")});
    f.fsm_evh->check_fsm_evh->add_minimized_transitions(m, copies);
    EXPECT_EQ(arcs_text(m), "S1-e>S2 S2-e>S-3 S-3-e>S4");
}

}  // namespace
