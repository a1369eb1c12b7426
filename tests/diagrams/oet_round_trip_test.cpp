// A seeded random run of edits, undos and redos through the engine: after
// every step the table kept in step by the notifications equals a table
// built from scratch from the model, and a sub-view shows what one made
// from scratch for its object types shows; after every Undo and Redo the
// sub-view's graph and table are laid out exactly as at that history
// position.
#include "diagrams/figures/edg_db.h"
#include "diagrams/figures/sub_view_evh.h"
#include "tests/diagrams/edg_checks.h"
#include "editing/create_evh.h"
#include "editing/delete_evh.h"
#include "editing/update_evh.h"
#include "tests/diagrams/oet_test_fixture.h"
#include "tests/support/fake_ports.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <map>
#include <random>

namespace {

// The table of the whole model, built the way a new view fills its table:
// columns, marks, rows with their nested rows, then the cells.
std::unique_ptr<OET> table_from_scratch(MM_DB& db) {
    auto table = std::make_unique<OET>();
    for (MM_OBJECT_TYPE* o : db.o_type_list) table->add_o_type(o);
    for (MM_INHERITANCE* i : db.inheritance_list) table->add_inheritance(i);
    for (MM_EVENT* e : db.event_list) {
        if (auto* s = mm_as<MM_SPECIALISATION>(e))
            table->add_specialisation(s);
        else if (auto* a = mm_as<MM_ALIAS>(e))
            table->add_alias(a);
        else
            table->add_event(e);
    }
    for (MM_METHOD* m : db.method_list) table->add_method(m);
    table->layout();
    return table;
}

class RANDOM_TABLE_EDITOR {
public:
    RANDOM_TABLE_EDITOR(ENGINE_FIXTURE& engine, unsigned seed) : engine_(engine), rng_(seed) {}

    std::string last;  // what the last step did, for the failure report

    void step() {
        last = "edit";
        MM_OBJECT_TYPE* o = any(db().o_type_list);
        MM_OBJECT_TYPE* p = any(db().o_type_list);
        if (chance(6)) {
            last = "undo";
            for (int i = pick(3); i >= 0; --i) engine_.window.undo(&db());
            return;
        }
        if (chance(3)) {
            last = "redo";
            engine_.window.redo(&db());
            return;
        }
        const int op = pick(14);
        last = "operation " + std::to_string(op);
        switch (op) {
            case 0:
            case 1: {
                const QString n = name();
                create().create_o_type(0, n, "cr_" + n, "end_" + n);
                break;
            }
            case 2: create().add_event(0, "e" + name(), true); break;
            case 3:
            case 4: {
                MM_EVENT* e = any(db().event_list);
                if (e && o && !mm_as<MM_ALIAS>(e) && !mm_as<MM_SPECIALISATION>(e))
                    create().create_owned_method(0, "CME"[pick(3)], e, o);
                break;
            }
            case 5:
                if (o && p) create().create_dependency(0, o, p, 1 + pick(4), QStringLiteral(""));
                break;
            case 6:
                if (o && p) create().create_inheritance(0, o, p, QStringLiteral("isa"));
                break;
            case 7: {
                MM_EVENT* e = any(db().event_list);
                if (e && !mm_as<MM_ALIAS>(e) && !mm_as<MM_SPECIALISATION>(e)) create().add_alias(0, "al" + name(), e);
                break;
            }
            case 8: {
                auto* alias = mm_as<MM_ALIAS>(any(db().event_list));
                auto* acquired = mm_as<MM_ACQUIRED_METHOD>(any(db().method_list));
                if (alias && acquired) create().create_aliased_method(0, alias, acquired);
                break;
            }
            case 9: {
                auto* inherited = mm_as<MM_INHERITED_METHOD>(any(db().method_list));
                if (inherited && inherited->can_be_specialised() && inherited->via_inheritance) {
                    MM_SPECIALISATION* s = create().add_specialisation(0, "sp" + name(), inherited->for_event(),
                                                                       inherited->via_inheritance, true);
                    if (s) create().create_specialised_method(0, s, inherited);
                }
                break;
            }
            case 10:
                if (MM_METHOD* m = any(db().method_list)) update().set_method_disabled(m, !m->is_disabled);
                break;
            case 11:
                if (MM_METHOD* m = any(db().method_list)) update().modify_method_type(m, "CME"[pick(3)], true);
                break;
            case 12:
                if (o && chance(50)) update().rename_element(o, name());
                break;
            default: {
                MM_ELEMENT* e = nullptr;
                switch (pick(5)) {
                    case 0: e = o; break;
                    case 1: e = any(db().event_list); break;
                    case 2: e = any(db().method_list); break;
                    case 3: e = any(db().inheritance_list); break;
                    default: e = any(db().dependency_list); break;
                }
                if (e) remove().delete_element(e, true, true);
                break;
            }
        }
    }

private:
    MM_DB& db() { return *engine_.db; }
    CREATE_EVH& create() { return *engine_.evh->create_evh; }
    UPDATE_EVH& update() { return *engine_.evh->update_evh; }
    DELETE_EVH& remove() { return *engine_.evh->delete_evh; }
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    bool chance(int percent) { return pick(100) < percent; }
    QString name() { return QStringLiteral("N%1").arg(pick(20)); }
    template <class L>
    auto any(const L& list) -> decltype(list.first()) {
        if (list.is_empty()) return nullptr;
        return list.i_th(pick(list.count()) + 1);
    }

    ENGINE_FIXTURE& engine_;
    std::mt19937 rng_;
};

// The dump, line by line in the table's order: columns, marks, rows and
// cells. Undo puts every element back at its place in the model's lists,
// so a table kept in step equals one built from those lists, order and
// places included.
QString structure(const QString& dump) { return dump; }

// The same without places and with its lines sorted: what a sub-view shows,
// whatever the order the user gave its columns and rows.
QString sorted_structure(const QString& dump) {
    QStringList lines = dump.split('\n');
    static const QRegularExpression place(QStringLiteral("@-?\\d+,-?\\d+ "));
    for (QString& l : lines) l.remove(place);
    lines.sort();
    return lines.join('\n');
}

// What a sub-view shows, whatever its layout: its boxes, lines and table.
QString view_structure(const SUB_VIEW_MODEL& view) {
    QStringList lines;
    for (const EDG_O_TYPE* f : view.edg_db->o_type_list) lines << "box " + QString::number(f->mm_element->id);
    for (const EDG_DEPENDENCY* f : view.edg_db->dependency_list)
        lines << "dependency " + QString::number(f->mm_element->id);
    for (const EDG_INHERITANCE* f : view.edg_db->inheritance_list)
        lines
            << QStringLiteral("inheritance %1>%2").arg(f->sub_type->mm_element->id).arg(f->super_type->mm_element->id);
    lines.sort();
    view.oet->layout();
    return lines.join('\n') + '\n' + sorted_structure(view.oet->layout_dump());
}

// A sub-view built from scratch on the model for the object types shown.
std::unique_ptr<SUB_VIEW_MODEL> view_from_scratch(MM_DB* db, const SUB_VIEW_MODEL& like) {
    // The steps of the view it is compared with.
    std::vector<MM_OBJECT_TYPE*> o_types;
    for (const EDG_O_TYPE* f : like.edg_db->o_type_list) o_types.push_back(f->mm_element);
    auto handler = std::make_unique<SUB_VIEW_EVH>(db);
    SUB_VIEW_EVH* h = handler.get();
    auto view = std::make_unique<SUB_VIEW_MODEL>(QStringLiteral("fresh"), *like.hooks, std::move(handler));
    h->set_sub_view_model(view.get());
    h->add_element_with_related(o_types);
    return view;
}

// The sub-view as laid out: its graph's kept layout and its whole table.
QString view_layout(const SUB_VIEW_MODEL& view) {
    view.edg_db->layout();
    view.oet->layout();
    return edg_checks::kept_layout(*view.edg_db) + '\n' + view.oet->layout_dump();
}

std::string difference(const QString& expected, const QString& actual) {
    const QStringList a = expected.split('\n'), b = actual.split('\n');
    std::string out;
    for (int i = 0; i < std::max(a.size(), b.size()); ++i) {
        const QString l = i < a.size() ? a[i] : QString(), r = i < b.size() ? b[i] : QString();
        if (l != r) out += "- " + l.toStdString() + "\n+ " + r.toStdString() + "\n";
    }
    return out;
}

}  // namespace

TEST(OetRoundTrip, TableKeptInStepEqualsTableBuiltFromScratch) {
    for (unsigned seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        ENGINE_FIXTURE engine;
        engine.window.options->set_option_default_cr_e_events(seed % 2 == 0);
        engine.window.options->set_option_default_cr_e_methods(seed % 3 != 0);
        engine.window.options->set_option_auto_propagation(seed % 4 != 0);
        engine.window.options->set_option_group_undo_redo(seed % 5 != 0);
        MAIN_VIEW main(engine.evh.get());
        OET& table = main.table();
        std::unique_ptr<SUB_VIEW_MODEL> sub;
        RANDOM_TABLE_EDITOR editor(engine, seed);
        COMMAND_HISTORY& history = *engine.evh->history;
        // The sub-view's layout at each history position from its making on.
        std::map<int, QString> recorded;
        int returns = 0;
        for (int i = 0; i < 160; ++i) {
            if (i == 30) {
                // A sub-view of every other object type so far.
                auto handler = std::make_unique<SUB_VIEW_EVH>(engine.db.get());
                SUB_VIEW_EVH* h = handler.get();
                sub = std::make_unique<SUB_VIEW_MODEL>(QStringLiteral("Part"), main.steps, std::move(handler));
                h->set_sub_view_model(sub.get());
                std::vector<MM_OBJECT_TYPE*> chosen;
                for (int k = 1; k <= engine.db->o_type_list.count(); k += 2)
                    chosen.push_back(engine.db->o_type_list.i_th(k));
                h->add_element_with_related(chosen);
                h->observe(engine.evh.get());
                recorded[history.position()] = view_layout(*sub);
            }
            editor.step();
            if (sub) {
                const QString kept = view_structure(*sub);
                const QString fresh = view_structure(*view_from_scratch(engine.db.get(), *sub));
                ASSERT_EQ(kept, fresh) << "sub-view after step " << i << " (" << editor.last << ")\n"
                                       << difference(fresh, kept);
                const QString now = view_layout(*sub);
                if (editor.last == "undo" || editor.last == "redo") {
                    if (auto at = recorded.find(history.position()); at != recorded.end()) {
                        ++returns;
                        ASSERT_EQ(now, at->second) << "sub-view after step " << i << " (" << editor.last
                                                   << ") at position " << history.position() << "\n"
                                                   << difference(at->second, now);
                    }
                } else {
                    recorded.erase(recorded.upper_bound(history.position()), recorded.end());
                    recorded[history.position()] = now;
                }
            }
            table.layout();
            const QString kept = structure(table.layout_dump());
            const QString fresh = structure(table_from_scratch(*engine.db)->layout_dump());
            ASSERT_EQ(kept, fresh) << "after step " << i << " (" << editor.last << ")\n" << difference(fresh, kept);
        }
        EXPECT_GT(returns, 4);
    }
}
