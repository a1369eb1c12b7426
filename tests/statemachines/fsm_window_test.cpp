// The state-machine window: captions, the states of its buttons for the
// default, a calculated and a user machine, and its machine commands.
#include "statemachines/fsm_w.h"
#include "tests/statemachines/fsm_test_support.h"

#include <QLabel>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class FAKE_FSM_HANDLER : public FSM_HANDLER_PORT {
public:
    std::vector<QString> calls;
    void set_mm_db(MM_DB*) override {}
    void minimize_fsm(MM_ROLE_FSM* f) override { calls.push_back("minimize " + f->name()); }
    void calculate_fsm(MM_OBJECT_TYPE* o) override { calls.push_back("calculate " + o->name()); }
};

struct WINDOW_FIXTURE : FSM_ENGINE {
    FAKE_FSM_HANDLER handler;
    FSM_W w{nullptr, evh.get()};
    WINDOW_FIXTURE() {
        evh->fsm_evh = &handler;
        w.set_fsm_db(&fsm_db);
    }
    ~WINDOW_FIXTURE() { evh->fsm_evh = nullptr; }
    // Which of the six machine buttons and the drawing buttons are usable.
    QString machine_buttons() const {
        QString out;
        for (QToolButton* b : {w.new_fsm_button, w.rename_fsm_button, w.delete_fsm_button, w.calculated_fsm_button,
                               w.check_fsm_button, w.minimize_fsm_button})
            out += b->isEnabled() ? '1' : '0';
        return out;
    }
    QString drawing_buttons() const {
        QString out;
        FSM_TB* tb = w.fsm_tb();
        for (QToolButton* b : {tb->pen_b, tb->state_b, tb->initial_state_b, tb->final_state_b, tb->transition_b,
                               tb->delete_b, tb->exp_paint_b, tb->print_b})
            out += b->isEnabled() ? '1' : '0';
        return out;
    }
};

TEST(FsmWindow, CaptionsAndButtonsFollowWhatIsShown) {
    WINDOW_FIXTURE t;
    EXPECT_EQ(t.w.fsm_label->text(), "State machine: ");
    EXPECT_EQ(t.w.object_label->text(), "Object: ");
    EXPECT_EQ(t.w.new_fsm_button->toolTip(), "New Finite State Machine");
    EXPECT_EQ(t.w.minimize_fsm_button->toolTip(), "Minimize FSM");
    t.w.update_labels();
    EXPECT_EQ(t.machine_buttons(), "000000");

    MM_OBJECT_TYPE* o = t.o_type("Order");
    t.w.set_o_type(o);
    EXPECT_EQ(t.w.object_text->text(), "Order");
    EXPECT_EQ(t.w.fsm_text->text(), "");
    EXPECT_EQ(t.machine_buttons(), "100000");  // an object type but no machine

    MM_ROLE_FSM* user = t.machine(o, "life");
    t.create().create_role_fsm(0, o, "calc", false);
    auto* calculated = mm_as<MM_ROLE_FSM>(t.create().last_object);
    calculated->set_calculated();
    for (auto [machine, machines, drawing] :
         {std::tuple{o->fsm_list.first(), "100000", "10000011"}, std::tuple{calculated, "100000", "10000011"},
          std::tuple{user, "111111", "11111111"}}) {
        t.w.show_fsm(machine);
        EXPECT_EQ(t.w.fsm_text->text(), machine->name());
        EXPECT_EQ(t.machine_buttons(), machines) << machine->name().toStdString();
        EXPECT_EQ(t.drawing_buttons(), drawing) << machine->name().toStdString();
    }
    t.w.show_fsm(o->fsm_list.first());
    EXPECT_TRUE(t.w.fsm_tb()->pen_b->isChecked());

    // Deleting the shown machine clears the window at the next redraw.
    t.w.show_fsm(user);
    t.w.delete_fsm_selected();
    t.w.redraw();
    EXPECT_EQ(t.w.fsm_text->text(), "");
    EXPECT_EQ(t.machine_buttons(), "100000");  // the object type is still chosen
    EXPECT_EQ(t.drawing_buttons().mid(1), "0000000");
}

TEST(FsmWindow, MachineCommandsAndTheirErrors) {
    WINDOW_FIXTURE t;
    t.w.new_fsm_selected();
    t.w.rename_fsm_selected();
    t.w.delete_fsm_selected();
    EXPECT_EQ(t.dialogs.errors, (std::vector<QString>{"Error|No object selected", "Error|No objects available",
                                                      "Error|No state machines available"}));

    MM_OBJECT_TYPE* o = t.o_type("Order");
    t.w.set_o_type(o);
    MM_ROLE_FSM* f = t.machine(o, "life");
    t.w.show_fsm(f);
    t.w.new_fsm_selected();
    EXPECT_EQ(t.dialogs.opened.back(), ELEMENT_DIALOG::add_fsm);
    t.w.rename_fsm_selected();
    ASSERT_EQ(t.dialogs.element_windows.size(), 1u);
    EXPECT_EQ(t.dialogs.element_windows[0]->kind, ELEMENT_WINDOW_KIND::fsm_d);
    t.w.check_fsm_selected();
    EXPECT_EQ(t.dialogs.opened.back(), ELEMENT_DIALOG::fsm_report);

    t.w.minimize_fsm_selected();  // declined
    EXPECT_EQ(t.dialogs.questions.back(), FSM_W::minimize_question());
    EXPECT_TRUE(t.handler.calls.empty());
    t.dialogs.question_rule = [](const QString&) { return QStringLiteral("Yes"); };
    t.w.minimize_fsm_selected();
    t.w.calculated_fsm_selected();
    EXPECT_EQ(t.handler.calls, (std::vector<QString>{"minimize life", "calculate Order"}));
}

// The page shows the machine "New FSM" made. After Undo and Redo it shows a
// machine that exists: another of the object type (its default machine
// first), else the first of the model; a machine that Redo brings back to
// the object type shown takes the page, as a new one does.
TEST(FsmWindow, PageShowsTheNewMachineAndAfterUndoOrRedoOneThatExists) {
    WINDOW_FIXTURE t;
    t.dialogs.open_rule = [&](ELEMENT_DIALOG kind, MM_ELEMENT* first, MM_ELEMENT*) {
        if (kind == ELEMENT_DIALOG::add_fsm)
            t.create().create_role_fsm(0, mm_as<MM_OBJECT_TYPE>(first), "second", false);
    };
    const auto shown = [&] {
        t.w.redraw();
        MM_ROLE_FSM* f = t.fsm_db.current_fsm_role ? t.fsm_db.current_fsm_role->mm_element : nullptr;
        if (f) {
            EXPECT_TRUE(t.db->role_fsm_list.has(f)) << f->name().toStdString();
            EXPECT_TRUE(t.fsm_db.current_o_type->fsm_list.has(f)) << f->name().toStdString();
            EXPECT_EQ(t.w.object_text->text(), f->o_type->name());
        }
        EXPECT_EQ(t.w.fsm_text->text(), f ? f->name() : QString());
        return f ? f->o_type->name() + "." + f->name() : QStringLiteral("-");
    };
    MM_OBJECT_TYPE* order = t.o_type("Order");
    t.w.set_o_type(order);
    t.w.show_fsm(t.machine(order, "life"));
    EXPECT_EQ(shown(), "Order.life");
    t.w.new_fsm_selected();
    EXPECT_EQ(shown(), "Order.second");
    t.undo();
    EXPECT_EQ(shown(), "Order.Default");
    t.redo();
    EXPECT_EQ(shown(), "Order.second");

    MM_OBJECT_TYPE* line = t.o_type("Line");
    t.w.set_o_type(line);
    t.w.show_fsm(nullptr);
    t.w.new_fsm_selected();
    EXPECT_EQ(shown(), "Line.second");
    t.undo();
    EXPECT_EQ(shown(), "Line.Default");
    t.redo();
    EXPECT_EQ(shown(), "Line.second");

    // Undo of the object type itself takes all its machines: the page turns
    // to the first machine of the model, with its object type.
    t.undo();  // Line's machine "second"
    t.undo();  // Line with its default machine
    EXPECT_EQ(shown(), "Order.Default");
    t.redo();
    t.redo();
    EXPECT_EQ(shown(), "Order.Default");  // machines of another object type leave the page as it is

    // The user's own deletion of the machine shown leaves the page empty.
    line = t.evh->retrieve_evh->o_type_by_name("Line");
    ASSERT_TRUE(line);
    t.w.set_o_type(line);
    t.w.show_fsm(line->fsm_list.last());
    EXPECT_EQ(shown(), "Line.second");
    t.w.delete_fsm_selected();
    EXPECT_EQ(shown(), "-");
    t.undo();
    EXPECT_EQ(shown(), "Line.second");
    t.redo();
    EXPECT_EQ(shown(), "Line.Default");
}

// A tool chosen while a machine was shown is released, and the pen pressed,
// once the machine goes.
TEST(FsmWindow, DisabledToolIsNeverShownPressed) {
    WINDOW_FIXTURE t;
    MM_OBJECT_TYPE* o = t.o_type("Order");
    t.w.set_o_type(o);
    FSM_TB* tb = t.w.fsm_tb();
    for (QToolButton* tool : {tb->state_b, tb->initial_state_b, tb->final_state_b, tb->transition_b}) {
        SCOPED_TRACE(tool->toolTip().toStdString());
        t.w.show_fsm(t.machine(o, "life"));
        t.w.redraw();
        ASSERT_TRUE(tool->isEnabled());
        tool->click();
        ASSERT_TRUE(tool->isChecked());
        t.undo();  // the machine's initial state
        t.undo();  // the machine
        t.w.redraw();
        EXPECT_FALSE(tool->isEnabled());
        EXPECT_FALSE(tool->isChecked());
        EXPECT_TRUE(tb->pen_b->isChecked());
    }
}

}  // namespace
