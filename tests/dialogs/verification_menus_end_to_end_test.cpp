// The Model menu's checks and the Help menu in the program's own main
// window, made from the program's parts: each entry runs and shows its
// window over a small model with problems, and the state-machine check
// leaves its red marks in the drawing.
#include "app/torvale_program.h"
#include "diagrams/figures/color_cst.h"
#include "diagrams/figures/sub_view_model.h"
#include "editing/create_evh.h"
#include "reports/code_gen_d.h"
#include "reports/consistency_report_d.h"
#include "reports/fsm_report_d.h"
#include "shell/about_dialog.h"
#include "shell/diagram_views.h"
#include "shell/help_command.h"
#include "shell/main_w.h"
#include "shell/windows.h"
#include "statemachines/figures/fsm_db.h"
#include "statemachines/fsm_w.h"
#include "tests/support/modal_answers.h"
#include "tests/support/program_fixture.h"
#include "tests/support/main_window_entries.h"

#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

constexpr int patience = 120000;  // the longest wait for a dialog to come up

// What the stand-in for the desktop was asked to open; it outlives the
// program that asks.
struct OPENED_DOCUMENTS {
    std::vector<QUrl> opened;
};

struct PROGRAM : OPENED_DOCUMENTS, PROGRAM_FIXTURE {
    PROGRAM()
        : PROGRAM_FIXTURE([this](SHELL_SERVICES& services) {
              services.open_document = [this](const QUrl& url) {
                  opened.push_back(url);
                  return true;
              };
          }) {
        // Object types come with their creating and ending events and methods.
        with_creating_and_ending_methods();
        show(QSize(1100, 800), true);
    }
    FSM_W* fsm() { return views().fsm_window(); }

    // Order with a machine "life": initial -> open -> ended, and "lost",
    // which nothing reaches; an event nobody owns.
    MM_ROLE_FSM* build_model() {
        CREATE_EVH& c = *evh()->create_evh;
        c.create_o_type(0, "Order", "cr_Order", "end_Order");
        MM_OBJECT_TYPE* o = evh()->retrieve_evh->o_type_by_name("Order");
        c.add_event(0, "lonely", true);
        c.create_role_fsm(0, o, "life", false);
        auto* f = mm_as<MM_ROLE_FSM>(c.last_object);
        c.add_initial_state(0, f, "initial");
        c.add_state(0, f, "open");
        c.add_state(0, f, "lost");
        c.add_final_state(0, f, "ended");
        auto state = [&](const char* name) { return evh()->retrieve_evh->state_by_name(name, f); };
        c.add_transition(0, state("initial"), state("open"), o->method_list.items().at(0));
        c.add_transition(0, state("open"), state("ended"), o->method_list.items().at(1));
        return f;
    }
};

TEST(VerificationMenus, ModelConsistencyShowsItsReportBesideTheWindow) {
    PROGRAM p;
    p.build_model();
    ASSERT_TRUE(main_entry(p.w, "verify_all_entry")->isEnabled());
    main_entry(p.w, "verify_all_entry")->trigger();
    CONSISTENCY_REPORT_D* report = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* r = qobject_cast<CONSISTENCY_REPORT_D*>(top); r && r->isVisible()) report = r;
    ASSERT_NE(report, nullptr);
    EXPECT_FALSE(report->isModal());
    EXPECT_TRUE(report->report_text->toPlainText().startsWith(
        "Consistency of events.\nEvent lonely is not marked for any object type in the OET.\n"));
    report->ok_button->click();
}

TEST(VerificationMenus, CodeGenRequirementsModal) {
    PROGRAM p;
    p.build_model();
    ASSERT_TRUE(main_entry(p.w, "verify_code_gen")->isEnabled());
    QString title, text;
    answer_next_modal<CODE_GEN_D>(
        [&](CODE_GEN_D* d) {
            title = d->windowTitle();
            text = d->report_text->toPlainText();
            d->ok_button->click();
        },
        patience);
    main_entry(p.w, "verify_code_gen")->trigger();
    EXPECT_EQ(title, "Verify Code Generator Requirements");
    EXPECT_TRUE(text.contains("\nchecking life:\n\tchecking initial ... \n\tchecking open ... \n\tchecking lost ... "
                              "\nThis state is forward inaccessible\nThis state is backward inaccessible"))
        << text.toStdString();
}

TEST(VerificationMenus, VerifyFsmAndTheCheckButtonOpenTheReportOfTheMachine) {
    PROGRAM p;
    MM_ROLE_FSM* f = p.build_model();
    // Model > Verify FSM > FSM for object-type Order > Verify life.
    QMenu* outer = main_menu(p.w, "verify_fsm_entry");
    ASSERT_TRUE(outer->menuAction()->isEnabled());
    emit outer->aboutToShow();
    ASSERT_EQ(outer->actions().size(), 1);
    QMenu* inner = outer->actions().first()->menu();
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->title(), "FSM for object-type Order");
    emit inner->aboutToShow();
    QStringList items;
    for (QAction* a : inner->actions()) items << a->text();
    EXPECT_EQ(items, QStringList({"Verify Default", "Verify life"}));
    QString text;
    QWidget* parent = nullptr;
    answer_next_modal<FSM_REPORT_D>(
        [&](FSM_REPORT_D* d) {
            text = d->report_text->toPlainText();
            parent = d->parentWidget();
            d->ok_button->click();
        },
        patience);
    inner->actions().at(1)->trigger();
    EXPECT_EQ(parent, p.w);
    EXPECT_TRUE(text.startsWith("Forward inaccessible states:\nlost\nNon-determinism:\nOk")) << text.toStdString();

    // The check button of the state-machine page, for the machine shown.
    p.w->notebook()->setCurrentWidget(p.fsm()->form);
    p.views().show_fsm(f, f->o_type);
    QString shown_title;
    answer_next_modal<FSM_REPORT_D>(
        [&](FSM_REPORT_D* d) {
            shown_title = d->windowTitle();
            text = d->report_text->toPlainText();
            d->ok_button->click();
        },
        patience);
    p.fsm()->check_fsm_button->click();
    EXPECT_EQ(shown_title, "Report");
    EXPECT_TRUE(text.endsWith("\nBackward inaccessible states:\nlost")) << text.toStdString();
    // The unreachable state is drawn red, the others black.
    FSM_DB* figures = p.w->project()->main_view()->fsm_db;
    for (MM_STATE* s : f->state_list)
        EXPECT_EQ(figures->state_figure(s)->state_colour(COLOR_CST::black()),
                  s->name() == "lost" ? COLOR_CST::red() : COLOR_CST::black())
            << s->name().toStdString();
}

TEST(HelpMenu, AboutAndContents) {
    PROGRAM p;
    ASSERT_TRUE(main_entry(p.w, "about_entry")->isEnabled());
    QString text;
    answer_next_modal<ABOUT_DIALOG>(
        [&](ABOUT_DIALOG* d) {
            text = d->message_label->text();
            d->ok_button->click();
        },
        patience);
    main_entry(p.w, "about_entry")->trigger();
    EXPECT_EQ(text, ABOUT_DIALOG::about_text());
    ASSERT_TRUE(main_entry(p.w, "contents_entry")->isEnabled());
    main_entry(p.w, "contents_entry")->trigger();
    ASSERT_EQ(p.opened.size(), 1u);
    EXPECT_EQ(p.opened[0], QUrl::fromLocalFile(QString(TORVALE_TEST_HOME) + "/doc/index.html"));
}

}  // namespace
