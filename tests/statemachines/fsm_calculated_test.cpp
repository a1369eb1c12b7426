#include "tests/statemachines/fsm_analysis_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// An object type with the methods cr (creating), mod and end (ending): its
// default machine runs initial -cr> exists -mod> exists -end> ended.
struct CALC_FIXTURE : FSM_FIXTURE {
    CALC_FIXTURE() {
        method("cr", 'C');
        method("mod", 'M');
        method("end", 'E');
    }
    MM_ROLE_FSM* calculated() { return CALCULATED_FSM_EVH::calculated_fsm_of(o_type); }
    int calculated_count() {
        int n = 0;
        for (MM_ROLE_FSM* f : db->role_fsm_list) n += f->is_calculated_fsm;
        return n;
    }
    // Every transition in a method's list is a transition of a machine of
    // the model, listed at its from-state.
    void expect_method_lists_hold_model_transitions() {
        for (MM_METHOD* m : methods) {
            for (MM_TRANSITION* t : m->transition_list) {
                ASSERT_TRUE(t->from_state && t->from_state->role_fsm);
                EXPECT_TRUE(db->role_fsm_list.has(t->from_state->role_fsm)) << t->name().toStdString();
                EXPECT_TRUE(t->from_state->transition_list.has(t)) << t->name().toStdString();
            }
        }
    }
};

struct CALC_CASE {
    const char* what;
    std::vector<std::pair<const char*, const char*>> machines;  // states, arcs
    const char* states;
    const char* arcs;
};
void PrintTo(const CALC_CASE& c, std::ostream* os) { *os << c.what; }

class Calculate : public ::testing::TestWithParam<CALC_CASE> {};

TEST_P(Calculate, CombinesTheMachinesAndMinimises) {
    CALC_FIXTURE f;
    int k = 0;
    for (const auto& [states, arcs] : GetParam().machines) f.build("M" + QString::number(++k), states, arcs);
    const int entries = f.history().count();
    f.fsm_evh->calculate_fsm(f.o_type);
    EXPECT_TRUE(f.dialogs.errors.empty());
    MM_ROLE_FSM* calc = f.calculated();
    ASSERT_NE(calc, nullptr);
    EXPECT_EQ(calc->name(), "Calculated");
    EXPECT_EQ(states_text(calc), GetParam().states);
    EXPECT_EQ(arcs_text(calc), GetParam().arcs);
    EXPECT_EQ(f.history().count(), entries + 1);
    EXPECT_EQ(f.history().last()->description(), "Calculated FSM Order");
    f.expect_method_lists_hold_model_transitions();
}

INSTANTIATE_TEST_SUITE_P(
    Table, Calculate,
    ::testing::Values(CALC_CASE{"the default machine alone", {}, "I:S1 F:S2 S3", "S1-cr>S3 S3-mod>S3 S3-end>S2"},
                      // Life blocks end before one mod and mod after it.
                      CALC_CASE{"two machines",
                                {{"I:I A B F:F", "I-cr>A A-mod>B B-mod>B B-end>F"}},
                                "I:S1 F:S2 S3 S4",
                                "S1-cr>S3 S3-mod>S4 S4-mod>S4 S4-end>S2"},
                      // ... and the third allows at most two mods.
                      CALC_CASE{"three machines",
                                {{"I:I A B F:F", "I-cr>A A-mod>B B-mod>B B-end>F"},
                                 {"I:I P Q R F:F", "I-cr>P P-mod>Q P-end>F Q-mod>R Q-end>F R-end>F"}},
                                "I:S1 F:S2 S3 S4 S5",
                                "S1-cr>S3 S3-mod>S4 S4-mod>S5 S4-end>S2 S5-end>S2"},
                      // The second machine never uses end, so the first moves on it
                      // alone; the second reaching its final state first does not make
                      // the combination final.
                      CALC_CASE{"a machine that ends earlier",
                                {{"I:I A F:F", "I-cr>A A-mod>F"}},
                                "I:S1 F:S2 S3 S4",
                                "S1-cr>S3 S3-mod>S4 S4-end>S2"}),
    [](const auto& info) {
        QString n = QString::fromLatin1(info.param.what);
        n.replace(QRegularExpression("[^A-Za-z0-9]"), "_");
        return n.toStdString();
    });

TEST(CalculateMachine, CalculatingTwiceLeavesOneAndUndoGivesTheFirstBack) {
    CALC_FIXTURE f;
    MM_ROLE_FSM* later = nullptr;
    f.build("Life", "I:I A B F:F", "I-cr>A A-mod>B B-mod>B B-end>F");
    f.fsm_evh->calculate_fsm(f.o_type);
    MM_ROLE_FSM* first = f.calculated();
    later = f.build("Later", "I:I A F:F", "I-cr>A A-end>F");
    const QString before = structure_dump(*f.db);
    const QString exact = exact_text(first);
    f.fsm_evh->calculate_fsm(f.o_type);
    EXPECT_EQ(f.calculated_count(), 1);
    EXPECT_NE(f.calculated(), first);
    EXPECT_FALSE(f.db->role_fsm_list.has(first));
    // Later never uses mod, so Life's rule alone shapes the result.
    EXPECT_EQ(arcs_text(f.calculated()), "S1-cr>S3 S3-mod>S4 S4-mod>S4 S4-end>S2");
    f.window.undo(f.db.get());
    EXPECT_EQ(structure_dump(*f.db), before);
    EXPECT_EQ(exact_text(first), exact);
    EXPECT_EQ(f.o_type->fsm_list.last(), later);
}

TEST(CalculateMachine, StaysUnminimisedWhenItCannotBeMinimised) {
    CALC_FIXTURE f;
    // Never reaches no final state: the combination has none either.
    f.build("Never", "I:I A B", "I-cr>A A-end>B");
    f.fsm_evh->calculate_fsm(f.o_type);
    EXPECT_TRUE(f.dialogs.errors.empty());
    MM_ROLE_FSM* calc = f.calculated();
    ASSERT_NE(calc, nullptr);
    const QRegularExpression pair_name("^(I:)?\\d+,\\d+$");
    QStringList kinds;
    for (MM_STATE* s : calc->state_list) {
        EXPECT_TRUE(pair_name.match(kind_letter(s) + s->name()).hasMatch()) << s->name().toStdString();
        kinds << kind_letter(s);
    }
    EXPECT_EQ(kinds, QStringList({"I:", "", ""}));
    EXPECT_EQ(f.history().last()->description(), "Calculated FSM Order");
}

TEST(CalculateMachine, StartsAtTheInitialStates) {
    CALC_FIXTURE f;
    MM_ROLE_FSM* life = f.build("Life", "I:I A B F:F", "I-cr>A A-mod>B B-mod>B B-end>F");
    // The initial state last in the list.
    std::vector<MM_STATE*> states = life->state_list.items();
    std::rotate(states.begin(), states.begin() + 1, states.end());
    life->state_list.wipe_out();
    for (MM_STATE* s : states) life->state_list.extend(s);
    f.fsm_evh->calculate_fsm(f.o_type);
    EXPECT_EQ(arcs_text(f.calculated()), "S1-cr>S3 S3-mod>S4 S4-mod>S4 S4-end>S2");
}

TEST(CalculateMachine, ARefusedStepTakesEverythingBack) {
    CALC_FIXTURE f;
    f.build("calculated", "I:I A F:F", "I-cr>A A-end>F");  // the name is taken, whatever the case
    const QString before = structure_dump(*f.db);
    const int entries = f.history().count();
    f.observer.log.clear();
    f.fsm_evh->calculate_fsm(f.o_type);
    EXPECT_EQ(structure_dump(*f.db), before);
    EXPECT_EQ(f.history().count(), entries);
    EXPECT_EQ(f.calculated(), nullptr);
    EXPECT_TRUE(f.dialogs.errors.empty());
    // The engine has told the observers why.
    EXPECT_NE(std::find(f.observer.log.begin(), f.observer.log.end(), "add:ERROR"), f.observer.log.end());
}

TEST(CalculateMachine, AMachineWithoutInitialStateIsReported) {
    CALC_FIXTURE f;
    MM_ROLE_FSM* empty = f.machine("Empty");
    const QString before = structure_dump(*f.db);
    f.fsm_evh->calculate_fsm(f.o_type);
    EXPECT_EQ(structure_dump(*f.db), before);
    EXPECT_EQ(f.dialogs.errors, std::vector<QString>{"Error|" + CALCULATED_FSM_EVH::no_initial_state_text(empty)});
}

}  // namespace
