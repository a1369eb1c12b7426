// Random edits, undos and redos through the engine: after every step the main
// view's EDG holds the figures and relations of one rebuilt from scratch for
// the same model, and a sub-view those of one made from scratch for the
// object types it shows; after every Undo or Redo the layout of both (places,
// contract states, bends, label places) is the one recorded at that history
// position.
#include "diagrams/figures/sub_view_evh.h"
#include "diagrams/figures/sub_view_model.h"
#include "editing/create_evh.h"
#include "editing/delete_evh.h"
#include "editing/update_evh.h"
#include "tests/diagrams/edg_checks.h"
#include "tests/support/fake_ports.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace {

// Every choice comes from the one generator seeded here, so a seed repeats the same sequence as
// long as the engine answers the same way; the choices also depend on how long the model's lists
// are at that moment. Adding, dropping or reordering a draw changes everything that follows it.
class RANDOM_EDG_EDITOR {
public:
    RANDOM_EDG_EDITOR(ENGINE_FIXTURE& engine, unsigned seed) : engine_(engine), rng_(seed) {}

    // What the last step was.
    enum STEP { EDIT, UNDO, REDO };

    // One edit, or one to three undos or one redo; `after_each` runs after
    // every single undo or redo.
    template <class F>
    STEP step(F after_each) {
        // About 5 steps in 100 undo. The redo test is drawn only for the other 95, so it takes
        // about 3 of them, and some 92 remain edits.
        if (chance(5)) {
            // pick(3) gives 0 to 2 and the loop runs down to 0 inclusive, hence one to three
            // undos.
            for (int i = pick(3); i >= 0; --i) {
                engine_.evh->history->undo();
                after_each();
                // A failed ASSERT inside after_each leaves only that callback, so the loop has to
                // look for the failure itself or it would go on undoing.
                if (::testing::Test::HasFatalFailure()) break;
            }
            return UNDO;
        }
        if (chance(3)) {
            engine_.evh->history->redo();
            after_each();
            return REDO;
        }
        edit();
        return EDIT;
    }

private:
    MM_DB& db() { return *engine_.evh->mm_db; }
    CREATE_EVH& create() { return *engine_.evh->create_evh; }
    UPDATE_EVH& update() { return *engine_.evh->update_evh; }
    DELETE_EVH& remove() { return *engine_.evh->delete_evh; }
    // Both ends of the distribution are inclusive, so the result is 0 to n - 1 and n must be at
    // least 1.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    bool chance(int percent) { return pick(100) < percent; }
    // With only twenty ordinary names, N0 to N19, creations and renames soon ask for a name
    // already in use.
    QString name() { return chance(4) ? QStringLiteral("9bad") : QStringLiteral("N%1").arg(pick(20)); }
    // Gives null for an empty list, without using up a draw; callers test for it. i_th counts from
    // 1, hence the + 1.
    template <class L>
    auto any(const L& list) -> decltype(list.first()) {
        return list.is_empty() ? nullptr : list.i_th(pick(list.count()) + 1);
    }
    // Object types get two chances in seven. The list is chosen before its length is known, so
    // this can be null while other lists hold elements.
    MM_ELEMENT* any_element() {
        switch (pick(7)) {
            case 0:
            case 1: return any(db().o_type_list);
            case 2: return any(db().dependency_list);
            case 3: return any(db().inheritance_list);
            case 4: return any(db().comment_list);
            case 5: return any(db().event_list);
            default: return any(db().method_list);
        }
    }

    void edit() {
        // Both are drawn before the case is known, and from the same list: they are null together
        // when it is empty, and they may be the same object type, so relations from a type to
        // itself are tried too.
        MM_OBJECT_TYPE* o = any(db().o_type_list);
        MM_OBJECT_TYPE* p = any(db().o_type_list);
        // Out of 12 cases, three create an object type and two (10 and 11, through default) delete
        // something, so the model tends to have material to work on. A case whose elements are
        // null changes nothing, yet the step still counts as an EDIT.
        switch (pick(12)) {
            case 0:
            case 1:
            case 2: {
                const QString n = name();
                create().create_o_type(0, n, "cr_" + n, "end_" + n);
                break;
            }
            case 3:
            case 4:
                if (o && p) {
                    // One draw after the other: never two in one call's arguments.
                    const QString dependency = chance(50) ? QString("") : name();
                    const int kind = 1 + pick(4);
                    create().create_dependency(0, o, p, kind, dependency);
                }
                break;
            case 5:
                if (o && p) create().create_inheritance(0, o, p, QStringLiteral("isa"));
                break;
            case 6: create().create_comment(0, chance(50) ? name() : QString(70, 'w')); break;
            case 7: {
                MM_EVENT* e = any(db().event_list);
                if (e && o && !mm_as<MM_ALIAS>(e) && !mm_as<MM_SPECIALISATION>(e))
                    create().create_owned_method(0, 'M', e, o);
                break;
            }
            case 8:
                if (MM_ELEMENT* e = any_element()) update().rename_element(e, name());
                break;
            case 9:
                if (MM_DEPENDENCY* d = any(db().dependency_list)) update().modify_dependency_type(d, 1 + pick(4));
                break;
            default:
                if (MM_ELEMENT* e = any_element()) remove().delete_element(e, true, true);
                break;
        }
    }

    ENGINE_FIXTURE& engine_;
    std::mt19937 rng_;
};

// A sub-view of the object types, filled as a new view is, listening to the
// subject when one is given.
std::unique_ptr<SUB_VIEW_MODEL> sub_view(const DRAW_HOOKS& steps, MM_DB* db,
                                         const std::vector<MM_OBJECT_TYPE*>& o_types,
                                         EVENT_DISPATCHER_SUBJECT* subject = nullptr) {
    // The view takes ownership of the handler, while the handler needs a pointer to the view. The
    // raw pointer is therefore taken before the move, which leaves the unique_ptr empty, and the
    // view is set before the handler adds elements.
    auto handler = std::make_unique<SUB_VIEW_EVH>(db);
    SUB_VIEW_EVH* h = handler.get();
    auto view = std::make_unique<SUB_VIEW_MODEL>(QStringLiteral("Part"), steps, std::move(handler));
    h->set_sub_view_model(view.get());
    h->add_element_with_related(o_types);
    if (subject) h->observe(subject);
    return view;
}

// Read from the figures present now, so a comparison view is built for what the sub-view currently
// shows, not for what it was first given.
std::vector<MM_OBJECT_TYPE*> shown_o_types(const SUB_VIEW_MODEL& view) {
    std::vector<MM_OBJECT_TYPE*> out;
    for (const EDG_O_TYPE* f : view.edg_db->o_type_list) out.push_back(f->mm_element);
    return out;
}

}  // namespace

TEST(EdgRandomRoundTrip, FiguresFollowEveryEditUndoAndRedo) {
    for (unsigned seed = 1; seed <= 5; ++seed) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed << " (replay it with this seed)");
        ENGINE_FIXTURE engine;
        // Grouping is off for seed 3 only and propagation is on for seeds 2 and 4, so the five
        // seeds cover three of the four combinations.
        engine.window.options->set_option_group_undo_redo(seed % 3 != 0);
        engine.window.options->set_option_auto_propagation(seed % 2 == 0);
        DRAW_HOOKS edg_steps;
        auto main_view = SUB_VIEW_MODEL::make_main_view(edg_steps);
        main_view->observe(engine.evh.get());
        SUB_VIEW_MODEL second(QStringLiteral("Second"), edg_steps);
        second.observe(engine.evh.get());
        // A sub-view of every other object type, made after some edits.
        std::unique_ptr<SUB_VIEW_MODEL> part;
        COMMAND_HISTORY& history = *engine.evh->history;
        RANDOM_EDG_EDITOR editor(engine, seed);

        // The layouts at each history position, after the passes of the idle
        // redraws; the sub-view's from its making on.
        std::map<int, QString> recorded, recorded_part;
        // Recording and checking both come after this same sequence, so layouts are compared at
        // the same stage. part is captured by reference and joins in once it has been made.
        auto settle = [&] {
            engine.window.go_idle();
            for (int pass = 0; pass < 2; ++pass) {
                main_view->edg_db->layout();
                second.edg_db->layout();
                if (part) part->edg_db->layout();
            }
        };
        // An edit after undos starts a new branch, so layouts beyond the current position no
        // longer apply. After undoing from 12 to 9, an edit that leads to 10 erases 11 and 12 and
        // overwrites 10.
        auto record = [&](std::map<int, QString>& map, const EDG_DB& db) {
            map.erase(map.upper_bound(history.position()), map.end());
            map[history.position()] = edg_checks::kept_layout(db);
        };
        settle();
        recorded[0] = edg_checks::kept_layout(*main_view->edg_db);
        int undos = 0, part_undos = 0, part_boxes = 0;
        for (int i = 0; i < 200; ++i) {
            // Forty steps have run by now. Of five object types, the first, third and fifth are
            // chosen, so relations can lead to types outside the view.
            if (i == 40) {
                std::vector<MM_OBJECT_TYPE*> chosen;
                for (int k = 1; k <= engine.evh->mm_db->o_type_list.count(); k += 2)
                    chosen.push_back(engine.evh->mm_db->o_type_list.i_th(k));
                part = sub_view(edg_steps, engine.evh->mm_db, chosen, engine.evh.get());
                settle();
                record(recorded_part, *part->edg_db);
            }
            // A position without a recorded layout is skipped, and find is used so that looking
            // one up adds no entry. For the sub-view this happens when undo goes back before the
            // position at which it was made.
            auto check_position = [&] {
                settle();
                auto at = recorded.find(history.position());
                if (at != recorded.end()) {
                    ++undos;
                    const QString now = edg_checks::kept_layout(*main_view->edg_db);
                    ASSERT_EQ(now, at->second) << "step " << i << " at position " << history.position() << "\n"
                                               << edg_checks::line_difference(at->second, now);
                }
                at = recorded_part.find(history.position());
                if (part && at != recorded_part.end()) {
                    ++part_undos;
                    const QString now = edg_checks::kept_layout(*part->edg_db);
                    ASSERT_EQ(now, at->second)
                        << "sub-view, step " << i << " at position " << history.position() << "\n"
                        << edg_checks::line_difference(at->second, now);
                }
            };
            const auto kind = editor.step(check_position);
            // The ASSERTs in check_position return from the lambda only; this ends the test
            // itself.
            if (::testing::Test::HasFatalFailure()) return;
            settle();
            const std::string faults = edg_checks::differences_from_rebuilt(*main_view->edg_db, *engine.evh->mm_db);
            ASSERT_EQ(faults, "") << "step " << i;
            ASSERT_EQ(edg_checks::relations(*second.edg_db), edg_checks::relations(*main_view->edg_db)) << "step " << i;
            if (part) {
                ASSERT_EQ(edg_checks::bookkeeping_faults(*part->edg_db), "") << "sub-view, step " << i;
                // Made without a subject, so it does not observe the engine and lasts only for
                // this comparison.
                auto fresh = sub_view(edg_steps, engine.evh->mm_db, shown_o_types(*part));
                ASSERT_EQ(edg_checks::relations(*part->edg_db), edg_checks::relations(*fresh->edg_db))
                    << "sub-view, step " << i;
                part_boxes = std::max(part_boxes, part->edg_db->o_type_list.count());
            }
            // Undo and redo are not recorded: the layout stored by the edit must stay the
            // reference for later visits to that position.
            if (kind == RANDOM_EDG_EDITOR::EDIT) {
                record(recorded, *main_view->edg_db);
                if (part) record(recorded_part, *part->edg_db);
            }
        }
        // Since unrecorded positions are skipped silently, these counts make sure that enough
        // comparisons really took place, for each seed. part_boxes is the largest number seen,
        // because later deletions may shrink the sub-view.
        EXPECT_GT(undos, 10);
        EXPECT_GT(part_undos, 5);
        EXPECT_GT(part_boxes, 1);
        EXPECT_GT(main_view->edg_db->o_type_list.count(), 0);
    }
}
