// The element tree, its pop-up menus, the model menus, the sub-view dialogs,
// the filter preferences and the past actions in the program's own main
// window, built from the program's parts, with the real dialogs answered as
// a user would; each change undone exactly.
#include "app/torvale_program.h"
#include "diagrams/figures/edg_db.h"
#include "diagrams/figures/edg_o_type.h"
#include "diagrams/figures/sub_view_model.h"
#include "dialogs/delete_w.h"
#include "dialogs/dependency_d.h"
#include "dialogs/name_dialogs.h"
#include "dialogs/preferences_d.h"
#include "dialogs/scroll_list_mm_element.h"
#include "dialogs/specialisation_d.h"
#include "dialogs/sub_view_dialogs.h"
#include "shell/actions_w.h"
#include "shell/diagram_views.h"
#include "shell/element_tree.h"
#include "shell/main_w.h"
#include "shell/windows.h"
#include "tests/dialogs/dialog_fixture.h"
#include "tests/support/modal_answers.h"
#include "tests/support/program_fixture.h"
#include "tests/support/main_window_entries.h"

#include <QDir>
#include <QToolButton>
#include <QLayout>
#include <QListWidget>
#include <QMessageBox>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

// Chooses the entry with the text in the next pop-up menu that comes up.
void answer_next_popup(const QString& entry, bool* found) {
    // The answer has to be set up before the menu comes up: a menu that runs its own event loop
    // does not return to the caller until it is closed, and a timer still fires inside that loop.
    // The timer has no parent, so both of its ends below stop it and delete it.
    auto* timer = new QTimer;
    // Shared, because the lambda is copied into the connection and outlives this call; the clock
    // goes away together with the timer.
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    timer->setInterval(5);
    // *found is set to true here and not set to false anywhere, so the caller has to start it at
    // false.
    QObject::connect(timer, &QTimer::timeout, [timer, clock, entry, found] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu && menu->isVisible()) {
            // Stopped before the entry is triggered: the entry may open a dialog with an event
            // loop of its own, in which a running timer would go on looking for menus.
            // deleteLater() is used because this lambda belongs to the timer's connection and is
            // still running.
            timer->stop();
            timer->deleteLater();
            for (QAction* a : menu->actions())
                if (a->text() == entry) {
                    *found = true;
                    // An open pop-up holds the mouse and the keyboard, so it goes before the entry
                    // can open a dialog.
                    menu->close();
                    // trigger() does nothing on a disabled action, so *found means that the text
                    // was in the menu, not that the entry had an effect.
                    a->trigger();
                    return;
                }
            // The entry is not in this menu. Closing it lets the code that waits for the menu go
            // on, and *found stays false for the caller to check.
            menu->close();
        } else if (clock->elapsed() > 120000) {
            // No menu within 120000 ms, that is two minutes: the timer gives up and leaves *found
            // as it was.
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

// One running program for one test, with shortcuts to its parts, a small project to work on and
// the helpers that act as the user. The main window w and the directory dir come from the fixture.
struct PROGRAM : PROGRAM_FIXTURE {
    // Clicks are aimed at positions taken from the laid out tree, so the window has to be shown at
    // a real size before any of them.
    PROGRAM() { show(QSize(1200, 800), true); }
    // The timer's lambda writes to messages. Members are destroyed in reverse order, which would
    // take messages before confirmer, so the timer is removed here while both still exist.
    ~PROGRAM() { confirmer.reset(); }
    // Every delete confirmation that comes up is answered "Yes", and every
    // message box closed with its text kept, while the program lives.
    std::unique_ptr<QTimer> confirmer;
    // Texts in the order in which the boxes came up, gathered over the whole life of the program.
    // A check of this list therefore covers all steps before it, not just the last one.
    QStringList messages;
    // To be called before the first step that may bring up a confirmation, as that step may wait
    // inside the dialog. It reacts to DELETE_W and QMessageBox and leaves other dialogs open, so
    // it can run beside answer_next_modal().
    void confirm_deletions() {
        confirmer = std::make_unique<QTimer>();
        confirmer->setInterval(5);
        QObject::connect(confirmer.get(), &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* d = qobject_cast<DELETE_W*>(modal); d && d->isVisible())
                QTest::mouseClick(d->ok_button, Qt::LeftButton);
            else if (auto* b = qobject_cast<QMessageBox*>(modal); b && b->isVisible()) {
                // The text is kept before the box is closed, since the code that opened it may
                // destroy it afterwards.
                messages << b->text();
                b->accept();
            }
        });
        confirmer->start();
    }
    ELEMENT_TREE* tree() { return w->element_tree(); }
    MAIN_EVH* evh() { return w->main_evh(); }
    MM_DB* db() { return evh()->mm_db; }
    // The whole model as one text, so that "undone exactly" is a plain comparison of strings. What
    // dump_model() does not write is not compared.
    QString model() { return dump_model(*db()); }
    // Looked up by name on each call rather than kept, so it also finds the right object after
    // another project has been opened.
    MM_OBJECT_TYPE* o_type(const QString& name) { return evh()->retrieve_evh->o_type_by_name(name); }
    // The cast is not checked at run time: it relies on the main window's sub-view being a
    // MAIN_VIEW_WINDOWS.
    MAIN_VIEW_WINDOWS& views() { return *static_cast<MAIN_VIEW_WINDOWS*>(w->main_sub_view()); }

    // Order and Line, a dependency and an inheritance between them, an
    // event, a datatype and a second machine of Order.
    void build() {
        // Methods travel along dependencies and inheritances.
        w->options->set_option_auto_propagation(true);
        // The order of the calls matters. The event pay and both object types must exist before
        // they are looked up by name, and Order has its method before the links to Line are made,
        // so that there is something to travel along them.
        CREATE_EVH* c = evh()->create_evh;
        c->create_o_type(0, "Order", "", "");
        c->create_o_type(0, "Line", "", "");
        c->add_event(0, "pay", true);
        // Line inherits Order's method for pay.
        c->create_owned_method(0, 'M', AS_SEARCH_EVENT_BY_NAME(db()).search("pay"), o_type("Order"));
        // The ends and the name return in the texts of the model menus: this one is listed as
        // "Order-Line:contains", the inheritance as "Order-Line:isa".
        c->create_dependency(0, o_type("Order"), o_type("Line"), 1, "contains");
        c->create_inheritance(0, o_type("Order"), o_type("Line"), "isa");
        // Nothing else here is built on ship or on Money, which makes them the plain cases for a
        // deletion; pay is the event with a method.
        c->add_event(0, "ship", true);
        c->add_primitive_datatype(0, "Money");
        // Shown in the tree as "FSM: life" under Order, next to "FSM: Default".
        c->create_role_fsm(0, o_type("Order"), "life", false);
    }
    // Looks at the direct children and gives the first match, or null. A machine takes two calls,
    // first for the object type under the objects node, then for "FSM: life" under that.
    QTreeWidgetItem* node(QTreeWidgetItem* parent, const QString& text) {
        for (int i = 0; i < parent->childCount(); ++i)
            if (parent->child(i)->text(0) == text) return parent->child(i);
        return nullptr;
    }
    // A right click on the node as a user does it: the press, then the
    // context menu, answered with the entry.
    bool right_click(QTreeWidgetItem* item, const QString& entry) {
        // Brings the row into the viewport, opening collapsed parents on the way. Without this the
        // rectangle of a hidden or scrolled-out row would give no point to click on.
        tree()->scrollToItem(item);
        const QPoint at = tree()->visualItemRect(item).center();
        QWidget* port = tree()->viewport();
        QTest::mousePress(port, Qt::RightButton, {}, at);
        QTest::mouseRelease(port, Qt::RightButton, {}, at);
        bool found = false;
        // Armed before the event is sent, because sendEvent() may not return until the menu has
        // been closed.
        answer_next_popup(entry, &found);
        // The point is given twice: in viewport coordinates, which tell the node, and in screen
        // coordinates, which place the menu.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, port->mapToGlobal(at));
        QApplication::sendEvent(port, &event);
        // Work that the entry has queued gets its turn before the caller looks at the tree or the
        // model.
        QApplication::processEvents();
        return found;
    }
};

// Every pop-up entry that changes the model, once, on a small project; the
// model goes back exactly with Undo.
TEST(TreeEndToEnd, EveryPopupEntryOnceEachUndoneExactly) {
    PROGRAM p;
    p.build();
    p.confirm_deletions();
    ELEMENT_TREE* t = p.tree();
    const struct {
        const char* what;
        // A function and not a pointer: the table is filled before the first case runs, and the
        // changes and undos in between may replace the nodes.
        std::function<QTreeWidgetItem*()> node;
        QString entry;
        // Sets up the answer to the dialog that the entry opens. It is empty for the deletions,
        // which confirm_deletions() takes care of.
        std::function<void()> answer;
    } cases[] = {
        {"an object type", [&] { return t->objects_node(); }, "Add",
         [] { answer_next_modal<NAME_O_TYPE_D>([](NAME_O_TYPE_D* d) { type_and_enter(d->text_field, "Product"); }); }},
        {"an event", [&] { return t->events_node(); }, "Add",
         [] {
             answer_next_modal<ASK_STRING_DIALOG>(
                 [](ASK_STRING_DIALOG* d) { type_and_enter(d->text_field, "refund"); });
         }},
        {"a datatype", [&] { return t->datatypes_node(); }, "Add",
         [] {
             answer_next_modal<ASK_STRING_DIALOG>([](ASK_STRING_DIALOG* d) { type_and_enter(d->text_field, "Date"); });
         }},
        {"a machine", [&] { return p.node(t->objects_node(), "Line"); }, "Add FSM",
         [] { answer_next_modal<ADD_FSM_D>([](ADD_FSM_D* d) { type_and_enter(d->text_field, "flow"); }); }},
        {"the object type deleted", [&] { return p.node(t->objects_node(), "Line"); }, "Delete", [] {}},
        {"the event deleted", [&] { return p.node(t->events_node(), "ship"); }, "Delete", [] {}},
        {"the dependency deleted", [&] { return t->dependencies_node()->child(0); }, "Delete", [] {}},
        {"the inheritance deleted", [&] { return t->inheritances_node()->child(0); }, "Delete", [] {}},
        {"the datatype deleted", [&] { return p.node(t->datatypes_node(), "Money"); }, "Delete", [] {}},
        {"the machine deleted", [&] { return p.node(p.node(t->objects_node(), "Order"), "FSM: life"); }, "Delete",
         [] {}},
    };
    // Each case ends with the model it started from, so the cases do not depend on each other:
    // Line can be deleted after it was given a machine, since that machine is already undone.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString before = p.model();
        const int steps = p.evh()->history->position();
        QTreeWidgetItem* item = c.node();
        ASSERT_NE(item, nullptr);
        c.answer();
        ASSERT_TRUE(p.right_click(item, c.entry));
        EXPECT_NE(p.model(), before);
        // One entry is one step in the history, however much it changes. Deleting Line is the wide
        // case, as a dependency and an inheritance end there, and a single undo still has to bring
        // everything back.
        EXPECT_EQ(p.evh()->history->position(), steps + 1);
        p.w->undo_command();
        EXPECT_EQ(p.model(), before);
    }
    // The dialogs of "Modify" open over the element and change nothing when
    // cancelled.
    const QString before = p.model();
    answer_next_modal<MOD_DEPENDENCY_D>([](MOD_DEPENDENCY_D* d) { d->reject(); });
    // build() makes one dependency and one inheritance, so the first child is the one meant.
    ASSERT_TRUE(p.right_click(t->dependencies_node()->child(0), "Modify"));
    answer_next_modal<MOD_INHERITANCE_D>([](MOD_INHERITANCE_D* d) { d->reject(); });
    ASSERT_TRUE(p.right_click(t->inheritances_node()->child(0), "Modify"));
    EXPECT_EQ(p.model(), before);
    // "Modify" opens the property window of an object type or an event.
    ASSERT_TRUE(p.right_click(p.node(t->objects_node(), "Order"), "Modify"));
    EXPECT_TRUE(p.evh()->has_window(p.o_type("Order")));
    MM_EVENT* pay = AS_SEARCH_EVENT_BY_NAME(p.db()).search("pay");
    ASSERT_TRUE(p.right_click(p.node(t->events_node(), "pay"), "Modify"));
    EXPECT_TRUE(p.evh()->has_window(pay));
    // Closing the windows has to leave the model unchanged as well, which the comparison below
    // includes.
    p.evh()->close_all_windows();
    EXPECT_EQ(p.model(), before);
    // "Add Specialisation": a specialisation of the event along the
    // inheritance, one step.
    const QString with_method = p.model();
    // The inheritance is made both current and selected, so it counts whichever of the two the
    // dialog reads. If "OK" was refused the dialog is still visible, and reject() ends it so that
    // the checks below report the failure instead of the test waiting.
    answer_next_modal<ADD_SPECIALISATION_D>([](ADD_SPECIALISATION_D* d) {
        d->spec_text->setText("pay_line");
        d->inheritance_list->setCurrentRow(0);
        d->inheritance_list->item(0)->setSelected(true);
        QTest::mouseClick(d->ok_b, Qt::LeftButton);
        if (d->isVisible()) d->reject();
    });
    ASSERT_TRUE(p.right_click(p.node(t->events_node(), "pay"), "Add Specialisation"));
    EXPECT_NE(p.node(t->events_node(), "pay_line"), nullptr);
    // The list goes back to the start of the test, so this also shows that none of the earlier
    // steps brought up a message box.
    EXPECT_TRUE(p.messages.isEmpty()) << p.messages.join('\n').toStdString();
    p.w->undo_command();
    EXPECT_EQ(p.model(), with_method);
    // The default machine is refused.
    p.tree()->setCurrentItem(p.node(p.node(t->objects_node(), "Order"), "FSM: Default"));
    // The key acts on the current node, so this reaches the deletion without a pop-up menu.
    QTest::keyClick(p.tree(), Qt::Key_Delete);
    QApplication::processEvents();
    // Compared as a whole list: exactly one message in the entire test, and this one.
    EXPECT_EQ(p.messages, QStringList{"The default FSM can not be deleted!"});
    EXPECT_EQ(p.model(), with_method);
}

// The pop-up belongs to the node that was clicked, not to the one selected
// before.
TEST(TreeEndToEnd, APopupActsOnTheNodeClicked) {
    PROGRAM p;
    p.build();
    p.confirm_deletions();
    ELEMENT_TREE* t = p.tree();
    // The other event is made current first. Code that took the node selected before the click
    // would delete pay, and both checks below would fail.
    t->setCurrentItem(p.node(t->events_node(), "pay"));
    ASSERT_TRUE(p.right_click(p.node(t->events_node(), "ship"), "Delete"));
    EXPECT_NE(AS_SEARCH_EVENT_BY_NAME(p.db()).search("pay"), nullptr);
    EXPECT_EQ(AS_SEARCH_EVENT_BY_NAME(p.db()).search("ship"), nullptr);
    // A right click on no node shows nothing.
    const QPoint empty(5, t->viewport()->height() - 3);
    QContextMenuEvent nowhere(QContextMenuEvent::Mouse, empty, t->viewport()->mapToGlobal(empty));
    QApplication::sendEvent(t->viewport(), &nowhere);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

// Every model-menu entry that changes the model, once; each undone exactly.
TEST(TreeEndToEnd, EveryModelMenuEntryOnceEachUndoneExactly) {
    PROGRAM p;
    p.build();
    p.confirm_deletions();
    MAIN_W* w = p.w;
    // Finds an entry as a user would by opening the menu, and gives null if it is not there.
    // aboutToShow is emitted by hand so that a menu which fills itself at that moment has its
    // entries without being shown. An empty sub means the menu itself; otherwise sub must equal
    // the title of an inner menu, which is then prepared the same way. The entry is matched by the
    // start of its text.
    auto item = [](QMenu* menu, const QString& sub, const QString& text) -> QAction* {
        emit menu->aboutToShow();
        QMenu* inner = menu;
        if (!sub.isEmpty()) {
            inner = nullptr;
            for (QAction* a : menu->actions())
                if (a->menu() && a->text() == sub) inner = a->menu();
            if (!inner) return nullptr;
            emit inner->aboutToShow();
        }
        for (QAction* a : inner->actions())
            if (a->text().startsWith(text)) return a;
        return nullptr;
    };
    const struct {
        const char* what;
        // Called when the case has its turn, as the entries may be made anew each time a menu is
        // about to show.
        std::function<QAction*()> entry;
        std::function<void()> answer;
    } cases[] = {
        {"Add Datatype...", [&] { return main_entry(w, "add_datatype_entry"); },
         [] {
             answer_next_modal<ASK_STRING_DIALOG>([](ASK_STRING_DIALOG* d) { type_and_enter(d->text_field, "Date"); });
         }},
        {"Add O-Type...", [&] { return main_entry(w, "add_o_type_entry"); },
         [] { answer_next_modal<NAME_O_TYPE_D>([](NAME_O_TYPE_D* d) { type_and_enter(d->text_field, "Product"); }); }},
        {"Add Event...", [&] { return main_entry(w, "add_event_entry"); },
         [] {
             answer_next_modal<ASK_STRING_DIALOG>(
                 [](ASK_STRING_DIALOG* d) { type_and_enter(d->text_field, "refund"); });
         }},
        {"Add FSM", [&] { return item(main_menu(w, "add_fsm_entry"), "", "Add FSM for object-type Line..."); },
         [] { answer_next_modal<ADD_FSM_D>([](ADD_FSM_D* d) { type_and_enter(d->text_field, "flow"); }); }},
        {"Delete Datatype", [&] { return item(main_menu(w, "delete_datatype_entry"), "", "delete Money"); }, [] {}},
        {"Delete O-Type", [&] { return item(main_menu(w, "delete_o_type_entry"), "", "delete Line"); }, [] {}},
        {"Delete FSM",
         [&] { return item(main_menu(w, "delete_fsm_entry"), "Delete FSM for object-type Order", "delete life"); },
         [] {}},
        {"Delete Event", [&] { return item(main_menu(w, "delete_event_entry"), "", "delete ship"); }, [] {}},
        {"Delete Method",
         [&] { return item(main_menu(w, "delete_method_entry"), "Delete method in object-type Order", "delete pay"); },
         [] {}},
        {"Delete Dependency",
         [&] { return item(main_menu(w, "delete_dependency_entry"), "", "delete Order-Line:contains"); }, [] {}},
        {"Delete Inheritance",
         [&] { return item(main_menu(w, "delete_inheritance_entry"), "", "delete Order-Line:isa"); }, [] {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString before = p.model();
        QAction* entry = c.entry();
        ASSERT_NE(entry, nullptr);
        // A disabled entry would ignore trigger(), and the case would then fail further down with
        // a less clear reason.
        ASSERT_TRUE(entry->isEnabled());
        // Before trigger(), which may stay inside the dialog until it is answered.
        c.answer();
        entry->trigger();
        QApplication::processEvents();
        EXPECT_NE(p.model(), before);
        // One undo has to be enough for whatever the entry did, also for the method pay of Order,
        // which Line has by inheritance.
        p.w->undo_command();
        EXPECT_EQ(p.model(), before);
    }
    // "Modify" items open the element's dialog.
    const QString before = p.model();
    // The model stays the same whether or not the dialog comes up, so the flag is what proves that
    // it did.
    bool opened = false;
    answer_next_modal<MOD_DEPENDENCY_D>([&](MOD_DEPENDENCY_D* d) {
        opened = true;
        d->reject();
    });
    item(main_menu(w, "modify_dependency_entry"), "", "modify Order-Line:contains")->trigger();
    EXPECT_TRUE(opened);
    EXPECT_EQ(p.model(), before);
}

// A view made through "Add Subview...", shown through its node, changed,
// saved and opened again with its layout.
TEST(TreeEndToEnd, ASubViewMadeShownChangedSavedAndReopened) {
    PROGRAM p;
    p.build();
    ELEMENT_TREE* t = p.tree();
    // The loop sets the selection of every row, so Order alone is selected whatever was selected
    // before; the button then moves it over to the new view.
    answer_next_modal<ADD_NEW_VIEW>([](ADD_NEW_VIEW* d) {
        for (int i = 0; i < d->main_list->count(); ++i)
            d->main_list->item(i)->setSelected(d->main_list->item(i)->text() == "Order");
        QTest::mouseClick(d->right_button, Qt::LeftButton);
        d->name_text_field->setText("Orders");
        QTest::mouseClick(d->ok_button, Qt::LeftButton);
    });
    main_entry(p.w, "add_subview_entry")->trigger();
    // An ASSERT, because front() on an empty list is undefined.
    ASSERT_EQ(p.w->project()->database()->sub_views.size(), 1u);
    SUB_VIEW_MODEL* view = p.w->project()->database()->sub_views.front();
    // Its node, selected, shows it: the title names it; its diagrams are not
    // edited, only drawn.
    ASSERT_EQ(t->views_node()->childCount(), 2);
    EXPECT_EQ(t->currentItem(), t->views_node()->child(1));
    EXPECT_EQ(p.views().sub_view().sub_view_model, view);
    EXPECT_TRUE(p.w->windowTitle().contains(" - Orders - "));
    EXPECT_FALSE(p.views().sub_view().edg_w->tb()->o_type_b->isEnabled());
    ASSERT_EQ(view->edg_db->o_type_list.count(), 1);
    EDG_O_TYPE* order_box = view->edg_db->o_type_figure_of(p.o_type("Order"));
    ASSERT_NE(order_box, nullptr);
    // Set on the figure directly and not by a command. The odd position serves as a mark: it is
    // looked for again after the view is modified and after the file is read.
    order_box->set_center(QPoint(333, 222));

    // Changed: Line added, renamed. Order keeps its place.
    answer_next_modal<MODIFY_SUB_VIEW>([](MODIFY_SUB_VIEW* d) {
        EXPECT_EQ(d->windowTitle(), "Modify a SubView view");
        EXPECT_EQ(d->name_text_field->text(), "Orders");
        for (int i = 0; i < d->main_list->count(); ++i)
            d->main_list->item(i)->setSelected(d->main_list->item(i)->text() == "Line");
        QTest::mouseClick(d->right_button, Qt::LeftButton);
        d->name_text_field->setText("Shop");
        QTest::mouseClick(d->ok_button, Qt::LeftButton);
    });
    ASSERT_TRUE(p.right_click(t->views_node()->child(1), "Modify"));
    EXPECT_EQ(t->views_node()->child(1)->text(0), "Shop");
    EXPECT_EQ(view->title, "Shop");
    EXPECT_EQ(view->edg_db->o_type_list.count(), 2);
    // Nobody chose the dependency in the dialog: it comes in because both of its ends are now in
    // the view.
    EXPECT_EQ(view->edg_db->dependency_list.count(), 1);
    EXPECT_EQ(view->edg_db->o_type_figure_of(p.o_type("Order"))->center(), QPoint(333, 222));

    // Saved and opened again.
    const QString file = QDir(p.dir.path()).filePath("shop.kvx");
    // Named beforehand, so that saving has a file to write to.
    p.w->set_project_name(file);
    ASSERT_TRUE(p.w->save_project());
    // The next lines replace the project, so view and order_box are not used from here on; the
    // view that was read is fetched again from the new database.
    p.w->new_project();
    EXPECT_EQ(t->views_node()->childCount(), 1);
    p.w->open_project(file);
    ASSERT_EQ(t->views_node()->childCount(), 2);
    EXPECT_EQ(t->views_node()->child(1)->text(0), "Shop");
    SUB_VIEW_MODEL* read = p.w->project()->database()->sub_views.front();
    ASSERT_NE(read->edg_db->o_type_figure_of(p.o_type("Order")), nullptr);
    EXPECT_EQ(read->edg_db->o_type_figure_of(p.o_type("Order"))->center(), QPoint(333, 222));
    EXPECT_EQ(read->edg_db->o_type_list.count(), 2);
    // Shown through its node.
    t->setCurrentItem(t->views_node()->child(1));
    EXPECT_EQ(p.views().sub_view().sub_view_model, read);
    // Back on the main view the tool button is enabled again, in contrast to the sub-view above.
    t->setCurrentItem(t->views_node()->child(0));
    EXPECT_TRUE(p.views().sub_view().edg_w->tb()->o_type_b->isEnabled());

    // Making a view is no command: Undo and Redo back to the saved position
    // leave the project modified, so Exit asks.
    answer_next_modal<ADD_NEW_VIEW>([](ADD_NEW_VIEW* d) {
        d->name_text_field->setText("Empty");
        QTest::mouseClick(d->ok_button, Qt::LeftButton);
    });
    main_entry(p.w, "add_subview_entry")->trigger();
    // A command and its undo bring the history back to where it stood. A modified state worked out
    // from the history alone would be false here, although the new view is not in the file.
    p.evh()->create_evh->add_event(0, "late", true);
    p.w->undo_command();
    EXPECT_TRUE(p.w->modified);
    EXPECT_TRUE(p.w->windowTitle().contains('*'));
}

// The past actions: three commands undone in one go.
TEST(TreeEndToEnd, PastActionsUndoThreeCommandsInOneGo) {
    PROGRAM p;
    p.build();
    const QString before = p.model();
    // Three separate commands, so three steps in the history on top of those from build().
    for (const char* e : {"a1", "a2", "a3"}) p.evh()->create_evh->add_event(0, e, true);
    QStringList listed;
    answer_next_modal<ACTIONS_W>([&](ACTIONS_W* d) {
        for (int i = 0; i < d->action_list->count(); ++i) listed << d->action_list->item(i)->text();
        // The newest action is on top: row 0 is a3, row 1 is a2 and row 2 is a1. Undoing from row
        // 2 takes back that action and the two above it.
        d->action_list->setCurrentRow(2);
        QTest::mouseClick(d->undo_button, Qt::LeftButton);
    });
    main_entry(p.w, "past_actions_entry")->trigger();
    // At least three and not exactly three, as the list may go on with the actions of build().
    ASSERT_GE(listed.size(), 3);
    EXPECT_EQ(listed.mid(0, 3), QStringList({"Add EVENT a3", "Add EVENT a2", "Add EVENT a1"}));
    EXPECT_EQ(p.model(), before);
    // Without a selection "Undo" does nothing; "Close" closes.
    const QString now = p.model();
    answer_next_modal<ACTIONS_W>([&](ACTIONS_W* d) {
        // No row has been selected in this new dialog, so it has to stay open and leave the
        // history alone.
        QTest::mouseClick(d->undo_button, Qt::LeftButton);
        EXPECT_TRUE(d->isVisible());
        QTest::mouseClick(d->close_button, Qt::LeftButton);
    });
    main_entry(p.w, "past_actions_entry")->trigger();
    EXPECT_EQ(p.model(), now);
}

// "Filter Preferences...": a prefix added sorts the tree again; the list
// emptied and closed takes every prefix away.
TEST(TreeEndToEnd, FilterPreferencesStoreTheListEvenEmptied) {
    PROGRAM p;
    // Created against the alphabet, so that the first order checked below comes from sorting and
    // not from the order of creation.
    p.evh()->create_evh->create_o_type(0, "DEPAlpha", "", "");
    p.evh()->create_evh->create_o_type(0, "Bill", "", "");
    ELEMENT_TREE* t = p.tree();
    auto order = [&] {
        QStringList out;
        for (int i = 0; i < t->objects_node()->childCount(); ++i) out << t->objects_node()->child(i)->text(0);
        return out;
    };
    EXPECT_EQ(order(), QStringList({"Bill", "DEPAlpha"}));
    ASSERT_TRUE(main_entry(p.w, "pref_entry")->isEnabled());
    answer_next_modal<PREFERENCES_D>([](PREFERENCES_D* d) {
        // bottom() is the last pixel row inside the button, hence the extra 1 in the height check
        // below. With a button ending at 289, a lower margin of 11 and a dialog 305 high, 305 -
        // 289 - 1 - 11 leaves 4, which passes; a height of 330 would leave 29 and fail.
        EXPECT_EQ(d->windowTitle(), "Filter Preferences");
        // As high as its contents: nothing but the margin under "Close".
        EXPECT_LE(d->height() - d->close_button->geometry().bottom() - 1 - d->layout()->contentsMargins().bottom(), 6);
        // Typed in small letters although the name begins with "DEP": the filter is stored as
        // typed, and it still has to work on DEPAlpha.
        d->input_text->setText("dep");
        QTest::mouseClick(d->add_button, Qt::LeftButton);
        EXPECT_TRUE(d->input_text->text().isEmpty());
        QTest::mouseClick(d->close_button, Qt::LeftButton);
    });
    main_entry(p.w, "pref_entry")->trigger();
    EXPECT_EQ(p.w->preferences_filters().sort_filters(), QStringList{"dep"});
    // Just the order changes; the node keeps its full name, prefix included.
    EXPECT_EQ(order(), QStringList({"DEPAlpha", "Bill"}));
    answer_next_modal<PREFERENCES_D>([](PREFERENCES_D* d) {
        // The dialog is a new one, so the single row shows that it starts from the stored list.
        ASSERT_EQ(d->filter_list->count(), 1);
        d->filter_list->item(0)->setSelected(true);
        QTest::mouseClick(d->remove_button, Qt::LeftButton);
        EXPECT_EQ(d->filter_list->count(), 0);
        QTest::mouseClick(d->close_button, Qt::LeftButton);
    });
    main_entry(p.w, "pref_entry")->trigger();
    EXPECT_TRUE(p.w->preferences_filters().sort_filters().isEmpty());
    // The tree returns to the plain order on closing the dialog, without any change to the model
    // in between.
    EXPECT_EQ(order(), QStringList({"Bill", "DEPAlpha"}));
}

}  // namespace
