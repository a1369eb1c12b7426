#include "tests/shell/shell_fixture.h"

#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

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
        {v.w()->edg_object_tool_entry, &v.views->edg, DIAGRAM_TOOL::o_type},
        {v.w()->edg_dependency_tool_entry, &v.views->edg, DIAGRAM_TOOL::dependency},
        {v.w()->edg_pen_tool_entry, &v.views->edg, DIAGRAM_TOOL::pen},
        {v.w()->edg_pen_tool_entry, &v.views->edg, DIAGRAM_TOOL::pen},  // already active: stays
        {v.w()->oet_alias_method_tool_entry, &v.views->oet, DIAGRAM_TOOL::alias},
        {v.w()->oet_switch_tool_entry, &v.views->oet, DIAGRAM_TOOL::switch_tool},
        {v.w()->fsm_initial_state_tool_entry, &v.views->fsm, DIAGRAM_TOOL::initial_state},
        {v.w()->fsm_transition_tool_entry, &v.views->fsm, DIAGRAM_TOOL::transition},
    };
    for (const auto& c : cases) {
        c.entry->trigger();
        EXPECT_TRUE(c.page->tool_selected(c.tool)) << c.entry->text().toStdString();
    }
}

TEST(ViewTools, MenusMirrorTheToolBarsWhenTheyOpen) {
    VIEW_FIXTURE v;
    v.views->edg.press_tool(DIAGRAM_TOOL::o_type);
    emit v.w()->edg_tool_menu->aboutToShow();
    EXPECT_TRUE(v.w()->edg_object_tool_entry->isChecked());
    v.views->oet.press_tool(DIAGRAM_TOOL::create_method);
    emit v.w()->oet_tool_menu->aboutToShow();
    EXPECT_TRUE(v.w()->oet_method_tool_entry->isChecked());

    // The FSM entries follow the buttons' sensitivity, at each opening.
    v.views->fsm.buttons[DIAGRAM_TOOL::state].enabled = false;
    v.views->fsm.buttons[DIAGRAM_TOOL::transition].enabled = false;
    emit v.w()->fsm_tool_menu->aboutToShow();
    EXPECT_TRUE(v.w()->fsm_pen_tool_entry->isChecked());
    EXPECT_FALSE(v.w()->fsm_state_tool_entry->isEnabled());
    EXPECT_FALSE(v.w()->fsm_transition_tool_entry->isEnabled());
    EXPECT_TRUE(v.w()->fsm_final_state_tool_entry->isEnabled());
    v.views->fsm.buttons[DIAGRAM_TOOL::state].enabled = true;
    emit v.w()->fsm_tool_menu->aboutToShow();
    EXPECT_TRUE(v.w()->fsm_state_tool_entry->isEnabled());

    // The hide button and its check entry.
    v.views->oet.press_tool(DIAGRAM_TOOL::hide_disabled);
    emit v.w()->view_menu->aboutToShow();
    EXPECT_TRUE(v.w()->hide_disabled_methods_entry->isChecked());
    v.w()->hide_disabled_methods_entry->trigger();  // unchecks and presses
    EXPECT_FALSE(v.views->oet.tool_selected(DIAGRAM_TOOL::hide_disabled));
    emit v.w()->view_menu->aboutToShow();
    EXPECT_FALSE(v.w()->hide_disabled_methods_entry->isChecked());
}

TEST(ViewTools, PagesAndZoomFollowTheActiveWindow) {
    VIEW_FIXTURE v;
    // Before any page change the EDG window is the active one.
    v.w()->zoom_in_entry->trigger();
    EXPECT_EQ(v.views->edg.zoom, 125);
    v.w()->view_fsm_entry->trigger();
    EXPECT_EQ(v.w()->notebook->currentIndex(), 2);
    EXPECT_EQ(v.views->active_view(), &v.views->fsm);
    EXPECT_TRUE(v.w()->view_fsm_entry->isChecked());
    EXPECT_GE(v.views->fsm.redraws, 1);
    EXPECT_GE(v.views->fsm.fits, 1);
    for (int i = 0; i < 6; ++i) v.w()->zoom_out_entry->trigger();
    EXPECT_EQ(v.views->fsm.zoom, 1);
    v.w()->zoom_normal_entry->trigger();
    EXPECT_EQ(v.views->fsm.zoom, 100);
    EXPECT_EQ(v.views->edg.zoom, 125);
    v.w()->notebook->setCurrentIndex(0);
    EXPECT_TRUE(v.w()->view_edg_entry->isChecked());
}

TEST(ViewTools, ShowElementTreeTogglesTheEdgToolBar) {
    VIEW_FIXTURE v;
    v.w()->show();
    const int redraws = v.views->edg.redraws;
    v.w()->show_otree_entry->trigger();
    EXPECT_FALSE(v.w()->show_otree_entry->isChecked());
    EXPECT_FALSE(v.views->edg.bar->isVisibleTo(v.views->edg.widget));
    EXPECT_GT(v.views->edg.redraws, redraws);
    v.w()->show_otree_entry->trigger();
    EXPECT_TRUE(v.views->edg.bar->isVisibleTo(v.views->edg.widget));
}

TEST(ViewTools, PlaceholderPagesLeaveToolAndZoomEntriesDisabled) {
    SHELL_FIXTURE f;
    for (QAction* a : {f.window->zoom_in_entry, f.window->hide_disabled_methods_entry,
                       f.window->edg_tool_menu->menuAction(), f.window->fsm_tool_menu->menuAction()})
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    VIEW_FIXTURE v;
    for (QAction* a : {v.w()->zoom_in_entry, v.w()->hide_disabled_methods_entry,
                       v.w()->edg_tool_menu->menuAction(), v.w()->fsm_tool_menu->menuAction()})
        EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
}

}  // namespace
