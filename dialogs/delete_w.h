// The confirmation of a deletion that takes other elements with it: the
// list of everything that would go, "Yes" and "No".
#pragma once

#include "dialogs/any_d.h"
#include "dialogs/scroll_list_mm_element.h"

#include <vector>

class QLabel;
class QPushButton;

class DELETE_W : public ANY_D {
    Q_OBJECT
public:
    DELETE_W(const std::vector<MM_ELEMENT*>& list, MAIN_EVH* evh, QWidget* parent = nullptr);

    std::vector<MM_ELEMENT*> mm_list;
    DELETE_LIST_MM_ELEMENT* delete_list = nullptr;
    QLabel* label_1 = nullptr;
    QLabel* label_2 = nullptr;
    QPushButton* ok_button = nullptr;
    QPushButton* cancel_button = nullptr;
    // Set by "Yes": the handler then deletes the listed elements.
    bool confirmed = false;

    void build_widgets() override;
    void build_layout() override;
    void fill() override;
    void set_actions() override;
    void on_yes();
};
