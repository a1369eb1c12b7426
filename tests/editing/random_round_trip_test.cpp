// A model built by a few hundred random operations through the handlers must
// come back exactly when everything is undone, and again when everything is
// redone.
#include "editing/am_commands.h"
#include "editing/create_evh.h"
#include "editing/delete_evh.h"
#include "editing/update_evh.h"
#include "tests/support/fake_ports.h"
#include "tests/support/model_dump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

class RANDOM_EDITOR {
public:
    RANDOM_EDITOR(ENGINE_FIXTURE& engine, unsigned seed) : engine_(engine), rng_(seed) {}

    void run(int operations) {
        for (int i = 0; i < operations; ++i) step();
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
        MM_OBJECT_TYPE* o = any(db().o_type_list);
        MM_OBJECT_TYPE* p = any(db().o_type_list);
        if (chance(4)) {
            // Now and then take a few steps back, or forward again.
            for (int i = pick(3); i >= 0; --i) engine_.window.undo(&db());
            return;
        }
        if (chance(2)) {
            engine_.window.redo(&db());
            return;
        }
        switch (pick(15)) {
            case 0:
            case 1: {
                const QString n = name();
                create().create_o_type(0, n, "cr_" + n, "end_" + n);
                break;
            }
            case 2: create().add_event(0, "e" + name(), true); break;
            case 3:
                if (o && p) create().create_dependency(0, o, p, 1 + pick(4), chance(50) ? QString("") : name());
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
                    create().create_owned_method(0, type(), e, o);
                break;
            }
            case 7:
                if (o) create().create_role_fsm(0, o, "f" + name(), chance(50));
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
            default: create().add_primitive_datatype(0, "D" + name()); break;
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
};

// The lines of one dump missing from the other, for the failure report.
std::string difference(const QString& expected, const QString& actual) {
    const QStringList a = expected.split('\n'), b = actual.split('\n');
    std::string out;
    for (const QString& l : a)
        if (!b.contains(l)) out += "- " + l.toStdString() + "\n";
    for (const QString& l : b)
        if (!a.contains(l)) out += "+ " + l.toStdString() + "\n";
    return out;
}

std::string entry(const COMMAND_LIST& history, int i) {
    return i >= 1 && i <= history.count() ? history.i_th(i)->description().toStdString() : std::string("none");
}

}  // namespace

TEST(RandomRoundTrip, EverythingUndoneAndRedoneGivesTheSameModels) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed << " (replay it with this seed)");
        ENGINE_FIXTURE engine;
        engine.window.options->set_option_default_cr_e_events(seed % 2 == 0);
        engine.window.options->set_option_default_cr_e_methods(seed % 4 < 2);
        engine.window.options->set_option_auto_propagation(seed % 3 != 0);
        engine.window.options->set_option_group_undo_redo(seed % 5 != 0);
        MM_DB& db = *engine.db;
        const QString empty = dump_model(db);

        RANDOM_EDITOR(engine, seed).run(300);
        const QString built = dump_model(db);
        const int entries = engine.history().count();
        // The model as built stands at this history position; what lies
        // beyond it was undone on the way.
        const int built_at = std::min(engine.history().index(), entries);
        ASSERT_GT(entries, 20);

        for (int guard = 0; !engine.history().before() && guard <= entries; ++guard) {
            const int at = engine.history().index();
            engine.window.undo(&db);
            ASSERT_LT(engine.history().index(), at) << "undo refused at history entry " << at << " ("
                                                    << entry(engine.history(), at)
                                                    << "): " << engine.error().error_type.toStdString();
        }
        ASSERT_TRUE(engine.history().before());
        EXPECT_EQ(dump_model(db), empty) << difference(empty, dump_model(db));

        for (int guard = 0; engine.history().index() < built_at && guard <= entries; ++guard) {
            const int at = engine.history().index();
            engine.window.redo(&db);
            ASSERT_GT(engine.history().index(), at) << "redo refused at history entry " << at + 1 << " ("
                                                    << entry(engine.history(), at + 1)
                                                    << "): " << engine.error().error_type.toStdString();
        }
        EXPECT_EQ(dump_model(db), built) << difference(built, dump_model(db));
    }
}
