// "Add methods to transitions": the methods of the transitions from one
// state to another. The left list offers the object type's methods that fit
// the kind of the transition, the right one holds those the transitions will
// carry; OK brings the machine in line with the right list in one step.
#pragma once

#include <QDialog>

#include <vector>

class DIAGRAM_PAGE;
class MAIN_EVH;
class MM_METHOD;
class MM_OBJECT_TYPE;
class MM_STATE;
class MM_TRANSITION;
class QBoxLayout;
class QLabel;
class QListWidget;
class QPushButton;
class QWidget;

class ADD_METHOD_TO_TRANSITION_D : public QDialog {
    Q_OBJECT
public:
    ADD_METHOD_TO_TRANSITION_D(MM_OBJECT_TYPE* o_type, MM_STATE* from_state, MM_STATE* to_state, MAIN_EVH* evh,
                               QWidget* parent = nullptr);

    MM_OBJECT_TYPE* o_type;
    MM_STATE* from_state;
    MM_STATE* to_state;
    MAIN_EVH* main_evh = nullptr;
    // The main view's state-machine page, drawn again when the dialog
    // closes; none when null.
    DIAGRAM_PAGE* fsm_page = nullptr;
    QLabel* label_add = nullptr;
    QListWidget* add_method_list = nullptr;
    std::vector<MM_METHOD*> add_mm_list;
    QLabel* label_has = nullptr;
    QListWidget* has_method_list = nullptr;
    std::vector<MM_METHOD*> has_mm_list;
    QPushButton *move_right_button = nullptr, *move_left_button = nullptr;
    QPushButton *ok_button = nullptr, *cancel_button = nullptr;
    QWidget* opvulling = nullptr;

    // The transitions from from_state to to_state, in the state's order.
    std::vector<MM_TRANSITION*> transitions() const;
    bool is_initial_to_state() const;
    bool is_state_to_state() const;
    bool is_state_to_final_state() const;
    // One of the transitions carries a method with the method's id.
    bool has_method(const MM_METHOD* method) const;
    // An acquired method that has an alias: its transitions are neither
    // shown nor touched.
    static bool is_aliased_acquired(const MM_METHOD* method);

    void move_right();
    void move_left();
    // Deletes the shown transitions whose method left the right list and
    // adds one for each method that joined it, as one entry of the history;
    // the transitions that stay are left as they are.
    void on_ok();
    void on_cancel();
    void reject() override { on_cancel(); }

private:
    void build_widgets();
    void set_properties();
    void build_layout();
    void set_actions();
    void fill_choices();
    void fill_transition_methods();
    static void move_selected(QListWidget* from, std::vector<MM_METHOD*>& from_methods, QListWidget* to,
                              std::vector<MM_METHOD*>& to_methods);

    QBoxLayout *left_vertical_box_ = nullptr, *center_vertical_box_ = nullptr, *right_vertical_box_ = nullptr;
    QBoxLayout *main_horizontal_box_ = nullptr, *buttons_box_ = nullptr, *main_box_ = nullptr;
    // The methods shown on the right when the dialog opened.
    std::vector<MM_METHOD*> shown_at_start_;
};
