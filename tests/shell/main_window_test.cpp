/*
 * Pins what a user meets in the main window: its layout at start, the texts and order of its
 * menus, which entries can be used, its keyboard shortcuts and its title. Each test builds a
 * window of its own through the fixture, so none depends on edits made by another. Menus and
 * entries are looked up by string names, while their visible texts are compared as whole lists, so
 * an added, moved or renamed entry shows up as a difference in one list.
 */
#include "diagrams/figures/sub_view_model.h"
#include "shell/element_tree.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/main_window_entries.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Checks the window as the fixture leaves it, before any edit or command. The asserted counts of
// tabs and observers come before the indexed checks, so a wrong count ends the test instead of
// reading past the end.
TEST(MainWindow, LayoutAfterStartUp) {
    SHELL_FIXTURE f;
    EXPECT_EQ(f.title(), "NewProject - Main View - TORVALE");
    // The project has a full path from the start although already_saved() is still false: the name
    // alone does not mean that a file was written. The title shows only the base name,
    // "NewProject", without folder or ending.
    EXPECT_EQ(f.window->project_name(), f.path("NewProject.kvx"));
    EXPECT_FALSE(f.window->already_saved());
    ASSERT_EQ(f.window->notebook()->count(), 3);
    EXPECT_EQ(f.window->notebook()->tabText(0), "EDG");
    EXPECT_EQ(f.window->notebook()->tabText(1), "OET");
    EXPECT_EQ(f.window->notebook()->tabText(2), "FSM");
    EXPECT_EQ(f.window->notebook()->currentIndex(), 0);
    // Tree left, notebook right; the main window is the model's first
    // observer, the main view's figures the second, the element tree the last.
    EXPECT_EQ(f.window->split_area()->widget(0), f.window->element_tree_place());
    EXPECT_EQ(f.window->split_area()->widget(1), f.window->notebook());
    // The position in this list matters, not just the membership. An observer added at start-up
    // changes the count and must be placed so that the element tree stays behind the main view's
    // figures.
    ASSERT_EQ(f.evh()->observers.size(), 3u);
    EXPECT_EQ(f.evh()->observers[0], f.window.get());
    EXPECT_EQ(f.evh()->observers[1], f.window->project()->main_view()->draw_evh);
    // The tree is a widget as well as an observer, so the cast selects its observer base, the kind
    // of pointer the list holds.
    EXPECT_EQ(f.evh()->observers[2], static_cast<EVENT_DISPATCHER_OBSERVER*>(f.window->element_tree()));
    EXPECT_TRUE(f.window->first_time());
    EXPECT_EQ(f.window->status_bar()->progress_text, "idle");
    // No position of its own: the window manager places it on the screen.
    EXPECT_FALSE(f.window->testAttribute(Qt::WA_Moved));
}

// In the expected lists "-" stands for a separator and a leading ">" for an entry that opens a
// submenu. The part after a tab is the key shown at the right of the entry; for example
// "Undo\tCtrl+Z" is the label "Undo" with the key text "Ctrl+Z".
TEST(MainWindow, MenusEntriesAndSeparators) {
    SHELL_FIXTURE f;
    QStringList bar;
    for (QAction* a : f.window->menuBar()->actions()) bar << a->text();
    EXPECT_EQ(bar, QStringList({"File", "Edit", "View", "Tools", "Model", "Help"}));

    const QStringList file = {"New...\tCtrl+N",
                              "Open...\tCtrl+O",
                              "Save\tCtrl+S",
                              "Save As...",
                              "-",
                              "Print...",
                              "-",
                              "Export Image",
                              "Export All Images",
                              "-",
                              "Export OET to tabbed text",
                              "-",
                              "Filter Preferences...",
                              "Settings...",
                              "Check for updates",
                              "-",
                              "Exit"};
    // The entries marked ">" are menus, not plain actions. The enabled checks at the end of this
    // test therefore reach them with main_menu() and menuAction(), while "Add Datatype...", "Add
    // O-Type..." and "Add Event..." are reached with main_entry().
    const QStringList edit = {"Undo\tCtrl+Z",
                              "Redo\tCtrl+Y",
                              "Past Actions...",
                              "-",
                              "Add Datatype...",
                              ">Modify Datatype",
                              ">Delete Datatype",
                              "-",
                              "Add O-Type...",
                              ">Modify O-Type",
                              ">Delete O-Type",
                              "-",
                              ">Add FSM",
                              ">Modify FSM",
                              ">Delete FSM",
                              "-",
                              "Add Event...",
                              ">Modify Event",
                              ">Delete Event",
                              "-",
                              ">Add Method",
                              ">Modify Method",
                              ">Delete Method",
                              "-",
                              ">Modify Dependency",
                              ">Delete Dependency",
                              "-",
                              ">Modify Inheritance",
                              ">Delete Inheritance"};
    const QStringList view = {"EDG",
                              "OET",
                              "FSM",
                              "-",
                              ">Active FSM",
                              "-",
                              "Show Element Tree",
                              "Hide Disabled Methods in OET",
                              "-",
                              "Zoom In",
                              "Zoom Out",
                              "Zoom Normal",
                              "-",
                              "Add Subview..."};
    // These three entries only open submenus; the contents of each are compared separately below,
    // under the names edg_tool_menu, oet_tool_menu and fsm_tool_menu.
    const QStringList tools = {">Set EDG Active Tool", ">Set OET Active Tool", ">Set FSM Active Tool"};
    const QStringList model = {"Generate Report...",       "Generate XML Report...",       "Learning Report", "-",
                               "Verify Model consistency", "Verify Code gen requirements", ">Verify FSM"};
    const QStringList help = {"Contents\tF1", "-", "About TORVALE..."};
    EXPECT_EQ(menu_entries(main_menu(f.window, "file_menu")), file);
    EXPECT_EQ(menu_entries(main_menu(f.window, "edit_menu")), edit);
    EXPECT_EQ(menu_entries(main_menu(f.window, "view_menu")), view);
    EXPECT_EQ(menu_entries(main_menu(f.window, "tool_menu")), tools);
    EXPECT_EQ(menu_entries(main_menu(f.window, "model_menu")), model);
    EXPECT_EQ(menu_entries(main_menu(f.window, "help_menu")), help);
    EXPECT_EQ(
        menu_entries(main_menu(f.window, "edg_tool_menu")),
        QStringList({"Pen Tool", "Delete Tool", "Add Object Tool", "Add Dependency Tool", "Add Inheritance Tool"}));
    EXPECT_EQ(
        menu_entries(main_menu(f.window, "oet_tool_menu")),
        QStringList({"Pen Tool", "Delete Tool", "Add Method Tool", "Alias Method Tool", "Switch Events/Classes Tool"}));
    EXPECT_EQ(menu_entries(main_menu(f.window, "fsm_tool_menu")),
              QStringList({"Pen Tool", "Delete Tool", "Initial State Tool", "State Tool", "Final State Tool",
                           "Transition Tool"}));

    // Radio entries form one group per menu; only the tree entry starts checked.
    EXPECT_TRUE(main_entry(f.window, "view_edg_entry")->actionGroup()->isExclusive());
    // The first and the last of the three view entries share one exclusive group, so checking
    // either of them unchecks the other.
    EXPECT_EQ(main_entry(f.window, "view_edg_entry")->actionGroup(),
              main_entry(f.window, "view_fsm_entry")->actionGroup());
    EXPECT_TRUE(main_entry(f.window, "show_otree_entry")->isChecked());
    EXPECT_FALSE(main_entry(f.window, "hide_disabled_methods_entry")->isChecked());
    // Nothing has been edited in this new window, so there is no step to undo and none to redo.
    EXPECT_FALSE(main_entry(f.window, "undo_action")->isEnabled());
    EXPECT_FALSE(main_entry(f.window, "redo_action")->isEnabled());
    // Commands of this window are usable; those of windows still to come are not.
    for (QAction* a :
         {main_entry(f.window, "new_entry"), main_entry(f.window, "open_entry"), main_entry(f.window, "save_entry"),
          main_entry(f.window, "save_as_entry"), main_entry(f.window, "exit_entry"),
          main_entry(f.window, "view_oet_entry"), main_entry(f.window, "show_otree_entry"),
          main_entry(f.window, "about_entry"), main_menu(f.window, "verify_fsm_entry")->menuAction()})
        EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
    // Entries of services this window was not given.
    for (QAction* a : {main_entry(f.window, "print_entry"), main_entry(f.window, "report_entry"),
                       main_entry(f.window, "options_entry"), main_entry(f.window, "update_entry"),
                       main_entry(f.window, "learning_entry"), main_entry(f.window, "pref_entry"),
                       main_entry(f.window, "verify_all_entry"), main_entry(f.window, "verify_code_gen"),
                       main_entry(f.window, "contents_entry")})
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    // The model-editing entries work on the model alone.
    for (QAction* a : {main_entry(f.window, "add_datatype_entry"),
                       main_entry(f.window, "add_o_type_entry"),
                       main_entry(f.window, "add_event_entry"),
                       main_entry(f.window, "add_subview_entry"),
                       main_entry(f.window, "past_actions_entry"),
                       main_menu(f.window, "modify_datatype_entry")->menuAction(),
                       main_menu(f.window, "delete_datatype_entry")->menuAction(),
                       main_menu(f.window, "modify_o_type_entry")->menuAction(),
                       main_menu(f.window, "delete_o_type_entry")->menuAction(),
                       main_menu(f.window, "add_fsm_entry")->menuAction(),
                       main_menu(f.window, "modify_fsm_entry")->menuAction(),
                       main_menu(f.window, "delete_fsm_entry")->menuAction(),
                       main_menu(f.window, "modify_event_entry")->menuAction(),
                       main_menu(f.window, "delete_event_entry")->menuAction(),
                       main_menu(f.window, "add_method_entry")->menuAction(),
                       main_menu(f.window, "modify_method_entry")->menuAction(),
                       main_menu(f.window, "delete_method_entry")->menuAction(),
                       main_menu(f.window, "modify_dependency_entry")->menuAction(),
                       main_menu(f.window, "delete_dependency_entry")->menuAction(),
                       main_menu(f.window, "modify_inheritance_entry")->menuAction(),
                       main_menu(f.window, "delete_inheritance_entry")->menuAction()})
        EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
}

// The shortcuts are QShortcut objects owned directly by the window, apart from the menu actions.
// The key text after the tab in a menu entry is display only, so changing a key means changing
// both the shortcut and the label; the six keys here are the same six that the menu lists above
// show.
TEST(MainWindow, AcceleratorsInOrder) {
    SHELL_FIXTURE f;
    QStringList keys;
    // Only direct children are searched, which leaves out shortcuts that belong to widgets inside
    // the window. The list follows the order in which the window received them, so creating them
    // in another order fails the comparison.
    for (QShortcut* s : f.window->findChildren<QShortcut*>(Qt::FindDirectChildrenOnly)) keys << s->key().toString();
    EXPECT_EQ(keys, QStringList({"Ctrl+N", "Ctrl+O", "Ctrl+S", "Ctrl+Z", "Ctrl+Y", "F1"}));
}

// Follows the title through its parts: project name, modified mark, shown view and program name.
// An edit adds the "*" right after the project name, and saving as shop.kvx removes it and changes
// the name to "shop".
TEST(MainWindow, TitleFollowsModifiedMarkAndView) {
    // Declared before the fixture because the pointer is filled in while the window is being
    // built.
    FAKE_VIEWS* views = nullptr;
    SHELL_FIXTURE f(plug_fake_views(&views));
    f.add_event("pay");
    EXPECT_EQ(f.title(), "NewProject* - Main View - TORVALE");
    // The answer must be queued before save(), since a project not saved before makes save() ask
    // for a file name. The chosen path then becomes the project's name.
    f.file_dialogs.save_answers.push_back(f.path("shop.kvx"));
    f.window->save();
    EXPECT_EQ(f.title(), "shop - Main View - TORVALE");
    // One entry means that the file dialog was opened once. The text before the bar is the
    // suggested name without its ending, the text after it the folder.
    EXPECT_EQ(f.file_dialogs.save_suggestions, std::vector<QString>({"NewProject|" + f.work()}));
    // Setting the fake's title does not reach the window by itself; update_title() reads it again.
    // Only the middle part changes, from "Main View" to "Orders".
    views->shown_title = "Orders";
    f.window->update_title();
    EXPECT_EQ(f.title(), "shop - Orders - TORVALE");
}

}  // namespace
