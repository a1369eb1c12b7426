/*
 * Combines the state machines of an object type into one by running them side by side. calculate()
 * directs the work: combine_machines() folds the machines together through compose() and
 * scratch_machine(), create_calculated_fsm() replaces the earlier result in the model, and the two
 * copy methods fill the new machine. Intermediate machines are built directly, while changes to
 * the model go through the editing handlers and commands. The steps share the error object, which
 * is tested after those changes to stop at a refusal.
 */
#include "statemachines/analysis/calculated_fsm_evh.h"
#include "statemachines/analysis/state_kinds.h"

#include "editing/aa_commands.h"
#include "editing/create_evh.h"
#include "editing/delete_evh.h"
#include "editing/main_evh.h"
#include "model/ac_creators.h"
#include "statemachines/analysis/check_fsm_evh.h"

#include <QHash>

#include <map>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

using STATE_PAIR = std::pair<const MM_STATE*, const MM_STATE*>;

struct PAIR_HASH {
    std::size_t operator()(const STATE_PAIR& p) const {
        // The factor makes the order within a pair count; a plain sum would give (A, B) and (B, A)
        // the same hash.
        return std::hash<const void*>()(p.first) * 31u + std::hash<const void*>()(p.second);
    }
};

QString pair_name(const COMPOSED_STATE* c) {
    // The comma keeps the ids apart: without it, 1 and 23 would read the same as 12 and 3.
    // copy_transitions finds states by these names.
    return QString::number(c->first_state->id) + QLatin1Char(',') + QString::number(c->second_state->id);
}

}  // namespace

CALCULATED_FSM_EVH::CALCULATED_FSM_EVH(MM_DB* mm_db, MM_ERROR* error, MAIN_EVH* main_evh)
    : main_evh(main_evh), mm_db(mm_db), error(error) {}

QString CALCULATED_FSM_EVH::no_initial_state_text(const MM_ROLE_FSM* m) {
    return QStringLiteral("The state machine ") + (m ? m->name() : QString()) +
           QStringLiteral(" has no initial state, so no calculated FSM can be made.");
}

QString CALCULATED_FSM_EVH::no_machine_text() {
    return QStringLiteral("The object type has no state machine to calculate from.");
}

MM_ROLE_FSM* CALCULATED_FSM_EVH::calculated_fsm_of(const MM_OBJECT_TYPE* o) {
    if (!o) return nullptr;
    for (MM_ROLE_FSM* f : o->fsm_list)
        if (f && f->is_calculated_fsm) return f;
    return nullptr;
}

MM_ROLE_FSM* CALCULATED_FSM_EVH::calculate(MM_OBJECT_TYPE* o) {
    failure.clear();
    if (!o) return nullptr;
    // The combination is made before the old calculated machine is deleted, so an object type
    // without a usable source keeps its earlier result.
    MM_ROLE_FSM* source = combine_machines(o);
    if (!source) return nullptr;
    MM_ROLE_FSM* calc = create_calculated_fsm(o);
    if (!calc) return nullptr;
    if (!copy_states(source, calc) || !copy_transitions(source, calc)) return nullptr;
    return calc;
}

MM_ROLE_FSM* CALCULATED_FSM_EVH::combine_machines(MM_OBJECT_TYPE* o) {
    std::vector<MM_ROLE_FSM*> machines;
    // Leaving out calculated machines keeps an earlier result from becoming an input of the new
    // one.
    for (MM_ROLE_FSM* f : o->fsm_list)
        if (f && !f->is_calculated_fsm) machines.push_back(f);
    if (machines.empty()) {
        failure = no_machine_text();
        return nullptr;
    }
    // A single machine is copied as it stands and needs no initial state; compose needs one in
    // both of its machines to form the first pair.
    if (machines.size() > 1) {
        for (MM_ROLE_FSM* f : machines) {
            if (!CHECK_FSM_EVH::start_state(f)) {
                failure = no_initial_state_text(f);
                return nullptr;
            }
        }
    }
    MM_ROLE_FSM* m = machines.front();
    // Three machines combine as (M1 with M2) with M3. The pair of two initial states becomes an
    // initial state again and the transitions keep their methods, which is what the next round
    // needs.
    for (std::size_t i = 1; i < machines.size(); ++i) m = scratch_machine(compose(m, machines[i]), o);
    return m;
}

std::vector<MM_TRANSITION*> CALCULATED_FSM_EVH::machine_transitions(const MM_ROLE_FSM* m) {
    std::vector<MM_TRANSITION*> out;
    if (!m) return out;
    for (MM_STATE* s : m->state_list)
        for (MM_TRANSITION* t : s->transition_list)
            if (t && t->from_state == s) out.push_back(t);
    return out;
}

bool CALCULATED_FSM_EVH::uses_method(const MM_METHOD* method, const std::vector<MM_TRANSITION*>& list) {
    for (const MM_TRANSITION* t : list)
        if (t->method == method) return true;
    return false;
}

MM_STATE* CALCULATED_FSM_EVH::target_state(const std::vector<MM_TRANSITION*>& list, const MM_METHOD* method,
                                           const MM_STATE* state) {
    // The first match in list order wins, the same choice that compose makes with its table.
    for (const MM_TRANSITION* t : list)
        if (t->method == method && t->from_state == state) return t->to_state;
    return nullptr;
}

COMPOSED_STATE_LIST CALCULATED_FSM_EVH::compose(MM_ROLE_FSM* a, MM_ROLE_FSM* b) {
    COMPOSED_STATE_LIST list;
    MM_STATE* start_a = CHECK_FSM_EVH::start_state(a);
    MM_STATE* start_b = CHECK_FSM_EVH::start_state(b);
    if (!start_a || !start_b) return list;

    // B's transitions by method and from-state, the first of each.
    const std::vector<MM_TRANSITION*> bt = machine_transitions(b);
    std::unordered_set<const MM_METHOD*> b_methods;
    std::map<std::pair<const MM_METHOD*, const MM_STATE*>, MM_STATE*> b_target;
    for (MM_TRANSITION* t : bt) {
        b_methods.insert(t->method);
        // emplace leaves an existing entry alone; assigning through the index operator would let
        // the last transition win instead.
        b_target.emplace(std::make_pair(t->method, t->from_state), t->to_state);
    }

    // Finding a pair that was met before is what ends the walk when the machines contain loops.
    std::unordered_map<STATE_PAIR, COMPOSED_STATE*, PAIR_HASH> found;
    auto pair_of = [&](MM_STATE* x, MM_STATE* y) {
        auto it = found.find({x, y});
        if (it != found.end()) return it->second;
        COMPOSED_STATE* c = mm_db->make<COMPOSED_STATE>(x, y);
        found.emplace(STATE_PAIR{x, y}, c);
        // The loop below reads this list while it grows, so appending a pair also queues it for
        // its visit.
        list.extend(c);
        return c;
    };
    pair_of(start_a, start_b);
    AC_TRANSITION creator(mm_db, error);
    // Positions start at 1, and count() is asked again each round to take in newly appended pairs.
    // Machines of 3 and 4 states whose transitions stay inside them give at most 12 rounds.
    for (int i = 1; i <= list.count(); ++i) {
        COMPOSED_STATE* from = list.i_th(i);
        MM_STATE* state_a = from->first_state;
        MM_STATE* state_b = from->second_state;
        for (MM_TRANSITION* t : state_a->outgoing_transitions()) {
            MM_STATE* next_b = state_b;
            // From (a1, b1), a transition of A to a2 leads to (a2, b1) when B uses the method
            // nowhere, and to (a2, b2) when B goes from b1 to b2 on it. A missing method is
            // matched like any other value.
            if (b_methods.count(t->method)) {
                auto it = b_target.find({t->method, state_b});
                if (it == b_target.end()) continue;  // B does not allow the method here
                next_b = it->second;
            }
            // A transition without a to-state, in A or in B, gives no transition between pairs.
            if (!t->to_state || !next_b) continue;
            COMPOSED_STATE* to = pair_of(t->to_state, next_b);
            const QString name = t->method && t->method->for_event() ? t->method->for_event()->name() : QString();
            if (MM_TRANSITION* ct = creator.create_transition(0, from, to, name, t->method)) from->add_transition(ct);
        }
    }
    return list;
}

MM_ROLE_FSM* CALCULATED_FSM_EVH::scratch_machine(const COMPOSED_STATE_LIST& list, MM_OBJECT_TYPE* o) {
    MM_ROLE_FSM* scratch = AC_ROLE_FSM(mm_db, error).create_role_fsm(0, o, QStringLiteral("Calculated FSM temp"));
    if (!scratch) return nullptr;
    std::unordered_map<const COMPOSED_STATE*, MM_STATE*> state_of;
    for (COMPOSED_STATE* c : list) {
        const QString name = pair_name(c);
        MM_STATE* s = nullptr;
        // A mixed pair, such as a final state with an ordinary one, falls through to an ordinary
        // state, so the combination ends only where both machines do.
        if (is_initial_state(c->first_state) && is_initial_state(c->second_state))
            s = AC_INITIAL_STATE(mm_db, error).create_initial_state(0, scratch, name);
        else if (is_final_state(c->first_state) && is_final_state(c->second_state))
            s = AC_FINAL_STATE(mm_db, error).create_final_state(0, scratch, name);
        else
            s = AC_STATE(mm_db, error).create_state(0, scratch, name);
        if (!s) return nullptr;
        scratch->add_state(s);
        state_of.emplace(c, s);
    }
    // The scratch transitions stay out of their methods' lists: the model
    // never sees them.
    AC_TRANSITION creator(mm_db, error);
    // A second pass, because a transition may lead to a pair further on in the list, whose state
    // has to exist first.
    for (COMPOSED_STATE* c : list) {
        MM_STATE* from = state_of.at(c);
        for (MM_TRANSITION* t : c->transition_list) {
            // The cast holds because compose gives its transitions composed states at both ends.
            auto to = state_of.find(static_cast<const COMPOSED_STATE*>(t->to_state));
            if (to == state_of.end()) continue;
            if (MM_TRANSITION* st = creator.create_transition(0, from, to->second, t->name(), t->method))
                from->add_transition(st);
        }
    }
    return scratch;
}

MM_ROLE_FSM* CALCULATED_FSM_EVH::create_calculated_fsm(MM_OBJECT_TYPE* o) {
    if (MM_ROLE_FSM* old = calculated_fsm_of(o)) {
        main_evh->delete_evh->delete_element(old, true, true);
        // Leaving here on a refused deletion avoids adding a second calculated machine beside the
        // old one.
        if (!error->no_error()) return nullptr;
    }
    MM_ROLE_FSM* calc = AC_ROLE_FSM(mm_db, error).create_role_fsm(0, o, calculated_name());
    if (!calc) return nullptr;
    // calculated_fsm_of and combine_machines go by this flag and not by the name; without it the
    // next calculation would take this result as a source.
    calc->set_calculated();
    COMMAND::make<AA_ROLE_FSM>(main_evh, calc, true)->execute();
    return error->no_error() ? calc : nullptr;
}

bool CALCULATED_FSM_EVH::copy_states(MM_ROLE_FSM* source, MM_ROLE_FSM* calc) {
    CREATE_EVH* create = main_evh->create_evh;
    for (MM_STATE* s : source->state_list) {
        if (is_initial_state(s))
            create->add_initial_state(0, calc, s->name());
        else if (is_final_state(s))
            create->add_final_state(0, calc, s->name());
        else
            create->add_state(0, calc, s->name());
        // A refused step shows in the error object, so the results of the add calls are not
        // needed. The states added before it remain in the machine.
        if (!error->no_error()) return false;
    }
    return true;
}

bool CALCULATED_FSM_EVH::copy_transitions(MM_ROLE_FSM* source, MM_ROLE_FSM* calc) {
    QHash<QString, MM_STATE*> by_name;
    // The first state with a given name stands for that name in the lookups below.
    for (MM_STATE* s : calc->state_list)
        if (!by_name.contains(s->name())) by_name.insert(s->name(), s);
    for (MM_STATE* s : source->state_list) {
        for (MM_TRANSITION* t : s->transition_list) {
            // The from-state test copies a transition listed at both of its ends once.
            if (!t || t->from_state != s || !t->to_state) continue;
            MM_STATE* from = by_name.value(s->name());
            MM_STATE* to = by_name.value(t->to_state->name());
            if (!from || !to) continue;
            // Both ends are states of the new machine, found by name; passing a source state here
            // would tie the two machines together.
            main_evh->create_evh->add_transition(0, from, to, t->method);
            if (!error->no_error()) return false;
        }
    }
    return true;
}
