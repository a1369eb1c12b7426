// Model changes made through the engine reach the EDG figures of every
// registered view; other libraries' steps and figure models plug in.
#include "diagrams/figures/draw_events.h"
#include "diagrams/figures/sub_view_model.h"
#include "editing/create_evh.h"
#include "editing/delete_evh.h"
#include "editing/update_evh.h"
#include "tests/diagrams/edg_checks.h"
#include "tests/support/fake_ports.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The fixture ties one engine to two views that share a single DRAW_HOOKS object, so one model
// change has to show up twice. The member order matters: members are destroyed in reverse, so both
// views go before the hooks and the engine they were built on.
struct VIEWS : ::testing::Test {
    ENGINE_FIXTURE engine;
    // The EDG steps only; a test adds what it plugs in.
    DRAW_HOOKS steps;
    std::unique_ptr<SUB_VIEW_MODEL> main_view = SUB_VIEW_MODEL::make_main_view(steps);
    SUB_VIEW_MODEL second{QStringLiteral("Second"), steps};

    // The main view registers first. The probe test below relies on that order, because it expects
    // the main view's entry before the second view's in each log.
    VIEWS() {
        main_view->observe(engine.evh.get());
        second.observe(engine.evh.get());
    }
    MM_DB& db() { return *engine.evh->mm_db; }
    CREATE_EVH& create() { return *engine.evh->create_evh; }
    // The result comes from the look-up by name, not from the creation, so a refused creation is
    // seen through engine.error() and not through this return value.
    MM_OBJECT_TYPE* o_type(const QString& name) {
        create().create_o_type(0, name, "cr_" + name, "end_" + name);
        return engine.evh->retrieve_evh->o_type_by_name(name);
    }
    std::vector<SUB_VIEW_MODEL*> views() { return {main_view.get(), &second}; }
    // Both views against the model, after a redraw's layout.
    void expect_in_step(const char* when) {
        for (SUB_VIEW_MODEL* v : views()) {
            // The layout has to come first: the check below demands that each line end sits on
            // exactly one side of its box.
            v->edg_db->layout();
            EXPECT_EQ(edg_checks::differences_from_rebuilt(*v->edg_db, db()), "")
                << when << " in " << v->title.toStdString();
        }
    }
    // Records what the figures hold at this moment without laying them out, so a caller who wants
    // settled line ends must run the layout first.
    QString layouts() { return edg_checks::layout(*main_view->edg_db) + "\n--\n" + edg_checks::layout(*second.edg_db); }
};

// Records what each run saw: the view it was aimed at and whether the
// element's box was in it.
struct PROBE : DAA_ADD {
    // The log belongs to the test, which must keep it alive while changes can still be notified.
    std::vector<std::pair<EDG_DB*, bool>>* log;
    explicit PROBE(std::vector<std::pair<EDG_DB*, bool>>* log) : log(log) {}
    void execute(MM_ELEMENT* e) override { log->push_back({edg_db, edg_db && edg_db->o_type_figure_of(e)}); }
};
// Writes the same pair at a deletion. A false there proves that the box had already left the view
// when this step ran.
struct DELETE_PROBE : DAD_DELETE {
    std::vector<std::pair<EDG_DB*, bool>>* log;
    explicit DELETE_PROBE(std::vector<std::pair<EDG_DB*, bool>>* log) : log(log) {}
    void execute(MM_ELEMENT* e) override { log->push_back({edg_db, edg_db && edg_db->o_type_figure_of(e)}); }
};
struct MODIFY_PROBE : DRAW_STEP {
    // Every notified element is kept without its view. The test only asks whether its method is
    // among them, so further or repeated notifications do no harm.
    std::vector<MM_ELEMENT*> seen;
    void execute(MM_ELEMENT* e) override { seen.push_back(e); }
};

}  // namespace

TEST_F(VIEWS, EveryEdgKindReachesEveryViewAndComesBackWithUndo) {
    MM_OBJECT_TYPE* a = o_type("A");
    MM_OBJECT_TYPE* b = o_type("B");
    MM_OBJECT_TYPE* c = o_type("C");
    for (SUB_VIEW_MODEL* v : views()) {
        ASSERT_EQ(v->edg_db->o_type_list.count(), 3);
        // Boxes made without a click step 40 right and 80 down from the previous one: 100,100,
        // then 140,180, then 180,260. The comment further down takes the fourth place, 220,340,
        // because the two lines made in between use up no place.
        EXPECT_EQ(v->edg_db->o_type_figure_of(a)->center(), QPoint(100, 100));
        EXPECT_EQ(v->edg_db->o_type_figure_of(b)->center(), QPoint(140, 180));
        EXPECT_EQ(v->edg_db->o_type_figure_of(c)->center(), QPoint(180, 260));
    }
    create().create_dependency(0, a, b, 4, "places");
    create().create_inheritance(0, c, b, "isa");
    create().create_comment(0, "remember");
    // These guards show that the engine accepted both lines. Without them a refusal would leave
    // model and views equally empty and the comparison would still pass.
    ASSERT_EQ(db().dependency_list.count(), 1);
    ASSERT_EQ(db().inheritance_list.count(), 1);
    expect_in_step("after adding");
    for (SUB_VIEW_MODEL* v : views()) {
        EXPECT_EQ(v->edg_db->dependency_list.count(), 1);
        EXPECT_EQ(v->edg_db->inheritance_list.count(), 1);
        EXPECT_EQ(v->edg_db->comment_figure_of(db().comment_list.first())->center(), QPoint(220, 340));
    }

    // Kinds without EDG figures change nothing.
    const QString before = layouts();
    create().add_primitive_datatype(0, "Money");
    create().add_attribute(0, "price", db().datatype_list.first(), a);
    create().add_event(0, "ship", true);
    EXPECT_EQ(layouts(), before);

    // Deleting the box takes its line along; Undo brings both back as they were.
    engine.evh->delete_evh->delete_element(a, true, true);
    expect_in_step("after deleting");
    for (SUB_VIEW_MODEL* v : views()) {
        EXPECT_EQ(v->edg_db->o_type_figure_of(a), nullptr);
        EXPECT_TRUE(v->edg_db->dependency_list.is_empty());
    }
    // One Undo must bring back the box and its line together, since the whole deletion is a single
    // step in the history.
    ASSERT_TRUE(engine.evh->history->undo());
    // This also lays out both views, so the restored line ends have their places before the texts
    // are compared on the next line.
    expect_in_step("after undo");
    EXPECT_EQ(layouts(), before);
    ASSERT_TRUE(engine.evh->history->redo());
    expect_in_step("after redo");
    for (SUB_VIEW_MODEL* v : views()) EXPECT_EQ(v->edg_db->o_type_figure_of(a), nullptr);
}

TEST_F(VIEWS, RefusedChangesChangeNoFigure) {
    MM_OBJECT_TYPE* a = o_type("A");
    MM_OBJECT_TYPE* b = o_type("B");
    create().create_inheritance(0, a, b, "isa");
    const QString before = layouts();
    // The returned type is ignored; what counts is the error that the creation leaves behind.
    o_type("A");  // the name is taken
    EXPECT_FALSE(engine.error().no_error());
    create().create_inheritance(0, b, a, "back");  // an inheritance loop
    EXPECT_FALSE(engine.error().no_error());
    // For a type that depends on itself the test asks no more than that the figures stay as they
    // were.
    create().create_dependency(0, a, a, 1, "self");
    EXPECT_EQ(layouts(), before);
    expect_in_step("after refusals");
}

TEST_F(VIEWS, RestoredFiguresKeepPlaceContractStateBendsAndLabels) {
    MM_OBJECT_TYPE* a = o_type("A");
    MM_OBJECT_TYPE* b = o_type("B");
    MM_OBJECT_TYPE* c = o_type("C");
    create().create_dependency(0, a, b, 3, "");
    create().create_inheritance(0, a, c, "isa");
    EDG_DB& edg = *main_view->edg_db;
    // This layout gives the line ends their sides and the labels their first places. The one after
    // the move lets the lines follow the box before a bend is measured on them.
    edg.layout();
    EDG_O_TYPE* box = edg.o_type_figure_of(a);
    box->move(300, 40);
    box->set_is_contract(true);
    EDG_DEPENDENCY* d = edg.dependency_figure_of(db().dependency_list.first());
    EDG_INHERITANCE* i = edg.inheritance_figure_of(db().inheritance_list.first());
    edg.layout();
    // A bend 60 off the middle, across the line.
    const QPoint from = d->master_polyline().first_point(), to = d->master_polyline().last_point();
    const QPoint mid = (from + to) / 2, along = to - from;
    const double length = std::hypot(along.x(), along.y());
    // Turning the direction by a quarter gives (-y, x), which is scaled to length 60. For a line
    // running straight down by 150 the drag is (-60, 0). The bend must be this large because a
    // layout straightens nearly flat ones, and the count of 3 below proves that it stayed.
    d->master_polyline().drag_point(mid, mid + QPoint(int(-60 * along.y() / length), int(60 * along.x() / length)));
    i->super_polyline().drag_point((i->super_polyline().first_point() + i->super_polyline().last_point()) / 2,
                                   QPoint(20, 20));
    d->dep_card.move_by(7, 3);
    edg.layout();
    const QString before = edg_checks::layout(edg);
    ASSERT_EQ(d->master_polyline().count(), 3);

    engine.evh->delete_evh->delete_element(a, true, true);
    // Idle work runs between the deletion and Undo, so the figure has to come back from what is
    // still kept after it.
    engine.window.go_idle();
    ASSERT_EQ(edg.o_type_list.count(), 2);
    o_type("D");  // would take the next default place
    // The first Undo takes away D and the second one restores A with its two lines.
    engine.evh->history->undo();
    engine.evh->history->undo();
    edg.layout();
    EXPECT_EQ(edg_checks::layout(edg), before) << edg_checks::line_difference(before, edg_checks::layout(edg));
}

TEST_F(VIEWS, StepsOfOtherLibrariesRunAfterTheEdgStepsOnTheNotifiedView) {
    // Plugged in after the views were made: they run all the same.
    std::vector<std::pair<EDG_DB*, bool>> added, deleted;
    // The test shares ownership of this step so that it can read what was seen afterwards.
    const auto modified = std::make_shared<MODIFY_PROBE>();
    steps.register_add_step("OBJECT-TYPE", std::make_shared<PROBE>(&added));
    steps.register_delete_step("OBJECT-TYPE", std::make_shared<DELETE_PROBE>(&deleted));
    steps.register_modify_step("OWNED METHOD", modified);

    MM_OBJECT_TYPE* a = o_type("A");
    using SEEN = std::vector<std::pair<EDG_DB*, bool>>;
    // The true in both pairs shows that the view's own step had already put the box in when the
    // probe ran.
    EXPECT_EQ(added, (SEEN{{main_view->edg_db, true}, {second.edg_db, true}}));
    MM_METHOD* m = create().create_owned_method(0, 'M', create().add_event(0, "ship", true), a);
    ASSERT_NE(m, nullptr);
    engine.evh->update_evh->set_method_disabled(m, true);
    EXPECT_NE(std::find(modified->seen.begin(), modified->seen.end(), m), modified->seen.end());
    engine.evh->delete_evh->delete_element(a, true, true);
    EXPECT_EQ(deleted, (SEEN{{main_view->edg_db, false}, {second.edg_db, false}}));
}

TEST_F(VIEWS, FigureModelFactoriesAndAReplacedDatabase) {
    // Stand-in tables: only their addresses travel, nothing reads them.
    static int tables[4];
    int made = 0, dropped = 0;
    // Each creation hands out the next address, so a pointer tells which call made it, and the two
    // counters show whether creations and disposals balance.
    steps.install_oet_factory([&] { return reinterpret_cast<OET*>(&tables[made++]); }, [&](OET*) { ++dropped; });
    {
        SUB_VIEW_MODEL view(QStringLiteral("With table"), steps);
        EXPECT_EQ(view.oet, reinterpret_cast<OET*>(&tables[0]));
        EXPECT_EQ(view.draw_evh->oet, view.oet);
        EXPECT_EQ(view.draw_evh->draw_create_evh->oet, view.oet);
        EXPECT_EQ(view.fsm_db, nullptr);
        EDG_DB* old_edg = view.edg_db;
        // Rebuilding replaces both figure models of the view. The handlers below it must then
        // point at the new ones, and the old table must be disposed of exactly once.
        view.make_diagrams();
        EXPECT_NE(view.edg_db, old_edg);
        EXPECT_EQ(view.draw_evh->draw_delete_evh->edg_db, view.edg_db);
        EXPECT_EQ(view.oet, reinterpret_cast<OET*>(&tables[1]));
        EXPECT_EQ(dropped, 1);
    }
    // Leaving the block destroys the view and with it the second table, so both tables made have
    // been dropped.
    EXPECT_EQ(dropped, 2);
    // Installing empty functions takes the factory out again, and a view made after that has no
    // table.
    steps.install_oet_factory({}, {});
    EXPECT_EQ(SUB_VIEW_MODEL(QStringLiteral("None"), steps).oet, nullptr);
    // Other hooks, other steps: a view of the EDG steps alone hears nothing
    // of the probes plugged in elsewhere.
    DRAW_HOOKS others;
    EXPECT_EQ(SUB_VIEW_MODEL(QStringLiteral("Others"), others).oet, nullptr);

    // A new model database: the views drop every figure of the old one.
    o_type("A");
    MM_DB other;
    engine.evh->set_mm_db(&other);
    for (SUB_VIEW_MODEL* v : views()) {
        EXPECT_TRUE(v->edg_db->o_type_list.is_empty());
        EXPECT_EQ(v->draw_evh->edg_db, v->edg_db);
    }
    // This type goes into the database just set, so a count of 1 shows that the view follows the
    // new one and holds nothing of the old.
    o_type("B");
    EXPECT_EQ(main_view->edg_db->o_type_list.count(), 1);
    // The replacement database is a local of this test, while the engine and the views live on
    // until the fixture is destroyed, so the engine must get its own database back first.
    engine.evh->set_mm_db(engine.db.get());
}

// This test builds its own engine instead of using the fixture, because here the views must come
// and go at chosen moments.
TEST(ViewModel, MainViewAndDroppedViewsStopListening) {
    ENGINE_FIXTURE engine;
    DRAW_HOOKS steps;
    auto main_view = SUB_VIEW_MODEL::make_main_view(steps);
    EXPECT_EQ(main_view->title, "Main View");
    EXPECT_TRUE(main_view->main_view);
    EXPECT_FALSE(SUB_VIEW_MODEL(QStringLiteral("x"), steps).main_view);
    {
        SUB_VIEW_MODEL dropped(QStringLiteral("Dropped"), steps);
        dropped.observe(engine.evh.get());
        EXPECT_TRUE(engine.evh->has_observer(dropped.draw_evh));
    }
    // Would reach a dropped handler if it were still registered.
    engine.evh->create_evh->create_o_type(0, "A", "cr_A", "end_A");
    // The main view was never told to observe, so the count only confirms that the creation went
    // through after the dropped view had gone.
    EXPECT_EQ(engine.db->o_type_list.count(), 1);
}
