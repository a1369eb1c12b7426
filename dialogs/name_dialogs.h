// The naming dialogs that act on their own: each OK checks the name, runs
// one operation of the engine and closes the dialog when the engine reports
// no error. Three of them rename an existing element and stay registered in
// the handler's window table while they are open.
#pragma once

#include "dialogs/ask_string_dialog.h"
#include "dialogs/dialog_entry.h"
#include "settings/prj_cst.h"

class QLabel;
class MM_INHERITANCE;
class MM_OBJECT_TYPE;
class MM_PRIMITIVE_DATATYPE;
class MM_ROLE_FSM;
class MM_STATE;

// "Give name o-type": the object type's name and, when events are generated,
// its creating and ending events, derived from the name as it is typed.
class NAME_O_TYPE_D : public ASK_STRING_DIALOG {
    Q_OBJECT
public:
    explicit NAME_O_TYPE_D(MAIN_EVH* evh, QWidget* parent = nullptr);

    QLabel* create_event_label = nullptr;
    QLineEdit* create_event_field = nullptr;
    QLabel* end_event_label = nullptr;
    QLineEdit* end_event_field = nullptr;
    QLabel* text_label = nullptr;

    void build_widgets() override;
    void build_layout() override;
    void set_actions() override;
    void derive_event_names();
    void on_ok() override;
};

// "Give name inheritance" for a new inheritance of the two object types.
class NAME_INHERITANCE_DIALOG : public ASK_STRING_DIALOG {
    Q_OBJECT
public:
    NAME_INHERITANCE_DIALOG(MAIN_EVH* evh, MM_OBJECT_TYPE* super_type, MM_OBJECT_TYPE* sub_type,
                            QWidget* parent = nullptr);
    MM_OBJECT_TYPE* super_type;
    MM_OBJECT_TYPE* sub_type;
    void on_ok() override;
};

// "Give name state": a new state or final state of the machine, or the new
// name of a state. It closes after its OK whatever the engine answered.
class NAME_STATE_D : public ASK_STRING_DIALOG {
    Q_OBJECT
public:
    // state: the state to rename (is_modify) or null; fsm: the machine that
    // receives a new state; type "state" or "final_state".
    NAME_STATE_D(MAIN_EVH* evh, MM_STATE* state, const QString& type, bool is_modify, MM_ROLE_FSM* fsm = nullptr,
                 QWidget* parent = nullptr);
    QLabel* text_label = nullptr;
    MM_STATE* mm_element;
    QString type;
    bool is_modify;
    MM_ROLE_FSM* role_fsm;

    void build_widgets() override;
    void build_layout() override;
    void fill() override;
    void on_ok() override;
};

// A dialog that renames one element and is registered under it in the
// handler's window table from creation until it closes.
class MODIFY_NAME_D : public ASK_STRING_DIALOG {
    Q_OBJECT
public:
    DIALOG_ENTRY entry;

    void fill() override;
    // The element's current name again.
    void update_item() { fill(); }
    void raise_item();
    // Removes the table entry, then closes.
    void on_cancel() override;
    MM_ELEMENT* element() const { return element_; }

protected:
    MODIFY_NAME_D(MM_ELEMENT* element, QWidget* parent);
    // Registers the dialog; called by the heir once it is built.
    void register_window();
    // Removes the table entry and closes.
    void leave_and_close();

private:
    MM_ELEMENT* element_;
};

// "Name FSM": renames a state machine; the default and the calculated
// machine keep their names.
class MOD_FSM_D : public MODIFY_NAME_D {
    Q_OBJECT
public:
    MOD_FSM_D(MAIN_EVH* evh, MM_ROLE_FSM* fsm, QWidget* parent = nullptr);
    MM_ROLE_FSM* role_fsm;
    void on_ok() override;
};

// "Rename Inheritance".
class MOD_INHERITANCE_D : public MODIFY_NAME_D {
    Q_OBJECT
public:
    MOD_INHERITANCE_D(MAIN_EVH* evh, MM_INHERITANCE* inheritance, QWidget* parent = nullptr);
    MM_INHERITANCE* inheritance;
    void on_ok() override;
};

// "Name Datatype": renames a primitive datatype.
class NAME_DATATYPE_DIALOG : public MODIFY_NAME_D {
    Q_OBJECT
public:
    NAME_DATATYPE_DIALOG(MAIN_EVH* evh, MM_PRIMITIVE_DATATYPE* datatype, QWidget* parent = nullptr);
    MM_PRIMITIVE_DATATYPE* datatype;
    void on_ok() override;
};

// "Name FSM": a new state machine of the object type. "Calculated" is kept
// for the machine the editor calculates.
class ADD_FSM_D : public ASK_STRING_DIALOG, public PRJ_CST {
    Q_OBJECT
public:
    ADD_FSM_D(MAIN_EVH* evh, MM_OBJECT_TYPE* o_type, QWidget* parent = nullptr);
    MM_OBJECT_TYPE* o_type;
    QLabel* text_label = nullptr;

    void build_widgets() override;
    void build_layout() override;
    void on_ok() override;
};
