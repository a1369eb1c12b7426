// The figure model finds a state's figure, the figure of a state id and the
// places of figures and labels in their lists from indexes; they must answer exactly what a search of
// the lists answers, also when a state has several figures and when a list
// was changed past the indexes.
#include "statemachines/fsm_evh.h"
#include "tests/statemachines/fsm_test_support.h"
#include "tests/support/deadlines.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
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
            std::vector<FSM_STATE*> figures;  // every state figure seen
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
                    case 1: e.fsm_db.remove_state(any_state()); break;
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
                            if (FSM_TRANSITION* figure = e.fsm_db.transition_figure(t))
                                boxes.push_back(figure->fsm_name_box.get());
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
                    default: e.undo();
                }
                for (MM_STATE* s : states) {
                    ASSERT_EQ(e.fsm_db.state_by_mm_element(s, role), last_figure_in_list(*role, s)) << "step " << step;
                    ASSERT_EQ(role->first_figure_with_id(s->id), first_figure_with_id_in_list(*role, s->id))
                        << "step " << step;
                }
                for (FSM_STATE* s : role->state_list) figures.push_back(s);
                for (const FSM_STATE* s : figures)
                    ASSERT_EQ(role->figure_index(s), role->state_list.index_of(s)) << "step " << step;
                for (FSM_NAME_BOX* b : role->name_list) boxes.push_back(b);
                for (const FSM_NAME_BOX* b : boxes)
                    ASSERT_EQ(role->label_index(b), role->name_list.index_of(b)) << "step " << step;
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

namespace {

// What the figure model shows of a machine, by model element: the states in
// the order of the role's list with their places, and the labels' order by
// the pair of states of their figures.
struct SHOWN {
    std::vector<const MM_STATE*> states;
    std::vector<std::pair<const MM_STATE*, const MM_STATE*>> labels;
    FSM_LAYOUT layout;
    bool operator==(const SHOWN&) const = default;
};

SHOWN shown(FSM_ENGINE& e, const MM_ROLE_FSM* f) {
    SHOWN out;
    const FSM_ROLE* role = e.fsm_db.fsm_role_by_mm_element(f);
    for (const FSM_STATE* s : role->state_list) out.states.push_back(s->mm_element);
    for (const FSM_NAME_BOX* b : role->name_list)
        out.labels.emplace_back(b->fsm_transition->from_state->mm_element, b->fsm_transition->to_state->mm_element);
    out.layout = e.fsm_db.capture_layout(f);
    return out;
}

// Every look-up of the figure model answers as a walk of its lists does, and
// every state and transition of the machine has its figure.
void expect_found_as_listed(FSM_ENGINE& e, MM_ROLE_FSM* f, const char* when) {
    SCOPED_TRACE(when);
    FSM_ROLE* role = e.fsm_db.fsm_role_by_mm_element(f);
    ASSERT_TRUE(role);
    ASSERT_TRUE(role->state_list.index()) << "the list is long enough to be indexed";
    ASSERT_TRUE(role->name_list.index());
    ASSERT_EQ(role->state_list.count(), f->state_list.count());
    for (MM_STATE* s : f->state_list) {
        FSM_STATE* figure = e.fsm_db.state_figure(s);
        ASSERT_TRUE(figure) << qPrintable(s->name());
        EXPECT_EQ(figure, last_figure_in_list(*role, s));
        EXPECT_EQ(role->first_figure_with_id(s->id), first_figure_with_id_in_list(*role, s->id));
        for (MM_TRANSITION* t : s->transition_list) {
            FSM_TRANSITION* line = e.fsm_db.transition_figure(t);
            ASSERT_TRUE(line) << qPrintable(t->name());
            EXPECT_TRUE(line->holds(t));
        }
    }
    for (const FSM_STATE* s : role->state_list) EXPECT_EQ(role->figure_index(s), role->state_list.index_of(s));
    for (const FSM_NAME_BOX* b : role->name_list) EXPECT_EQ(role->label_index(b), role->name_list.index_of(b));
}

}  // namespace

// States deleted one by one and all at once (minimisation), then undone and
// redone: the figures are found through the index after every step, and
// Undo puts each back where it stood in its lists and in the drawing. A
// machine long enough has its figure lists hold changes back inside the
// windows of the deletions, their Undo and Redo, which lay the figures out
// again there.
TEST(FsmFigureIndex, FiguresAreFoundAfterDeleteUndoAndRedo) {
    for (const int count : {60, 120}) {
        SCOPED_TRACE("states " + std::to_string(count));
        FSM_ENGINE e;
        MM_OBJECT_TYPE* o = e.o_type("Order");
        MM_ROLE_FSM* f = e.machine(o, "Life");
        std::vector<MM_METHOD*> methods;
        for (int k = 0; k < 3; ++k) methods.push_back(e.method(o, "e" + QString::number(k)));
        std::vector<MM_STATE*> states{f->state_list.first()};
        for (int i = 1; i < count; ++i) {
            const QString name = "s" + QString::number(i);
            if (i % 10 == 0)
                e.create().add_final_state(0, f, name);
            else
                e.create().add_state(0, f, name);
            states.push_back(f->state_list.last());
        }
        std::mt19937 rng(46);
        for (std::size_t s = 0; s < states.size(); ++s)
            for (MM_METHOD* m : methods)
                if (s % 10 != 0 || s == 0)
                    if (rng() % 3 != 0) e.transition(states[s], states[1 + rng() % (states.size() - 1)], m);
        e.error().reset();
        expect_found_as_listed(e, f, "made");
        const SHOWN before = shown(e, f);

        // Scattered single deletions, each with its transitions.
        int deletions = 0;
        for (std::size_t s = 3; s < states.size(); s += 7) {
            e.remove().delete_element(states[s], true, true);
            ASSERT_TRUE(e.error().no_error());
            ++deletions;
            expect_found_as_listed(e, f, "deleted");
        }
        const SHOWN deleted = shown(e, f);
        for (int k = 0; k < deletions; ++k) e.undo();
        expect_found_as_listed(e, f, "undone");
        EXPECT_TRUE(shown(e, f) == before);
        for (int k = 0; k < deletions; ++k) e.redo();
        expect_found_as_listed(e, f, "redone");
        EXPECT_TRUE(shown(e, f) == deleted);
        for (int k = 0; k < deletions; ++k) e.undo();
        EXPECT_TRUE(shown(e, f) == before);

        // Every state at once, and the new ones.
        FSM_EVH fsm_evh(e.db.get(), e.evh->error, e.evh.get());
        fsm_evh.set_layout_port(e.fsm_db.layout_port());
        e.evh->fsm_evh = &fsm_evh;
        fsm_evh.minimize_fsm(f);
        ASSERT_TRUE(e.dialogs.errors.empty());
        ASSERT_NE(f->state_list.first(), states.front());
        const SHOWN minimised = shown(e, f);
        e.undo();
        expect_found_as_listed(e, f, "minimisation undone");
        EXPECT_TRUE(shown(e, f) == before);
        e.redo();
        EXPECT_TRUE(shown(e, f) == minimised);
        e.undo();
        EXPECT_TRUE(shown(e, f) == before);
        e.evh->fsm_evh = nullptr;
    }
}

// A machine of three hundred thousand states and labels: taking the figures
// out from the middle down, each found first as a deletion finds it, and
// putting them back as Undo does, costs a look-up in the index each, not a
// walk of the lists. Both runs happen inside a window, as a deletion and its
// Undo run inside the model's.
TEST(FsmFigureIndex, LongListsAreAnsweredWithoutAWalk) {
    constexpr int n = 300000;
    CURSOR_LIST_BATCH window;
    FSM_ROLE role(nullptr, &window);
    std::vector<std::unique_ptr<MM_STATE>> states;
    std::vector<FSM_STATE*> figures;
    std::vector<std::unique_ptr<FSM_NAME_BOX>> boxes;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < n; ++i) {
        states.push_back(std::make_unique<MM_STATE>(i + 1, QString(), nullptr));
        figures.push_back(role.own(std::make_unique<FSM_STATE>(states.back().get())));
        role.list_state(figures.back());
        boxes.push_back(std::make_unique<FSM_NAME_BOX>(nullptr));
        role.list_label(boxes.back().get());
    }
    const qint64 made = std::max<qint64>(clock.restart(), 10);
    std::optional<CURSOR_LIST_BATCH_SCOPE> open(std::in_place, &window);
    std::vector<int> places;
    for (int i = n / 2; i >= 1; --i) {
        FSM_STATE* figure = figures[static_cast<std::size_t>(i - 1)];
        ASSERT_EQ(role.last_figure_of(figure->mm_element), figure);
        ASSERT_EQ(role.first_figure_with_id(i), figure);
        places.push_back(role.figure_index(figure));
        ASSERT_EQ(places.back(), i);
        role.unlist_state(figure);
        ASSERT_EQ(role.label_index(boxes[static_cast<std::size_t>(i - 1)].get()), i);
        role.unlist_label(boxes[static_cast<std::size_t>(i - 1)].get());
    }
    ASSERT_EQ(role.figure_index(figures.back()), n - n / 2);
    for (int i = 1; i <= n / 2; ++i) {
        role.list_state(figures[static_cast<std::size_t>(i - 1)], places[static_cast<std::size_t>(n / 2 - i)]);
        role.list_label(boxes[static_cast<std::size_t>(i - 1)].get(), i);
    }
    open.reset();
    const qint64 taken_out_and_back = clock.elapsed();
    // Linear work, as making the figures and listing them is.
    EXPECT_LT(taken_out_and_back, 8 * made);
    EXPECT_LT(taken_out_and_back, test::hang_ms);
    ASSERT_EQ(role.state_list.count(), n);
    for (int i = 0; i < n; i += 997) {
        EXPECT_EQ(role.state_list.i_th(i + 1), figures[static_cast<std::size_t>(i)]);
        EXPECT_EQ(role.name_list.i_th(i + 1), boxes[static_cast<std::size_t>(i)].get());
        EXPECT_EQ(role.figure_index(figures[static_cast<std::size_t>(i)]), i + 1);
    }
}

// Labels taken out from all over a long list, with only look-ups of places
// between them (as a deletion of many states takes them out), then put back
// at places: every read of the list, its cursor included, sees the list as a
// plain sequence of the same changes has it.
TEST(FsmFigureIndex, LabelsTakenOutFromAnywhereLeaveTheListAsItShouldBe) {
    FSM_ROLE role(nullptr);
    std::vector<std::unique_ptr<FSM_NAME_BOX>> boxes;
    std::vector<FSM_NAME_BOX*> expected;
    for (int i = 0; i < 200; ++i) {
        boxes.push_back(std::make_unique<FSM_NAME_BOX>(nullptr));
        role.list_label(boxes.back().get());
        expected.push_back(boxes.back().get());
    }
    ASSERT_TRUE(role.name_list.index());
    auto place_in = [](const std::vector<FSM_NAME_BOX*>& list, const FSM_NAME_BOX* b) {
        const auto it = std::find(list.begin(), list.end(), b);
        return it == list.end() ? 0 : int(it - list.begin()) + 1;
    };
    std::mt19937 rng(7);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // The cursor stands on a figure that stays, behind those that go.
        FSM_NAME_BOX* under_cursor = expected.back();
        role.name_list.go_i_th(role.name_list.count());
        std::vector<FSM_NAME_BOX*> taken;
        while (expected.size() > 20) {
            FSM_NAME_BOX* b = expected[rng() % (expected.size() - 1)];
            ASSERT_EQ(role.label_index(b), place_in(expected, b));
            role.unlist_label(b);
            expected.erase(expected.begin() + (place_in(expected, b) - 1));
            taken.push_back(b);
            ASSERT_EQ(role.name_list.count(), int(expected.size()));
        }
        EXPECT_EQ(role.name_list.item(), under_cursor);
        EXPECT_FALSE(role.name_list.has(taken.front()));
        EXPECT_EQ(role.name_list.index_of(expected[5]), 6);
        EXPECT_EQ(role.name_list.i_th(3), expected[2]);
        EXPECT_EQ(std::vector<FSM_NAME_BOX*>(role.name_list.begin(), role.name_list.end()), expected);
        // Back, each at a place of its own, with a removal waiting between.
        for (FSM_NAME_BOX* b : taken) {
            const int at = 1 + int(rng() % (expected.size() + 1));
            role.list_label(b, at);
            expected.insert(expected.begin() + (at - 1), b);
            FSM_NAME_BOX* gone = expected[rng() % expected.size()];
            role.unlist_label(gone);
            expected.erase(expected.begin() + (place_in(expected, gone) - 1));
            role.list_label(gone);
            expected.push_back(gone);
        }
        EXPECT_EQ(std::vector<FSM_NAME_BOX*>(role.name_list.begin(), role.name_list.end()), expected);
        for (const FSM_NAME_BOX* b : expected) ASSERT_EQ(role.label_index(b), place_in(expected, b));
    }
}

// A role's lists hold runs of changes back only inside a window: there,
// between the changes, every read answers as a plain array doing the same
// changes does, and the window's closing leaves each list equal to its
// array. Outside any window nothing waits.
TEST(FsmFigureIndex, ListsHoldChangesBackOnlyInsideAWindow) {
    struct RUN {
        const char* label;
        unsigned seed;
        int size;
        bool windowed;
    };
    for (const RUN& run : {RUN{"short", 1, 40, false}, RUN{"long", 2, 400, false}, RUN{"short, window", 1, 40, true},
                           RUN{"long, window", 2, 400, true}}) {
        SCOPED_TRACE(run.label);
        CURSOR_LIST_BATCH window;
        FSM_ROLE role(nullptr, &window);
        std::vector<std::unique_ptr<MM_STATE>> states;
        std::vector<std::unique_ptr<FSM_NAME_BOX>> boxes;
        std::vector<FSM_STATE*> plain_states;
        std::vector<FSM_NAME_BOX*> plain_labels;
        auto new_state = [&] {
            states.push_back(std::make_unique<MM_STATE>(int(states.size()) + 1, QString(), nullptr));
            return role.own(std::make_unique<FSM_STATE>(states.back().get()));
        };
        auto new_label = [&] {
            boxes.push_back(std::make_unique<FSM_NAME_BOX>(nullptr));
            return boxes.back().get();
        };
        for (int i = 0; i < run.size; ++i) {
            plain_states.push_back(new_state());
            role.list_state(plain_states.back());
            plain_labels.push_back(new_label());
            role.list_label(plain_labels.back());
        }
        std::optional<CURSOR_LIST_BATCH_SCOPE> open;
        if (run.windowed) open.emplace(&window);
        std::mt19937 rng(run.seed);
        auto below = [&rng](std::size_t n) { return n == 0 ? 0 : int(rng() % n); };
        int rising = 1, falling = run.size;
        bool waited = false;
        for (int step = 0; step < 2000; ++step) {
            const int n = int(plain_states.size()), m = int(plain_labels.size());
            switch (rng() % 8) {
                case 0:
                case 1:
                case 2: {  // the next insertion of a rising run, or a new run
                    if (rng() % 8 == 0 || rising > std::min(n, m) + 1) rising = 1 + below(std::min(n, m) + 1);
                    FSM_STATE* s = new_state();
                    role.list_state(s, rising);
                    plain_states.insert(plain_states.begin() + (rising - 1), s);
                    FSM_NAME_BOX* b = new_label();
                    role.list_label(b, rising);
                    plain_labels.insert(plain_labels.begin() + (rising - 1), b);
                    rising += 1 + below(3);
                    break;
                }
                case 3:
                case 4:
                case 5:  // the next removal of a falling run, or a new run
                    if (std::min(n, m) == 0) break;
                    if (rng() % 8 == 0 || falling > std::min(n, m) || falling < 1) falling = 1 + below(std::min(n, m));
                    role.unlist_state(plain_states[std::size_t(falling - 1)]);
                    plain_states.erase(plain_states.begin() + (falling - 1));
                    role.unlist_label(plain_labels[std::size_t(falling - 1)]);
                    plain_labels.erase(plain_labels.begin() + (falling - 1));
                    falling -= 1 + below(3);
                    break;
                case 6:  // a label from anywhere
                    if (m == 0) break;
                    {
                        const int at = below(std::size_t(m));
                        role.unlist_label(plain_labels[std::size_t(at)]);
                        plain_labels.erase(plain_labels.begin() + at);
                    }
                    break;
                default:
                    plain_states.push_back(new_state());
                    role.list_state(plain_states.back());
                    plain_labels.push_back(new_label());
                    role.list_label(plain_labels.back());
            }
            ASSERT_EQ(role.state_list.count(), int(plain_states.size())) << "step " << step;
            ASSERT_EQ(role.name_list.count(), int(plain_labels.size())) << "step " << step;
            ASSERT_TRUE(run.windowed || !(role.state_list.waiting() || role.name_list.waiting()));
            waited = waited || role.state_list.waiting() || role.name_list.waiting();
            if (!plain_states.empty()) {
                const int at = 1 + below(plain_states.size());
                FSM_STATE* s = plain_states[std::size_t(at - 1)];
                ASSERT_EQ(role.state_list.i_th(at), s) << "step " << step;
                ASSERT_EQ(role.state_list.index_of(s), at) << "step " << step;
                ASSERT_EQ(role.figure_index(s), at) << "step " << step;
                ASSERT_EQ(role.last_figure_of(s->mm_element), s) << "step " << step;
                ASSERT_EQ(role.state_list.last(), plain_states.back()) << "step " << step;
            }
            if (!plain_labels.empty()) {
                const int at = 1 + below(plain_labels.size());
                FSM_NAME_BOX* b = plain_labels[std::size_t(at - 1)];
                ASSERT_EQ(role.name_list.i_th(at), b) << "step " << step;
                ASSERT_EQ(role.name_list.index_of(b), at) << "step " << step;
                ASSERT_TRUE(role.name_list.has(b)) << "step " << step;
                ASSERT_EQ(role.label_index(b), at) << "step " << step;
                ASSERT_EQ(role.name_list.first(), plain_labels.front()) << "step " << step;
            }
        }
        if (run.size > 100) EXPECT_EQ(waited, run.windowed);
        open.reset();
        EXPECT_FALSE(role.state_list.waiting());
        EXPECT_FALSE(role.name_list.waiting());
        EXPECT_EQ(role.state_list.items(), plain_states);
        EXPECT_EQ(role.name_list.items(), plain_labels);
    }
}
