// What the dialogs need of the element tree beside the diagrams: the filter
// preferences sort it again, the view dialogs select and show a view through
// its node. The program's assembly makes it over the main window's tree and
// hands it to the dialogs; without one the tree is left as it is.
#pragma once

class SUB_VIEW_MODEL;

class ELEMENT_TREE_PORT {
public:
    virtual ~ELEMENT_TREE_PORT() = default;
    // Every category sorted again with the sort filters as they are now.
    virtual void reload() = 0;
    // The node of the view made last is selected, which shows that view.
    virtual void select_last_view() = 0;
    // The view's node shows the view's title as it is now.
    virtual void show_title(SUB_VIEW_MODEL* view) = 0;
    // The main window's diagrams show the view, as a press on its node does.
    virtual void show_view(SUB_VIEW_MODEL* view) = 0;
};
