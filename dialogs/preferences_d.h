// "Filter Preferences": the prefixes the element tree leaves out when it
// sorts. The dialog edits a copy of the list; "Close" stores it and sorts the
// tree again.
#pragma once

#include "dialogs/any_d.h"

class ELEMENT_TREE_PORT;
class MAIN_EVH;
class PREFERENCES_FILTERS;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class PREFERENCES_D : public ANY_D {
    Q_OBJECT
public:
    // The filters' prefixes, modal to the parent; the tree, when there is
    // one, is sorted again with the stored prefixes.
    PREFERENCES_D(QWidget* parent, MAIN_EVH* evh, PREFERENCES_FILTERS* filters, ELEMENT_TREE_PORT* tree);

    QLabel* label_1 = nullptr;
    QLineEdit* input_text = nullptr;
    QListWidget* filter_list = nullptr;
    QPushButton *add_button = nullptr, *remove_button = nullptr, *close_button = nullptr;
    QLabel* label_h = nullptr;

    void build_widgets() override;
    void build_layout() override;
    void fill() override;
    void set_actions() override;

    // "Add": the field's text as a new prefix (not when empty).
    void add_filter();
    // "Remove": the selected prefix goes.
    void remove_filter();
    // "Close": the list, whatever it holds (also nothing), becomes the
    // stored prefixes and the tree is sorted with them.
    void close_filters();

private:
    PREFERENCES_FILTERS* filters_;
    ELEMENT_TREE_PORT* tree_;
};
