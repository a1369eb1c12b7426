// The Edit, View and Model sub-menus that list the model's elements: filled
// each time they open, in the model's order, with the greyed empty texts
// when there is nothing to list.
#include "editing/create_evh.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/main_window_entries.h"

#include <QMenu>

#include <gtest/gtest.h>

namespace {

// Sends the signal Qt sends when a user opens the menu, so whatever fills the menu on opening runs
// before the entries are read. Without it the list would be what the last opening left behind.
QStringList opened(QMenu* menu) {
    emit menu->aboutToShow();
    return menu_entries(menu);
}

// The sub-menu of the entry with that caption, opened.
QStringList opened_sub(QMenu* menu, const QString& caption) {
    // The outer menu has to be filled before the search, because the captions looked for are among
    // the entries that filling puts there. Once the caption is found its sub-menu is opened in
    // turn, and its entries are the result.
    emit menu->aboutToShow();
    for (QAction* a : menu->actions())
        if (a->menu() && a->text() == caption) return opened(a->menu());
    // A missing caption gives a list that names it, such as "(no Add method in object-type Line)",
    // so the failed comparison shows which sub-menu was absent. An empty list would hide that.
    return {"(no " + caption + ")"};
}

// Judges the menu as last filled, so call opened() first. The size is tested before front() is
// reached, which keeps an empty menu from being read out of bounds; it counts as not greyed.
bool greyed(QMenu* menu) { return menu->actions().size() == 1 && !menu->actions().front()->isEnabled(); }

// A fresh fixture has neither object types nor events, so each listed menu must hold its one
// disabled text and nothing else. The texts differ from menu to menu and are compared word for
// word.
TEST(ModelMenus, EmptyModelShowsTheGreyedEmptyTexts) {
    SHELL_FIXTURE f;
    MAIN_W& w = *f.window;
    const struct {
        QMenu* menu;
        QString text;
    } cases[] = {
        {main_menu(&w, "modify_datatype_entry"), "-- no items --"},
        {main_menu(&w, "delete_datatype_entry"), "-- no items --"},
        {main_menu(&w, "modify_o_type_entry"), "-- no items --"},
        {main_menu(&w, "delete_o_type_entry"), "-- no items --"},
        {main_menu(&w, "add_fsm_entry"), "-- no items --"},
        {main_menu(&w, "modify_fsm_entry"), "-- no object-types to modify FSM for --"},
        {main_menu(&w, "delete_fsm_entry"), "-- no object-types to delete FSM for --"},
        {main_menu(&w, "modify_event_entry"), "-- no items --"},
        {main_menu(&w, "delete_event_entry"), "-- no items --"},
        {main_menu(&w, "add_method_entry"), "-- no object-types to add methods for --"},
        {main_menu(&w, "modify_method_entry"), "-- no object-types to modify methods for --"},
        {main_menu(&w, "delete_method_entry"), "-- no object-types to delete methods for --"},
        {main_menu(&w, "modify_dependency_entry"), "-- no items --"},
        {main_menu(&w, "delete_dependency_entry"), "-- no items --"},
        {main_menu(&w, "modify_inheritance_entry"), "-- no items --"},
        {main_menu(&w, "delete_inheritance_entry"), "-- no items --"},
        {main_menu(&w, "verify_fsm_entry"), "-- no object-types to verify FSM for --"},
        {main_menu(&w, "active_fsm_entry"), "-- no object-types to add FSM for --"},
    };
    for (const auto& c : cases) {
        // This call also fills the menu that the next check inspects, so the two checks must stay
        // in this order.
        EXPECT_EQ(opened(c.menu), QStringList{c.text}) << c.menu->title().toStdString();
        EXPECT_TRUE(greyed(c.menu)) << c.menu->title().toStdString();
    }
}

TEST(ModelMenus, ItemTextsOfASmallModel) {
    SHELL_FIXTURE f;
    MAIN_W& w = *f.window;
    CREATE_EVH* create = f.evh()->create_evh;
    // The order of these two calls matters: the lists expected below name Order before Line.
    create->add_o_type(0, "Order");
    create->add_o_type(0, "Line");
    MM_OBJECT_TYPE* order = f.evh()->retrieve_evh->o_type_by_name("Order");
    MM_OBJECT_TYPE* line = f.evh()->retrieve_evh->o_type_by_name("Line");
    // Object types but no events: every "Add method" sub-menu says so.
    EXPECT_EQ(opened_sub(main_menu(&w, "add_method_entry"), "Add method in object-type Line"),
              QStringList{"-- no events --"});
    // The argument order shows in the menu text: order, then line, with the name "contains" is
    // listed as "Order-Line:contains". The inheritance below follows the same pattern with "isa".
    create->create_dependency(0, order, line, 1, "contains");
    create->create_inheritance(0, order, line, "isa");
    create->add_primitive_datatype(0, "Money");
    f.add_event("pay");
    // "pay" is the only event, so first() is that one. The call must come after add_event, as the
    // list has no event before it.
    create->create_owned_method(0, 'C', f.db()->event_list.first(), order);
    // Order now lists two machines, "Default" and "life", although only "life" is created here.
    // Line keeps "Default" alone, which is why its delete list is empty while its verify list is
    // not.
    create->create_role_fsm(0, order, "life", false);
    // The method texts are built from the model's own lists, so the test holds whether or not Line
    // receives methods through its relations to Order.
    QStringList order_methods, line_methods;
    for (MM_METHOD* m : order->method_list) order_methods << "modify " + m->display_name();
    for (MM_METHOD* m : line->method_list) line_methods << "delete " + m->display_name();
    if (line_methods.isEmpty()) line_methods << "-- no items --";
    // Stops the test here if Order has no method, since front() on an empty list is undefined.
    ASSERT_FALSE(order_methods.isEmpty());
    // Only the start of the text is fixed. The C after the slash is the letter given to
    // create_owned_method.
    EXPECT_TRUE(order_methods.front().startsWith("modify pay: O/C"));

    // Each menu is opened while this table is being built, so the rows are copies taken from one
    // unchanged state of the model. In these lists a leading ">" marks an entry with a sub-menu;
    // opened_sub() takes the caption without it.
    const struct {
        QStringList entries;
        QStringList expected;
    } cases[] = {
        {opened(main_menu(&w, "modify_datatype_entry")), {"modify Money"}},
        {opened(main_menu(&w, "delete_datatype_entry")), {"delete Money"}},
        {opened(main_menu(&w, "modify_o_type_entry")), {"modify Order", "modify Line"}},
        {opened(main_menu(&w, "delete_o_type_entry")), {"delete Order", "delete Line"}},
        {opened(main_menu(&w, "add_fsm_entry")),
         {"Add FSM for object-type Order...", "Add FSM for object-type Line..."}},
        {opened(main_menu(&w, "modify_fsm_entry")),
         {">Modify FSM for object-type Order", ">Modify FSM for object-type Line"}},
        {opened_sub(main_menu(&w, "modify_fsm_entry"), "Modify FSM for object-type Order"),
         {"modify Default", "modify life"}},
        // The default machine goes only with its object type.
        {opened_sub(main_menu(&w, "delete_fsm_entry"), "Delete FSM for object-type Order"), {"delete life"}},
        {opened_sub(main_menu(&w, "delete_fsm_entry"), "Delete FSM for object-type Line"), {"-- no items --"}},
        {opened(main_menu(&w, "modify_event_entry")), {"modify pay"}},
        {opened(main_menu(&w, "delete_event_entry")), {"delete pay"}},
        {opened(main_menu(&w, "add_method_entry")),
         {">Add method in object-type Order", ">Add method in object-type Line"}},
        {opened_sub(main_menu(&w, "add_method_entry"), "Add method in object-type Line"), {"add method for pay"}},
        {opened_sub(main_menu(&w, "modify_method_entry"), "Modify method in object-type Order"), order_methods},
        {opened_sub(main_menu(&w, "delete_method_entry"), "Delete method in object-type Line"), line_methods},
        {opened(main_menu(&w, "modify_dependency_entry")), {"modify Order-Line:contains"}},
        {opened(main_menu(&w, "delete_dependency_entry")), {"delete Order-Line:contains"}},
        {opened(main_menu(&w, "modify_inheritance_entry")), {"modify Order-Line:isa"}},
        {opened(main_menu(&w, "delete_inheritance_entry")), {"delete Order-Line:isa"}},
        {opened_sub(main_menu(&w, "verify_fsm_entry"), "FSM for object-type Line"), {"Verify Default"}},
        {opened_sub(main_menu(&w, "active_fsm_entry"), "FSM for object-type Order"), {"Show Default", "Show life"}},
    };
    for (const auto& c : cases) EXPECT_EQ(c.entries, c.expected);

    // Choosing an item runs its command; Undo takes it back.
    emit main_menu(&w, "delete_dependency_entry")->aboutToShow();
    // The model has one dependency, so the front entry is the one to delete. The menu was filled
    // just before, which makes sure the action belongs to the current list.
    main_menu(&w, "delete_dependency_entry")->actions().front()->trigger();
    EXPECT_TRUE(f.db()->dependency_list.is_empty());
    // The menu is opened again after the deletion and again after Undo, because its entries change
    // only when it is filled.
    EXPECT_EQ(opened(main_menu(&w, "delete_dependency_entry")), QStringList{"-- no items --"});
    w.undo_command();
    EXPECT_EQ(opened(main_menu(&w, "delete_dependency_entry")), QStringList{"delete Order-Line:contains"});
}

}  // namespace
