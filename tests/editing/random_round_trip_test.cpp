// A model built by a few hundred random operations through the handlers must
// be, after every Undo and Redo, exactly the model it was when the history
// last stood at that position, lists in order; after every step it must be
// whole. The operations cover every kind the engine edits, and transitions
// that carry a method out of the model or of another object type, which the
// engine must refuse; TORVALE_ROUND_TRIP_WIDE=0 keeps to the first, narrower
// set.
// TORVALE_ROUND_TRIP_SEEDS sets the number of sequences (4 by default),
// TORVALE_ROUND_TRIP_FIRST the first seed (to replay one),
// TORVALE_ROUND_TRIP_TRACE=1 prints every step.
#include "editing/am_commands.h"
#include "editing/create_evh.h"
#include "editing/delete_evh.h"
#include "editing/update_evh.h"
#include "tests/support/fake_ports.h"
#include "tests/support/model_dump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <vector>

namespace {

// The lines of one dump missing from the other, for the failure report.
std::string difference(const QString& expected, const QString& actual) {
    const QStringList a = expected.split('\n'), b = actual.split('\n');
    std::string out;
    for (const QString& l : a)
        if (!b.contains(l)) out += "- " + l.toStdString() + "\n";
    for (const QString& l : b)
        if (!a.contains(l)) out += "+ " + l.toStdString() + "\n";
    return out.empty() ? std::string("(same lines, another order)") : out;
}

// The model at each history position, as last seen there.
class SNAPSHOTS {
public:
    explicit SNAPSHOTS(ENGINE_FIXTURE& engine) : engine_(engine) {}
    // After an Undo or Redo, and after an edit that recorded nothing, the
    // model must be the one last seen at the position. After an edit that
    // recorded entries the model at the new position is taken anew, and
    // every position past the one the edit started from is forgotten: the
    // redo tail it dropped is gone, and the positions between the start and
    // the end of an edit that recorded several entries (an ungrouped
    // creation) were never seen; they are taken when first met. Either way
    // the model must be whole.
    void check(bool moved, const char* what) {
        COMMAND_HISTORY& h = *engine_.evh->history;
        const int at = h.position();
        const bool recorded = !moved && (at != position_ || h.count() != count_);
        // One walk of the model gives the dump and the integrity check.
        const MODEL_CHECK model = dump_and_check_model(*engine_.db);
        const QString& now = model.dump;
        if (trace_)
            fprintf(stderr, "[%s] at %d/%d store %zu: %s\n", what, at, h.count(), engine_.db->store().size(),
                    at >= 1 ? qPrintable(h.commands()->i_th(at)->description()) : "none");
        if (recorded) seen_.erase(seen_.upper_bound(position_), seen_.end());
        auto it = seen_.find(at);
        if (it != seen_.end()) {
            ++compared;
            ASSERT_TRUE(now == it->second) << what << " to position " << at << ":\n" << difference(it->second, now);
        } else {
            seen_.emplace(at, now);
        }
        position_ = at;
        count_ = h.count();
        const QStringList& problems = model.problems;
        if (trace_ && !problems.isEmpty()) fprintf(stderr, "%s\n", qPrintable(now));
        ASSERT_TRUE(problems.isEmpty()) << what << " (history at " << at << ", entry "
                                        << (at >= 1 ? h.commands()->i_th(at)->description().toStdString() : "none")
                                        << "): " << problems.join('\n').toStdString();
    }

    int compared = 0;

private:
    ENGINE_FIXTURE& engine_;
    std::map<int, QString> seen_;
    int position_ = 0;
    int count_ = 0;
    bool trace_ = qEnvironmentVariableIntValue("TORVALE_ROUND_TRIP_TRACE") != 0;
};

class RANDOM_EDITOR {
public:
    RANDOM_EDITOR(ENGINE_FIXTURE& engine, unsigned seed, SNAPSHOTS& snapshots)
        : engine_(engine), rng_(seed), stray_rng_(seed ^ 0x5eedu), snapshots_(snapshots) {}

    void run(int operations) {
        for (int i = 0; i < operations && !::testing::Test::HasFatalFailure(); ++i) step();
    }

private:
    MM_DB& db() { return *engine_.db; }
    CREATE_EVH& create() { return *engine_.evh->create_evh; }
    UPDATE_EVH& update() { return *engine_.evh->update_evh; }
    DELETE_EVH& remove() { return *engine_.evh->delete_evh; }

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    bool chance(int percent) { return pick(100) < percent; }
    QString name() {
        // A small pool, so that names clash, with the odd invalid one.
        if (chance(5)) return QStringLiteral("9bad");
        return QStringLiteral("N%1").arg(pick(25));
    }
    template <class L>
    auto any(const L& list) -> decltype(list.first()) {
        if (list.is_empty()) return nullptr;
        return list.i_th(pick(list.count()) + 1);
    }
    char type() { return "CME"[pick(3)]; }

    MM_ELEMENT* any_element() {
        switch (pick(8)) {
            case 0: return any(db().o_type_list);
            case 1: return any(db().event_list);
            case 2: return any(db().dependency_list);
            case 3: return any(db().inheritance_list);
            case 4: return any(db().attribute_list);
            case 5: return any(db().method_list);
            case 6: return any(db().role_fsm_list);
            default: {
                MM_ROLE_FSM* f = any(db().role_fsm_list);
                return f ? static_cast<MM_ELEMENT*>(any(f->state_list)) : nullptr;
            }
        }
    }

    void step() {
        if (chance(4)) {
            // Now and then take a few steps back, or forward again.
            for (int i = pick(3); i >= 0 && !::testing::Test::HasFatalFailure(); --i) {
                engine_.window.undo(&db());
                snapshots_.check(true, "undo");
            }
            return;
        }
        if (chance(3)) {
            for (int i = pick(2); i >= 0 && !::testing::Test::HasFatalFailure(); --i) {
                engine_.window.redo(&db());
                snapshots_.check(true, "redo");
            }
            return;
        }
        edit();
        note_methods();
        snapshots_.check(false, "edit");
    }

    // Every method the model has held, and every one the engine refused:
    // once out of the model, no transition may carry it.
    void note_methods() {
        for (MM_METHOD* m : db().method_list) note_method(m);
    }
    void note_method(MM_METHOD* m) {
        if (m && noted_.insert(m).second) methods_.push_back(m);
    }
    // After a transition of the machine: one that carries a method out of
    // the model, or one of another object type, which the engine refuses
    // without a change. Drawn from a generator of its own, so that the
    // sequence of edits is the same with these tries as without them.
    void try_stray_transition(MM_ROLE_FSM* f, MM_STATE* from, MM_STATE* to) {
        std::vector<MM_METHOD*> strays;
        for (MM_METHOD* m : methods_)
            if (!db().method_list.has(m) || m->in_o_type() != f->o_type) strays.push_back(m);
        if (strays.empty()) return;
        MM_METHOD* m = strays[std::uniform_int_distribution<std::size_t>(0, strays.size() - 1)(stray_rng_)];
        const bool gone = !db().method_list.has(m);
        ++stray_tries;
        create().add_transition(0, from, to, m);
        EXPECT_FALSE(engine_.error().no_error())
            << "a transition carrying " << (gone ? "a method out of the model" : "another object type's method")
            << " was accepted";
    }

    MM_EVENT* plain_event() {
        MM_EVENT* e = any(db().event_list);
        return e && !mm_as<MM_ALIAS>(e) && !mm_as<MM_SPECIALISATION>(e) ? e : nullptr;
    }
    template <class M>
    M* any_method_of_kind() {
        std::vector<M*> found;
        for (MM_METHOD* m : db().method_list)
            if (auto* x = mm_as<M>(m)) found.push_back(x);
        return found.empty() ? nullptr : found[static_cast<std::size_t>(pick(static_cast<int>(found.size())))];
    }

    void edit() {
        MM_OBJECT_TYPE* o = any(db().o_type_list);
        MM_OBJECT_TYPE* p = any(db().o_type_list);
        switch (pick(widened_ ? 22 : 15)) {
            case 0:
            case 1: {
                const QString n = name();
                create().create_o_type(0, n, "cr_" + n, "end_" + n);
                break;
            }
            case 2: create().add_event(0, "e" + name(), true); break;
            case 3:
                if (o && p) {
                    // One draw after the other: never two in one call's arguments.
                    const QString dependency = chance(50) ? QString("") : name();
                    const int kind = 1 + pick(4);
                    create().create_dependency(0, o, p, kind, dependency);
                }
                break;
            case 4:
                if (o && p) create().create_inheritance(0, o, p, QStringLiteral("isa"));
                break;
            case 5: {
                MM_DATATYPE* type = any(db().datatype_list);
                auto* owner = dynamic_cast<MM_ELEMENT_WITH_ATTRIBUTES*>(any_element());
                if (type && owner && !mm_as<MM_DEPENDENCY>(owner)) create().add_attribute(0, "a" + name(), type, owner);
                break;
            }
            case 6: {
                MM_EVENT* e = any(db().event_list);
                if (e && o && !mm_as<MM_ALIAS>(e) && !mm_as<MM_SPECIALISATION>(e))
                    note_method(create().create_owned_method(0, type(), e, o));
                break;
            }
            case 7:
                if (o) {
                    const bool with_states = chance(50);
                    create().create_role_fsm(0, o, "f" + name(), with_states);
                }
                break;
            case 8: {
                MM_ROLE_FSM* f = any(db().role_fsm_list);
                if (f) create().add_state(0, f, "s" + name());
                break;
            }
            case 9: {
                MM_ROLE_FSM* f = any(db().role_fsm_list);
                MM_STATE* from = f ? any(f->state_list) : nullptr;
                MM_STATE* to = f ? any(f->state_list) : nullptr;
                MM_METHOD* m = f && f->o_type ? any(f->o_type->method_list) : nullptr;
                if (from && to && m) create().add_transition(0, from, to, m);
                if (from && to) try_stray_transition(f, from, to);
                break;
            }
            case 10:
                if (MM_ELEMENT* e = any_element()) update().rename_element(e, name());
                break;
            case 11: modify(o); break;
            case 12:
            case 13:
                if (MM_ELEMENT* e = any_element()) remove().delete_element(e, true, true);
                break;
            case 14: create().add_primitive_datatype(0, "D" + name()); break;
            case 15:
                if (MM_EVENT* e = plain_event()) create().add_alias(0, "l" + name(), e);
                break;
            case 16: {
                // An aliased method: an alias of the acquired method's event.
                MM_ACQUIRED_METHOD* m = any_method_of_kind<MM_ACQUIRED_METHOD>();
                MM_EVENT* e = m ? m->for_event() : nullptr;
                MM_ALIAS* a = e ? any(e->aliases) : nullptr;
                if (m && a && !m->aliased_method) create().create_aliased_method(0, a, m);
                break;
            }
            case 17: {
                // A specialised method: a specialisation of the inherited
                // method's event along its inheritance.
                MM_INHERITED_METHOD* m = any_method_of_kind<MM_INHERITED_METHOD>();
                MM_EVENT* e = m ? m->for_event() : nullptr;
                if (!m || !e || !m->can_be_specialised() || m->is_specialised()) break;
                MM_SPECIALISATION* s = nullptr;
                for (MM_SPECIALISATION* x : e->specialisations)
                    if (x->inheritance == m->via_inheritance) s = x;
                if (!s && m->via_inheritance) {
                    s = create().add_specialisation(0, "s" + name(), e, m->via_inheritance, true);
                    if (!engine_.error().no_error()) break;  // refused: not in the model
                }
                if (s) create().create_specialised_method(0, s, m);
                break;
            }
            case 18: {
                // A constraint over two acquired methods of one object type
                // for one event, along different paths.
                MM_ACQUIRED_METHOD* a = any_method_of_kind<MM_ACQUIRED_METHOD>();
                if (!a) break;
                for (MM_METHOD* m : a->in_o_type()->method_list) {
                    auto* b = mm_as<MM_ACQUIRED_METHOD>(m);
                    if (b && b != a && b->for_event() == a->for_event() && !(PATH(a) == PATH(b))) {
                        create().add_constraint(0, PATH(a), PATH(b), a->in_o_type());
                        break;
                    }
                }
                break;
            }
            case 19: create().create_comment(0, "c" + name()); break;
            case 20:
                if (MM_METHOD* m = any(db().method_list)) update().set_method_disabled(m, !m->is_disabled);
                break;
            default:
                if (auto* m = any_method_of_kind<MM_ACQUIRED_METHOD>())
                    update().modify_alias(m, chance(30) ? QString() : "x" + name());
                break;
        }
    }

    void modify(MM_OBJECT_TYPE* o) {
        MM_METHOD* m = any(db().method_list);
        switch (pick(5)) {
            case 0:
                if (o) update().modify_o_type_description(o, name());
                break;
            case 1:
                if (MM_DEPENDENCY* d = any(db().dependency_list)) update().modify_dependency_type(d, 1 + pick(4));
                break;
            case 2:
                if (o) update().modify_specialisation(o, chance(50));
                break;
            case 3:
                if (m) update().modify_precondition(m, name());
                break;
            default:
                if (m) update().modify_method_type(m, type(), true);
                break;
        }
    }

    ENGINE_FIXTURE& engine_;
    std::mt19937 rng_;
    std::mt19937 stray_rng_;
    SNAPSHOTS& snapshots_;
    std::vector<MM_METHOD*> methods_;
    std::set<MM_METHOD*> noted_;

public:
    // The transitions tried with a method out of the model or of another
    // object type.
    int stray_tries = 0;
    // Aliases, aliased and specialised methods, constraints, comments,
    // method disabling and alias names; TORVALE_ROUND_TRIP_WIDE=0 leaves
    // them out.
    bool widened_ = !qEnvironmentVariableIsSet("TORVALE_ROUND_TRIP_WIDE") ||
                    qEnvironmentVariableIntValue("TORVALE_ROUND_TRIP_WIDE") != 0;
};

unsigned seed_count() {
    const QByteArray v = qgetenv("TORVALE_ROUND_TRIP_SEEDS");
    bool ok = false;
    const unsigned n = v.toUInt(&ok);
    return ok && n > 0 ? n : 4;
}

std::string entry(const COMMAND_LIST& history, int i) {
    return i >= 1 && i <= history.count() ? history.i_th(i)->description().toStdString() : std::string("none");
}

// Runs the seeds' sequences; every Undo and Redo is compared with the
// snapshot taken at that position.
void run_sequences(const std::vector<unsigned>& seed_list) {
    // A run now and then makes few entries (most of its edits refused); on
    // the whole the runs must make plenty.
    long long all_entries = 0;
    unsigned runs = 0;
    int stray_tries = 0;
    for (unsigned seed : seed_list) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed << " (replay it with this seed)");
        ENGINE_FIXTURE engine;
        engine.window.options->set_option_default_cr_e_events(seed % 2 == 0);
        engine.window.options->set_option_default_cr_e_methods(seed % 4 < 2);
        engine.window.options->set_option_auto_propagation(seed % 3 != 0);
        engine.window.options->set_option_group_undo_redo(seed % 5 != 0);
        SNAPSHOTS snapshots(engine);
        snapshots.check(false, "start");

        RANDOM_EDITOR editor(engine, seed, snapshots);
        editor.run(200);
        if (::testing::Test::HasFatalFailure()) return;
        stray_tries += editor.stray_tries;
        const int entries = engine.history().count();
        ASSERT_GT(entries, 0);
        all_entries += entries;
        ++runs;
        const int built_at = engine.evh->history->position();

        // All the way back, and forward again to where the run ended.
        for (int guard = 0; !engine.history().before() && guard <= entries; ++guard) {
            const int at = engine.history().index();
            engine.window.undo(engine.db.get());
            ASSERT_LT(engine.history().index(), at)
                << "undo refused at history entry " << at << " (" << entry(engine.history(), at)
                << "): " << engine.error().error_type.toStdString();
            snapshots.check(true, "undo");
        }
        ASSERT_TRUE(engine.history().before());
        for (int guard = 0; engine.evh->history->position() < built_at && guard <= entries; ++guard) {
            const int at = engine.history().index();
            engine.window.redo(engine.db.get());
            ASSERT_GT(engine.history().index(), at)
                << "redo refused at history entry " << at + 1 << " (" << entry(engine.history(), at + 1)
                << "): " << engine.error().error_type.toStdString();
            snapshots.check(true, "redo");
        }
        EXPECT_GT(snapshots.compared, entries);
    }
    if (runs >= 4) {
        EXPECT_GT(all_entries, 20LL * runs);
        EXPECT_GT(stray_tries, 0);
    }
    if (qEnvironmentVariableIntValue("TORVALE_ROUND_TRIP_TRACE") != 0)
        fprintf(stderr, "%d transitions tried with a method they may not carry\n", stray_tries);
}

}  // namespace

TEST(RandomRoundTrip, EveryUndoAndRedoGivesTheModelLastSeenAtThatPosition) {
    const unsigned seeds = seed_count();
    const unsigned first = std::max(1, qEnvironmentVariableIntValue("TORVALE_ROUND_TRIP_FIRST"));
    std::vector<unsigned> seed_list;
    for (unsigned seed = first; seed <= seeds; ++seed) seed_list.push_back(seed);
    run_sequences(seed_list);
}

// Sequences that once went wrong: an alias joining an acquired method to a
// constraint, undone; a run that makes only a few entries.
TEST(RandomRoundTrip, SequencesThatOnceFailed) { run_sequences({8981, 2689}); }
