// The diagram tools in the real main window, with the real dialogs answered
// as a user would.
#include "diagrams/edg_db.h"
#include "diagrams/edg_w.h"
#include "diagrams/sub_view_model.h"
#include "dialogs/add_comment_d.h"
#include "dialogs/add_method_d.h"
#include "dialogs/add_method_to_transition_d.h"
#include "dialogs/dependency_d.h"
#include "dialogs/name_dialogs.h"
#include "dialogs/torvale_dialogs.h"
#include "statemachines/fsm_db.h"
#include "statemachines/fsm_draw_steps.h"
#include "statemachines/fsm_tools.h"
#include "tests/dialogs/dialog_fixture.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/modal_answers.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

namespace {

struct PROGRAM {
    TORVALE_DIALOGS dialogs;
    std::unique_ptr<SHELL_FIXTURE> shell;
    std::unique_ptr<SUB_VIEW_MODEL> view;
    std::unique_ptr<EDG_W> edg;
    FSM_TOOLS fsm_tools;
    FSM_DA* fsm_area = nullptr;
    std::unique_ptr<QScrollArea> fsm_owner;

    PROGRAM() {
        shell = std::make_unique<SHELL_FIXTURE>([this](SHELL_SERVICES& s) { s.dialogs = &dialogs; });
        dialogs.handler = evh();
        MAIN_W& w = *shell->window;
        w.options->set_option_default_cr_e_events(true);
        w.options->set_option_default_cr_e_methods(true);
        install_fsm_diagram_steps();
        view = SUB_VIEW_MODEL::make_main_view();
        view->observe(evh());
        edg = std::make_unique<EDG_W>(nullptr, evh(), view->edg_db);
        edg->form->resize(900, 700);
        edg->form->show();
        fsm_area = new FSM_DA(nullptr, evh(), view->fsm_db->area_port(), &fsm_tools);
        fsm_owner.reset(fsm_area->scrolled_w);
        fsm_owner->resize(800, 600);
        fsm_owner->show();
    }
    ~PROGRAM() {
        fsm_owner.reset();
        edg.reset();
        view.reset();
        shell.reset();
    }
    MAIN_EVH* evh() { return shell->window->main_evh.get(); }
    MM_DB* db() { return evh()->mm_db; }
    QString model() { return dump_model(*db()); }
    EDG_DA* da() { return edg->da(); }
    void settle() {
        QApplication::processEvents();
        da()->redraw();
    }
    QPoint px(QPoint p) { return da()->zoomed(p); }
    void choose(QToolButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
    void click(QPoint p) {
        QTest::mousePress(da(), Qt::LeftButton, {}, px(p));
        QTest::mouseRelease(da(), Qt::LeftButton, {}, px(p));
    }
    void drag(QWidget* area, QPoint from, QPoint to) {
        QTest::mousePress(area, Qt::LeftButton, {}, from);
        QTest::mouseMove(area, (from + to) / 2);
        QTest::mouseMove(area, to);
        QTest::mouseRelease(area, Qt::LeftButton, {}, to);
    }
    EDG_O_TYPE* box(const QString& name) {
        for (EDG_O_TYPE* o : view->edg_db->o_type_list)
            if (o->mm_element->name() == name) return o;
        return nullptr;
    }
    // Undo takes the last step back; Redo brings it again.
    void expect_undo_redo(const QString& before) {
        const QString after = model();
        shell->window->undo_command();
        settle();
        EXPECT_EQ(model(), before);
        shell->window->redo_command();
        settle();
        EXPECT_EQ(model(), after);
    }
};

TEST(ToolsEndToEnd, EdgToolsCreateThroughTheirDialogs) {
    PROGRAM p;
    EDG_TB* tb = p.edg->tb();

    // An object type, named in its dialog.
    p.choose(tb->o_type_b);
    QString before = p.model();
    answer_next_modal<NAME_O_TYPE_D>([](NAME_O_TYPE_D* d) { type_and_enter(d->text_field, "Customer"); });
    p.click({150, 100});
    p.settle();
    ASSERT_NE(p.box("Customer"), nullptr);
    EXPECT_EQ(p.box("Customer")->center(), QPoint(150, 100));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    p.expect_undo_redo(before);

    // A name the engine refuses: the main window shows the rule, the dialog
    // stays with the input until the user corrects it.
    bool stayed = false;
    QString kept;
    std::size_t shown = 0;
    answer_next_modal<NAME_O_TYPE_D>([&](NAME_O_TYPE_D* d) {
        type_and_enter(d->text_field, "Customer");
        stayed = d->isVisible();
        kept = d->text_field->text();
        shown = p.shell->messages.shown.size();
        type_and_enter(d->text_field, "Order");
    });
    p.click({150, 350});
    p.settle();
    EXPECT_TRUE(stayed);
    EXPECT_EQ(kept, "Customer");
    ASSERT_EQ(shown, 1u);
    EXPECT_TRUE(p.shell->messages.shown[0].startsWith("Error|")) << p.shell->messages.shown[0].toStdString();
    EXPECT_TRUE(p.shell->messages.shown[0].contains(ERROR_CST::o_type_name_exists_msg()))
        << p.shell->messages.shown[0].toStdString();
    ASSERT_NE(p.box("Order"), nullptr);

    // A dependency drawn from the master to the dependent.
    p.choose(tb->dependency_b);
    before = p.model();
    answer_next_modal<NEW_DEPENDENCY_D>([](NEW_DEPENDENCY_D* d) {
        pick(d->m_n);
        type_and_enter(d->text_field, "places");
    });
    p.drag(p.da(), p.px(p.box("Customer")->center()), p.px(p.box("Order")->center()));
    p.settle();
    ASSERT_EQ(p.view->edg_db->dependency_list.count(), 1);
    MM_DEPENDENCY* dep = p.db()->dependency_list.first();
    EXPECT_EQ(dep->master->name(), "Customer");
    EXPECT_EQ(dep->cardinality(), 4);
    p.expect_undo_redo(before);

    // An inheritance drawn from the sub type to the super type.
    p.choose(tb->o_type_b);
    answer_next_modal<NAME_O_TYPE_D>([](NAME_O_TYPE_D* d) { type_and_enter(d->text_field, "RushOrder"); });
    p.click({450, 350});
    p.settle();
    p.choose(tb->inheritance_b);
    before = p.model();
    answer_next_modal<NAME_INHERITANCE_DIALOG>([](NAME_INHERITANCE_DIALOG* d) { type_and_enter(d->text_field, "kind"); });
    p.drag(p.da(), p.px(p.box("RushOrder")->center()), p.px(p.box("Order")->center()));
    p.settle();
    ASSERT_EQ(p.view->edg_db->inheritance_list.count(), 1);
    EXPECT_EQ(p.db()->inheritance_list.first()->super_type->name(), "Order");
    p.expect_undo_redo(before);

    // A comment.
    p.choose(tb->comment_b);
    before = p.model();
    answer_next_modal<ADD_COMMENT_D>([](ADD_COMMENT_D* d) {
        d->text_box->setPlainText("Paid in advance");
        QTest::mouseClick(d->ok_b, Qt::LeftButton);
    });
    p.click({600, 120});
    p.settle();
    ASSERT_EQ(p.view->edg_db->comment_list.count(), 1);
    p.expect_undo_redo(before);

    // Cancelled dialogs leave the model alone.
    p.choose(tb->o_type_b);
    before = p.model();
    answer_next_modal<NAME_O_TYPE_D>([](NAME_O_TYPE_D* d) { QTest::mouseClick(d->cancel_b, Qt::LeftButton); });
    p.click({700, 500});
    p.settle();
    EXPECT_EQ(p.model(), before);
}

TEST(ToolsEndToEnd, StateAndTransitionToolsAndTheAddMethodDialog) {
    PROGRAM p;
    p.evh()->create_evh->create_o_type(0, "Order", "cr_Order", "end_Order");
    MM_OBJECT_TYPE* order = p.evh()->retrieve_evh->o_type_by_name("Order");
    ASSERT_NE(order, nullptr);
    p.evh()->create_evh->create_role_fsm(0, order, "Billing", false);
    MM_ROLE_FSM* billing = order->fsm_list.last();
    p.evh()->create_evh->add_initial_state(0, billing, "start");
    p.view->fsm_db->set_current_o_type(order);
    p.view->fsm_db->select_fsm_role(billing);
    p.settle();

    // A state, named in its dialog, where the user clicked.
    p.fsm_area->set_tool(TB_CST::state_tool_code);
    QString before = p.model();
    answer_next_modal<NAME_STATE_D>([](NAME_STATE_D* d) { type_and_enter(d->text_field, "open"); });
    QTest::mouseClick(p.fsm_area, Qt::LeftButton, {}, QPoint(350, 150));
    p.settle();
    MM_STATE* open = p.evh()->retrieve_evh->state_by_name("open", billing);
    ASSERT_NE(open, nullptr);
    ASSERT_NE(p.view->fsm_db->state_figure(open), nullptr);
    p.expect_undo_redo(before);
    open = p.evh()->retrieve_evh->state_by_name("open", billing);

    // A transition from the initial state to it, labelled with the creating
    // method chosen in its dialog.
    MM_STATE* start = p.evh()->retrieve_evh->state_by_name("start", billing);
    const QPoint from = p.view->fsm_db->state_figure(start)->center();
    const QPoint to = p.view->fsm_db->state_figure(open)->center();
    p.fsm_area->set_tool(TB_CST::transition_tool_code);
    before = p.model();
    QStringList offered;
    answer_next_modal<ADD_METHOD_TO_TRANSITION_D>([&](ADD_METHOD_TO_TRANSITION_D* d) {
        for (int i = 0; i < d->add_method_list->count(); ++i) offered << d->add_method_list->item(i)->text();
        d->add_method_list->item(0)->setSelected(true);
        QTest::mouseClick(d->move_right_button, Qt::LeftButton);
        QTest::mouseClick(d->ok_button, Qt::LeftButton);
    });
    p.drag(p.fsm_area, from, to);
    p.settle();
    EXPECT_EQ(offered, QStringList({"cr_Order"}));
    ASSERT_EQ(start->outgoing_transitions().size(), 1u);
    EXPECT_EQ(start->outgoing_transitions()[0]->to_state, open);
    p.expect_undo_redo(before);

    // The object-event table's add-method tool asks the handler, which opens
    // the add-method dialog.
    p.evh()->create_evh->add_event(0, "pay", true);
    MM_EVENT* pay = AS_SEARCH_EVENT_BY_NAME(p.db()).search("pay");
    before = p.model();
    answer_next_modal<ADD_METHOD_D>([](ADD_METHOD_D* d) {
        pick(d->o_t_modify);
        QTest::mouseClick(d->ok_b, Qt::LeftButton);
    });
    p.evh()->ask_new_method(p.edg->form, pay, order);
    bool made = false;
    for (MM_METHOD* m : order->method_list) made |= m->for_event() == pay && m->type == 'M';
    EXPECT_TRUE(made);
    p.expect_undo_redo(before);
}

}  // namespace
