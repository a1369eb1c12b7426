// Elements that leave the shown machine and come back by Undo or Redo get
// the very figures they had: nothing is made again, the role keeps no more
// figures than before, and the picture is the one that was.
#include "statemachines/fsm_evh.h"
#include "tests/statemachines/fsm_test_support.h"
#include "tests/support/recording_canvas.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

struct REUSE_ENGINE : FSM_ENGINE {
    FSM_EVH fsm_evh{db.get(), evh->error, evh.get()};
    MM_ROLE_FSM* f = nullptr;
    MM_STATE *a = nullptr, *b = nullptr, *c = nullptr;
    MM_TRANSITION *ab1 = nullptr, *ab2 = nullptr, *bc = nullptr, *cc = nullptr;

    // initial -cr-> a, a -m1,m2-> b (one figure), b -m1-> c, c -m2-> c, c -end-> ended.
    REUSE_ENGINE() {
        evh->fsm_evh = &fsm_evh;
        fsm_evh.set_layout_port(fsm_db.layout_port());
        MM_OBJECT_TYPE* o = o_type("Order");
        f = machine(o, "life");
        a = state(f, "a");
        b = state(f, "b");
        c = state(f, "c");
        create().add_final_state(0, f, "ended");
        MM_STATE* ended = f->state_list.last();
        MM_METHOD* cr = method(o, "cr", 'C');
        MM_METHOD* m1 = method(o, "m1");
        MM_METHOD* m2 = method(o, "m2");
        MM_METHOD* end = method(o, "end", 'E');
        transition(f->state_list.first(), a, cr);
        ab1 = transition(a, b, m1);
        ab2 = transition(a, b, m2);
        bc = transition(b, c, m1);
        cc = transition(c, c, m2);
        transition(c, ended, end);
        // A figure moved by hand and a curve bent, which only the figure knows.
        figure(b)->move_by(40, 120);
        figure(bc)->polyline->set_point(2, QPoint(333, 444));
        fsm_db.layout();
    }
    ~REUSE_ENGINE() { evh->fsm_evh = nullptr; }

    std::size_t owned() const { return fsm_db.current_fsm_role->owned_figures(); }
    QString picture() {
        RECORDING_CANVAS canvas;
        fsm_db.draw(canvas, 100);
        QString out;
        for (const DRAWN_PRIMITIVE& p : canvas.primitives()) {
            out += QString::number(int(p.kind)) + p.text + p.pen.name();
            for (QPoint q : p.points) out += QString(" %1,%2").arg(q.x()).arg(q.y());
            out += QString(" [%1,%2,%3,%4]\n").arg(p.rect.x()).arg(p.rect.y()).arg(p.rect.width()).arg(p.rect.height());
        }
        return out;
    }
    // Every figure shown, by the first transition or the state it shows.
    std::map<const void*, const void*> figures() const {
        std::map<const void*, const void*> out;
        for (FSM_STATE* s : fsm_db.current_fsm_role->state_list) {
            out[s->mm_element] = s;
            for (FSM_TRANSITION* t : s->transition_list) out[t->mm_transition_list.front()] = t;
        }
        return out;
    }
};

struct LEAVING_CASE {
    const char* name;
    std::function<void(REUSE_ENGINE&)> leave;
};

TEST(FsmFigureReuse, WhatComesBackGetsTheFigureItHad) {
    const LEAVING_CASE cases[] = {
        {"a state with its lines", [](REUSE_ENGINE& e) { e.remove().delete_element(e.b, true, true); }},
        {"one line of a figure of two", [](REUSE_ENGINE& e) { e.remove().delete_element(e.ab1, true, true); }},
        {"a figure's only line", [](REUSE_ENGINE& e) { e.remove().delete_element(e.bc, true, true); }},
        {"a self-loop", [](REUSE_ENGINE& e) { e.remove().delete_element(e.cc, true, true); }},
        {"the whole machine minimised", [](REUSE_ENGINE& e) { e.fsm_evh.minimize_fsm(e.f); }},
    };
    for (const LEAVING_CASE& c : cases) {
        SCOPED_TRACE(c.name);
        REUSE_ENGINE e;
        const QString picture = e.picture();
        const FSM_LAYOUT layout = e.fsm_db.capture_layout();
        const auto figures = e.figures();
        c.leave(e);
        ASSERT_TRUE(e.error().no_error()) << e.error().error_type.toStdString();
        ASSERT_TRUE(e.dialogs.errors.empty());
        const QString changed = e.picture();
        ASSERT_NE(changed, picture);
        const std::size_t owned = e.owned();

        e.undo();
        EXPECT_EQ(e.figures(), figures);
        EXPECT_EQ(e.fsm_db.capture_layout(), layout);
        EXPECT_EQ(e.picture(), picture);
        EXPECT_EQ(e.owned(), owned);
        // Redo and Undo again make no figure either.
        for (int round = 0; round < 2; ++round) {
            e.redo();
            EXPECT_EQ(e.picture(), changed);
            e.undo();
            EXPECT_EQ(e.figures(), figures);
            EXPECT_EQ(e.picture(), picture);
        }
        EXPECT_EQ(e.owned(), owned);
    }
}

}  // namespace
