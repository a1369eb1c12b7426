#include "tests/statemachines/fsm_analysis_fixture.h"

#include <gtest/gtest.h>

namespace {

struct REFUSAL_CASE {
    const char* what;
    const char* states;
    const char* arcs;
    QString message;
};
void PrintTo(const REFUSAL_CASE& c, std::ostream* os) { *os << c.what; }

class MinimiseRefusal : public ::testing::TestWithParam<REFUSAL_CASE> {};

// A machine that cannot be minimised soundly is left exactly as it is, with
// nothing in the history, and the user is told why.
TEST_P(MinimiseRefusal, LeavesTheMachineAndSaysWhy) {
    FSM_FIXTURE f;
    MM_ROLE_FSM* m = f.build("Life", GetParam().states, GetParam().arcs);
    const QString before = structure_dump(*f.db);
    const QString exact = exact_text(m);
    const int entries = f.history().count();
    f.fsm_evh->minimize_fsm(m);
    EXPECT_EQ(structure_dump(*f.db), before);
    EXPECT_EQ(exact_text(m), exact);
    EXPECT_EQ(f.history().count(), entries);
    EXPECT_EQ(f.dialogs.errors, std::vector<QString>{"Error|" + GetParam().message});
}

INSTANTIATE_TEST_SUITE_P(
    Table, MinimiseRefusal,
    ::testing::Values(REFUSAL_CASE{"only an initial and a final state", "I:I F:F", "", FSM_EVH::cannot_minimize_text()},
                      REFUSAL_CASE{"ordinary states without transitions", "I:I A B F:F", "",
                                   FSM_EVH::cannot_minimize_text()},
                      REFUSAL_CASE{"no final state reachable", "I:I A B U F:F", "I-a>A A-b>B U-x>F",
                                   FSM_EVH::no_final_reachable_text()},
                      REFUSAL_CASE{"one event to two states", "I:I A B C F:F", "I-a>A A-x>B A-x>C B-y>F C-z>F",
                                   "This FSM can not be minimized: it is not deterministic in state A for event x."}),
    [](const auto& info) {
        QString n = QString::fromLatin1(info.param.what);
        n.replace(QRegularExpression("[^A-Za-z0-9]"), "_");
        return n.toStdString();
    });

TEST(MinimiseHandler, ConflictsInADeadPartDoNotStopIt) {
    FSM_FIXTURE f;
    MM_ROLE_FSM* m = f.build("Life", "I:I A B D E F:F", "I-a>A A-x>B A-x>D D-y>E B-y>F");
    f.fsm_evh->minimize_fsm(m);
    EXPECT_TRUE(f.dialogs.errors.empty());
    EXPECT_EQ(states_text(m), "I:S1 F:S2 S3 S4");
    EXPECT_EQ(arcs_text(m), "S1-a>S3 S3-x>S4 S4-y>S2");
}

// Minimising is one step of the history whatever the grouping preference;
// Undo gives back the machine, its list order and its figures, Redo the
// minimised machine on its grid.
class MinimiseHistory : public ::testing::TestWithParam<bool> {};

TEST_P(MinimiseHistory, OneStepUndoneAndRedoneWhole) {
    FSM_FIXTURE f(GetParam());
    MM_ROLE_FSM* m = f.build("Life", "I:I A B F:F", "I-e0>A A-e1>F A-e2>B B-e1>F B-e2>B");
    int x = 0;
    for (MM_STATE* s : m->state_list) f.layout.centre[s] = {x += 40, 60};
    const QStringList figures = f.layout.text_of(m);
    const QString before = structure_dump(*f.db);
    const QString exact = exact_text(m);
    const int entries = f.history().count();

    f.fsm_evh->minimize_fsm(m);
    ASSERT_EQ(f.history().count(), entries + 1);
    EXPECT_EQ(f.history().last()->description(), "Minimize FSM Life");
    EXPECT_EQ(f.window.undo_entry.text, "Undo Minimize FSM Life\tCtrl+Z");
    EXPECT_EQ(f.layout.text_of(m), QStringList({"S1@100,100", "S2@500,100", "S3@300,100"}));

    f.window.undo(f.db.get());
    EXPECT_EQ(structure_dump(*f.db), before);
    EXPECT_EQ(exact_text(m), exact);
    EXPECT_EQ(f.layout.text_of(m), figures);

    f.window.redo(f.db.get());
    EXPECT_EQ(states_text(m), "I:S1 F:S2 S3");
    EXPECT_EQ(arcs_text(m), "S1-e0>S3 S3-e1>S2 S3-e2>S3");
    EXPECT_EQ(f.layout.placed.size(), 2u);
    EXPECT_EQ(f.layout.text_of(m), QStringList({"S1@100,100", "S2@500,100", "S3@300,100"}));
}

INSTANTIATE_TEST_SUITE_P(Grouping, MinimiseHistory, ::testing::Bool());

TEST(MinimiseHandler, WorksOnTheModelOfNewAndOpen) {
    FSM_FIXTURE f;
    MM_DB other;
    f.evh->set_mm_db(&other);
    EXPECT_EQ(f.fsm_evh->mm_db, &other);
    EXPECT_EQ(f.fsm_evh->check_fsm_evh->mm_db, &other);
    EXPECT_EQ(f.fsm_evh->calculated_fsm_evh->mm_db, &other);
    f.evh->set_mm_db(f.db.get());
}

}  // namespace
