// The diagram tools in the program's own main window, built from the
// program's parts, with the real dialogs answered as a user would: each tool
// chosen on its page, a click or a drag on the diagram, the dialog answered,
// the element shown in every diagram that shows it, and Undo from the Edit
// menu putting the model and every figure back exactly.
#include "diagrams/figures/edg_comment.h"
#include "diagrams/figures/edg_db.h"
#include "diagrams/figures/edg_dependency.h"
#include "diagrams/figures/edg_inheritance.h"
#include "diagrams/figures/edg_o_type.h"
#include "diagrams/figures/oet.h"
#include "diagrams/figures/oet_cells.h"
#include "diagrams/figures/sub_view_model.h"
#include "dialogs/add_comment_d.h"
#include "dialogs/add_method_d.h"
#include "dialogs/add_method_to_transition_d.h"
#include "dialogs/attribute_w.h"
#include "dialogs/delete_w.h"
#include "dialogs/dependency_d.h"
#include "dialogs/event_w.h"
#include "dialogs/method_w.h"
#include "dialogs/mod_comment_d.h"
#include "dialogs/name_dialogs.h"
#include "dialogs/o_type_w.h"
#include "dialogs/scroll_list_mm_element.h"
#include "model/mm_db.h"
#include "reports/learning_d.h"
#include "app/torvale_program.h"
#include "shell/diagram_views.h"
#include "shell/main_w.h"
#include "shell/windows.h"
#include "statemachines/figures/fsm_db.h"
#include "statemachines/fsm_w.h"
#include "tests/dialogs/dialog_fixture.h"
#include "tests/support/modal_answers.h"
#include "tests/support/program_fixture.h"
#include "tests/support/deadlines.h"
#include "tests/support/main_window_entries.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolButton>

namespace {

QString at(QPoint p) { return QStringLiteral("@%1,%2").arg(p.x()).arg(p.y()); }

// The program's main window, active, with the user's preferences that
// object types come with their creating and ending events and methods.
struct PROGRAM : PROGRAM_FIXTURE {
    PROGRAM() {
        with_creating_and_ending_methods();
        show(QSize(1200, 900), true);
    }

    EDG_W* edg() { return views().sub_view().edg_w.get(); }
    OET_W* oet_w() { return views().sub_view().oet_w.get(); }
    FSM_W* fsm() { return views().fsm_window(); }
    SUB_VIEW_MODEL* view() { return w->project()->main_view(); }
    MM_DB* db() { return evh()->mm_db; }
    QString model() { return dump_model(*db()); }
    void settle() { QApplication::processEvents(); }

    MM_OBJECT_TYPE* o_type(const QString& name) { return evh()->retrieve_evh->o_type_by_name(name); }
    EDG_O_TYPE* box(const QString& name) {
        MM_OBJECT_TYPE* o = o_type(name);
        return o ? view()->edg_db->o_type_figure_of(o) : nullptr;
    }
    MM_ROLE_FSM* machine(MM_OBJECT_TYPE* o, const QString& name) {
        for (MM_ROLE_FSM* m : o->fsm_list)
            if (m->name() == name) return m;
        return nullptr;
    }

    // A press and a release, or a drag, on a page's drawing area at points
    // of the diagram.
    void click(DRAW_AREA* area, QPoint p) {
        QTest::mousePress(area, Qt::LeftButton, {}, area->zoomed(p));
        QTest::mouseRelease(area, Qt::LeftButton, {}, area->zoomed(p));
    }
    void drag(DRAW_AREA* area, QPoint from, QPoint to) {
        QTest::mousePress(area, Qt::LeftButton, {}, area->zoomed(from));
        QTest::mouseMove(area, area->zoomed((from + to) / 2));
        QTest::mouseMove(area, area->zoomed(to));
        QTest::mouseRelease(area, Qt::LeftButton, {}, area->zoomed(to));
    }
    // The Model menu's "Active FSM" entry: the object type's sub-menu, then
    // its entry "Show <machine>", which brings the state-machine page up.
    QMenu* machines_menu(const QString& o_type_name) {
        QMenu* menu = main_menu(w, "active_fsm_entry");
        emit menu->aboutToShow();
        for (QAction* a : menu->actions())
            if (a->menu() && a->text() == "FSM for object-type " + o_type_name) {
                emit a->menu()->aboutToShow();
                return a->menu();
            }
        return nullptr;
    }
    void show_machine(const QString& o_type_name, const QString& machine_name) {
        QMenu* menu = machines_menu(o_type_name);
        ASSERT_NE(menu, nullptr);
        for (QAction* a : menu->actions())
            if (a->text() == "Show " + machine_name) {
                a->trigger();
                ASSERT_EQ(w->notebook()->currentWidget(), fsm()->form);
                return;
            }
        FAIL() << "no machine " << machine_name.toStdString();
    }
    // The first machine of the object type on the state-machine page.
    void show_machines_of(const QString& o_type_name) {
        MM_OBJECT_TYPE* o = o_type(o_type_name);
        ASSERT_NE(o, nullptr);
        ASSERT_FALSE(o->fsm_list.is_empty());
        show_machine(o_type_name, o->fsm_list.first()->name());
    }
    QStringList offered, shown;  // the methods a dialog offered and showed
    std::vector<MM_TRANSITION*> kept;  // transitions a dialog should leave alone
    FSM_TRANSITION* kept_figure = nullptr;  // the figure that holds them
    QStringList listed;  // the elements a confirmation listed

    // A shortcut of the main window with Ctrl, pressed once the window is
    // active again (the offscreen platform gives the activation of a closed
    // dialog back to no window; a desktop gives it back to the main window).
    void shortcut(Qt::Key key) {
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w, test::hang_ms));
        QTest::keyClick(w, key, Qt::ControlModifier);
    }
    void choose(QToolButton* b) {
        ASSERT_TRUE(b->isEnabled());
        QTest::mouseClick(b, Qt::LeftButton);
        ASSERT_TRUE(b->isChecked());
    }

    // What every diagram shows, as text: each figure with its element and
    // place, the table's layout, each machine's states and transitions.
    QString figures() {
        QString out;
        EDG_DB* e = view()->edg_db;
        for (EDG_O_TYPE* f : e->o_type_list) out += "box " + f->element()->name() + at(f->center()) + '\n';
        for (EDG_DEPENDENCY* f : e->dependency_list)
            out += "dependency " + f->element()->name() + at(f->center()) + '\n';
        for (EDG_INHERITANCE* f : e->inheritance_list)
            out += "inheritance " + f->element()->name() + at(f->center()) + '\n';
        for (EDG_COMMENT* f : e->comment_list) out += "comment " + f->element()->name() + at(f->center()) + '\n';
        // The table as drawing it lays it out.
        view()->oet->layout();
        out += view()->oet->layout_dump() + '\n';
        // The machines by object type and name: their order in the figure
        // model shows nowhere.
        QStringList machines;
        for (FSM_ROLE* role : view()->fsm_db->fsm_role_list) {
            QString m = "machine " + role->mm_element->o_type->name() + ':' + role->mm_element->name() + '\n';
            for (FSM_STATE* f : role->state_list) m += "  state " + f->mm_element->name() + at(f->center()) + '\n';
            for (FSM_TRANSITION* f : role->all_transitions()) {
                m += "  transition " + f->from_state->mm_element->name() + '>' + f->to_state->mm_element->name();
                for (MM_TRANSITION* t : f->mm_transition_list) m += ' ' + t->display_name();
                m += at(f->fsm_name_box->coord) + '\n';
            }
            machines << m;
        }
        machines.sort();
        return out + machines.join(QString());
    }

    // Every element of the model has its figures in every diagram that
    // shows it: boxes, lines and comments in the graph, columns, rows and
    // cells in the table, a role for each machine with its states and
    // transitions.
    void expect_diagrams_follow_model() {
        EDG_DB* e = view()->edg_db;
        OET* t = view()->oet;
        FSM_DB* s = view()->fsm_db;
        for (MM_OBJECT_TYPE* o : db()->o_type_list) {
            EXPECT_NE(e->o_type_figure_of(o), nullptr) << o->name().toStdString();
            EXPECT_NE(t->o_type_of(o), nullptr) << o->name().toStdString();
        }
        EXPECT_EQ(e->o_type_list.count(), db()->o_type_list.count());
        for (MM_DEPENDENCY* d : db()->dependency_list) EXPECT_NE(e->dependency_figure_of(d), nullptr);
        EXPECT_EQ(e->dependency_list.count(), db()->dependency_list.count());
        for (MM_INHERITANCE* i : db()->inheritance_list) EXPECT_NE(e->inheritance_figure_of(i), nullptr);
        EXPECT_EQ(e->inheritance_list.count(), db()->inheritance_list.count());
        for (MM_COMMENT* c : db()->comment_list) EXPECT_NE(e->comment_figure_of(c), nullptr);
        EXPECT_EQ(e->comment_list.count(), db()->comment_list.count());
        for (MM_EVENT* ev : db()->event_list) EXPECT_NE(t->event_of(ev), nullptr) << ev->name().toStdString();
        for (MM_METHOD* m : db()->method_list) EXPECT_NE(t->cell_of(m, true), nullptr) << m->name().toStdString();
        for (MM_ROLE_FSM* m : db()->role_fsm_list) {
            ASSERT_NE(s->fsm_role_by_mm_element(m), nullptr) << m->name().toStdString();
            for (MM_STATE* st : m->state_list) {
                EXPECT_NE(s->state_figure(st), nullptr) << st->name().toStdString();
                for (MM_TRANSITION* tr : st->transition_list) EXPECT_NE(s->transition_figure(tr), nullptr);
            }
        }
    }
};

// One use of a tool: the page it is on brought up, then the tool chosen and
// the gesture done with the dialog's answer queued; then what the model and
// the diagrams must show.
struct TOOL_CASE {
    const char* what;
    std::function<void(PROGRAM&)> show_page;
    std::function<void(PROGRAM&)> use;
    std::function<void(PROGRAM&)> expect;
};

// An event made from the table's tool bar.
TOOL_CASE event_case(const QString& name) {
    return {"an event from the table's tool bar", [](PROGRAM& p) { main_entry(p.w, "view_oet_entry")->trigger(); },
            [name](PROGRAM& p) {
                answer_next_modal<ASK_STRING_DIALOG>(
                    [name](ASK_STRING_DIALOG* d) { type_and_enter(d->text_field, name); });
                QTest::mouseClick(p.oet_w()->tb()->create_event_b, Qt::LeftButton);
            },
            [name](PROGRAM& p) {
                MM_EVENT* e = AS_SEARCH_EVENT_BY_NAME(p.db()).search(name);
                ASSERT_NE(e, nullptr);
                EXPECT_NE(p.view()->oet->event_of(e), nullptr);
            }};
}

// A modifying method of Order for the event, made with the table's tool in
// the cell where the event's row crosses Order's column.
TOOL_CASE method_case(const QString& event_name) {
    return {"a method in the table, in the cell of its event and object type",
            [](PROGRAM& p) { main_entry(p.w, "view_oet_entry")->trigger(); },
            [event_name](PROGRAM& p) {
                p.choose(p.oet_w()->tb()->create_method_b);
                OET* t = p.view()->oet;
                OET_O_TYPE* column = t->o_type_of(p.o_type("Order"));
                OET_EVENT* row = t->event_of(AS_SEARCH_EVENT_BY_NAME(p.db()).search(event_name));
                ASSERT_NE(column, nullptr);
                ASSERT_NE(row, nullptr);
                answer_next_modal<ADD_METHOD_D>([](ADD_METHOD_D* d) {
                    pick(d->o_t_modify);
                    QTest::mouseClick(d->ok_b, Qt::LeftButton);
                });
                p.click(p.oet_w()->da(), {column->x() + 20, row->y() + row->own_height() / 2});
            },
            [event_name](PROGRAM& p) {
                MM_EVENT* e = AS_SEARCH_EVENT_BY_NAME(p.db()).search(event_name);
                MM_METHOD* made = nullptr;
                for (MM_METHOD* m : p.o_type("Order")->method_list)
                    if (m->for_event() == e) made = m;
                ASSERT_NE(made, nullptr);
                EXPECT_EQ(made->type, 'M');
                OET_METHOD* cell = p.view()->oet->cell_of(made, true);
                ASSERT_NE(cell, nullptr);
                EXPECT_EQ(cell->x(), p.view()->oet->o_type_of(p.o_type("Order"))->x());
                EXPECT_EQ(cell->y(), p.view()->oet->event_of(e)->y());
                // The default machine takes the modifying method as a loop on
                // its "exists" state.
                ASSERT_EQ(made->transition_list.count(), 1);
                MM_TRANSITION* loop = made->transition_list.first();
                EXPECT_EQ(loop->from_state->name(), "exists");
                EXPECT_EQ(loop->to_state, loop->from_state);
                EXPECT_NE(p.view()->fsm_db->transition_figure(loop), nullptr);
            }};
}

// The transitions of Billing from one state to another, each as its method's
// name, in order.
QStringList billing_transitions(PROGRAM& p, const QString& from, const QString& to) {
    MM_ROLE_FSM* billing = p.machine(p.o_type("Order"), "Billing");
    QStringList out;
    for (MM_TRANSITION* t : p.evh()->retrieve_evh->state_by_name(from, billing)->outgoing_transitions())
        if (t->to_state->name() == to) out << t->method->name();
    return out;
}

// The transition tool's drag from a state of Billing to a state (the same
// one for a loop) opens the dialog of the methods of the transition between
// them: it offers the methods the states allow that no transition there has
// yet, and shows those it has. The answer moves the named methods right and
// left, then OK applies only the difference: the transitions that stay are
// the very ones that were there, in the same figure.
TOOL_CASE transition_methods_case(const char* what, const QString& from, const QString& to, QStringList offered,
                                  QStringList shown, QStringList to_add, QStringList to_remove, QStringList result) {
    return {what, [](PROGRAM& p) { p.show_machine("Order", "Billing"); },
            [=](PROGRAM& p) {
                MM_ROLE_FSM* billing = p.machine(p.o_type("Order"), "Billing");
                FSM_DB* s = p.view()->fsm_db;
                MM_STATE* a = p.evh()->retrieve_evh->state_by_name(from, billing);
                MM_STATE* b = p.evh()->retrieve_evh->state_by_name(to, billing);
                ASSERT_NE(a, nullptr);
                ASSERT_NE(b, nullptr);
                p.kept.clear();
                for (MM_TRANSITION* t : a->outgoing_transitions())
                    if (t->to_state == b && !to_remove.contains(t->method->name())) p.kept.push_back(t);
                p.kept_figure = p.kept.empty() ? nullptr : s->transition_figure(p.kept.front());
                p.choose(p.fsm()->fsm_tb()->transition_b);
                answer_next_modal<ADD_METHOD_TO_TRANSITION_D>([=, &p](ADD_METHOD_TO_TRANSITION_D* d) {
                    p.offered.clear();
                    p.shown.clear();
                    for (int i = 0; i < d->add_method_list->count(); ++i)
                        p.offered << d->add_method_list->item(i)->text();
                    for (int i = 0; i < d->has_method_list->count(); ++i)
                        p.shown << d->has_method_list->item(i)->text();
                    for (int i = 0; i < d->add_method_list->count(); ++i)
                        d->add_method_list->item(i)->setSelected(to_add.contains(d->add_method_list->item(i)->text()));
                    if (!to_add.isEmpty()) QTest::mouseClick(d->move_right_button, Qt::LeftButton);
                    for (int i = 0; i < d->has_method_list->count(); ++i)
                        d->has_method_list->item(i)->setSelected(
                            to_remove.contains(d->has_method_list->item(i)->text()));
                    if (!to_remove.isEmpty()) QTest::mouseClick(d->move_left_button, Qt::LeftButton);
                    QTest::mouseClick(d->ok_button, Qt::LeftButton);
                });
                p.drag(p.fsm()->da(), s->state_figure(a)->center(), s->state_figure(b)->center());
            },
            [=](PROGRAM& p) {
                EXPECT_EQ(p.offered, offered);
                EXPECT_EQ(p.shown, shown);
                EXPECT_EQ(billing_transitions(p, from, to), result);
                MM_ROLE_FSM* billing = p.machine(p.o_type("Order"), "Billing");
                MM_STATE* a = p.evh()->retrieve_evh->state_by_name(from, billing);
                // The transitions left alone are the same objects, still in
                // the figure they were in.
                for (MM_TRANSITION* t : p.kept) {
                    bool still = false;
                    for (MM_TRANSITION* u : a->outgoing_transitions()) still |= u == t;
                    EXPECT_TRUE(still) << t->method->name().toStdString();
                    EXPECT_EQ(p.view()->fsm_db->transition_figure(t), p.kept_figure);
                }
                // One figure holds every transition between the two states.
                FSM_TRANSITION* figure = nullptr;
                int held = 0;
                for (MM_TRANSITION* t : a->outgoing_transitions())
                    if (t->to_state->name() == to) {
                        FSM_TRANSITION* f = p.view()->fsm_db->transition_figure(t);
                        ASSERT_NE(f, nullptr);
                        if (!figure) figure = f;
                        EXPECT_EQ(f, figure);
                        ++held;
                    }
                if (figure) EXPECT_EQ(int(figure->mm_transition_list.size()), held);
            }};
}

// Each tool in turn, each on what the ones before it made: the change shows
// in every diagram; Undo from the Edit menu puts the model and every figure
// back exactly; Redo with its shortcut brings both again.
TEST(ToolsEndToEnd, EachToolThroughItsDialogShownEverywhereAndUndone) {
    PROGRAM p;
    ASSERT_EQ(p.w->notebook()->count(), 3);

    const std::vector<TOOL_CASE> cases = {
        {"an object type, named in its dialog, where the user clicked",
         [](PROGRAM& p) { main_entry(p.w, "view_edg_entry")->trigger(); },
         [](PROGRAM& p) {
             p.choose(p.edg()->tb()->o_type_b);
             answer_next_modal<NAME_O_TYPE_D>([](NAME_O_TYPE_D* d) { type_and_enter(d->text_field, "Customer"); });
             p.click(p.edg()->da(), {150, 100});
         },
         [](PROGRAM& p) {
             ASSERT_NE(p.box("Customer"), nullptr);
             EXPECT_EQ(p.box("Customer")->center(), QPoint(150, 100));
             MM_OBJECT_TYPE* o = p.o_type("Customer");
             ASSERT_NE(p.view()->oet->o_type_of(o), nullptr);
             // Its creating and ending events are rows, its methods cells.
             EXPECT_NE(p.view()->oet->event_of(AS_SEARCH_EVENT_BY_NAME(p.db()).search("cr_Customer")), nullptr);
             EXPECT_NE(p.view()->oet->event_of(AS_SEARCH_EVENT_BY_NAME(p.db()).search("end_Customer")), nullptr);
             EXPECT_EQ(o->method_list.count(), 2);
         }},
        {"a second object type, from the Tools menu", [](PROGRAM& p) { main_entry(p.w, "view_edg_entry")->trigger(); },
         [](PROGRAM& p) {
             main_entry(p.w, "edg_object_tool_entry")->trigger();
             answer_next_modal<NAME_O_TYPE_D>([](NAME_O_TYPE_D* d) { type_and_enter(d->text_field, "Order"); });
             p.click(p.edg()->da(), {150, 350});
         },
         [](PROGRAM& p) {
             ASSERT_NE(p.box("Order"), nullptr);
             EXPECT_EQ(p.box("Order")->center(), QPoint(150, 350));
             EXPECT_NE(p.view()->oet->o_type_of(p.o_type("Order")), nullptr);
         }},
        {"a dependency drawn from the master to the dependent",
         [](PROGRAM& p) { main_entry(p.w, "view_edg_entry")->trigger(); },
         [](PROGRAM& p) {
             p.choose(p.edg()->tb()->dependency_b);
             answer_next_modal<NEW_DEPENDENCY_D>([](NEW_DEPENDENCY_D* d) {
                 pick(d->m_n);
                 type_and_enter(d->text_field, "places");
             });
             p.drag(p.edg()->da(), p.box("Customer")->center(), p.box("Order")->center());
         },
         [](PROGRAM& p) {
             ASSERT_EQ(p.db()->dependency_list.count(), 1);
             MM_DEPENDENCY* d = p.db()->dependency_list.first();
             EXPECT_EQ(d->master->name(), "Customer");
             EXPECT_EQ(d->dependent->name(), "Order");
             EXPECT_EQ(d->cardinality(), 4);
             EXPECT_NE(p.view()->edg_db->dependency_figure_of(d), nullptr);
         }},
        {"a third object type", [](PROGRAM& p) { main_entry(p.w, "view_edg_entry")->trigger(); },
         [](PROGRAM& p) {
             p.choose(p.edg()->tb()->o_type_b);
             answer_next_modal<NAME_O_TYPE_D>([](NAME_O_TYPE_D* d) { type_and_enter(d->text_field, "RushOrder"); });
             p.click(p.edg()->da(), {450, 350});
         },
         [](PROGRAM& p) { ASSERT_NE(p.box("RushOrder"), nullptr); }},
        {"an inheritance drawn from the sub type to the super type",
         [](PROGRAM& p) { main_entry(p.w, "view_edg_entry")->trigger(); },
         [](PROGRAM& p) {
             p.choose(p.edg()->tb()->inheritance_b);
             answer_next_modal<NAME_INHERITANCE_DIALOG>(
                 [](NAME_INHERITANCE_DIALOG* d) { type_and_enter(d->text_field, "kind"); });
             p.drag(p.edg()->da(), p.box("RushOrder")->center(), p.box("Order")->center());
         },
         [](PROGRAM& p) {
             ASSERT_EQ(p.db()->inheritance_list.count(), 1);
             MM_INHERITANCE* i = p.db()->inheritance_list.first();
             EXPECT_EQ(i->super_type->name(), "Order");
             EXPECT_NE(p.view()->edg_db->inheritance_figure_of(i), nullptr);
             // The table marks the sub type's column under the super type's.
             OET_O_TYPE* super = p.view()->oet->o_type_of(p.o_type("Order"));
             ASSERT_EQ(super->sub_types.size(), 1u);
             EXPECT_EQ(p.view()->oet->o_type_of(p.o_type("RushOrder"))->super_types, super->sub_types);
         }},
        {"a comment where the user clicked", [](PROGRAM& p) { main_entry(p.w, "view_edg_entry")->trigger(); },
         [](PROGRAM& p) {
             p.choose(p.edg()->tb()->comment_b);
             answer_next_modal<ADD_COMMENT_D>([](ADD_COMMENT_D* d) {
                 d->text_box->setFocus();
                 QTest::keyClicks(d->text_box, "Paid in advance");
                 QTest::mouseClick(d->ok_b, Qt::LeftButton);
             });
             p.click(p.edg()->da(), {600, 120});
         },
         [](PROGRAM& p) {
             ASSERT_EQ(p.db()->comment_list.count(), 1);
             EDG_COMMENT* f = p.view()->edg_db->comment_figure_of(p.db()->comment_list.first());
             ASSERT_NE(f, nullptr);
             EXPECT_EQ(f->center(), QPoint(600, 120));
         }},
        event_case("pay"),
        method_case("pay"),
        event_case("ship"),
        method_case("ship"),
        {"a state machine of the object type the state-machine page shows",
         [](PROGRAM& p) { p.show_machines_of("Order"); },
         [](PROGRAM& p) {
             answer_next_modal<ADD_FSM_D>([](ADD_FSM_D* d) { type_and_enter(d->text_field, "Billing"); });
             QTest::mouseClick(p.fsm()->new_fsm_button, Qt::LeftButton);
         },
         [](PROGRAM& p) {
             MM_ROLE_FSM* billing = p.machine(p.o_type("Order"), "Billing");
             ASSERT_NE(billing, nullptr);
             ASSERT_NE(p.view()->fsm_db->fsm_role_by_mm_element(billing), nullptr);
         }},
        {"an initial state where the user clicked", [](PROGRAM& p) { p.show_machine("Order", "Billing"); },
         [](PROGRAM& p) {
             p.choose(p.fsm()->fsm_tb()->initial_state_b);
             p.click(p.fsm()->da(), {120, 150});
         },
         [](PROGRAM& p) {
             MM_STATE* s = p.evh()->retrieve_evh->state_by_name("initial", p.machine(p.o_type("Order"), "Billing"));
             ASSERT_NE(s, nullptr);
             ASSERT_NE(p.view()->fsm_db->state_figure(s), nullptr);
         }},
        {"a state, named in its dialog, from the Tools menu", [](PROGRAM& p) { p.show_machine("Order", "Billing"); },
         [](PROGRAM& p) {
             main_entry(p.w, "fsm_state_tool_entry")->trigger();
             answer_next_modal<NAME_STATE_D>([](NAME_STATE_D* d) { type_and_enter(d->text_field, "open"); });
             p.click(p.fsm()->da(), {350, 150});
         },
         [](PROGRAM& p) {
             MM_STATE* s = p.evh()->retrieve_evh->state_by_name("open", p.machine(p.o_type("Order"), "Billing"));
             ASSERT_NE(s, nullptr);
             FSM_STATE* f = p.view()->fsm_db->state_figure(s);
             ASSERT_NE(f, nullptr);
             EXPECT_EQ(f->center(), QPoint(350, 150));
         }},
        transition_methods_case("a transition drawn between two states, with the method chosen in its dialog",
                                "initial", "open", {"cr_Order"}, {}, {"cr_Order"}, {}, {"cr_Order"}),
        transition_methods_case("a loop on a state with a method", "open", "open", {"pay", "ship"}, {}, {"pay"}, {},
                                {"pay"}),
        transition_methods_case("a second method joins the loop; the first stays as it was", "open", "open", {"ship"},
                                {"pay"}, {"ship"}, {}, {"pay", "ship"}),
        transition_methods_case("the first method leaves the loop; the second stays as it was", "open", "open", {},
                                {"pay", "ship"}, {}, {"pay"}, {"ship"}),
        transition_methods_case("one method exchanged for another at once", "open", "open", {"pay"}, {"ship"}, {"pay"},
                                {"ship"}, {"pay"}),
        {"a state deleted with the delete tool, which asks no question",
         [](PROGRAM& p) { p.show_machine("Order", "Billing"); },
         [](PROGRAM& p) {
             MM_STATE* open = p.evh()->retrieve_evh->state_by_name("open", p.machine(p.o_type("Order"), "Billing"));
             const QPoint at = p.view()->fsm_db->state_figure(open)->center();
             p.choose(p.fsm()->tb()->delete_b);
             p.click(p.fsm()->da(), at);
         },
         [](PROGRAM& p) {
             MM_ROLE_FSM* billing = p.machine(p.o_type("Order"), "Billing");
             EXPECT_EQ(p.evh()->retrieve_evh->state_by_name("open", billing), nullptr);
             FSM_ROLE* role = p.view()->fsm_db->fsm_role_by_mm_element(billing);
             ASSERT_NE(role, nullptr);
             EXPECT_EQ(role->state_list.count(), 1);
             EXPECT_EQ(role->all_transitions().count(), 0);
         }},
        {"an object type deleted with the delete tool, after its confirmation",
         [](PROGRAM& p) { main_entry(p.w, "view_edg_entry")->trigger(); },
         [](PROGRAM& p) {
             const QPoint at = p.box("Order")->center();
             p.choose(p.edg()->tb()->delete_b);
             answer_next_modal<DELETE_W>([&p](DELETE_W* d) {
                 p.listed.clear();
                 for (MM_ELEMENT* e : d->mm_list) p.listed << e->name();
                 QTest::mouseClick(d->ok_button, Qt::LeftButton);
             });
             p.click(p.edg()->da(), at);
         },
         [](PROGRAM& p) {
             EXPECT_EQ(p.o_type("Order"), nullptr);
             // The confirmation listed what goes with it.
             for (const char* gone : {"Order", "places", "kind", "Billing", "pay", "ship"})
                 EXPECT_TRUE(p.listed.contains(gone)) << gone << " in " << p.listed.join(", ").toStdString();
             // Its lines and its machines went with it (its column too, as
             // every check of the diagrams below shows).
             EXPECT_EQ(p.view()->edg_db->dependency_list.count(), 0);
             EXPECT_EQ(p.view()->edg_db->inheritance_list.count(), 0);
             for (FSM_ROLE* role : p.view()->fsm_db->fsm_role_list)
                 EXPECT_NE(role->mm_element->o_type->name(), "Order");
         }},
    };

    for (const TOOL_CASE& c : cases) {
        SCOPED_TRACE(c.what);
        c.show_page(p);
        p.settle();
        if (HasFatalFailure()) return;
        const QString model_before = p.model(), figures_before = p.figures();
        c.use(p);
        p.settle();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "a dialog stayed open";
        c.expect(p);
        p.expect_diagrams_follow_model();
        const QString model_after = p.model(), figures_after = p.figures();
        ASSERT_NE(model_after, model_before);

        main_entry(p.w, "undo_action")->trigger();
        p.settle();
        EXPECT_EQ(p.model(), model_before);
        EXPECT_EQ(p.figures(), figures_before);
        p.expect_diagrams_follow_model();

        p.shortcut(Qt::Key_Y);
        p.settle();
        EXPECT_EQ(p.model(), model_after);
        EXPECT_EQ(p.figures(), figures_after);
        if (HasFatalFailure()) return;
    }
}

// A name the engine refuses: the error dialog shows the rule over the name
// dialog, which stays with the user's input until it is corrected. A
// cancelled dialog changes nothing.
TEST(ToolsEndToEnd, RefusedNameKeepsTheDialogAndCancelChangesNothing) {
    PROGRAM p;
    p.choose(p.edg()->tb()->o_type_b);
    answer_next_modal<NAME_O_TYPE_D>([](NAME_O_TYPE_D* d) { type_and_enter(d->text_field, "Customer"); });
    p.click(p.edg()->da(), {150, 100});
    p.settle();
    ASSERT_NE(p.box("Customer"), nullptr);

    bool stayed = false;
    QString kept, error_title, error_text;
    answer_next_modal<NAME_O_TYPE_D>([&](NAME_O_TYPE_D* d) {
        answer_next_modal<QMessageBox>([&](QMessageBox* box) {
            error_title = box->windowTitle();
            error_text = box->text();
            QTest::keyClick(box, Qt::Key_Return);
        });
        type_and_enter(d->text_field, "Customer");
        stayed = d->isVisible();
        kept = d->text_field->text();
        type_and_enter(d->text_field, "Order");
    });
    p.click(p.edg()->da(), {150, 350});
    p.settle();
    EXPECT_TRUE(stayed);
    EXPECT_EQ(kept, "Customer");
    EXPECT_EQ(error_title, "Error");
    EXPECT_TRUE(error_text.contains(ERROR_CST::o_type_name_exists_msg())) << error_text.toStdString();
    ASSERT_NE(p.box("Order"), nullptr);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    const QString model = p.model(), figures = p.figures();
    answer_next_modal<NAME_O_TYPE_D>([](NAME_O_TYPE_D* d) { QTest::mouseClick(d->cancel_b, Qt::LeftButton); });
    p.click(p.edg()->da(), {700, 500});
    p.settle();
    p.choose(p.edg()->tb()->dependency_b);
    answer_next_modal<NEW_DEPENDENCY_D>([](NEW_DEPENDENCY_D* d) { QTest::keyClick(d, Qt::Key_Escape); });
    p.drag(p.edg()->da(), p.box("Customer")->center(), p.box("Order")->center());
    p.settle();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(p.model(), model);
    EXPECT_EQ(p.figures(), figures);
}

// The Model menu's "Learning Report" shows the report of the whole model,
// modal to the main window, and changes nothing.
TEST(ToolsEndToEnd, LearningReportEntryShowsTheModelsReport) {
    PROGRAM p;
    p.evh()->create_evh->create_o_type(0, "Customer", "cr_Customer", "end_Customer");
    p.evh()->create_evh->create_o_type(0, "Order", "cr_Order", "end_Order");
    p.evh()->create_evh->create_dependency(0, p.o_type("Customer"), p.o_type("Order"), 3, "places");
    ASSERT_TRUE(main_entry(p.w, "learning_entry")->isEnabled());
    const QString model = p.model();
    QString title, text;
    QWidget* parent = nullptr;
    answer_next_modal<LEARNING_D>([&](LEARNING_D* d) {
        title = d->windowTitle();
        text = d->report_text->toPlainText();
        parent = d->parentWidget();
        QTest::mouseClick(d->ok_button, Qt::LeftButton);
    });
    main_entry(p.w, "learning_entry")->trigger();
    p.settle();
    EXPECT_EQ(title, "Learning report");
    EXPECT_EQ(parent, p.w);
    EXPECT_TRUE(text.startsWith("Customer exists as a master in the following relationships:.\n"
                                "A Customer object must have a 1 dependent object of type Order.\n"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("A Order object can only be created after the Customer object it refers to has been "
                              "created.\n"))
        << text.toStdString();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(p.model(), model);
}

}  // namespace

namespace {

// The open property window of the given class, or null.
template <class W>
W* open_window() {
    for (QWidget* x : QApplication::topLevelWidgets())
        if (auto* w = qobject_cast<W*>(x); w && w->isVisible() && !w->is_closing()) return w;
    return nullptr;
}

// A double click of the pen tool on a point of the graph.
void double_click(PROGRAM& p, QPoint at) {
    DRAW_AREA* area = p.edg()->da();
    p.click(area, at);
    QTest::mouseDClick(area, Qt::LeftButton, {}, area->zoomed(at));
}

}  // namespace

// Each element's window opened from the diagrams (a double click of the
// pen tool in the graph, a click on a cell of the table, the attribute list
// of a window, the handler's open-element call that the tree and the menus
// use), one field edited and confirmed; Undo puts model and figures back.
TEST(ToolsEndToEnd, EachPropertyWindowOpenedFromTheDiagramsEditedAndUndone) {
    PROGRAM p;
    MAIN_EVH* evh = p.evh();
    evh->create_evh->create_o_type(0, "Customer", "cr_Customer", "end_Customer");
    evh->create_evh->create_o_type(0, "Order", "cr_Order", "end_Order");
    evh->create_evh->create_o_type(0, "Shop", "cr_Shop", "end_Shop");
    evh->create_evh->create_dependency(0, p.o_type("Customer"), p.o_type("Order"), 3, "places");
    evh->create_evh->create_inheritance(0, p.o_type("Customer"), p.o_type("Shop"), "isa");
    evh->create_evh->create_comment(0, "remember");
    evh->create_evh->add_primitive_datatype(0, "int");
    evh->create_evh->add_attribute(0, "age", p.db()->datatype_list.last(), p.o_type("Customer"));
    main_entry(p.w, "view_edg_entry")->trigger();
    p.settle();
    // Apart, so that a click finds one figure.
    auto place = [](EDG_OBJECT* f, QPoint at) { f->move_by(at.x() - f->center().x(), at.y() - f->center().y()); };
    place(p.box("Customer"), {150, 100});
    place(p.box("Order"), {150, 350});
    place(p.box("Shop"), {450, 100});
    place(p.view()->edg_db->comment_figure_of(p.db()->comment_list.first()), {450, 350});
    // The lines follow the moved boxes at the next change of the model.
    evh->update_evh->modify_o_type_description(p.o_type("Shop"), "moved");
    main_entry(p.w, "undo_action")->trigger();
    p.edg()->da()->redraw();
    p.settle();

    struct CASE {
        const char* what;
        std::function<void(PROGRAM&)> use;
        std::function<void(PROGRAM&)> expect;
    };
    const std::vector<CASE> cases = {
        {"object type: double click on its box",
         [](PROGRAM& p) {
             main_entry(p.w, "view_edg_entry")->trigger();
             p.choose(p.edg()->tb()->pen_b);
             double_click(p, p.box("Customer")->center());
             auto* w = open_window<O_TYPE_W>();
             ASSERT_NE(w, nullptr);
             EXPECT_EQ(w->o_type, p.o_type("Customer"));
             w->description->setPlainText("buys");
             QTest::mouseClick(w->ok_button, Qt::LeftButton);
         },
         [](PROGRAM& p) { EXPECT_EQ(p.o_type("Customer")->description, "buys"); }},
        {"attribute: from the object type's window",
         [](PROGRAM& p) {
             p.choose(p.edg()->tb()->pen_b);
             double_click(p, p.box("Customer")->center());
             auto* o = open_window<O_TYPE_W>();
             ASSERT_NE(o, nullptr);
             o->attribute_list->setCurrentRow(0);
             o->attribute_list->item(0)->setSelected(true);
             QTest::mouseClick(o->mod_attribute_b, Qt::LeftButton);
             auto* a = open_window<ATTRIBUTE_W>();
             ASSERT_NE(a, nullptr);
             a->validation_rule->setPlainText(">= 18");
             QTest::mouseClick(a->ok_button, Qt::LeftButton);
             QTest::mouseClick(o->cancel_button, Qt::LeftButton);
         },
         [](PROGRAM& p) { EXPECT_EQ(p.o_type("Customer")->has_attributes.first()->validation_rule, ">= 18"); }},
        {"method: click on its cell in the table",
         [](PROGRAM& p) {
             main_entry(p.w, "view_oet_entry")->trigger();
             p.settle();
             p.choose(p.oet_w()->tb()->pen_b);
             OET* t = p.view()->oet;
             t->layout();
             OET_O_TYPE* column = t->o_type_of(p.o_type("Order"));
             OET_EVENT* row = t->event_of(AS_SEARCH_EVENT_BY_NAME(p.db()).search("cr_Order"));
             ASSERT_NE(column, nullptr);
             ASSERT_NE(row, nullptr);
             p.click(p.oet_w()->da(), {column->x() + 20, row->y() + row->own_height() / 2});
             auto* w = open_window<METHOD_W>();
             ASSERT_NE(w, nullptr);
             EXPECT_EQ(w->o_type_name->text(), "Order");
             w->precondition->setPlainText("stock");
             QTest::mouseClick(w->ok_button, Qt::LeftButton);
         },
         [](PROGRAM& p) { EXPECT_EQ(p.o_type("Order")->method_list.first()->precondition, "stock"); }},
        {"event: the handler's open-element call",
         [](PROGRAM& p) {
             p.evh()->open_element_window(p.w, AS_SEARCH_EVENT_BY_NAME(p.db()).search("cr_Order"));
             auto* w = open_window<EVENT_W>();
             ASSERT_NE(w, nullptr);
             w->name_field->setText("place");
             QTest::keyClick(w->name_field, Qt::Key_Return);
         },
         [](PROGRAM& p) { EXPECT_NE(AS_SEARCH_EVENT_BY_NAME(p.db()).search("place"), nullptr); }},
        {"comment: double click on it",
         [](PROGRAM& p) {
             main_entry(p.w, "view_edg_entry")->trigger();
             p.choose(p.edg()->tb()->pen_b);
             answer_next_modal<MOD_COMMENT_D>([](MOD_COMMENT_D* d) {
                 QTest::keyClicks(d->text_box, "forget");
                 QTest::mouseClick(d->ok_b, Qt::LeftButton);
             });
             double_click(p, p.view()->edg_db->comment_figure_of(p.db()->comment_list.first())->center());
         },
         [](PROGRAM& p) { EXPECT_EQ(p.db()->comment_list.first()->name(), "forget"); }},
        {"inheritance: double click on its line",
         [](PROGRAM& p) {
             main_entry(p.w, "view_edg_entry")->trigger();
             p.choose(p.edg()->tb()->pen_b);
             answer_next_modal<MOD_INHERITANCE_D>([](MOD_INHERITANCE_D* d) { type_and_enter(d->text_field, "kind"); });
             double_click(p, p.view()->edg_db->inheritance_figure_of(p.db()->inheritance_list.first())->center());
         },
         [](PROGRAM& p) { EXPECT_EQ(p.db()->inheritance_list.first()->name(), "kind"); }},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        p.settle();
        const QString model_before = p.model(), figures_before = p.figures();
        c.use(p);
        p.settle();
        if (HasFatalFailure()) return;
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "a dialog stayed open";
        EXPECT_EQ(evh->open_window_count(), 0) << "the window closed after its OK";
        c.expect(p);
        ASSERT_NE(p.model(), model_before);
        main_entry(p.w, "undo_action")->trigger();
        p.settle();
        EXPECT_EQ(p.model(), model_before);
        EXPECT_EQ(p.figures(), figures_before);
    }
}
