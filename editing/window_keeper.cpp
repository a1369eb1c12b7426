/*
 * Keeps a table of open windows keyed by model element, with at most one entry per element. Each
 * opening method first tries to raise the registered window and only then asks the dialog port for
 * a new one. New windows are not entered here; they have to call put_window themselves and
 * remove_window when they close. Updating and closing run over a separate list, because windows
 * may change the table meanwhile. The fixed texts of the exit dialog stand at the end.
 */
#include "editing/window_keeper.h"

#include "editing/main_evh.h"

#include <algorithm>

// The element serves only as a key and is not dereferenced, so the search also works for one that
// no longer exists.
ELEMENT_WINDOW* WINDOW_KEEPER::window_for(const MM_ELEMENT* element) const {
    for (const auto& [key, window] : open_windows_)
        if (key == element) return window;
    return nullptr;
}

void WINDOW_KEEPER::put_window(ELEMENT_WINDOW* window, MM_ELEMENT* element) {
    if (!window || !element) return;
    // Drops an older entry for the same element, which keeps the keys unique. The older window is
    // only forgotten, not closed.
    remove_window(element);
    open_windows_.emplace_back(element, window);
}

void WINDOW_KEEPER::remove_window(const MM_ELEMENT* element) {
    auto it = std::find_if(open_windows_.begin(), open_windows_.end(),
                           [element](const auto& entry) { return entry.first == element; });
    // A missing entry is normal: put_window calls this for new elements, and close_all_windows has
    // emptied the table before the windows close.
    if (it != open_windows_.end()) open_windows_.erase(it);
}

void WINDOW_KEEPER::update_open_windows() {
    // A window may close itself while it reloads (its element is gone), so
    // walk a copy.
    const auto windows = open_windows_;
    // An earlier update may have closed a window later in the copy, so each pointer is looked up
    // in the live table before it is used. Windows opened during the walk are not updated in this
    // round.
    for (const auto& [element, window] : windows)
        if (window_for(element) == window) window->update();
}

void WINDOW_KEEPER::close_all_windows() {
    // Empty the table first: a closing window removes its own entry.
    const auto windows = std::move(open_windows_);
    // A moved-from container is in an unspecified state, so only the clear guarantees that it is
    // empty.
    open_windows_.clear();
    for (const auto& entry : windows) entry.second->close();
}

// False tells the opening methods that no window is registered and a new one is needed.
bool WINDOW_KEEPER::raise_window(const MM_ELEMENT* element) {
    ELEMENT_WINDOW* window = window_for(element);
    if (!window) return false;
    window->raise();
    return true;
}

// Gives null when this object is not part of a MAIN_EVH; open_new tests for that.
MAIN_EVH* WINDOW_KEEPER::handler() { return dynamic_cast<MAIN_EVH*>(this); }

namespace {

void open_new(MAIN_EVH* evh, ELEMENT_WINDOW_KIND kind, QObject* window, MM_ELEMENT* element) {
    // Without a handler or a dialog port the request is dropped silently. Ports are optional, so
    // each pointer is tested before the call.
    if (evh && evh->dialogs && element) evh->dialogs->open_element_window(kind, window, element, evh);
}

}  // namespace

void WINDOW_KEEPER::open_o_type_window(QObject* window, MM_OBJECT_TYPE* element) {
    if (!element || raise_window(element)) return;
    open_new(handler(), ELEMENT_WINDOW_KIND::o_type_w, window, element);
}

void WINDOW_KEEPER::open_attribute_window(QObject* window, MM_ATTRIBUTE* element) {
    if (!element || raise_window(element)) return;
    open_new(handler(), ELEMENT_WINDOW_KIND::attribute_w, window, element);
}

void WINDOW_KEEPER::open_method_window(QObject* window, MM_METHOD* element) {
    if (!element || raise_window(element)) return;
    open_new(handler(), ELEMENT_WINDOW_KIND::method_w, window, element);
}

void WINDOW_KEEPER::open_event_window(QObject* window, MM_EVENT* element) {
    if (!element || raise_window(element)) return;
    open_new(handler(), ELEMENT_WINDOW_KIND::event_w, window, element);
}

void WINDOW_KEEPER::open_dependency_dialog(QObject* window, MM_DEPENDENCY* element) {
    if (!element || raise_window(element)) return;
    open_new(handler(), ELEMENT_WINDOW_KIND::dependency_d, window, element);
}

void WINDOW_KEEPER::open_inheritance_dialog(QObject* window, MM_INHERITANCE* element) {
    if (!element || raise_window(element)) return;
    open_new(handler(), ELEMENT_WINDOW_KIND::inheritance_d, window, element);
}

void WINDOW_KEEPER::open_comment_dialog(QObject* window, MM_COMMENT* element) {
    if (!element || raise_window(element)) return;
    open_new(handler(), ELEMENT_WINDOW_KIND::comment_d, window, element);
}

void WINDOW_KEEPER::open_datatype_window(QObject* window, MM_DATATYPE* element) {
    if (!element || raise_window(element)) return;
    // An object type is a datatype too, but it gets its property window; the naming dialog is for
    // primitive datatypes. Other kinds open nothing.
    if (auto* o_type = mm_as<MM_OBJECT_TYPE>(element)) {
        open_o_type_window(window, o_type);
    } else if (mm_as<MM_PRIMITIVE_DATATYPE>(element)) {
        open_new(handler(), ELEMENT_WINDOW_KIND::datatype_d, window, element);
    }
}

void WINDOW_KEEPER::open_fsm_dialog(QObject* window, MM_ROLE_FSM* element) {
    if (!element || raise_window(element)) return;
    open_new(handler(), ELEMENT_WINDOW_KIND::fsm_d, window, element);
}

void WINDOW_KEEPER::open_element_window(QObject* window, MM_ELEMENT* element) {
    // Raising needs no knowledge of the kind, so it comes before the casts. The method chosen
    // below repeats the test, which finds nothing and goes on to open the window.
    if (!element || raise_window(element)) return;
    // The first matching kind decides, and an element of a kind not tested here opens nothing. A
    // new kind needs its own branch, and a more specific type must stand before its base.
    if (auto* m = mm_as<MM_METHOD>(element)) {
        open_method_window(window, m);
    } else if (auto* d = mm_as<MM_DEPENDENCY>(element)) {
        open_dependency_dialog(window, d);
    } else if (auto* o = mm_as<MM_OBJECT_TYPE>(element)) {
        open_o_type_window(window, o);
    } else if (auto* e = mm_as<MM_EVENT>(element)) {
        open_event_window(window, e);
    } else if (auto* a = mm_as<MM_ATTRIBUTE>(element)) {
        open_attribute_window(window, a);
    } else if (auto* p = mm_as<MM_PRIMITIVE_DATATYPE>(element)) {
        open_datatype_window(window, p);
    } else if (auto* f = mm_as<MM_ROLE_FSM>(element)) {
        open_fsm_dialog(window, f);
    } else if (auto* i = mm_as<MM_INHERITANCE>(element)) {
        open_inheritance_dialog(window, i);
    } else if (auto* c = mm_as<MM_COMMENT>(element)) {
        open_comment_dialog(window, c);
    }
}

// ---------------------------------------------------------------------------

const QString& EXIT_DIALOG_NAMES::dialog_title() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The three labels below work the same way.
    static const QString s = QStringLiteral("TORVALE");
    return s;
}

const QString& EXIT_DIALOG_NAMES::yes_label() {
    static const QString s = QStringLiteral("Yes");
    return s;
}

const QString& EXIT_DIALOG_NAMES::no_label() {
    static const QString s = QStringLiteral("No");
    return s;
}

const QString& EXIT_DIALOG_NAMES::cancel_label() {
    static const QString s = QStringLiteral("Cancel");
    return s;
}
