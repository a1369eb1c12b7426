/*
 * Turns a requested kind and its untyped elements into a concrete dialog and shows it. Each
 * element is cast to the type the kind needs, and a null or unsuitable one means that nothing
 * opens. Modal dialogs live in the function that runs them and are gone when it returns, while
 * property windows and the dialogs shown beside others are made with new. Most modal dialogs from
 * open() also lock the other windows while they run, through show_locked().
 */
#include "dialogs/element_dialogs.h"

#include "dialogs/add_comment_d.h"
#include "dialogs/add_method_d.h"
#include "dialogs/add_method_to_transition_d.h"
#include "dialogs/attribute_w.h"
#include "dialogs/any_w.h"
#include "dialogs/ask_string_dialog.h"
#include "dialogs/delete_w.h"
#include "dialogs/dependency_d.h"
#include "dialogs/dialog_reports.h"
#include "dialogs/event_w.h"
#include "dialogs/method_w.h"
#include "dialogs/mod_comment_d.h"
#include "dialogs/name_dialogs.h"
#include "dialogs/o_type_w.h"
#include "dialogs/specialisation_d.h"
#include "dialogs/sub_view_dialogs.h"
#include "shell/ports/shell_ports.h"

#include <QLineEdit>

#include <memory>

namespace {

// Shown modal with every other window out of reach until it closes.
void show_locked(QDialog& dialog) {
    // The other windows are disabled before exec() starts its own event loop, and enabled again
    // once that loop has ended, whichever way the dialog was closed.
    ANY_W::disable_windows_except(&dialog);
    dialog.exec();
    ANY_W::enable_all_windows();
}

// Gives null both for a null element and for one of another type, so a single test at the call
// covers both cases.
template <class T>
T* as(MM_ELEMENT* e) {
    return dynamic_cast<T*>(e);
}

// A dialog that stays open beside the other windows: placed at the pointer,
// shown and raised; it deletes itself when it closes.
void show_beside(MODIFY_NAME_D* dialog) {
    // Callers must pass a dialog made with new, because Qt deletes it on closing. No one else here
    // keeps the pointer.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->place_and_show();
    dialog->raise_item();
}

// Property windows stand beside the main window: one opened from another
// property window belongs to the main window, so that closing the first
// leaves it open.
QWidget* window_parent(QWidget* parent) {
    // Climbs until it meets a window that is not a property window. From a button in an EVENT_W
    // whose parent is the main window, p is first the EVENT_W, then the main window, which is
    // returned. A null parent, or a chain of property windows without a parent at its end, gives
    // null.
    QWidget* p = parent ? parent->window() : nullptr;
    while (p && qobject_cast<MM_ELEMENT_W*>(p)) p = p->parentWidget() ? p->parentWidget()->window() : nullptr;
    return p;
}

void open_property_window(MM_ELEMENT_W* w) { w->open(); }

}  // namespace

void ELEMENT_DIALOGS::open(ELEMENT_DIALOG kind, QWidget* parent, MM_ELEMENT* first, MM_ELEMENT* second, MAIN_EVH* evh,
                           DIALOG_REPORTS* reports, const MAIN_WINDOW_PARTS* main_window) {
    if (!evh) return;
    // Stays null unless a case makes a dialog, and destroys that dialog when the function returns.
    std::unique_ptr<QDialog> dialog;
    // Locking is the default. A case whose dialog should leave the other windows usable has to
    // clear this.
    bool locked = true;
    switch (kind) {
        case ELEMENT_DIALOG::name_o_type: dialog = std::make_unique<NAME_O_TYPE_D>(evh, parent); break;
        case ELEMENT_DIALOG::add_comment: dialog = std::make_unique<ADD_COMMENT_D>(evh, parent); break;
        case ELEMENT_DIALOG::new_dependency:
            if (as<MM_OBJECT_TYPE>(first) && as<MM_OBJECT_TYPE>(second)) {
                // The concrete type is kept until reports is set, since the QDialog pointer it
                // moves into does not know that member.
                auto made = std::make_unique<NEW_DEPENDENCY_D>(evh, as<MM_OBJECT_TYPE>(first),
                                                               as<MM_OBJECT_TYPE>(second), parent);
                made->reports = reports;
                dialog = std::move(made);
            }
            break;
        case ELEMENT_DIALOG::name_inheritance:
            if (as<MM_OBJECT_TYPE>(first) && as<MM_OBJECT_TYPE>(second))
                dialog = std::make_unique<NAME_INHERITANCE_DIALOG>(evh, as<MM_OBJECT_TYPE>(first),
                                                                   as<MM_OBJECT_TYPE>(second), parent);
            break;
        case ELEMENT_DIALOG::add_fsm:
            if (auto* o = as<MM_OBJECT_TYPE>(first)) dialog = std::make_unique<ADD_FSM_D>(evh, o, parent);
            break;
        case ELEMENT_DIALOG::add_method:
            if (as<MM_EVENT>(first) && as<MM_OBJECT_TYPE>(second))
                dialog = std::make_unique<ADD_METHOD_D>(evh, as<MM_EVENT>(first), as<MM_OBJECT_TYPE>(second), parent);
            break;
        case ELEMENT_DIALOG::name_state:
        // Both kinds share one dialog and differ in the word handed to it. The null state and
        // false mark a state still to be made, where modify_state passes an existing state and
        // true.
        case ELEMENT_DIALOG::name_final_state:
            if (auto* fsm = as<MM_ROLE_FSM>(first))
                dialog = std::make_unique<NAME_STATE_D>(
                    evh, nullptr,
                    kind == ELEMENT_DIALOG::name_state ? QStringLiteral("state") : QStringLiteral("final_state"), false,
                    fsm, parent);
            break;
        case ELEMENT_DIALOG::modify_state:
            if (auto* s = as<MM_STATE>(first))
                dialog = std::make_unique<NAME_STATE_D>(evh, s, QStringLiteral("state"), true, s->role_fsm, parent);
            break;
        case ELEMENT_DIALOG::add_method_to_transition: {
            auto* from = as<MM_STATE>(first);
            auto* to = as<MM_STATE>(second);
            // The object type is reached through the source state's machine, so a state without
            // one opens no dialog.
            if (from && to && from->role_fsm) {
                auto made = std::make_unique<ADD_METHOD_TO_TRANSITION_D>(from->role_fsm->o_type, from, to, evh, parent);
                // The page is set when the main window's parts are given and offer their views.
                // Without them the dialog still opens, with fsm_page as its constructor left it.
                if (SUB_VIEW_PORT* views = main_window ? main_window->main_views() : nullptr)
                    made->fsm_page = views->fsm_w();
                dialog = std::move(made);
            }
            locked = false;
            break;
        }
        case ELEMENT_DIALOG::add_specialisation:
            if (auto* e = as<MM_EVENT>(first)) dialog = std::make_unique<ADD_SPECIALISATION_D>(evh, e, parent);
            break;
        case ELEMENT_DIALOG::add_view:
            // Modal to the window; the other windows stay within reach.
            if (main_window) dialog = std::make_unique<ADD_NEW_VIEW>(evh, main_window->main_tree(), parent);
            locked = false;
            break;
        case ELEMENT_DIALOG::fsm_report:
            if (auto* fsm = as<MM_ROLE_FSM>(first))
                if (reports) reports->show_fsm_report(parent, fsm, evh);
            // The report interface shows its own window and returns after it has closed, so there
            // is no dialog left to run below.
            return;
        default: break;
    }
    // Reached with null when an element did not fit its kind, when a new view was asked for
    // without a main window, or when the kind is not handled.
    if (!dialog) return;
    if (locked)
        show_locked(*dialog);
    else
        dialog->exec();
}

void ELEMENT_DIALOGS::open_window(ELEMENT_WINDOW_KIND kind, QWidget* parent, MM_ELEMENT* element, MAIN_EVH* evh) {
    if (!evh || !element) return;
    switch (kind) {
        case ELEMENT_WINDOW_KIND::dependency_d:
            if (auto* d = as<MM_DEPENDENCY>(element)) {
                // Lives on the stack, which works because exec() returns only after the dialog has
                // closed. Unlike show_locked(), this leaves the other windows enabled.
                MOD_DEPENDENCY_D dialog(evh, d, parent);
                dialog.exec();
            }
            break;
        case ELEMENT_WINDOW_KIND::inheritance_d:
            if (auto* i = as<MM_INHERITANCE>(element)) {
                MOD_INHERITANCE_D dialog(evh, i, parent);
                dialog.exec();
            }
            break;
        case ELEMENT_WINDOW_KIND::o_type_w:
            if (auto* o = as<MM_OBJECT_TYPE>(element))
                open_property_window(new O_TYPE_W(o, evh, window_parent(parent)));
            break;
        case ELEMENT_WINDOW_KIND::attribute_w:
            if (auto* a = as<MM_ATTRIBUTE>(element))
                open_property_window(new ATTRIBUTE_W(a, evh, window_parent(parent)));
            break;
        case ELEMENT_WINDOW_KIND::method_w:
            if (auto* m = as<MM_METHOD>(element)) open_property_window(new METHOD_W(m, evh, window_parent(parent)));
            break;
        case ELEMENT_WINDOW_KIND::event_w:
            if (auto* e = as<MM_EVENT>(element)) open_property_window(new EVENT_W(e, evh, window_parent(parent)));
            break;
        case ELEMENT_WINDOW_KIND::comment_d:
            if (auto* c = as<MM_COMMENT>(element)) {
                MOD_COMMENT_D dialog(evh, c, parent);
                dialog.exec();
            }
            break;
        case ELEMENT_WINDOW_KIND::fsm_d:
            // Made with new because show_beside() returns while the dialog is still open.
            if (auto* f = as<MM_ROLE_FSM>(element)) show_beside(new MOD_FSM_D(evh, f, parent));
            break;
        case ELEMENT_WINDOW_KIND::datatype_d:
            if (auto* p = as<MM_PRIMITIVE_DATATYPE>(element)) show_beside(new NAME_DATATYPE_DIALOG(evh, p, parent));
            break;
        default: break;
    }
}

std::optional<QString> ELEMENT_DIALOGS::ask_string(QWidget* parent, const QString& title, const QString& text) {
    // No handler is passed: this dialog just collects a string and has no element to change.
    ASK_STRING_DIALOG dialog(title, nullptr, parent);
    dialog.show_name(text);
    show_locked(dialog);
    // The answer is taken from the dialog's own field, not from the result of exec(), so it has to
    // be read before the dialog goes out of scope.
    return dialog.input_string;
}

bool ELEMENT_DIALOGS::confirm_deletion(QWidget* parent, const std::vector<MM_ELEMENT*>& elements, MAIN_EVH* evh) {
    DELETE_W dialog(elements, evh, parent);
    // DELETE_W places itself; modal without the locking of other windows.
    dialog.exec();
    // Stays false for "No" and for closing the dialog with Escape, so anything but "Yes" keeps the
    // elements.
    return dialog.confirmed;
}
