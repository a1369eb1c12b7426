// Random editing of state machines through the engine: after every step the
// main view's figures, and those of a sub-view, equal figures rebuilt from
// the model, and after every Undo and Redo their layout equals the one
// recorded at that history position.
#include "diagrams/figures/edg_db.h"
#include "diagrams/figures/sub_view_evh.h"
#include "editing/update_evh.h"
#include "tests/statemachines/fsm_test_support.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace {

// What the figures show, independent of the order of the lists.
QStringList structure(const FSM_DB& db) {
    QStringList out;
    for (const FSM_ROLE* role : db.fsm_role_list) {
        const QString r = QStringLiteral("role %1").arg(role->mm_element->id);
        out << r;
        int figures = 0;
        for (const FSM_STATE* s : role->state_list) {
            out << r + QStringLiteral(" state %1 %2 %3")
                           .arg(s->mm_element->id)
                           .arg(s->mm_element->type_name())
                           .arg(s->raster_list.size());
            for (const FSM_TRANSITION* t : s->transition_list) {
                if (t->from_state != s) continue;
                ++figures;
                QStringList ids;
                for (const MM_TRANSITION* m : t->mm_transition_list) ids << QString::number(m->id);
                ids.sort();
                const bool attached = t->from_state_raster_point->occupied && t->to_state_raster_point->occupied &&
                                      role->name_list.has(t->fsm_name_box.get()) &&
                                      (t->is_self_loop() || t->to_state->transition_list.has(t));
                out << r + QStringLiteral(" line %1 %2 [%3]%4")
                               .arg(t->from_state->mm_element->id)
                               .arg(t->to_state->mm_element->id)
                               .arg(ids.join(','))
                               .arg(attached ? "" : " detached");
            }
        }
        out << r + QStringLiteral(" labels %1 of %2").arg(role->name_list.count()).arg(figures);
    }
    out.sort();
    return out;
}

// Every transition of the model joins two states of its machine, and every
// machine and state it hangs on is in the model; the first fault found, or
// empty.
std::string integrity_fault(MM_DB& model) {
    for (MM_ROLE_FSM* f : model.role_fsm_list)
        for (MM_STATE* s : f->state_list) {
            if (s->role_fsm != f) return "state " + s->name().toStdString() + " names another machine";
            for (MM_TRANSITION* t : s->transition_list) {
                if (t->from_state != s && t->to_state != s)
                    return "transition " + std::to_string(t->id) + " listed by a state it does not join";
                for (MM_STATE* end : {t->from_state, t->to_state})
                    if (!end || end->role_fsm != f || !f->state_list.has(end))
                        return "transition " + std::to_string(t->id) + " has an end outside its machine";
            }
        }
    return {};
}

// The figures a fresh view makes of the model as it stands.
void rebuild(FSM_DB& fresh, MM_DB& model) {
    FSM_FEED feed(fresh);
    for (MM_ROLE_FSM* f : model.role_fsm_list) {
        feed.on_add(f);
        for (MM_STATE* s : f->state_list) feed.on_add(s);
        for (MM_STATE* s : f->state_list)
            for (MM_TRANSITION* t : s->transition_list)
                if (t->from_state == s) feed.on_add(t);
    }
}

// The machines and states in their lists' order.
QStringList order(const FSM_DB& db) {
    QStringList out;
    for (const FSM_ROLE* role : db.fsm_role_list) {
        QStringList states;
        for (const FSM_STATE* s : role->state_list) states << QString::number(s->mm_element->id);
        out << QStringLiteral("role %1: %2").arg(role->mm_element->id).arg(states.join(' '));
    }
    return out;
}

// A sub-view of the object types, listening to the engine.
std::unique_ptr<SUB_VIEW_MODEL> sub_view(const DRAW_HOOKS& steps, MM_DB* db,
                                         const std::vector<MM_OBJECT_TYPE*>& o_types,
                                         EVENT_DISPATCHER_SUBJECT* subject) {
    auto handler = std::make_unique<SUB_VIEW_EVH>(db);
    SUB_VIEW_EVH* h = handler.get();
    auto view = std::make_unique<SUB_VIEW_MODEL>(QStringLiteral("Part"), steps, std::move(handler));
    h->set_sub_view_model(view.get());
    h->add_element_with_related(o_types);
    if (subject) h->observe(subject);
    return view;
}

std::vector<MM_OBJECT_TYPE*> shown_o_types(const SUB_VIEW_MODEL& view) {
    std::vector<MM_OBJECT_TYPE*> out;
    for (const EDG_O_TYPE* f : view.edg_db->o_type_list) out.push_back(f->mm_element);
    return out;
}

std::string describe(const FSM_LAYOUT& a, const FSM_LAYOUT& b) {
    std::string out;
    for (const auto& [s, c] : a.states) {
        auto it = b.states.find(s);
        if (it == b.states.end())
            out += "missing state " + s->name().toStdString() + "\n";
        else if (it->second != c)
            out += "state " + s->name().toStdString() + " at (" + std::to_string(it->second.x()) + "," +
                   std::to_string(it->second.y()) + ") not (" + std::to_string(c.x()) + "," + std::to_string(c.y()) +
                   ")\n";
    }
    for (const auto& [s, c] : b.states)
        if (!a.states.contains(s)) out += "extra state " + s->name().toStdString() + "\n";
    for (const auto& [k, shape] : a.transitions) {
        auto it = b.transitions.find(k);
        const std::string n = k.first->name().toStdString() + "->" + k.second->name().toStdString();
        if (it == b.transitions.end())
            out += "missing line " + n + "\n";
        else if (!(it->second == shape))
            out += "line " + n + " reshaped\n";
    }
    for (const auto& [k, shape] : b.transitions)
        if (!a.transitions.contains(k)) out += "extra line\n";
    return out;
}

class RANDOM_FSM_EDITOR {
public:
    RANDOM_FSM_EDITOR(FSM_ENGINE& e, unsigned seed) : e_(e), rng_(seed) {}

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    bool chance(int percent) { return pick(100) < percent; }
    // A point drawn in a fixed order. Draws are never two arguments of one
    // call: the order of a call's arguments is the compiler's choice, and a
    // seed's run must not depend on it.
    QPoint point(int width, int height) {
        const int y = pick(height);
        const int x = pick(width);
        return QPoint(x, y);
    }
    template <class L>
    auto any(const L& list) -> decltype(list.first()) {
        if (list.is_empty()) return nullptr;
        return list.i_th(pick(list.count()) + 1);
    }
    QString name() { return QStringLiteral("n%1").arg(pick(12)); }
    MM_DB& db() { return *e_.db; }

    // One step; true when it was an Undo or a Redo.
    enum STEP { EDIT, UNDO, REDO };
    STEP step() {
        if (chance(12)) {
            e_.undo();
            return UNDO;
        }
        if (chance(5)) {
            e_.redo();
            return REDO;
        }
        MM_OBJECT_TYPE* o = any(db().o_type_list);
        MM_ROLE_FSM* f = any(db().role_fsm_list);
        MM_STATE* s = f ? any(f->state_list) : nullptr;
        if (chance(30)) e_.fsm_db.set_last_clicked_coordinate(point(900, 600));
        switch (pick(14)) {
            case 0: {
                const QString n = QStringLiteral("O") + name();
                e_.create().create_o_type(0, n, "cr_" + n, "end_" + n);
                break;
            }
            case 1:
                if (o) {
                    const bool with_states = chance(40);
                    e_.create().create_role_fsm(0, o, "f" + name(), with_states);
                }
                break;
            case 2:
                if (f) e_.create().add_initial_state(0, f, "initial");
                break;
            case 3:
            case 4:
                if (f) {
                    e_.create().add_state(0, f, "s" + name());
                    auto* made = mm_as<MM_STATE>(e_.create().last_object);
                    if (made && !f->state_list.has(made)) outside_.push_back(made);
                }
                break;
            case 5:
                if (f) e_.create().add_final_state(0, f, "z" + name());
                break;
            case 6:
                if (o) {
                    MM_EVENT* ev = e_.create().add_event(0, "e" + name(), true);
                    if (ev) e_.create().create_owned_method(0, "CME"[pick(3)], ev, o);
                }
                break;
            case 7:
                if (s) e_.evh->update_evh->rename_element(s, "r" + name());
                break;
            case 8:
                if (s) {
                    e_.remove().delete_element(s, true, true);
                    if (!f->state_list.has(s)) outside_.push_back(s);
                }
                break;
            case 9:
                if (f) e_.remove().delete_element(f, true, true);
                break;
            case 10:
                if (o && chance(50)) e_.remove().delete_element(o, true, true);
                break;
            case 11:
            case 12:
                if (f && f->o_type) {
                    MM_STATE* to = any(f->state_list);
                    MM_METHOD* m = any(f->o_type->method_list);
                    if (s && to && m) e_.create().add_transition(0, s, to, m);
                    if (s && to && m) try_outside(f, s, to, m);
                }
                break;
            default:
                if (chance(50)) {
                    if (MM_METHOD* m = any(db().method_list)) e_.remove().delete_element(m, true, true);
                } else if (s && !s->transition_list.is_empty()) {
                    e_.remove().delete_element(any(s->transition_list), true, true);
                }
                break;
        }
        return EDIT;
    }

private:
    FSM_ENGINE& e_;
    std::mt19937 rng_;
    // States met that are not (or no longer) states of their machine; the
    // store keeps them alive.
    std::vector<MM_STATE*> outside_;
    // Draws for the attempts with ends outside the machine, apart from the
    // editing steps' own draws.
    std::mt19937 outside_rng_{7};

    // Now and then a transition with an end outside the machine: a state the
    // engine refused, a deleted one or one of another machine. The engine
    // refuses it, so it changes nothing.
    void try_outside(MM_ROLE_FSM* f, MM_STATE* s, MM_STATE* to, MM_METHOD* m) {
        const auto draw = [this](int n) { return std::uniform_int_distribution<int>(0, n - 1)(outside_rng_); };
        std::vector<MM_STATE*> ends;
        for (MM_STATE* x : outside_)
            if (!(x->role_fsm == f && f->state_list.has(x))) ends.push_back(x);
        for (MM_ROLE_FSM* other : db().role_fsm_list)
            if (other != f)
                for (MM_STATE* x : other->state_list) ends.push_back(x);
        if (ends.empty() || draw(3) != 0) return;
        MM_STATE* end = ends[std::size_t(draw(int(ends.size())))];
        const int before = e_.history().count();
        if (draw(2) == 0)
            e_.create().add_transition(0, s, end, m);
        else
            e_.create().add_transition(0, end, to, m);
        EXPECT_FALSE(e_.evh->error->no_error()) << "a transition to a state outside its machine was made";
        EXPECT_EQ(e_.history().count(), before);
        e_.evh->error->reset();
        ++refused;
    }

public:
    int refused = 0;
};

TEST(FsmRandomRoundTrip, FiguresFollowTheModelAndUndoRestoresTheLayout) {
    int steps_with_machines = 0;  // steps after which the sub-view showed a state
    // Seed 17 once left a transition line detached from its states.
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u, 17u}) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        FSM_ENGINE e;
        e.window.options->set_option_group_undo_redo(seed % 4 != 0);
        RANDOM_FSM_EDITOR editor(e, seed);
        std::map<int, FSM_LAYOUT> recorded;  // by history position
        std::map<int, FSM_LAYOUT> sub_recorded;
        std::unique_ptr<SUB_VIEW_MODEL> sub;
        std::vector<MM_OBJECT_TYPE*> sub_shown;
        int compared = 0, sub_compared = 0;
        for (int i = 0; i < 200; ++i) {
            if (i == 40) {
                // A sub-view of every other object type so far.
                std::vector<MM_OBJECT_TYPE*> chosen;
                for (int k = 1; k <= e.db->o_type_list.count(); k += 2) chosen.push_back(e.db->o_type_list.i_th(k));
                sub = sub_view(e.steps, e.db.get(), chosen, e.evh.get());
            }
            const int before = e.history().index();
            const auto kind = editor.step();
            const int at = e.history().index();
            // What the redraws of each machine do.
            for (FSM_ROLE* role : e.fsm_db.fsm_role_list) FSM_DB::layout_role(role);

            if (sub) {
                FSM_DB& mine = *sub->fsm_db;
                for (const FSM_ROLE* role : mine.fsm_role_list)
                    if (!role->state_list.is_empty()) {
                        ++steps_with_machines;
                        break;
                    }
                // An object type deleted from the model leaves the view for
                // good, also when Undo brings it back into the model: the
                // layouts recorded while it was shown no longer hold.
                if (const auto now = shown_o_types(*sub); now != sub_shown) {
                    sub_shown = now;
                    sub_recorded.clear();
                }
                for (FSM_ROLE* role : mine.fsm_role_list) FSM_DB::layout_role(role);
                const auto fresh = sub_view(e.steps, e.db.get(), shown_o_types(*sub), nullptr);
                ASSERT_EQ(structure(mine), structure(*fresh->fsm_db)) << "sub-view, step " << i;
                ASSERT_EQ(order(mine), order(*fresh->fsm_db)) << "sub-view, step " << i;
                if (kind == RANDOM_FSM_EDITOR::EDIT) {
                    if (at != before) sub_recorded.erase(sub_recorded.upper_bound(before), sub_recorded.end());
                    // The user moves a state of the sub-view now and then;
                    // the places recorded before no longer hold.
                    if (editor.chance(20)) {
                        for (FSM_ROLE* role : mine.fsm_role_list)
                            for (FSM_STATE* s : role->state_list)
                                if (editor.chance(30)) mine.set_state_center(s->mm_element, editor.point(900, 600));
                        for (FSM_ROLE* role : mine.fsm_role_list) FSM_DB::layout_role(role);
                        sub_recorded.clear();
                    }
                    sub_recorded[at] = mine.capture_layout();
                } else if (auto it = sub_recorded.find(at); it != sub_recorded.end()) {
                    const FSM_LAYOUT now = mine.capture_layout();
                    ASSERT_EQ(now, it->second) << "sub-view, step " << i << " at " << at << "\n"
                                               << describe(it->second, now);
                    ++sub_compared;
                }
            }

            ASSERT_EQ(integrity_fault(*e.db), "") << "step " << i;
            FSM_DB fresh;
            rebuild(fresh, *e.db);
            ASSERT_EQ(structure(e.fsm_db), structure(fresh)) << "step " << i;

            if (kind == RANDOM_FSM_EDITOR::EDIT) {
                if (at != before) recorded.erase(recorded.upper_bound(before), recorded.end());
                recorded[at] = e.fsm_db.capture_layout();
            } else if (auto it = recorded.find(at); it != recorded.end()) {
                const FSM_LAYOUT now = e.fsm_db.capture_layout();
                ASSERT_EQ(now, it->second) << "step " << i << " at " << at << "\n" << describe(it->second, now);
                ++compared;
            }
        }
        EXPECT_GT(compared, 10);
        EXPECT_GT(editor.refused, 0);
        EXPECT_GT(sub_compared, 5);
        ASSERT_TRUE(sub);
        sub.reset();
    }
    EXPECT_GT(steps_with_machines, 200);
}

}  // namespace
