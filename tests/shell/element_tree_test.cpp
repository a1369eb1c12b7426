// The element tree beside the diagrams: its categories and their order, the
// sort keys with and without filter prefixes, how its nodes follow the
// model's notifications (also through Undo and Redo, New and Open), and the
// state-machine window its nodes drive.
#include "diagrams/figures/sub_view_model.h"
#include "editing/delete_evh.h"
#include "editing/update_evh.h"
#include "shell/element_tree.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/main_window_entries.h"

#include <QMenu>
#include <QSplitter>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

// One line per node: its text, and for an object type its machines' nodes.
QStringList lines(TREE_LIST_MM_ELEMENT* category) {
    QStringList out;
    for (int i = 0; i < category->childCount(); ++i) {
        QString line = category->child(i)->text(0);
        QStringList machines;
        for (int j = 0; j < category->child(i)->childCount(); ++j) machines << category->child(i)->child(j)->text(0);
        if (!machines.isEmpty()) line += " [" + machines.join(", ") + "]";
        out << line;
    }
    return out;
}

// The texts of the category's nodes.
QStringList texts(TREE_LIST_MM_ELEMENT* category) {
    QStringList out;
    for (int i = 0; i < category->childCount(); ++i) out << category->child(i)->text(0);
    return out;
}

QStringList top_level(ELEMENT_TREE* tree) {
    QStringList out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) out << tree->topLevelItem(i)->text(0);
    return out;
}

QStringList view_texts(ELEMENT_TREE* tree) {
    QStringList out;
    for (int i = 0; i < tree->views_node()->childCount(); ++i) out << tree->views_node()->child(i)->text(0);
    return out;
}

// Set while the window is made, before the fixture's own members.
struct VIEWS_HOLDER {
    FAKE_VIEWS* views = nullptr;
};

struct TREE_FIXTURE : VIEWS_HOLDER, SHELL_FIXTURE {
    TREE_FIXTURE() : SHELL_FIXTURE(plug_fake_views(&views)) {}
    ELEMENT_TREE* tree() { return window->element_tree(); }
    CREATE_EVH* create() { return evh()->create_evh; }
    MM_OBJECT_TYPE* o_type(const QString& name) { return evh()->retrieve_evh->o_type_by_name(name); }
    MM_OBJECT_TYPE* add_o_type(const QString& name) {
        create()->add_o_type(0, name);
        return o_type(name);
    }
    TREE_MM_ELEMENT* node(TREE_LIST_MM_ELEMENT* category, const QString& text) {
        for (int i = 0; i < category->childCount(); ++i)
            if (category->child(i)->text(0) == text) return static_cast<TREE_MM_ELEMENT*>(category->child(i));
        return nullptr;
    }
};

TEST(ElementTree, SixCategoriesBesideTheNotebookWithTheMainView) {
    TREE_FIXTURE f;
    ASSERT_NE(f.tree(), nullptr);
    EXPECT_EQ(top_level(f.tree()),
              QStringList({"Objects", "Events", "Dependencies", "Inheritances", "Datatypes", "Views"}));
    EXPECT_EQ(view_texts(f.tree()), QStringList{"Main View"});
    EXPECT_EQ(f.window->split_area()->widget(0), f.tree());
    EXPECT_GE(f.tree()->minimumWidth(), 160);
    // The tree hears of every change after the views.
    EXPECT_EQ(f.evh()->observers.back(), f.tree());
    // "Show Element Tree" hides and shows it.
    f.window->show();
    EXPECT_TRUE(f.tree()->isVisible());
    main_entry(f.window, "show_otree_entry")->trigger();
    EXPECT_FALSE(f.tree()->isVisible());
    main_entry(f.window, "show_otree_entry")->trigger();
    EXPECT_TRUE(f.tree()->isVisible());
}

TEST(ElementTree, SortKeysWithAndWithoutFilters) {
    const struct {
        QStringList filters;
        QStringList names;  // added in this order
        QStringList expected;  // the order of the nodes
        QStringList held;  // the filters afterwards
    } cases[] = {
        {{}, {"apple", "Zebra"}, {"Zebra", "apple"}, {}},
        {{"dep"}, {"DEP_Order", "Customer"}, {"Customer", "DEP_Order"}, {"dep"}},
        // A name as long as the prefix keeps its key; the prefix is held in
        // lower case once it was compared.
        {{"ORD"}, {"ord", "order", "Bill"}, {"Bill", "order", "ord"}, {"ord"}},
        // The first matching prefix wins.
        {{"a", "ab"}, {"abc", "bb", "ba"}, {"ba", "bb", "abc"}, {"a", "ab"}},
        // Equal keys keep the order they came in.
        {{"x"}, {"xAb", "Ab"}, {"xAb", "Ab"}, {"x"}},
    };
    for (const auto& c : cases) {
        TREE_FIXTURE f;
        f.window->preferences_filters().sort_filters() = c.filters;
        for (const QString& n : c.names) f.add_o_type(n);
        QStringList keys;
        for (int i = 0; i < f.tree()->objects_node()->childCount(); ++i)
            keys << f.tree()->objects_node()->sort_key(
                static_cast<TREE_MM_ELEMENT*>(f.tree()->objects_node()->child(i))->mm_element);
        const QStringList order = texts(f.tree()->objects_node());
        EXPECT_EQ(order, c.expected) << "keys " << keys.join(",").toStdString();
        EXPECT_EQ(f.window->preferences_filters().sort_filters(), c.held);
        // A reload gives the same order.
        f.tree()->reload();
        EXPECT_EQ(texts(f.tree()->objects_node()), order);
    }
}

// Dependencies sort as their whole display names ("master-dependent:name")
// do, also where the names of the ends differ across the marks between them
// and where a filter prefix reaches into the second name; a master name far
// longer than is shown is shown by its visible form and sorts whole.
TEST(ElementTree, DependenciesSortByTheirWholeDisplayNames) {
    const QString long_name = QStringLiteral("L") + QString(3 * visible_text_length, QLatin1Char('x'));
    for (const QStringList& filters : {QStringList{}, QStringList{"a-B"}, QStringList{"L"}}) {
        TREE_FIXTURE f;
        f.window->preferences_filters().sort_filters() = filters;
        for (const char* name : {"a", "ab", "a-b", "b", "b:"}) f.add_o_type(QString::fromLatin1(name));
        MM_OBJECT_TYPE* longest = f.add_o_type(long_name);
        const struct {
            const char* master;
            const char* dependent;
            const char* name;
        } dependencies[] = {{"a", "b", "x"}, {"ab", "b", "x"}, {"a-b", "b", "x"}, {"a", "ab", "y"},
                            {"a", "b", ""},  {"a", "b:", "z"}, {"a-b", "b:", ""}, {"ab", "b:", "x"}};
        for (const auto& d : dependencies)
            f.create()->create_dependency(0, f.o_type(QString::fromLatin1(d.master)),
                                          f.o_type(QString::fromLatin1(d.dependent)), 1, QString::fromLatin1(d.name));
        for (const char* name : {"d2", "d10", "d1"}) f.create()->create_dependency(0, longest, f.o_type("b"), 1, name);
        ASSERT_EQ(f.evh()->mm_db->dependency_list.count(), 11);
        // The order of the whole display names without the first filter
        // prefix each starts with and is longer than.
        QList<std::pair<QString, QString>> expected;
        for (MM_DEPENDENCY* d : f.evh()->mm_db->dependency_list) {
            const QString whole = d->display_name();
            QString key = whole;
            for (const QString& filter : filters)
                if (filter.size() < whole.size() && whole.startsWith(filter, Qt::CaseInsensitive)) {
                    key = whole.mid(filter.size());
                    break;
                }
            expected.push_back({key, visible_text(whole)});
        }
        std::stable_sort(expected.begin(), expected.end(),
                         [](const auto& a, const auto& b) { return a.first.compare(b.first) < 0; });
        QStringList shown;
        for (const auto& [key, text] : expected) shown << text;
        SCOPED_TRACE(filters.join(",").toStdString());
        EXPECT_EQ(texts(f.tree()->dependencies_node()), shown);
        f.tree()->reload();
        EXPECT_EQ(texts(f.tree()->dependencies_node()), shown);
        // The long master's dependencies show its visible form.
        EXPECT_EQ(shown.count(visible_text(long_name + QStringLiteral("-b:d1"))), 3);
    }
}

TEST(ElementTree, NodesFollowAdditionsChangesAndDeletions) {
    TREE_FIXTURE f;
    MM_OBJECT_TYPE* order = f.add_o_type("Order");
    MM_OBJECT_TYPE* line = f.add_o_type("Line");
    f.create()->create_dependency(0, order, line, 1, "contains");
    f.create()->create_inheritance(0, order, line, "isa");
    f.create()->add_primitive_datatype(0, "Money");
    f.add_event("pay");
    ASSERT_EQ(f.tree()->objects_node()->childCount(), 2);
    EXPECT_EQ(f.tree()->objects_node()->child(0)->text(0), "Line");
    EXPECT_EQ(f.tree()->objects_node()->child(1)->text(0), "Order");
    EXPECT_EQ(lines(f.tree()->dependencies_node()), QStringList{"Order-Line:contains"});
    EXPECT_EQ(lines(f.tree()->inheritances_node()), QStringList{"Order-Line:isa"});
    EXPECT_EQ(lines(f.tree()->events_node()), QStringList{"pay"});
    // Primitive datatypes only, by notification and by reload alike.
    EXPECT_EQ(lines(f.tree()->datatypes_node()), QStringList{"Money"});
    f.tree()->reload();
    EXPECT_EQ(lines(f.tree()->datatypes_node()), QStringList{"Money"});

    // Renaming an object type renews the labels that hold its name; the
    // renamed node keeps its place until the next reload.
    f.evh()->update_evh->rename_element(order, "Purchase");
    EXPECT_EQ(lines(f.tree()->dependencies_node()), QStringList{"Purchase-Line:contains"});
    EXPECT_EQ(lines(f.tree()->inheritances_node()), QStringList{"Purchase-Line:isa"});
    EXPECT_EQ(f.tree()->objects_node()->child(1)->text(0), "Purchase");
    f.evh()->update_evh->rename_element(line, "Zone");
    EXPECT_EQ(f.tree()->objects_node()->child(0)->text(0), "Zone");
    f.tree()->reload();
    EXPECT_EQ(f.tree()->objects_node()->child(0)->text(0), "Purchase");

    // Deleting an object type takes its node away with its machines; its
    // dependencies and inheritances go with it.
    f.evh()->delete_evh->delete_element(line, true, true);
    EXPECT_EQ(f.tree()->objects_node()->childCount(), 1);
    EXPECT_EQ(f.tree()->dependencies_node()->childCount(), 0);
    EXPECT_EQ(f.tree()->inheritances_node()->childCount(), 0);
    // Undo brings every node back.
    f.window->undo_command();
    EXPECT_EQ(lines(f.tree()->dependencies_node()), QStringList{"Purchase-Zone:contains"});
    EXPECT_EQ(f.tree()->objects_node()->childCount(), 2);
}

TEST(ElementTree, DatatypesListPrimitiveDatatypesOnly) {
    TREE_FIXTURE f;
    f.add_o_type("Customer");
    f.create()->add_primitive_datatype(0, "Date");
    f.tree()->reload();
    EXPECT_EQ(lines(f.tree()->datatypes_node()), QStringList{"Date"});
    // A deleted object type leaves nothing behind under "Datatypes".
    f.evh()->delete_evh->delete_element(f.o_type("Customer"), true, true);
    EXPECT_EQ(lines(f.tree()->datatypes_node()), QStringList{"Date"});
    EXPECT_EQ(f.tree()->objects_node()->childCount(), 0);
}

TEST(ElementTree, MachineNodesDriveTheStateMachineWindow) {
    TREE_FIXTURE f;
    MM_OBJECT_TYPE* order = f.add_o_type("Order");
    MM_OBJECT_TYPE* bill = f.add_o_type("Bill");
    f.create()->create_role_fsm(0, order, "life", false);
    TREE_MM_ELEMENT* order_node = f.node(f.tree()->objects_node(), "Order");
    ASSERT_NE(order_node, nullptr);
    QStringList machines;
    for (int i = 0; i < order_node->childCount(); ++i) machines << order_node->child(i)->text(0);
    QStringList expected;
    for (MM_ROLE_FSM* m : order->fsm_list) expected << "FSM: " + m->name();
    EXPECT_EQ(machines, expected);
    ASSERT_TRUE(expected.contains("FSM: life"));

    // A press on a machine node (left button) shows it; an object-type node
    // shows its object type without a machine; any other node shows nothing.
    auto* life = static_cast<TREE_MM_FSM*>(order_node->child(expected.indexOf("FSM: life")));
    life->on_press(*f.tree(), 3);
    EXPECT_EQ(f.views->machine, nullptr);
    life->on_press(*f.tree(), 1);
    EXPECT_EQ(f.views->machine, life->machine());
    EXPECT_EQ(f.views->machine_o_type, order);
    order_node->on_press(*f.tree(), 3);
    EXPECT_EQ(f.views->machine, nullptr);
    EXPECT_EQ(f.views->machine_o_type, order);
    f.tree()->events_node()->on_press(*f.tree(), 1);
    EXPECT_EQ(f.views->machine_o_type, nullptr);

    // A new machine of the object type shown becomes the machine shown.
    f.views->show_fsm(life->machine(), order);
    f.create()->create_role_fsm(0, order, "billing", false);
    ASSERT_NE(f.views->machine, nullptr);
    EXPECT_EQ(f.views->machine->name(), "billing");
    EXPECT_EQ(f.tree()->currentItem()->text(0), "FSM: billing");

    // The window shows another object type's machine: deleting one of
    // Order's machines leaves it alone.
    f.create()->create_role_fsm(0, bill, "pay", false);
    MM_ROLE_FSM* pay = nullptr;
    for (MM_ROLE_FSM* m : bill->fsm_list)
        if (m->name() == "pay") pay = m;
    f.views->show_fsm(pay, bill);
    f.evh()->delete_evh->delete_element(life->machine(), true, true);
    EXPECT_EQ(f.views->machine, pay);
    EXPECT_EQ(f.views->machine_o_type, bill);
    // Showing Order, the deletion of its machine shows its first machine.
    MM_ROLE_FSM* billing = order->fsm_list.last();
    f.views->show_fsm(billing, order);
    f.evh()->delete_evh->delete_element(billing, true, true);
    EXPECT_EQ(f.views->machine, order->fsm_list.is_empty() ? nullptr : order->fsm_list.first());
    EXPECT_EQ(f.views->machine_o_type, order);
}

TEST(ElementTree, TheDefaultMachineCannotBeDeleted) {
    TREE_FIXTURE f;
    f.create()->create_o_type(0, "Order", "", "");
    MM_OBJECT_TYPE* order = f.o_type("Order");
    ASSERT_NE(order, nullptr);
    MM_ROLE_FSM* machine = order->fsm_list.is_empty() ? nullptr : order->fsm_list.first();
    if (!machine || !machine->is_default_fsm) GTEST_SKIP() << "no default machine in this configuration";
    TREE_MM_ELEMENT* node = f.node(f.tree()->objects_node(), "Order");
    auto* fsm = static_cast<TREE_MM_FSM*>(node->child(0));
    EXPECT_EQ(fsm->text(0), "FSM: Default");
    f.tree()->setCurrentItem(fsm);
    f.tree()->delete_current();
    EXPECT_EQ(f.messages.shown, std::vector<QString>{"Error|The default FSM can not be deleted!"});
    EXPECT_EQ(order->fsm_list.first(), machine);
    // The Delete key on a category does nothing.
    f.tree()->setCurrentItem(f.tree()->objects_node());
    f.tree()->delete_current();
    EXPECT_EQ(f.db()->o_type_list.count(), 1);
}

TEST(ElementTree, PopupMenusByNodeKind) {
    TREE_FIXTURE f;
    MM_OBJECT_TYPE* order = f.add_o_type("Order");
    MM_OBJECT_TYPE* line = f.add_o_type("Line");
    f.create()->create_dependency(0, order, line, 1, "contains");
    f.add_event("pay");
    f.create()->add_primitive_datatype(0, "Money");
    f.evh()->create_evh->create_sub_view("Orders", {order});
    auto entries = [&](QTreeWidgetItem* item) {
        std::unique_ptr<QMenu> menu = f.tree()->popup_menu_for(item);
        if (!menu) return QStringList{"(none)"};
        EXPECT_EQ(menu->title(), "Popup");
        return menu_entries(menu.get());
    };
    ELEMENT_TREE* t = f.tree();
    const struct {
        QTreeWidgetItem* node;
        QStringList entries;
    } cases[] = {
        {t->objects_node(), {"Add"}},
        {t->events_node(), {"Add"}},
        {t->dependencies_node(), {}},
        {t->inheritances_node(), {}},
        {t->datatypes_node(), {"Add"}},
        {t->views_node(), {"Add"}},
        {f.node(t->objects_node(), "Order"), {"Modify", "Delete", "Add FSM"}},
        {f.node(t->events_node(), "pay"), {"Modify", "Delete", "Add Specialisation"}},
        {t->dependencies_node()->child(0), {"Modify", "Delete"}},
        {f.node(t->datatypes_node(), "Money"), {"Modify", "Delete"}},
        {t->views_node()->child(0), {"(none)"}},
        {t->views_node()->child(1), {"Modify", "Delete"}},
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.node, nullptr);
        EXPECT_EQ(entries(c.node), c.entries) << c.node->text(0).toStdString();
    }
    EXPECT_EQ(view_texts(t), QStringList({"Main View", "Orders"}));
}

TEST(ElementTree, ViewNodesSwitchTheDiagramsAndDeletingOneStopsIt) {
    TREE_FIXTURE f;
    MM_OBJECT_TYPE* order = f.add_o_type("Order");
    f.evh()->create_evh->create_sub_view("Orders", {order});
    f.window->save_project();  // a name ending in .kvx: marks the position saved
    ASSERT_FALSE(f.window->modified);
    SUB_VIEW_MODEL* view = f.window->project()->database()->sub_views.front();
    f.tree()->setCurrentItem(f.tree()->views_node()->child(1));
    EXPECT_EQ(f.views->shown_view, view);
    EXPECT_FALSE(f.views->editing_tools);
    auto* node = static_cast<TREE_VIEW_OBJECT*>(f.tree()->views_node()->child(1));
    node->delete_view(*f.tree());
    EXPECT_EQ(f.views->shown_view, f.window->project()->main_view());
    EXPECT_TRUE(f.views->editing_tools);
    EXPECT_EQ(view_texts(f.tree()), QStringList{"Main View"});
    EXPECT_TRUE(f.window->project()->database()->sub_views.empty());
    // The dropped view follows the model no more.
    EXPECT_FALSE(f.evh()->has_observer(view->draw_evh));
    // And the project stays modified, whatever Undo and Redo do.
    EXPECT_TRUE(f.window->modified);
    f.add_event("pay");
    f.window->undo_command();
    EXPECT_TRUE(f.window->modified);
    EXPECT_TRUE(f.title().contains('*'));
}

// ---------------------------------------------------------------------------
// The tree after every step of a random sequence of edits, Undo and Redo is
// the tree a reload builds from the model: the same nodes with the same texts
// in each category, in the same order. A rename keeps its node where it
// was, so a category with a renamed element is compared as a set and the
// tree reloaded (as the filter preferences do).

struct TREE_PICTURE {
    std::vector<QStringList> categories;  // the lines of each category
    QStringList views;
};

TREE_PICTURE picture(ELEMENT_TREE* tree) {
    TREE_PICTURE p;
    for (TREE_LIST_MM_ELEMENT* c : {tree->objects_node(), tree->events_node(), tree->dependencies_node(),
                                    tree->inheritances_node(), tree->datatypes_node()})
        p.categories.push_back(lines(c));
    p.views = view_texts(tree);
    return p;
}

// Counts the changes of shown elements since the last reload.
class MODIFY_COUNTER : public EVENT_DISPATCHER_OBSERVER {
public:
    int count = 0;
    void on_add(MM_ELEMENT*) override {}
    void on_delete(MM_ELEMENT*) override {}
    void on_modify(MM_ELEMENT*) override { ++count; }
};

void expect_tree_as_built_fresh(TREE_FIXTURE& f, MODIFY_COUNTER& changes, const std::string& what) {
    const TREE_PICTURE now = picture(f.tree());
    ELEMENT_TREE fresh(f.window.get());
    fresh.reload();
    const TREE_PICTURE built = picture(&fresh);
    ASSERT_EQ(now.views, built.views) << what;
    for (std::size_t i = 0; i < now.categories.size(); ++i) {
        QStringList a = now.categories[i], b = built.categories[i];
        if (changes.count > 0) {
            a.sort();
            b.sort();
        }
        ASSERT_EQ(a, b) << what << " category " << i << "\n  tree:  " << now.categories[i].join(" | ").toStdString()
                        << "\n  fresh: " << built.categories[i].join(" | ").toStdString();
    }
    if (changes.count > 0) {
        f.tree()->reload();
        changes.count = 0;
    }
}

TEST(ElementTree, FollowsEveryStepOfRandomEditsUndoAndRedoNewAndOpen) {
    for (unsigned seed = 1; seed <= 3; ++seed) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        TREE_FIXTURE f;
        f.window->options->set_option_default_cr_e_events(seed % 2 == 1);
        f.window->options->set_option_group_undo_redo(seed != 2);
        MODIFY_COUNTER changes;
        f.evh()->add_observer(&changes);
        std::mt19937 rng(seed);
        auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
        auto name = [&] { return QStringLiteral("%1N%2").arg(pick(2) ? "a" : "B").arg(pick(12)); };
        auto any_o = [&]() -> MM_OBJECT_TYPE* {
            auto& l = f.db()->o_type_list;
            return l.is_empty() ? nullptr : l.i_th(pick(l.count()) + 1);
        };
        f.window->preferences_filters().sort_filters() = {"a"};
        for (int step = 0; step < 150 && !HasFatalFailure(); ++step) {
            MM_OBJECT_TYPE* o = any_o();
            MM_OBJECT_TYPE* p = any_o();
            switch (pick(14)) {
                case 0:
                case 1: {
                    // One draw after the other: never two in one call's arguments.
                    const QString end = "end" + name();
                    const QString creation = "cr" + name();
                    f.create()->create_o_type(0, name(), creation, end);
                    break;
                }
                case 2: f.add_event("e" + name()); break;
                case 3:
                    if (o && p) {
                        // One draw after the other: never two in one call's arguments.
                        const QString dependency = pick(2) ? QString() : name();
                        const int kind = 1 + pick(4);
                        f.create()->create_dependency(0, o, p, kind, dependency);
                    }
                    break;
                case 4:
                    if (o && p) f.create()->create_inheritance(0, o, p, "isa");
                    break;
                case 5: f.create()->add_primitive_datatype(0, "D" + name()); break;
                case 6:
                    if (o) {
                        const bool with_states = pick(2);
                        f.create()->create_role_fsm(0, o, "f" + name(), with_states);
                    }
                    break;
                case 7: {
                    MM_ELEMENT* e = pick(2) ? static_cast<MM_ELEMENT*>(o) : nullptr;
                    if (!e && !f.db()->event_list.is_empty()) e = f.db()->event_list.first();
                    if (e) f.evh()->update_evh->rename_element(e, name());
                    break;
                }
                case 8:
                case 9: {
                    MM_ELEMENT* e = o;
                    if (pick(2) && !f.db()->dependency_list.is_empty()) e = f.db()->dependency_list.first();
                    if (pick(3) == 0 && !f.db()->role_fsm_list.is_empty()) e = f.db()->role_fsm_list.last();
                    if (e) f.evh()->delete_evh->delete_element(e, true, true);
                    break;
                }
                case 10:
                case 11: f.window->undo_command(); break;
                case 12: f.window->redo_command(); break;
                default:
                    if (!f.db()->event_list.is_empty())
                        f.create()->add_alias(0, "l" + name(), f.db()->event_list.first());
                    break;
            }
            expect_tree_as_built_fresh(f, changes, "step " + std::to_string(step));
        }
        // New, and Open of a saved project, give the tree of the model read.
        f.file_dialogs.save_answers.push_back(f.path("random.kvx"));
        f.window->save_as();
        f.window->new_project();
        expect_tree_as_built_fresh(f, changes, "after New");
        EXPECT_EQ(f.tree()->events_node()->childCount(), 0);
        f.window->open_project(f.path("random.kvx"));
        expect_tree_as_built_fresh(f, changes, "after Open");
        EXPECT_EQ(f.tree()->events_node()->childCount(), f.db()->event_list.count());
        f.evh()->remove_observer(&changes);
    }
}

}  // namespace
