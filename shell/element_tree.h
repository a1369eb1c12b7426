// The element tree beside the diagrams: six categories (object types with
// their state machines, events, dependencies, inheritances, primitive
// datatypes, views) whose nodes follow the model's notifications, sorted by
// the display name without the first matching filter prefix. Its nodes are
// a command surface: pop-up menus, the Delete key, presses that drive the
// main view's state-machine window, view nodes that switch the diagrams.
#pragma once

#include "editing/event_dispatcher.h"
#include "settings/visible_text.h"
#include "shell/ports/shell_ports.h"

#include <QHash>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <vector>

class ELEMENT_TREE;
class MAIN_EVH;
class MAIN_W;
class QMenu;
class SUB_VIEW_MODEL;
class TREE_MM_ELEMENT;

// Every node of the tree.
class TREE_NODE : public QTreeWidgetItem {
public:
    TREE_NODE() = default;
    // The node's pop-up menu; null when it has none.
    virtual std::unique_ptr<QMenu> popup_menu(ELEMENT_TREE& tree);
    // A pointer press on the node: 1 left, 2 middle, 3 right.
    virtual void on_press(ELEMENT_TREE& tree, int button);
};

// ---------------------------------------------------------------------------
// Categories

enum class TREE_CATEGORY { o_type, event, dependency, inheritance, datatype };

// A category of element nodes, kept in the order of their sort keys.
class TREE_LIST_MM_ELEMENT : public TREE_NODE {
public:
    TREE_LIST_MM_ELEMENT(ELEMENT_TREE* tree, TREE_CATEGORY kind, const QString& text);

    const TREE_CATEGORY kind;

    // Empties the category and fills it from the elements, sorted; equal keys
    // keep the elements' order. Each new node is given to prepare before the
    // nodes join the tree.
    void reload(const std::vector<MM_ELEMENT*>& elements, const std::function<void(TREE_MM_ELEMENT*)>& prepare = {});
    // A node for the element, inserted before the first node whose key is
    // greater (after the nodes with an equal key).
    TREE_MM_ELEMENT* add_element(MM_ELEMENT* element);
    void add_sorted(TREE_MM_ELEMENT* node);
    // The element's node; null when it has none.
    TREE_MM_ELEMENT* search_element(const MM_ELEMENT* element) const { return nodes_.value(element); }
    // The node's text again; its place stays (a renamed element moves at the
    // next reload).
    void refresh_element(const MM_ELEMENT* element);
    void remove_element(const MM_ELEMENT* element);
    // Removes every node.
    void clear_nodes();
    // The display name without the first filter prefix it starts with (in
    // any case) and is longer than; the prefix is held in lower case from
    // then on.
    QString sort_key(const MM_ELEMENT* element) const;

    std::unique_ptr<QMenu> popup_menu(ELEMENT_TREE& tree) override;
    void on_press(ELEMENT_TREE& tree, int button) override;
    // What "Add" does: ask for a new element of the category.
    void add_request(ELEMENT_TREE& tree);

private:
    TREE_MM_ELEMENT* make_node(MM_ELEMENT* element) const;
    // Whether the node's key lies between those of its neighbours.
    bool in_place(TREE_MM_ELEMENT* node);

    ELEMENT_TREE* tree_;
    QHash<const MM_ELEMENT*, TREE_MM_ELEMENT*> nodes_;
    // The nodes stand in the order of their present keys, so a new node's
    // place can be found by halving; a rename that leaves a node out of
    // order makes the walk go node by node until the next reload.
    bool in_order_ = true;
};

// ---------------------------------------------------------------------------
// Element nodes

class TREE_MM_ELEMENT : public TREE_NODE {
public:
    explicit TREE_MM_ELEMENT(MM_ELEMENT* element) : mm_element(element) {}
    MM_ELEMENT* const mm_element;

    // The node's text: the element's display name as the tree shows it
    // (visible_join), made from the display pieces.
    virtual QString label() const;
    void refresh_text() { setText(0, label()); }

    // "Modify" and "Delete", then the node's own entries.
    std::unique_ptr<QMenu> popup_menu(ELEMENT_TREE& tree) override;
    // The state-machine window shows no machine and no object type.
    void on_press(ELEMENT_TREE& tree, int button) override;
    // "Modify": the element's property window or change dialog.
    virtual void modify(ELEMENT_TREE& tree) = 0;
    // "Delete" and the Delete key: the element and what goes with it, in one
    // group, confirmed when that is more than the element.
    virtual void delete_element(ELEMENT_TREE& tree);

protected:
    virtual void add_entries(QMenu& menu, ELEMENT_TREE& tree) {
        (void)menu;
        (void)tree;
    }
};

class TREE_MM_FSM;

class TREE_MM_OBJECT_TYPE : public TREE_MM_ELEMENT {
public:
    explicit TREE_MM_OBJECT_TYPE(MM_OBJECT_TYPE* o_type);
    MM_OBJECT_TYPE* o_type() const;
    // The state-machine node added last.
    TREE_MM_FSM* fsm_tree_item = nullptr;

    // Adds the machine's node (in the order of the object type's machines: a
    // new one comes last). With follow_window, when the main
    // state-machine window shows a machine of this object type, the new node
    // is selected and the window shows the new machine.
    void add_fsm(ELEMENT_TREE& tree, MM_ROLE_FSM* machine, bool follow_window = true);
    void refresh_fsm(const MM_ROLE_FSM* machine);
    // Removes the machine's node; when the main state-machine window shows
    // this object type, it shows the object type's first machine.
    void remove_fsm(ELEMENT_TREE& tree, const MM_ROLE_FSM* machine);
    TREE_MM_FSM* fsm_node(const MM_ROLE_FSM* machine) const;

    void modify(ELEMENT_TREE& tree) override;
    // The state-machine window shows this object type and no machine.
    void on_press(ELEMENT_TREE& tree, int button) override;
    // "Add FSM": the naming dialog of a new machine of the object type.
    void add_fsm_request(ELEMENT_TREE& tree);

protected:
    void add_entries(QMenu& menu, ELEMENT_TREE& tree) override;

private:
    MM_OBJECT_TYPE* o_type_;
};

class TREE_MM_EVENT : public TREE_MM_ELEMENT {
public:
    using TREE_MM_ELEMENT::TREE_MM_ELEMENT;
    void modify(ELEMENT_TREE& tree) override;
    // "Add Specialisation": the dialog of a new specialisation of the event.
    void add_specialisation(ELEMENT_TREE& tree);

protected:
    void add_entries(QMenu& menu, ELEMENT_TREE& tree) override;
};

class TREE_MM_DEPENDENCY : public TREE_MM_ELEMENT {
public:
    using TREE_MM_ELEMENT::TREE_MM_ELEMENT;
    void modify(ELEMENT_TREE& tree) override;
};

class TREE_MM_INHERITANCE : public TREE_MM_ELEMENT {
public:
    using TREE_MM_ELEMENT::TREE_MM_ELEMENT;
    void modify(ELEMENT_TREE& tree) override;
};

class TREE_MM_DATATYPE : public TREE_MM_ELEMENT {
public:
    using TREE_MM_ELEMENT::TREE_MM_ELEMENT;
    void modify(ELEMENT_TREE& tree) override;
};

class TREE_MM_FSM : public TREE_MM_ELEMENT {
public:
    explicit TREE_MM_FSM(MM_ROLE_FSM* machine);
    MM_ROLE_FSM* machine() const;
    // "FSM: " and the machine's name.
    QString label() const override;
    void modify(ELEMENT_TREE& tree) override;
    // The default machine goes only with its object type: refused.
    void delete_element(ELEMENT_TREE& tree) override;
    // Left button: the state-machine window shows this machine.
    void on_press(ELEMENT_TREE& tree, int button) override;

private:
    MM_ROLE_FSM* machine_;
};

// ---------------------------------------------------------------------------
// Views

class TREE_VIEW_OBJECT : public TREE_NODE {
public:
    explicit TREE_VIEW_OBJECT(SUB_VIEW_MODEL* model);
    SUB_VIEW_MODEL* const sub_view_model;

    // The main window's diagrams show the view; the editing tools are
    // usable for the main view only.
    void show_view(ELEMENT_TREE& tree);
    // The node's text: the view's title as the tree shows it.
    void show_title();
    // "Modify", "Delete"; the main view has no menu.
    std::unique_ptr<QMenu> popup_menu(ELEMENT_TREE& tree) override;
    void on_press(ELEMENT_TREE&, int) override {}
    // The dialog that renames the view and changes its object types.
    void modify(ELEMENT_TREE& tree);
    // Shows the main view, drops the view from the project, then its node.
    void delete_view(ELEMENT_TREE& tree);
};

class TREE_LIST_VIEWS : public TREE_NODE {
public:
    explicit TREE_LIST_VIEWS(const QString& text) { setText(0, text); }
    // One node per view, in list order; the first one's view is shown.
    void fill(ELEMENT_TREE& tree, SUB_VIEW_MODEL* main_view, const std::vector<SUB_VIEW_MODEL*>& views);
    TREE_VIEW_OBJECT* add_view(SUB_VIEW_MODEL* model);
    TREE_VIEW_OBJECT* view_node(int i) const { return static_cast<TREE_VIEW_OBJECT*>(child(i)); }
    void clear_nodes();
    // "Add": the dialog of a new view.
    std::unique_ptr<QMenu> popup_menu(ELEMENT_TREE& tree) override;
    void on_press(ELEMENT_TREE&, int) override {}
    void add_request(ELEMENT_TREE& tree);
};

// ---------------------------------------------------------------------------

class ELEMENT_TREE : public QTreeWidget, public EVENT_DISPATCHER_OBSERVER, public ELEMENT_TREE_PORT {
    Q_OBJECT
public:
    explicit ELEMENT_TREE(MAIN_W* main_w, QWidget* parent = nullptr);
    ~ELEMENT_TREE() override;

    MAIN_W* const main_w;
    MAIN_EVH* main_evh() const;
    // The sort filters of the main window's preferences.
    QStringList& sort_filters() const;

    TREE_LIST_MM_ELEMENT* objects_node() const { return categories_[0]; }
    TREE_LIST_MM_ELEMENT* events_node() const { return categories_[1]; }
    TREE_LIST_MM_ELEMENT* dependencies_node() const { return categories_[2]; }
    TREE_LIST_MM_ELEMENT* inheritances_node() const { return categories_[3]; }
    TREE_LIST_MM_ELEMENT* datatypes_node() const { return categories_[4]; }
    TREE_LIST_VIEWS* views_node() const { return views_; }

    // Every category again from the handler's model and the open project's
    // views; the main view is shown.
    void reload() override;
    // The last view's node becomes current, which shows its view.
    void select_last_view() override;
    // The view's node shows its title, and its view is shown.
    void show_changed_view(SUB_VIEW_MODEL* view) override;
    // While a project file is read the tree follows nothing; a reload
    // follows.
    void set_following(bool following) { following_ = following; }

    void on_add(MM_ELEMENT* element) override;
    void on_delete(MM_ELEMENT* element) override;
    void on_modify(MM_ELEMENT* element) override;
    // Nothing may refer to the old model's elements.
    void on_mm_db_replaced(MM_DB* old_db, MM_DB* new_db) override;

    // The pop-up menu of the node ("Popup"); null when it has none.
    std::unique_ptr<QMenu> popup_menu_for(QTreeWidgetItem* item);
    // The Delete key: deletes the element of the current element node.
    void delete_current();
    // Makes the node current without showing a view (a view node's view is
    // shown when the user selects it).
    void select_quietly(QTreeWidgetItem* item);
    // Removes and discards the node without showing a view.
    void remove_node(QTreeWidgetItem* node);
    // The node's place among its siblings, found through the tree's model,
    // which remembers where it last found each node.
    int row_of(QTreeWidgetItem* node) const { return indexFromItem(node).row(); }

protected:
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void show_popup(const QPoint& position);
    void on_item_pressed(QTreeWidgetItem* item);
    void on_current_changed(QTreeWidgetItem* current);
    // The category of an element of the model, by its class; null for
    // elements the tree does not show.
    TREE_LIST_MM_ELEMENT* category_of(const MM_ELEMENT* element) const;
    // The node of the machine's object type.
    TREE_MM_OBJECT_TYPE* o_type_node(const MM_ROLE_FSM* machine) const;

    TREE_LIST_MM_ELEMENT* categories_[5] = {};
    TREE_LIST_VIEWS* views_ = nullptr;
    bool following_ = true;
    bool quiet_ = false;
};
