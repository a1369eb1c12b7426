// An EDG window on a real engine: the main view's figures follow the model,
// and the dialogs the tools open act at once with scripted answers.
#pragma once

#include "diagrams/figures/edg_db.h"
#include "diagrams/edg_w.h"
#include "diagrams/figures/sub_view_model.h"
#include "editing/create_evh.h"
#include "tests/diagrams/draw_area_support.h"
#include "tests/support/fake_ports.h"
#include "tests/support/model_dump.h"
#include "tests/support/deadlines.h"

#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <deque>

// Answers the tools' dialogs by making the element through the engine.
class ACTING_DIALOGS : public FAKE_DIALOGS {
public:
    MAIN_EVH* evh = nullptr;
    std::deque<QString> names;  // the next names or texts the user types
    struct OPENED {
        ELEMENT_DIALOG kind;
        MM_ELEMENT* first;
        MM_ELEMENT* second;
    };
    std::vector<OPENED> calls;

    void open_dialog(ELEMENT_DIALOG kind, QObject* window, MM_ELEMENT* first, MM_ELEMENT* second) override {
        FAKE_DIALOGS::open_dialog(kind, window, first, second);
        calls.push_back({kind, first, second});
        const QString name = names.empty() ? QString() : names.front();
        if (!names.empty()) names.pop_front();
        if (name.isNull()) return;  // cancelled
        CREATE_EVH* c = evh->create_evh;
        switch (kind) {
            case ELEMENT_DIALOG::name_o_type:
                c->create_o_type(0, name, QStringLiteral("cr_") + name, QStringLiteral("end_") + name);
                break;
            case ELEMENT_DIALOG::add_comment: c->create_comment(0, name); break;
            case ELEMENT_DIALOG::new_dependency:
                c->create_dependency(0, dynamic_cast<MM_OBJECT_TYPE*>(first), dynamic_cast<MM_OBJECT_TYPE*>(second), 4,
                                     name);
                break;
            case ELEMENT_DIALOG::name_inheritance:
                c->create_inheritance(0, dynamic_cast<MM_OBJECT_TYPE*>(first), dynamic_cast<MM_OBJECT_TYPE*>(second),
                                      name);
                break;
            default: break;
        }
    }
};

struct EDG_VIEW {
    // The dialogs outlive the engine, which closes their open windows.
    ACTING_DIALOGS dialogs;
    ENGINE_FIXTURE engine;
    DRAW_HOOKS edg_steps;
    std::unique_ptr<SUB_VIEW_MODEL> view = SUB_VIEW_MODEL::make_main_view(edg_steps);
    EDG_W w{nullptr, engine.evh.get(), view->edg_db};
    EDG_DA* da = w.da();
    EDG_TB* tb = w.tb();

    EDG_VIEW() {
        dialogs.evh = engine.evh.get();
        engine.evh->dialogs = &dialogs;
        engine.evh->add_observer(view->draw_evh);
        w.form->resize(900, 700);
        w.form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.form, test::hang_ms));
    }
    ~EDG_VIEW() { engine.evh->remove_observer(view->draw_evh); }

    EDG_DB& db() { return *view->edg_db; }
    MM_DB& model() { return *engine.evh->mm_db; }
    // What the toolkit does after an event: the idle actions, then the redraw
    // the shell would run.
    void settle() {
        engine.window.go_idle();
        da->redraw();
    }
    // An object type made through the engine, its box centred at c.
    EDG_O_TYPE* box(const QString& name, QPoint c) {
        db().set_last_clicked_coordinate(c);
        engine.evh->create_evh->create_o_type(0, name, "cr_" + name, "end_" + name);
        settle();
        return figure_of(name);
    }
    EDG_O_TYPE* figure_of(const QString& name) {
        for (EDG_O_TYPE* o : db().o_type_list)
            if (o->mm_element->name() == name) return o;
        return nullptr;
    }
    void choose(QToolButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
    QPoint px(QPoint diagram) const { return da->zoomed(diagram); }
    void press(QPoint p, Qt::KeyboardModifiers m = {}) { QTest::mousePress(da, Qt::LeftButton, m, px(p)); }
    void move(QPoint p) { QTest::mouseMove(da, px(p)); }
    void release(QPoint p) { QTest::mouseRelease(da, Qt::LeftButton, {}, px(p)); }
    void drag(QPoint from, QPoint to, int steps = 3) {
        press(from);
        for (int i = 1; i <= steps; ++i) move(from + (to - from) * i / steps);
        release(to);
    }
    void click(QPoint p) {
        press(p);
        release(p);
    }
    // What the toolkit delivers for a double-click: a press and a release,
    // then the double press and its release.
    void double_click(QPoint p) {
        click(p);
        QTest::mouseDClick(da, Qt::LeftButton, {}, px(p));
        QTest::mouseRelease(da, Qt::LeftButton, {}, px(p));
    }

    // The whole layout of the graph as text, figure by figure in list order.
    QStringList layout() {
        QStringList out;
        auto pt = [](QPoint p) { return QStringLiteral("%1,%2").arg(p.x()).arg(p.y()); };
        for (EDG_O_TYPE* o : db().o_type_list)
            out << "box " + o->mm_element->name() + " " + pt(o->center()) + (o->is_contract ? " contract" : "");
        for (EDG_DEPENDENCY* d : db().dependency_list) {
            QString line = "dep " + d->mm_element->name();
            for (const QPoint& p : d->master_polyline().points()) line += " " + pt(p);
            out << line;
        }
        for (EDG_INHERITANCE* i : db().inheritance_list) {
            QString line = "inh " + i->mm_element->name();
            for (const QPoint& p : i->super_polyline().points()) line += " " + pt(p);
            out << line;
        }
        for (EDG_COMMENT* c : db().comment_list) out << "comment " + c->mm_element->name() + " " + pt(c->center());
        return out;
    }
    QString model_text() { return dump_model(model()); }

    // Undo then redo the last step: the model and the figures go back to
    // before it and then come back as they were after it.
    void expect_undo_redo_round_trip(const QString& model_before, const QStringList& layout_before) {
        const QString model_after = model_text();
        const QStringList layout_after = layout();
        ASSERT_TRUE(engine.evh->history->undo());
        settle();
        EXPECT_EQ(model_text(), model_before);
        EXPECT_EQ(layout(), layout_before);
        ASSERT_TRUE(engine.evh->history->redo());
        settle();
        EXPECT_EQ(model_text(), model_after);
        EXPECT_EQ(layout(), layout_after);
    }
};
