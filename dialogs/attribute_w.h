// "Attribute Window": the name, description, validation rule and (for an
// attribute of an object type) implementation of one attribute.
#pragma once

#include "dialogs/mm_element_w.h"

class MM_ATTRIBUTE;
class QLabel;

class ATTRIBUTE_W : public MM_ELEMENT_W {
    Q_OBJECT
public:
    ATTRIBUTE_W(MM_ATTRIBUTE* attribute, MAIN_EVH* evh, QWidget* parent = nullptr);

    MM_ATTRIBUTE* mm_attribute;
    QLabel* name_title = nullptr;
    QLabel* datatype_title = nullptr;
    QLabel* in_mm_element_title = nullptr;
    QLabel* description_title = nullptr;
    QLabel* val_rule_title = nullptr;
    QLabel* implement_title = nullptr;
    QLabel* datatype_name = nullptr;
    QLabel* in_mm_element_name = nullptr;
    QPlainTextEdit* description = nullptr;
    QPlainTextEdit* validation_rule = nullptr;
    QPlainTextEdit* implement = nullptr;

    void build_widgets() override;
    void build_layout() override;
    void fill() override;
    void refresh() override;
    // Applies each changed field as its own command, then closes when the
    // engine reports no error; every open window is refreshed afterwards.
    void on_ok() override;
};
