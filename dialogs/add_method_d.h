// "Add method": makes the object type take part in the event through an
// owned, an acquired or an inherited method.
#pragma once

#include "diagrams/figures/color_cst.h"
#include "dialogs/any_d.h"
#include "dialogs/scroll_list_mm_element.h"
#include "model/mm_elements.h"

class QLabel;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

// ANY_D stands first because moc needs the QObject base in front. METHOD_CST is a base so that
// names such as creating_type can be written without a qualifier.
class ADD_METHOD_D : public ANY_D, public METHOD_CST, public COLOR_CST {
    Q_OBJECT
public:
    // Codes for provenance, used only in comparisons. A code that is neither acquired nor
    // inherited is handled as owned.
    static constexpr int owned = 666;
    static constexpr int acquired = 667;
    static constexpr int inherited = 668;

    ADD_METHOD_D(MAIN_EVH* evh, MM_EVENT* event, MM_OBJECT_TYPE* o_type, QWidget* parent = nullptr);

    // Both are borrowed from the model and may be null while the form is filled.
    MM_EVENT* event;
    MM_OBJECT_TYPE* o_type;
    QVBoxLayout* form = nullptr;
    QLabel *o_type_prefix = nullptr, *o_type_label = nullptr;
    QLabel *event_prefix = nullptr, *event_label = nullptr;
    QRadioButton *o_p_owned = nullptr, *o_p_acquired = nullptr, *o_p_inherited = nullptr;
    QRadioButton *o_t_create = nullptr, *o_t_modify = nullptr, *o_t_end = nullptr;
    QLabel *method_title = nullptr, *master_title = nullptr;
    QLabel *method_title_inh = nullptr, *super_title = nullptr;
    // The lists work in pairs: these first two serve an acquired method, the next two an inherited
    // one.
    SCROLL_LIST_MM_ELEMENT* method_list = nullptr;
    SCROLL_LIST_MM_ELEMENT* dependent_list = nullptr;
    SCROLL_LIST_MM_ELEMENT* method_list_inh = nullptr;
    SCROLL_LIST_MM_ELEMENT* inheritance_list = nullptr;
    QPushButton *ok_b = nullptr, *cancel_b = nullptr;
    // Follows the type buttons, and is not used when the provenance is inherited.
    char type = creating_type;
    int provenance = owned;

    void build_widgets() override;
    void build_layout() override;
    void fill() override;
    void set_actions() override;
    void set_provenance(int code);
    void set_type(char letter) { type = letter; }
    void refresh_lists();
    void on_ok();
    void on_cancel() { reject(); }
};
