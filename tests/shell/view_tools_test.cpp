/*
 * Checks how the main window's menus work with the three diagram pages, which are played by fake
 * views. Control goes both ways: triggering a tool entry presses the matching button on its page,
 * while a menu takes its check marks and enabled states from the buttons when it is about to open.
 * Zoom entries act on the active page, and each page keeps its own zoom. With placeholder pages
 * the tested tool and zoom entries are disabled.
 */
#include "tests/shell/shell_fixture.h"
#include "tests/support/main_window_entries.h"

#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

// views must stand before f: members are initialised in declaration order, and f is built with the
// address of views. In the other order the nullptr initialiser would run last and wipe a pointer
// stored while f was being built.
struct VIEW_FIXTURE {
    FAKE_VIEWS* views = nullptr;
    SHELL_FIXTURE f{plug_fake_views(&views)};
    MAIN_W* w() { return f.window.get(); }
};

TEST(ViewTools, ToolEntriesPressTheToolBarButtons) {
    VIEW_FIXTURE v;
    const struct {
        QAction* entry;
        FAKE_PAGE* page;
        DIAGRAM_TOOL tool;
    } cases[] = {
        {main_entry(v.w(), "edg_object_tool_entry"), &v.views->edg, DIAGRAM_TOOL::o_type},
        {main_entry(v.w(), "edg_dependency_tool_entry"), &v.views->edg, DIAGRAM_TOOL::dependency},
        {main_entry(v.w(), "edg_pen_tool_entry"), &v.views->edg, DIAGRAM_TOOL::pen},
        {main_entry(v.w(), "edg_pen_tool_entry"), &v.views->edg, DIAGRAM_TOOL::pen},  // already active: stays
        {main_entry(v.w(), "oet_alias_method_tool_entry"), &v.views->oet, DIAGRAM_TOOL::alias},
        {main_entry(v.w(), "oet_switch_tool_entry"), &v.views->oet, DIAGRAM_TOOL::switch_tool},
        {main_entry(v.w(), "fsm_initial_state_tool_entry"), &v.views->fsm, DIAGRAM_TOOL::initial_state},
        {main_entry(v.w(), "fsm_transition_tool_entry"), &v.views->fsm, DIAGRAM_TOOL::transition},
    };
    for (const auto& c : cases) {
        c.entry->trigger();
        EXPECT_TRUE(c.page->tool_selected(c.tool)) << c.entry->text().toStdString();
    }
}

TEST(ViewTools, MenusMirrorTheToolBarsWhenTheyOpen) {
    VIEW_FIXTURE v;
    v.views->edg.press_tool(DIAGRAM_TOOL::o_type);
    // Emitting aboutToShow by hand runs the menu's refresh without popping up a menu that someone
    // would have to close.
    emit main_menu(v.w(), "edg_tool_menu")->aboutToShow();
    EXPECT_TRUE(main_entry(v.w(), "edg_object_tool_entry")->isChecked());
    v.views->oet.press_tool(DIAGRAM_TOOL::create_method);
    emit main_menu(v.w(), "oet_tool_menu")->aboutToShow();
    EXPECT_TRUE(main_entry(v.w(), "oet_method_tool_entry")->isChecked());

    // The FSM entries follow the buttons' sensitivity, at each opening.
    v.views->fsm.buttons[DIAGRAM_TOOL::state].enabled = false;
    v.views->fsm.buttons[DIAGRAM_TOOL::transition].enabled = false;
    emit main_menu(v.w(), "fsm_tool_menu")->aboutToShow();
    EXPECT_TRUE(main_entry(v.w(), "fsm_pen_tool_entry")->isChecked());
    EXPECT_FALSE(main_entry(v.w(), "fsm_state_tool_entry")->isEnabled());
    EXPECT_FALSE(main_entry(v.w(), "fsm_transition_tool_entry")->isEnabled());
    EXPECT_TRUE(main_entry(v.w(), "fsm_final_state_tool_entry")->isEnabled());
    v.views->fsm.buttons[DIAGRAM_TOOL::state].enabled = true;
    emit main_menu(v.w(), "fsm_tool_menu")->aboutToShow();
    EXPECT_TRUE(main_entry(v.w(), "fsm_state_tool_entry")->isEnabled());

    // The hide button and its check entry.
    v.views->oet.press_tool(DIAGRAM_TOOL::hide_disabled);
    // trigger() flips the entry's own check mark, so the entry has to take over the state of the
    // pressed button first; the flip then turns both off.
    emit main_menu(v.w(), "view_menu")->aboutToShow();
    EXPECT_TRUE(main_entry(v.w(), "hide_disabled_methods_entry")->isChecked());
    main_entry(v.w(), "hide_disabled_methods_entry")->trigger();  // unchecks and presses
    EXPECT_FALSE(v.views->oet.tool_selected(DIAGRAM_TOOL::hide_disabled));
    emit main_menu(v.w(), "view_menu")->aboutToShow();
    EXPECT_FALSE(main_entry(v.w(), "hide_disabled_methods_entry")->isChecked());
}

TEST(ViewTools, PagesAndZoomFollowTheActiveWindow) {
    VIEW_FIXTURE v;
    // Before any page change the EDG window is the active one.
    main_entry(v.w(), "zoom_in_entry")->trigger();
    EXPECT_EQ(v.views->edg.zoom, 125);
    main_entry(v.w(), "view_fsm_entry")->trigger();
    EXPECT_EQ(v.w()->notebook()->currentIndex(), 2);
    EXPECT_EQ(v.views->active_view(), &v.views->fsm);
    EXPECT_TRUE(main_entry(v.w(), "view_fsm_entry")->isChecked());
    // Lower bounds, since the test does not fix how many redraws and fits a page change may cause.
    EXPECT_GE(v.views->fsm.redraws, 1);
    EXPECT_GE(v.views->fsm.fits, 1);
    // Six steps down end at 1: the zoom stops there and does not reach zero or go negative.
    for (int i = 0; i < 6; ++i) main_entry(v.w(), "zoom_out_entry")->trigger();
    EXPECT_EQ(v.views->fsm.zoom, 1);
    main_entry(v.w(), "zoom_normal_entry")->trigger();
    EXPECT_EQ(v.views->fsm.zoom, 100);
    EXPECT_EQ(v.views->edg.zoom, 125);
    // The opposite direction: here the notebook changes the page and the entry follows, where
    // before the entry changed the page.
    v.w()->notebook()->setCurrentIndex(0);
    EXPECT_TRUE(main_entry(v.w(), "view_edg_entry")->isChecked());
}

TEST(ViewTools, ShowElementTreeTogglesTheEdgToolBar) {
    VIEW_FIXTURE v;
    v.w()->show();
    const int redraws = v.views->edg.redraws;
    main_entry(v.w(), "show_otree_entry")->trigger();
    EXPECT_FALSE(main_entry(v.w(), "show_otree_entry")->isChecked());
    // isVisibleTo asks whether the bar would show if its page did, so the result does not depend
    // on which page is in front.
    EXPECT_FALSE(v.views->edg.bar->isVisibleTo(v.views->edg.widget));
    EXPECT_GT(v.views->edg.redraws, redraws);
    main_entry(v.w(), "show_otree_entry")->trigger();
    EXPECT_TRUE(v.views->edg.bar->isVisibleTo(v.views->edg.widget));
}

TEST(ViewTools, PlaceholderPagesLeaveToolAndZoomEntriesDisabled) {
    SHELL_FIXTURE f;
    // A menu is enabled or disabled as a whole through its menuAction, so it can be listed
    // together with plain entries.
    for (QAction* a :
         {main_entry(f.window, "zoom_in_entry"), main_entry(f.window, "hide_disabled_methods_entry"),
          main_menu(f.window, "edg_tool_menu")->menuAction(), main_menu(f.window, "fsm_tool_menu")->menuAction()})
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    VIEW_FIXTURE v;
    for (QAction* a :
         {main_entry(v.w(), "zoom_in_entry"), main_entry(v.w(), "hide_disabled_methods_entry"),
          main_menu(v.w(), "edg_tool_menu")->menuAction(), main_menu(v.w(), "fsm_tool_menu")->menuAction()})
        EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
}

}  // namespace
