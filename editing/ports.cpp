#include "editing/ports.h"

#include "editing/command.h"

#include <algorithm>

namespace {

// The cursor's position as a state of the history: after the last command is
// the same state as on it.
int history_position(const COMMAND_LIST* list) {
    return std::min(list->index(), list->count());
}

// Takes back what a refused execution of a complex command applied. Its
// cursor stands past the refused member: the part of that member that ran
// (when it is complex itself) goes first, then the members before it, last
// first.
void take_back_partial(COMPLEX_COMMAND* complex) {
    COMMAND_LIST* members = complex->commands;
    members->back();
    if (auto* inner = dynamic_cast<COMPLEX_COMMAND*>(members->item())) take_back_partial(inner);
    for (members->back(); !members->before(); members->back()) members->item()->undo();
}

}  // namespace

void MAIN_WINDOW_PORT::set_modified(bool value) {
    if (modified == value) return;
    modified = value;
    update_title();
}

void MAIN_WINDOW_PORT::update_undo_redo_entries(MM_DB* db) {
    if (!db || db->command_list != db->active_command_list) return;
    COMMAND_LIST* list = db->command_list;
    if (list->is_empty()) {
        undo_entry = {undo_caption(), false};
        redo_entry = {redo_caption(), false};
    } else {
        undo_entry.text = list->off() ? undo_caption()
                                      : QStringLiteral("Undo ") + list->item()->description() +
                                            QStringLiteral("\tCtrl+Z");
        const int next = list->index() + 1;
        redo_entry.text = (next >= 1 && next <= list->count())
                              ? QStringLiteral("Redo ") + list->i_th(next)->description() +
                                    QStringLiteral("\tCtrl+Y")
                              : redo_caption();
    }
    entries_changed();
}

void MAIN_WINDOW_PORT::undo(MM_DB* db) {
    COMMAND_LIST* list = db->command_list;
    if (list->after()) list->finish();
    if (!list->before() && !list->is_empty()) {
        // A command whose undo is refused stays in effect and under the
        // cursor, so the model and the history keep in step.
        if (list->item()->undo()) {
            list->back();
            redo_entry.enabled = true;
        }
    } else {
        redo_entry.enabled = !list->is_empty();
    }
    if (list->before() || list->is_empty()) undo_entry.enabled = false;
    set_modified(history_position(list) != saved_command_position);
    update_undo_redo_entries(db);
}

void MAIN_WINDOW_PORT::redo(MM_DB* db) {
    COMMAND_LIST* list = db->command_list;
    list->forth();
    if (!list->after()) {
        COMMAND* c = list->item();
        c->g_new = false;
        c->execute();
        if (!c->error->no_error()) {
            // A refused redo leaves nothing half done: the command is taken
            // back and stays to be redone.
            const QString type = c->error->error_type;
            const QString message = c->error->message;
            MM_ELEMENT* element = c->error->mm_element;
            if (auto* complex = dynamic_cast<COMPLEX_COMMAND*>(c)) take_back_partial(complex);
            c->error->set_error(type, element, message);
            list->back();
        }
    }
    if (history_position(list) >= list->count()) redo_entry.enabled = false;
    if (history_position(list) > 0) undo_entry.enabled = true;
    set_modified(history_position(list) != saved_command_position);
    update_undo_redo_entries(db);
}

void MAIN_WINDOW_PORT::reset_history(MM_DB* db) {
    db->push_command_list();
    set_modified(false);
    undo_entry = {undo_caption(), false};
    redo_entry = {redo_caption(), false};
    saved_command_position = 0;
    entries_changed();
}

void MAIN_WINDOW_PORT::mark_saved(MM_DB* db) {
    set_modified(false);
    saved_command_position = history_position(db->command_list);
}
