// The main window's element tree as the dialogs see it. It finds the tree
// through the holder of the main window at each call, so it may be handed
// to the dialogs before the window is made; while there is no window or no
// tree it does nothing.
#pragma once

#include "dialogs/element_tree_port.h"

class ELEMENT_TREE;
class TREE_VIEW_OBJECT;
class WINDOWS;

class MAIN_TREE_PORT final : public ELEMENT_TREE_PORT {
public:
    explicit MAIN_TREE_PORT(WINDOWS& windows) : windows_(windows) {}

    void reload() override;
    void select_last_view() override;
    void show_title(SUB_VIEW_MODEL* view) override;
    void show_view(SUB_VIEW_MODEL* view) override;

private:
    ELEMENT_TREE* tree() const;
    // The view's node; null when it has none.
    TREE_VIEW_OBJECT* node_of(SUB_VIEW_MODEL* view) const;

    WINDOWS& windows_;
};
