/*
 * Passes the dialogs' requests on to the main window's element tree. A request about a view first
 * goes through node_of, which finds the view's node under the tree's views node.
 */
#include "app/main_tree_port.h"

#include "shell/element_tree.h"
#include "shell/main_w.h"
#include "shell/windows.h"

ELEMENT_TREE* MAIN_TREE_PORT::tree() const {
    MAIN_W* window = windows_.existing_main_window();
    return window ? window->element_tree : nullptr;
}

TREE_VIEW_OBJECT* MAIN_TREE_PORT::node_of(SUB_VIEW_MODEL* view) const {
    ELEMENT_TREE* t = tree();
    if (!t) return nullptr;
    TREE_LIST_VIEWS* views = t->views_node();
    // Views match by address, not by title; the first match wins.
    for (int i = 0; i < views->childCount(); ++i)
        if (views->view_node(i)->sub_view_model == view) return views->view_node(i);
    return nullptr;
}

void MAIN_TREE_PORT::reload() {
    if (ELEMENT_TREE* t = tree()) t->reload();
}

void MAIN_TREE_PORT::select_last_view() {
    ELEMENT_TREE* t = tree();
    if (!t) return;
    TREE_LIST_VIEWS* views = t->views_node();
    // With no views the index would be -1, hence the count test.
    if (views->childCount() > 0) t->setCurrentItem(views->child(views->childCount() - 1));
}

void MAIN_TREE_PORT::show_title(SUB_VIEW_MODEL* view) {
    if (TREE_VIEW_OBJECT* node = node_of(view)) node->show_title();
}

void MAIN_TREE_PORT::show_view(SUB_VIEW_MODEL* view) {
    // A node was found, so tree() is not null here.
    if (TREE_VIEW_OBJECT* node = node_of(view)) node->show_view(*tree());
}
