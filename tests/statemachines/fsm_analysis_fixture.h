// A main event handler with an object type whose state machines are built
// through the editing engine, and the state-machine handler plugged in.
#pragma once

#include "editing/create_evh.h"
#include "statemachines/fsm_evh.h"
#include "tests/support/fake_ports.h"
#include "tests/support/model_dump.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <map>
#include <memory>
#include <random>
#include <set>

// Records what the minimisation asks of the main view's figures.
class FAKE_LAYOUT : public FSM_LAYOUT_PORT {
public:
    struct MEMO : FSM_LAYOUT_MEMO {
        QStringList text;
    };
    // Figure centres by state, as the main view would hold them.
    std::map<MM_STATE*, std::pair<int, int>> centre;
    std::vector<std::vector<FSM_STATE_PLACE>> placed;
    int restores = 0;

    void place_states(MM_ROLE_FSM*, const std::vector<FSM_STATE_PLACE>& places) override {
        placed.push_back(places);
        for (const FSM_STATE_PLACE& p : places) centre[p.state] = {p.x, p.y};
    }
    std::shared_ptr<FSM_LAYOUT_MEMO> save_layout(MM_ROLE_FSM* fsm) override {
        auto memo = std::make_shared<MEMO>();
        memo->text = text_of(fsm);
        saved[memo.get()] = centres_of(fsm);
        return memo;
    }
    void restore_layout(MM_ROLE_FSM*, const FSM_LAYOUT_MEMO& memo) override {
        ++restores;
        for (const auto& [s, c] : saved[&memo]) centre[s] = c;
    }
    // Drops everything remembered so far (a benchmark's runs would otherwise
    // pile it up).
    void forget() {
        centre.clear();
        placed.clear();
        saved.clear();
        restores = 0;
    }
    // "name@x,y" for each state of the machine with a figure, in list order.
    QStringList text_of(MM_ROLE_FSM* fsm) {
        QStringList out;
        for (MM_STATE* s : fsm->state_list) {
            if (!centre.count(s)) continue;
            const auto [x, y] = centre[s];
            out << s->name() + QStringLiteral("@") + QString::number(x) + QLatin1Char(',') + QString::number(y);
        }
        return out;
    }

private:
    std::map<MM_STATE*, std::pair<int, int>> centres_of(MM_ROLE_FSM* fsm) {
        std::map<MM_STATE*, std::pair<int, int>> out;
        if (!fsm) return out;
        for (MM_STATE* s : fsm->state_list)
            if (centre.count(s)) out[s] = centre[s];
        return out;
    }
    std::map<const FSM_LAYOUT_MEMO*, std::map<MM_STATE*, std::pair<int, int>>> saved;
};

struct FSM_FIXTURE : ENGINE_FIXTURE {
    std::unique_ptr<FSM_EVH> fsm_evh;
    FAKE_LAYOUT layout;
    MM_OBJECT_TYPE* o_type = nullptr;
    QHash<QString, MM_METHOD*> methods;  // by event name

    explicit FSM_FIXTURE(bool grouping = true) {
        window.options->set_option_group_undo_redo(grouping);
        fsm_evh = std::make_unique<FSM_EVH>(db.get(), evh->error, evh.get());
        fsm_evh->set_layout_port(&layout);
        evh->fsm_evh = fsm_evh.get();
        create().add_o_type(0, QStringLiteral("Order"));
        o_type = mm_as<MM_OBJECT_TYPE>(create().last_object);
    }
    CREATE_EVH& create() { return *evh->create_evh; }

    // The object type's method for the event, made on first use.
    // type: 'C', 'M' or 'E'; the default machine gets its transition.
    MM_METHOD* method(const QString& event, char type = 'M') {
        if (MM_METHOD* m = methods.value(event)) return m;
        MM_EVENT* e = create().add_event(0, event, true);
        MM_METHOD* m = create().add_owned_method(0, type, e, o_type);
        methods.insert(event, m);
        return m;
    }
    MM_ROLE_FSM* machine(const QString& name) {
        create().create_role_fsm(0, o_type, name, false);
        return mm_as<MM_ROLE_FSM>(create().last_object);
    }
    // kind 'I' initial, 'F' final, anything else an ordinary state.
    MM_STATE* state(MM_ROLE_FSM* m, char kind, const QString& name) {
        if (kind == 'I')
            create().add_initial_state(0, m, name);
        else if (kind == 'F')
            create().add_final_state(0, m, name);
        else
            create().add_state(0, m, name);
        return mm_as<MM_STATE>(create().last_object);
    }
    MM_TRANSITION* arc(MM_STATE* from, MM_STATE* to, const QString& event) {
        return create().add_transition(0, from, to, method(event));
    }
    // Builds a machine from "I:I F:F A B" (kind:name, plain names ordinary)
    // and "I-e0>A A-e1>F" (from-event>to).
    MM_ROLE_FSM* build(const QString& name, const QString& states, const QString& arcs) {
        MM_ROLE_FSM* m = machine(name);
        QHash<QString, MM_STATE*> by_name;
        for (const QString& spec : states.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const bool kinded = spec.size() > 2 && spec[1] == QLatin1Char(':');
            const QString n = kinded ? spec.mid(2) : spec;
            by_name.insert(n, state(m, kinded ? spec[0].toLatin1() : 'S', n));
        }
        for (const QString& spec : arcs.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const int dash = spec.indexOf(QLatin1Char('-'));
            const int gt = spec.indexOf(QLatin1Char('>'));
            arc(by_name.value(spec.left(dash)), by_name.value(spec.mid(gt + 1)), spec.mid(dash + 1, gt - dash - 1));
        }
        return m;
    }
};

// The states of the machine in list order ("I:S1", "F:S2", "S3") and its
// transitions taken at their from-states, in list order ("S1-e0>S3").
inline QString kind_letter(const MM_STATE* s) {
    if (mm_as<MM_INITIAL_STATE>(s)) return QStringLiteral("I:");
    if (mm_as<MM_FINAL_STATE>(s)) return QStringLiteral("F:");
    return QString();
}
inline QString states_text(const MM_ROLE_FSM* m) {
    QStringList out;
    for (MM_STATE* s : m->state_list) out << kind_letter(s) + s->name();
    return out.join(QLatin1Char(' '));
}
inline QString arcs_text(const MM_ROLE_FSM* m) {
    QStringList out;
    for (MM_STATE* s : m->state_list)
        for (MM_TRANSITION* t : s->transition_list)
            if (t->from_state == s)
                out << s->name() + QLatin1Char('-') + t->method->for_event()->name() + QLatin1Char('>') +
                           t->to_state->name();
    return out.join(QLatin1Char(' '));
}
// Everything about the machine in list order, element identities included.
inline QString exact_text(const MM_ROLE_FSM* m) {
    QStringList out;
    for (MM_STATE* s : m->state_list) {
        QStringList ts;
        for (MM_TRANSITION* t : s->transition_list)
            ts << QString::number(t->id) + QLatin1Char(':') + QString::number(t->from_state->id) + QLatin1Char('>') +
                      QString::number(t->to_state->id);
        out << QString::number(s->id) + kind_letter(s) + s->name() + QStringLiteral(" [") + ts.join(QLatin1Char(' ')) +
                   QLatin1Char(']');
    }
    return out.join(QLatin1Char('\n'));
}

// The model's text without the analysis marks (reachability, conflict flags,
// group numbers), which each analysis sets afresh.
inline QString structure_dump(const MM_DB& db) {
    QString text = dump_model(db);
    text.remove(QRegularExpression(
        QStringLiteral(" (groupid|has_equivalents|backward_accessible|forward_accessible|non_determinism)=\\d+")));
    text.remove(QRegularExpression(QStringLiteral(" not_used_events=\"[^\"]*\"")));
    return text;
}
