// "Event Window": the name and description of one event (plain, alias or
// specialisation), its attributes, the object types that take part in it
// and its specialisations.
#pragma once

#include "dialogs/mm_element_w.h"

class MM_EVENT;
class QLabel;

class EVENT_W : public MM_ELEMENT_W {
    Q_OBJECT
public:
    EVENT_W(MM_EVENT* event, MAIN_EVH* evh, QWidget* parent = nullptr);

    MM_EVENT* event;
    QLabel* name_title = nullptr;
    QLabel* description_title = nullptr;
    QLabel* attribute_title = nullptr;
    QLabel* method_title = nullptr;
    QLabel* specialisations_title = nullptr;
    QPlainTextEdit* description = nullptr;
    SCROLL_LIST_MM_ELEMENT* method_list = nullptr;  // the owning object types
    SCROLL_LIST_MM_ELEMENT* specialisations_list = nullptr;

    void build_widgets() override;
    void build_layout() override;
    void fill() override;
    void refresh() override;
    void refresh_attributes();
    void add_owners();
    // The description, then the name (handed to the engine as typed), each
    // its own command; closes when the engine reports no error.
    void on_ok() override;

protected:
    std::unique_ptr<QDialog> make_attribute_dialog() override;
};
