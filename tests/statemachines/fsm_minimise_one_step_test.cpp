// The minimisation replaces a machine's states and transitions in a few
// steps of its own. It must leave exactly what deleting and adding every
// element one by one through the editing engine leaves: the same model (ids,
// kinds, names and the order of every list), the same notifications in the
// same order, the same figures in the main view, and the same history; and
// Undo, Redo and Undo again must do the same on both ways.
#include "editing/cc_commands.h"
#include "statemachines/analysis/state_kinds.h"
#include "statemachines/fsm_evh.h"
#include "tests/statemachines/fsm_analysis_fixture.h"
#include "tests/statemachines/fsm_test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

namespace {

// The main view's figures of every machine in list order: each state figure
// with its centre and its lines (ends, transitions held, curve, label, raster
// points), then the labels in their list order.
QString one_step_figures(const FSM_DB& figures) {
    auto point = [](QPoint p) { return QString::number(p.x()) + QLatin1Char(',') + QString::number(p.y()); };
    QStringList out;
    for (const FSM_ROLE* role : figures.fsm_role_list) {
        out << QStringLiteral("machine ") + role->mm_element->name();
        for (const FSM_STATE* s : role->state_list) {
            out << s->mm_element->name() + QLatin1Char('@') + point(s->center());
            for (const FSM_TRANSITION* t : s->transition_list) {
                QStringList held;
                for (const MM_TRANSITION* m : t->mm_transition_list) held << QString::number(m->id);
                const FSM_TRANSITION_SHAPE shape = t->shape();
                QStringList curve;
                for (QPoint p : shape.control) curve << point(p);
                out << QStringLiteral("  ") + t->from_state->mm_element->name() + QLatin1Char('>') +
                           t->to_state->mm_element->name() + QStringLiteral(" [") + held.join(QLatin1Char(' ')) +
                           QStringLiteral("] ") + curve.join(QLatin1Char(' ')) + QStringLiteral(" label ") +
                           point(shape.label) + QStringLiteral(" raster ") + QString::number(shape.from_raster) +
                           QLatin1Char('/') + QString::number(shape.to_raster);
            }
        }
        QStringList labels;
        for (const FSM_NAME_BOX* b : role->name_list) labels << point(b->coord);
        out << QStringLiteral("labels ") + labels.join(QLatin1Char(' '));
    }
    return out.join(QLatin1Char('\n'));
}

// A random machine of the object type shown in the main view: an initial
// state, ordinary states and final states, at most one transition per event
// and state, the initial state leading to ordinary states only. Parts are
// unreachable, parts reach no final state, and some states agree.
struct ONE_STEP_ENGINE : FSM_ENGINE {
    FSM_EVH fsm_evh{db.get(), evh->error, evh.get()};
    MM_OBJECT_TYPE* o = nullptr;
    MM_ROLE_FSM* m = nullptr;

    explicit ONE_STEP_ENGINE(unsigned seed) {
        evh->fsm_evh = &fsm_evh;
        fsm_evh.set_layout_port(fsm_db.layout_port());
        o = o_type("Order");
        m = machine(o, "Life");
        std::mt19937 rng(seed);
        auto below = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        const int ordinary = 4 + below(20);
        const int finals = 1 + below(3);
        std::vector<MM_METHOD*> events;
        for (int e = 0; e < 3; ++e) events.push_back(method(o, "e" + QString::number(e)));
        std::vector<MM_STATE*> states{m->state_list.first()};
        for (int k = 0; k < ordinary; ++k) states.push_back(state(m, "A" + QString::number(k)));
        for (int k = 0; k < finals; ++k) {
            create().add_final_state(0, m, "F" + QString::number(k));
            states.push_back(m->state_list.last());
        }
        for (int k = 0; k <= ordinary; ++k)
            for (MM_METHOD* e : events) {
                if (below(100) >= 60) continue;
                // Few targets, so that states agree; the initial state to
                // ordinary states only.
                const int to = k == 0            ? 1 + below(ordinary)
                               : below(100) < 25 ? ordinary + 1 + below(finals)
                                                 : 1 + below(std::min(ordinary, 4 + k));
                transition(states[static_cast<std::size_t>(k)], states[static_cast<std::size_t>(to)], e);
            }
    }
    ~ONE_STEP_ENGINE() { evh->fsm_evh = nullptr; }

    // Everything the two ways must agree on.
    QString state_text() const {
        QStringList log;
        for (std::size_t i = 0; i < observer.log.size(); ++i) {
            const MM_ELEMENT* e = observer.elements[i];
            log << observer.log[i] + QLatin1Char(' ') +
                       (e ? QString::number(e->id) + QLatin1Char(' ') + e->name() : QString());
        }
        QStringList captions;
        for (COMMAND* c : *db->command_list) captions << c->description();
        return dump_model(*db) + QStringLiteral("\n--- figures\n") + one_step_figures(fsm_db) +
               QStringLiteral("\n--- history ") + QString::number(evh->history->position()) + QLatin1Char(' ') +
               captions.join(QStringLiteral(" | ")) + QStringLiteral("\n--- told\n") + log.join(QLatin1Char('\n'));
    }
    // Without the analysis marks, which each minimisation sets afresh.
    QString model_and_figures() const { return structure_dump(*db) + QStringLiteral("\n") + one_step_figures(fsm_db); }

    // The minimisation as the editing engine does it one element at a
    // time: the same checks and steps, every state deleted through the
    // deletion handler and every new state and transition added through the
    // creation handler, in one group.
    bool minimise_one_by_one() {
        CHECK_FSM_EVH& check = *fsm_evh.check_fsm_evh;
        if (!fsm_evh.can_minimize(m)) return false;
        check.check_accessibility(m);
        const MM_STATE* start = CHECK_FSM_EVH::start_state(m);
        if (!start || !start->backward_accessible || CHECK_FSM_EVH::find_non_determinism(m).state) return false;
        auto* group = COMMAND::make<CC_CASCADE>(evh.get());
        group->execute();
        db->enter_command_list(group->commands);
        check.remember_machine(m, nullptr, QStringLiteral("Minimize FSM ") + m->name());
        for (bool forward : {true, false}) {
            const std::vector<MM_STATE*> states = m->state_list.items();
            for (auto it = states.rbegin(); it != states.rend(); ++it)
                if (!(forward ? (*it)->forward_accessible : (*it)->backward_accessible))
                    remove().delete_element(*it, true, true);
        }
        FSM_PARTITION p = check.initial_partition(m);
        check.refine_partition(p);
        const std::vector<FSM_TRANSITION_COPY> copies = check.representative_transitions(p);
        const std::vector<MM_STATE*> reps = check.representatives(p);
        const std::vector<MM_STATE*> states = m->state_list.items();
        for (bool initial : {false, true})
            for (auto it = states.rbegin(); it != states.rend(); ++it)
                if (is_initial_state(*it) == initial) remove().delete_element(*it, true, true);
        for (MM_STATE* r : reps) {
            const QString name = CHECK_FSM_EVH::group_state_name(r->groupid);
            if (is_initial_state(r))
                create().add_initial_state(0, m, name);
            else if (is_final_state(r))
                create().add_final_state(0, m, name);
            else
                create().add_state(0, m, name);
        }
        check.layout_minimized_states(m);
        for (const FSM_TRANSITION_COPY& t : copies) {
            MM_STATE* from =
                evh->retrieve_evh->state_by_name(CHECK_FSM_EVH::group_state_name(t.from_state->groupid), m);
            MM_STATE* to = evh->retrieve_evh->state_by_name(CHECK_FSM_EVH::group_state_name(t.to_state->groupid), m);
            bool present = false;
            for (MM_TRANSITION* q : from->transition_list)
                if (q->from_state == from && q->to_state == to && q->method == t.method) present = true;
            if (!present) create().add_transition(0, from, to, t.method);
        }
        CC_CASCADE::end(evh.get(), group);
        evh->request_idle_redraw();
        return error().no_error();
    }
};

TEST(MinimiseInOneStep, LeavesWhatTheSingleStepsLeaveAndTakesItBackTheSameWay) {
    int compared = 0;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        // Each model counts its own ids: both start alike.
        auto single = std::make_unique<ONE_STEP_ENGINE>(seed);
        auto bulk = std::make_unique<ONE_STEP_ENGINE>(seed);
        ASSERT_EQ(single->state_text(), bulk->state_text()) << seed;
        ASSERT_EQ(single->db->id_counter().last_id, bulk->db->id_counter().last_id) << seed;
        const QString before = bulk->model_and_figures();

        const bool minimised = single->minimise_one_by_one();
        bulk->fsm_evh.minimize_fsm(bulk->m);
        EXPECT_EQ(bulk->db->id_counter().last_id, single->db->id_counter().last_id) << seed;
        if (!minimised) {
            EXPECT_EQ(bulk->model_and_figures(), before) << seed;
            continue;
        }
        ++compared;
        EXPECT_TRUE(bulk->dialogs.errors.empty()) << seed;
        EXPECT_EQ(single->state_text(), bulk->state_text()) << seed;

        for (const char* step : {"undo", "redo", "undo"}) {
            for (ONE_STEP_ENGINE* e : {single.get(), bulk.get()}) {
                if (QByteArray(step) == "undo")
                    e->undo();
                else
                    e->redo();
            }
            EXPECT_EQ(single->state_text(), bulk->state_text()) << seed << " after " << step;
        }
        EXPECT_EQ(bulk->model_and_figures(), before) << seed;
    }
    EXPECT_GT(compared, 20);
}

}  // namespace
