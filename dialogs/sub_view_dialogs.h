// The dialogs that make a named sub-view from a choice of object types and
// that rename a sub-view and change its choice. Both show the object types
// by name in two lists, those left out and those chosen, with "=>" and "<="
// between them.
#pragma once

#include "dialogs/shown_name.h"

#include <QDialog>

#include <vector>

class ELEMENT_TREE_PORT;
class MAIN_EVH;
class MM_DB;
class MM_OBJECT_TYPE;
class QLineEdit;
class QListWidget;
class QPushButton;
class SUB_VIEW_MODEL;

// The common layout: left list, the two move buttons, right list; below,
// "View Name:", the name field, "OK" and "Cancel".
class SUB_VIEW_D : public QDialog {
    Q_OBJECT
public:
    SUB_VIEW_D(const QString& title, QWidget* parent);

    QLineEdit* name_text_field = nullptr;
    QListWidget* main_list = nullptr;  // the object types left out
    QListWidget* sub_list = nullptr;  // the chosen object types
    QPushButton *right_button = nullptr, *left_button = nullptr;
    QPushButton *ok_button = nullptr, *cancel_button = nullptr;

    // "=>" and "<=": the selected items move to the end of the other list.
    void move_right();
    void move_left();
    // The chosen object types: for each item of the right list, top to
    // bottom, the model's first object type of that name.
    std::vector<MM_OBJECT_TYPE*> selected_elements(MM_DB* db) const;
    virtual void ok() = 0;

protected:
    // The dialog's size once it is filled: 550 by 150, or its minimum.
    void set_size();
    // The view's name as the name field shows it.
    SHOWN_NAME shown_name;
};

// "Add a new view".
class ADD_NEW_VIEW : public SUB_VIEW_D {
    Q_OBJECT
public:
    // The view is made through the handler; the tree, when there is one,
    // selects its node.
    ADD_NEW_VIEW(MAIN_EVH* evh, ELEMENT_TREE_PORT* tree, QWidget* parent = nullptr);
    MAIN_EVH* main_evh;
    ELEMENT_TREE_PORT* tree;
    // With a name: makes the view, selects its node (which shows it) and
    // closes. Without a name nothing happens.
    void ok() override;
    void fill_list();

private:
    MM_DB* mm_db_;
};

// "Modify a SubView view".
class MODIFY_SUB_VIEW : public SUB_VIEW_D {
    Q_OBJECT
public:
    // The view of the handler's project; the tree, when there is one, shows
    // the view when it has changed.
    MODIFY_SUB_VIEW(SUB_VIEW_MODEL* view, MAIN_EVH* evh, ELEMENT_TREE_PORT* tree, QWidget* parent = nullptr);
    SUB_VIEW_MODEL* view;
    MAIN_EVH* main_evh;
    ELEMENT_TREE_PORT* tree;
    // Renames the view (an empty name too), gives it the chosen object
    // types, the figures that stay keeping their layout, shows it, closes.
    void ok() override;
    void fill_lists();
    void apply_elements();
};
