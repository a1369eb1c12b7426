#include "editing/history.h"

#include "editing/command.h"
#include "editing/create_evh.h"
#include "editing/main_evh.h"

#include <algorithm>
#include <vector>

namespace {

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

// The lists of methods that the constraints hold follow from the model: the
// acquired methods of each constraint's object type that travelled along its
// alternate path, each naming the last constraint that lists it. Every edit
// that adds or removes acquired methods works them out again when it ends;
// an Undo or Redo does the same, so that a method that several constraints
// list leaves and enters all of them (its own deletion takes it out of the
// constraint it names only).
void refresh_constraints(MAIN_EVH* evh) {
    if (evh->create_evh && evh->mm_db) evh->create_evh->refresh_constraint_paths();
}

// Counts a run of Undo or Redo for as long as it lasts.
class HISTORY_STEPPING_SCOPE {
public:
    explicit HISTORY_STEPPING_SCOPE(int& count) : count_(count) { ++count_; }
    ~HISTORY_STEPPING_SCOPE() { --count_; }
    HISTORY_STEPPING_SCOPE(const HISTORY_STEPPING_SCOPE&) = delete;
    HISTORY_STEPPING_SCOPE& operator=(const HISTORY_STEPPING_SCOPE&) = delete;

private:
    int& count_;
};

}  // namespace

COMMAND_LIST* COMMAND_HISTORY::commands() const { return main_evh_->mm_db ? main_evh_->mm_db->command_list : nullptr; }

int COMMAND_HISTORY::position() const {
    const COMMAND_LIST* list = commands();
    return list ? std::min(list->index(), list->count()) : 0;
}

int COMMAND_HISTORY::count() const {
    const COMMAND_LIST* list = commands();
    return list ? list->count() : 0;
}

bool COMMAND_HISTORY::can_undo() const { return position() > 0; }

bool COMMAND_HISTORY::can_redo() const { return position() < count(); }

void COMMAND_HISTORY::record(COMMAND* command) {
    MM_DB* db = command->mm_db;
    COMMAND_LIST* list = db->active_command_list;
    command->cmdlist = list;
    if (!command->g_new) return;
    set_modified(true);
    undo_entry.enabled = true;
    // Drop the redo tail. A saved position inside the dropped tail no longer
    // names a state of the history.
    const int keep = list->index() < 0 ? 0 : std::min(list->index(), list->count());
    if (list == db->command_list && saved_position > keep) saved_position = -1;
    list->go_i_th(keep + 1);
    std::vector<COMMAND*> dropped;
    while (!list->after()) {
        dropped.push_back(list->item());
        list->remove();
    }
    list->extend(command);
    list->finish();
    // The commands of the tail can never be redone: they go at once (the
    // one recorded now excepted, should it have been among them).
    for (std::size_t i = 0; i < dropped.size(); ++i) {
        COMMAND* c = dropped[i];
        if (!c || c == command || std::find(dropped.begin(), dropped.begin() + i, c) != dropped.begin() + i) continue;
        c->discard();
    }
    show(false);
}

bool COMMAND_HISTORY::undo() {
    const HISTORY_STEPPING_SCOPE stepping(stepping_);
    COMMAND_LIST* list = commands();
    if (!list) return false;
    bool done = false;
    if (list->after()) list->finish();
    if (!list->before() && !list->is_empty()) {
        // A command whose undo is refused stays in effect and under the
        // cursor, so the model and the history keep in step.
        bool taken_back = false;
        {
            const MM_LIST_BATCH_SCOPE batch(main_evh_->mm_db);
            taken_back = list->item()->undo();
        }
        if (taken_back) {
            refresh_constraints(main_evh_);
            list->back();
            redo_entry.enabled = true;
            done = true;
        }
    } else {
        redo_entry.enabled = !list->is_empty();
    }
    if (list->before() || list->is_empty()) undo_entry.enabled = false;
    set_modified(position() != saved_position || changed_outside);
    refresh_entries();
    return done;
}

bool COMMAND_HISTORY::redo() {
    const HISTORY_STEPPING_SCOPE stepping(stepping_);
    COMMAND_LIST* list = commands();
    if (!list) return false;
    bool done = false;
    list->forth();
    if (!list->after()) {
        COMMAND* c = list->item();
        c->g_new = false;
        bool refused = false;
        {
            const MM_LIST_BATCH_SCOPE batch(main_evh_->mm_db);
            c->execute();
            refused = !c->error->no_error();
            if (refused) {
                const QString type = c->error->error_type;
                const QString message = c->error->message;
                MM_ELEMENT* element = c->error->mm_element;
                if (auto* complex = dynamic_cast<COMPLEX_COMMAND*>(c)) take_back_partial(complex);
                c->error->set_error(type, element, message);
            }
        }
        if (refused) {
            list->back();
        } else {
            refresh_constraints(main_evh_);
            done = true;
        }
    }
    if (position() >= list->count()) redo_entry.enabled = false;
    if (position() > 0) undo_entry.enabled = true;
    set_modified(position() != saved_position || changed_outside);
    refresh_entries();
    return done;
}

void COMMAND_HISTORY::reset() {
    if (MM_DB* db = main_evh_->mm_db) db->push_command_list();
    changed_outside = false;
    set_modified(false);
    undo_entry = {undo_caption(), false};
    redo_entry = {redo_caption(), false};
    saved_position = 0;
    show(true);
}

void COMMAND_HISTORY::mark_saved() {
    changed_outside = false;
    set_modified(false);
    saved_position = position();
    show(false);
}

void COMMAND_HISTORY::mark_changed_outside() {
    changed_outside = true;
    set_modified(true);
}

void COMMAND_HISTORY::adopt_database() {
    changed_outside = false;
    saved_position = position();
    set_modified(false);
    refresh_entries();
    undo_entry.enabled = can_undo();
    redo_entry.enabled = can_redo();
    show(false);
}

void COMMAND_HISTORY::refresh_entries() {
    if (refresh_held_ > 0) return;
    MM_DB* db = main_evh_->mm_db;
    if (!db || db->command_list != db->active_command_list) return;
    COMMAND_LIST* list = db->command_list;
    if (list->is_empty()) {
        undo_entry = {undo_caption(), false};
        redo_entry = {redo_caption(), false};
    } else {
        undo_entry.text = list->off()
                              ? undo_caption()
                              : QStringLiteral("Undo ") + list->item()->description() + QStringLiteral("\tCtrl+Z");
        const int next = list->index() + 1;
        redo_entry.text = (next >= 1 && next <= list->count())
                              ? QStringLiteral("Redo ") + list->i_th(next)->description() + QStringLiteral("\tCtrl+Y")
                              : redo_caption();
    }
    show(true);
}

void COMMAND_HISTORY::set_modified(bool value) {
    modified = value;
    if (MAIN_WINDOW_PORT* w = main_evh_->main_w) {
        w->history = this;
        w->set_modified(value);
    }
}

void COMMAND_HISTORY::show(bool tell) {
    MAIN_WINDOW_PORT* w = main_evh_->main_w;
    if (!w) return;
    w->history = this;
    w->set_modified(modified);
    w->undo_entry = undo_entry;
    w->redo_entry = redo_entry;
    if (tell) w->entries_changed();
}
