// The state-machine handler plugged in as the program does it: the main
// event handler's fsm_evh, the main view's state-machine figures as its
// layout port and the state-machine window's drawing area. Minimise and
// calculate run with drawing off and redraw once; Undo puts the figures
// back; a new model database (New, Open) is worked on without touching the
// old one.
#include "statemachines/fsm_evh.h"
#include "statemachines/fsm_w.h"
#include "tests/statemachines/fsm_test_support.h"
#include "tests/statemachines/fsm_analysis_fixture.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Notes, at every notification, whether the drawing area could draw.
class DRAWING_WATCH : public EVENT_DISPATCHER_OBSERVER {
public:
    explicit DRAWING_WATCH(const DRAW_AREA& area) : area_(area) {}
    int notes = 0;
    int while_drawing = 0;
    void on_add(MM_ELEMENT*) override { note(); }
    void on_delete(MM_ELEMENT*) override { note(); }
    void on_modify(MM_ELEMENT*) override { note(); }

private:
    void note() {
        ++notes;
        if (!area_.drawing_disabled) ++while_drawing;
    }
    const DRAW_AREA& area_;
};

struct PLUGGED : FSM_ENGINE {
    FSM_EVH fsm_evh{db.get(), evh->error, evh.get()};
    FSM_W w{nullptr, evh.get()};
    DRAWING_WATCH watch{*w.fsm_da()};
    int layouts = 0;  // drawings of the state-machine window
    MM_OBJECT_TYPE* o = nullptr;

    PLUGGED() {
        evh->fsm_evh = &fsm_evh;
        plug(fsm_db);
        evh->add_observer(&watch);
        w.fsm_da()->after_layout = [this] { ++layouts; };
        o = o_type("Order");
    }
    ~PLUGGED() {
        evh->remove_observer(&watch);
        evh->fsm_evh = nullptr;
    }
    // What main() plugs in, and again for the main view of a new project.
    void plug(FSM_DB& figures) {
        fsm_evh.set_layout_port(figures.layout_port());
        fsm_evh.set_drawing_area(w.fsm_da());
        w.set_fsm_db(&figures);
    }
    // "initial" A B F:end, A and B equivalent.
    MM_ROLE_FSM* life(const QString& name = "Life") {
        MM_ROLE_FSM* m = machine(o, name);
        MM_STATE* i = m->state_list.first();
        MM_STATE* a = state(m, "A");
        MM_STATE* b = state(m, "B");
        create().add_final_state(0, m, "end");
        MM_STATE* end = evh->retrieve_evh->state_by_name("end", m);
        MM_METHOD* e0 = method(o, name + "_e0");
        MM_METHOD* e1 = method(o, name + "_e1");
        MM_METHOD* e2 = method(o, name + "_e2");
        transition(i, a, e0);
        transition(a, end, e1);
        transition(a, b, e2);
        transition(b, end, e1);
        transition(b, b, e2);
        return m;
    }
};

QString states_of(const MM_ROLE_FSM* m) {
    QStringList out;
    for (MM_STATE* s : m->state_list) out << s->name();
    return out.join(' ');
}

// "name@x,y" for each state figure of the machine, and whether every
// transition of the machine has its figure.
QString figures_of(FSM_DB& figures, const MM_ROLE_FSM* m) {
    QStringList out;
    const FSM_LAYOUT layout = figures.capture_layout(m);
    for (MM_STATE* s : m->state_list) {
        auto it = layout.states.find(s);
        out << s->name() + (it == layout.states.end()
                                ? QStringLiteral("@none")
                                : QStringLiteral("@%1,%2").arg(it->second.x()).arg(it->second.y()));
        for (MM_TRANSITION* t : s->transition_list)
            if (!figures.transition_figure(t)) out << QStringLiteral("no figure for ") + t->display_name();
    }
    return out.join(' ');
}

TEST(FsmEvhPlugged, MinimiseDrawsOnceAndUndoPutsTheFiguresBack) {
    PLUGGED t;
    MM_ROLE_FSM* m = t.life();
    t.w.show_fsm(m);
    const FSM_LAYOUT before = t.fsm_db.capture_layout();
    const QString model = structure_dump(*t.db);
    const int entries = t.db->command_list->count();
    t.watch.notes = t.watch.while_drawing = t.layouts = 0;

    t.fsm_evh.minimize_fsm(m);
    EXPECT_EQ(states_of(m), "S1 S2 S3");
    EXPECT_EQ(figures_of(t.fsm_db, m), "S1@100,100 S2@500,100 S3@300,100");
    EXPECT_EQ(t.db->command_list->count(), entries + 1);
    EXPECT_GT(t.watch.notes, 0);
    EXPECT_EQ(t.watch.while_drawing, 0);
    EXPECT_FALSE(t.w.fsm_da()->drawing_disabled);
    EXPECT_EQ(t.layouts, 1);

    t.undo();
    EXPECT_EQ(states_of(m), "initial A B end");
    EXPECT_EQ(t.fsm_db.capture_layout(), before);
    EXPECT_EQ(figures_of(t.fsm_db, m).contains("none"), false);
    EXPECT_EQ(figures_of(t.fsm_db, m).contains("no figure"), false);
    EXPECT_EQ(structure_dump(*t.db), model);
    EXPECT_EQ(t.db->command_list->count(), entries + 1);  // the step stays for Redo

    t.redo();
    EXPECT_EQ(figures_of(t.fsm_db, m), "S1@100,100 S2@500,100 S3@300,100");
}

TEST(FsmEvhPlugged, DrawingOffBeforeStaysOff) {
    PLUGGED t;
    MM_ROLE_FSM* m = t.life();
    t.w.show_fsm(m);
    t.layouts = 0;
    t.w.fsm_da()->drawing_disabled = true;  // a busy window
    t.fsm_evh.minimize_fsm(m);
    EXPECT_EQ(states_of(m), "S1 S2 S3");
    EXPECT_TRUE(t.w.fsm_da()->drawing_disabled);
    EXPECT_EQ(t.layouts, 0);
}

TEST(FsmEvhPlugged, CalculateDrawsOnceAndIsOneStep) {
    PLUGGED t;
    t.life();
    const FSM_LAYOUT before = t.fsm_db.capture_layout();
    const QString model = structure_dump(*t.db);
    const int entries = t.db->command_list->count();
    t.watch.notes = t.watch.while_drawing = t.layouts = 0;

    t.fsm_evh.calculate_fsm(t.o);
    MM_ROLE_FSM* calc = CALCULATED_FSM_EVH::calculated_fsm_of(t.o);
    ASSERT_NE(calc, nullptr);
    EXPECT_EQ(calc->name(), "Calculated");
    // The default machine and Life combined: every state and transition has its figure.
    const QString figures = figures_of(t.fsm_db, calc);
    EXPECT_FALSE(figures.isEmpty());
    EXPECT_FALSE(figures.contains("none")) << figures.toStdString();
    EXPECT_FALSE(figures.contains("no figure")) << figures.toStdString();
    EXPECT_EQ(t.watch.while_drawing, 0);
    EXPECT_FALSE(t.w.fsm_da()->drawing_disabled);
    EXPECT_EQ(t.layouts, 1);
    EXPECT_EQ(t.db->command_list->count(), entries + 1);

    t.undo();
    EXPECT_EQ(CALCULATED_FSM_EVH::calculated_fsm_of(t.o), nullptr);
    EXPECT_EQ(t.fsm_db.capture_layout(), before);
    EXPECT_EQ(structure_dump(*t.db), model);
}

TEST(FsmEvhPlugged, ANewModelDatabaseIsWorkedOnAndTheOldOneLeftAlone) {
    PLUGGED t;
    MM_ROLE_FSM* m = t.life();
    t.fsm_evh.minimize_fsm(m);
    t.undo();
    const QString old_model = structure_dump(*t.db);
    const FSM_LAYOUT old_figures = t.fsm_db.capture_layout();
    const int old_entries = t.db->command_list->count();

    // New: a fresh database and the main view of the new project.
    MM_DB fresh;
    std::unique_ptr<SUB_VIEW_MODEL> fresh_view = fsm_main_view(t.steps);
    t.evh->remove_observer(t.view->draw_evh);
    t.evh->add_observer(fresh_view->draw_evh);
    t.evh->set_mm_db(&fresh);
    // The view makes its figures anew for the new database: they are plugged
    // in after the replacement.
    t.plug(*fresh_view->fsm_db);
    EXPECT_EQ(t.fsm_evh.mm_db, &fresh);

    t.o = t.o_type("Order");
    MM_ROLE_FSM* n = t.life("Life");
    t.w.show_fsm(n);
    t.layouts = 0;
    t.fsm_evh.minimize_fsm(n);
    EXPECT_EQ(states_of(n), "S1 S2 S3");
    EXPECT_EQ(figures_of(*fresh_view->fsm_db, n), "S1@100,100 S2@500,100 S3@300,100");
    EXPECT_EQ(t.layouts, 1);
    t.window.undo(&fresh);
    EXPECT_EQ(states_of(n), "initial A B end");
    EXPECT_EQ(figures_of(*fresh_view->fsm_db, n).contains("none"), false);

    EXPECT_EQ(structure_dump(*t.db), old_model);
    EXPECT_EQ(t.fsm_db.capture_layout(), old_figures);
    EXPECT_EQ(t.db->command_list->count(), old_entries);
    EXPECT_EQ(states_of(m), "initial A B end");

    // Back to the first project for the fixture's own clean-up.
    t.evh->remove_observer(fresh_view->draw_evh);
    t.evh->add_observer(t.view->draw_evh);
    t.evh->set_mm_db(t.db.get());
    t.plug(*t.view->fsm_db);  // the view made new figures for the replaced database
}

}  // namespace
