// The open windows of model elements: at most one per element.
#pragma once

#include "model/mm_elements.h"

#include <QObject>
#include <QString>

#include <utility>
#include <vector>

class MAIN_EVH;

// A property window or modify dialog that shows one element. Each registers
// itself with the main handler's put_window under its element when it is
// made, and removes its entry with remove_window when it closes.
class ELEMENT_WINDOW {
public:
    virtual ~ELEMENT_WINDOW() = default;
    // Brings the window to the foreground.
    virtual void raise() = 0;
    // Reloads the window's fields from its element.
    virtual void update() = 0;
    // Closes the window without applying anything.
    virtual void close() = 0;
};

// The table of open element windows, keyed by the element object, and the
// operations that bring an element's window to the front or open a new one.
class WINDOW_KEEPER {
public:
    using WINDOW_TABLE = std::vector<std::pair<const MM_ELEMENT*, ELEMENT_WINDOW*>>;

    virtual ~WINDOW_KEEPER() = default;

    // The open windows, each under its element, in registration order.
    const WINDOW_TABLE& open_windows() const { return open_windows_; }

    // The registered window of the element, or null.
    ELEMENT_WINDOW* window_for(const MM_ELEMENT* element) const;
    bool has_window(const MM_ELEMENT* element) const { return window_for(element) != nullptr; }
    // Stores the window under the element; an older entry of the element is
    // replaced.
    void put_window(ELEMENT_WINDOW* window, MM_ELEMENT* element);
    // No effect when the element has no entry.
    void remove_window(const MM_ELEMENT* element);
    // Every registered window reloads its fields, in registration order.
    void update_open_windows();
    // Empties the table and closes every window it held (New and Open: no
    // window may go on editing an element of the discarded model).
    void close_all_windows();
    int open_window_count() const { return static_cast<int>(open_windows_.size()); }

    // ---- Opening ----------------------------------------------------------
    // Each raises the element's registered window when there is one and
    // otherwise opens a new window or dialog of its kind. `window` is the
    // window that asks; a modal dialog is modal to it.
    void open_o_type_window(QObject* window, MM_OBJECT_TYPE* element);
    void open_attribute_window(QObject* window, MM_ATTRIBUTE* element);
    void open_method_window(QObject* window, MM_METHOD* element);
    void open_event_window(QObject* window, MM_EVENT* element);
    void open_dependency_dialog(QObject* window, MM_DEPENDENCY* element);
    void open_inheritance_dialog(QObject* window, MM_INHERITANCE* element);
    // Comment dialogs do not register: a new one every time.
    void open_comment_dialog(QObject* window, MM_COMMENT* element);
    // A primitive datatype gets its naming dialog, an object type its
    // property window, any other datatype nothing.
    void open_datatype_window(QObject* window, MM_DATATYPE* element);
    void open_fsm_dialog(QObject* window, MM_ROLE_FSM* element);
    // Picks the window by the element's class: method, dependency, object
    // type, event, attribute, primitive datatype, state machine, inheritance,
    // comment. Any other element opens nothing.
    void open_element_window(QObject* window, MM_ELEMENT* element);

private:
    // Raises the element's window; false when it has none.
    bool raise_window(const MM_ELEMENT* element);
    // The main handler this keeper belongs to, or null.
    MAIN_EVH* handler();

    WINDOW_TABLE open_windows_;
};

// The fixed texts of the question whether to save the project (on New, Open
// and Exit). Each is made once and shared.
class EXIT_DIALOG_NAMES {
public:
    static const QString& dialog_title();
    static const QString& yes_label();
    static const QString& no_label();
    static const QString& cancel_label();
};
