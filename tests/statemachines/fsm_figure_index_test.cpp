// The figure model finds a state's figure, the figure of a state id and the
// places of figures and labels in their lists from indexes; they must answer exactly what a search of
// the lists answers, also when a state has several figures and when a list
// was changed past the indexes.
#include "tests/statemachines/fsm_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

// The searches the indexes stand for.
FSM_STATE* last_figure_in_list(const FSM_ROLE& role, const MM_STATE* s) {
    FSM_STATE* found = nullptr;
    for (FSM_STATE* f : role.state_list)
        if (f->mm_element == s) found = f;
    return found;
}

FSM_STATE* first_figure_with_id_in_list(const FSM_ROLE& role, int id) {
    for (FSM_STATE* f : role.state_list)
        if (f->mm_element && f->mm_element->id == id) return f;
    return nullptr;
}

TEST(FsmFigureIndex, AnswersAsTheListsDoThroughEveryKindOfChange) {
    // Short lists are walked, long ones indexed: small machines grow past
    // the walking size and shrink below it again, large ones with many
    // transitions keep long lists of states and of labels.
    struct CASE {
        unsigned seeds;
        int states;
        int transitions_first;
    };
    bool shrank_after_growing = false;
    for (const CASE c : {CASE{8, 12, 0}, CASE{4, 24, 30}})
    for (unsigned seed = 1; seed <= c.seeds; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed) + ", states " + std::to_string(c.states));
        std::mt19937 rng(seed);
        FSM_ENGINE e;
        MM_OBJECT_TYPE* o = e.o_type("Order");
        MM_ROLE_FSM* f = e.machine(o, "Life");
        MM_METHOD* method = e.method(o, "go");
        std::vector<MM_STATE*> states{f->state_list.first()};
        for (int i = 0; i < c.states; ++i) states.push_back(e.state(f, "s" + QString::number(i)));
        FSM_ROLE* role = e.fsm_db.fsm_role_by_mm_element(f);
        ASSERT_TRUE(role);
        std::vector<FSM_NAME_BOX*> boxes;  // every label box seen, listed or not
        std::vector<FSM_STATE*> figures;   // every state figure seen
        auto any_state = [&] { return states[rng() % states.size()]; };
        for (int i = 0; i < c.transitions_first; ++i) {
            MM_STATE* from = any_state();
            e.transition(from, any_state(), method);
            e.error().reset();
        }
        int most = role->state_list.count(), most_labels = role->name_list.count();

        for (int step = 0; step < 150; ++step) {
            switch (rng() % 7) {
                case 0:  // a second figure of a state, as a repeated notification makes
                    e.fsm_db.add_state(any_state());
                    break;
                case 1:
                    e.fsm_db.remove_state(any_state());
                    break;
                case 2: {  // the list changed past the figure model
                    FSM_STATE* extra = role->own(std::make_unique<FSM_STATE>(any_state()));
                    extra->make_raster_points();
                    extra->place_raster_points();
                    role->state_list.extend(extra);
                    break;
                }
                case 3:
                    if (!role->state_list.is_empty())
                        role->state_list.remove_at(1 + static_cast<int>(rng() % role->state_list.count()));
                    break;
                case 4: {
                    MM_STATE* from = any_state();
                    if (MM_TRANSITION* t = e.transition(from, any_state(), method))
                        if (FSM_TRANSITION* figure = e.fsm_db.transition_figure(t)) boxes.push_back(figure->fsm_name_box.get());
                    e.error().reset();
                    break;
                }
                case 5: {
                    std::vector<MM_TRANSITION*> all;
                    for (MM_STATE* s : f->state_list)
                        for (MM_TRANSITION* t : s->transition_list)
                            if (t->from_state == s) all.push_back(t);
                    if (!all.empty()) e.remove().delete_element(all[rng() % all.size()], true, true);
                    e.error().reset();
                    break;
                }
                default:
                    e.undo();
            }
            for (MM_STATE* s : states) {
                ASSERT_EQ(e.fsm_db.state_by_mm_element(s, role), last_figure_in_list(*role, s)) << "step " << step;
                ASSERT_EQ(role->first_figure_with_id(s->id), first_figure_with_id_in_list(*role, s->id))
                    << "step " << step;
            }
            for (FSM_STATE* s : role->state_list) figures.push_back(s);
            for (const FSM_STATE* s : figures) ASSERT_EQ(role->figure_index(s), role->state_list.index_of(s)) << "step " << step;
            for (FSM_NAME_BOX* b : role->name_list) boxes.push_back(b);
            for (const FSM_NAME_BOX* b : boxes) ASSERT_EQ(role->label_index(b), role->name_list.index_of(b)) << "step " << step;
            most = std::max(most, role->state_list.count());
            most_labels = std::max(most_labels, role->name_list.count());
            if (most > 16 && role->state_list.count() <= 16) shrank_after_growing = true;
        }
        if (c.transitions_first) {
            EXPECT_GT(most, 16);
            EXPECT_GT(most_labels, 16);
        }
    }
    EXPECT_TRUE(shrank_after_growing);
}

}  // namespace
