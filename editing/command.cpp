/*
 * Runs commands, takes them back and lends out shared steps. A plain command clears the handler's
 * error status, does its work and goes to the history only if that status is still clean. A group
 * runs its members first to last, is recorded as one entry and is undone last to first. Every run
 * and undo reports through the same status object, so callers must read it before the next command
 * starts.
 */
#include "editing/command.h"

#include "editing/history.h"
#include "editing/main_evh.h"

MM_DB* command_db_of(MAIN_EVH* evh) { return evh->mm_db; }

SHARED_STEPS& shared_steps_of(MAIN_EVH* evh) { return evh->shared_steps; }

ATOMIC_COMMAND* SHARED_STEPS::find_free(const std::type_info& type, MM_DB* db) {
    // The entries point into the store of one database, so another database empties the list. No
    // command is deleted here, since the store keeps them.
    if (db != db_) {
        entries_.clear();
        db_ = db;
    }
    for (ENTRY& entry : entries_)
        if (!entry.busy && *entry.type == type) {
            entry.busy = true;
            return entry.command;
        }
    return nullptr;
}

void SHARED_STEPS::release(COMMAND* command) {
    for (ENTRY& entry : entries_)
        if (entry.command == command) entry.busy = false;
}

MM_ERROR* ATOMIC_COMMAND::rule_error() const {
    if (!restoring) return error;
    main_evh->unread_error.reset();
    return &main_evh->unread_error;
}

COMMAND::COMMAND(MAIN_EVH* evh, bool is_new) : main_evh(evh), mm_db(evh->mm_db), error(evh->error), g_new(is_new) {
    error->reset();
}

void COMMAND::execute() {
    error->reset();
    do_execute();
    if (error->no_error()) {
        add_to_history();
        main_evh->history->refresh_entries();
    }
}

bool COMMAND::undo() {
    error->reset();
    do_undo();
    // Read before the refresh, so nothing the refresh does to the shared status can change the
    // answer.
    const bool done = error->no_error();
    main_evh->history->refresh_entries();
    return done;
}

void COMMAND::add_to_history() { main_evh->history->record(this); }

void COMMAND::discard() {
    for (const auto& [element, helper] : helpers_) helper->discard();
    helpers_.clear();
    if (store_) store_->drop(slot_);  // deletes this command: the last step
}

// ---------------------------------------------------------------------------

namespace {

// The history's refreshes held while a group is taken back.
class HELD_REFRESH {
public:
    explicit HELD_REFRESH(COMMAND_HISTORY& history) : history_(history) { history_.hold_refresh(); }
    ~HELD_REFRESH() { history_.release_refresh(); }
    HELD_REFRESH(const HELD_REFRESH&) = delete;
    HELD_REFRESH& operator=(const HELD_REFRESH&) = delete;

private:
    COMMAND_HISTORY& history_;
};

}  // namespace

COMPLEX_COMMAND::COMPLEX_COMMAND(MAIN_EVH* evh, bool is_new)
    : COMMAND(evh, is_new), owned_commands_(std::make_unique<COMMAND_LIST>()) {
    commands = owned_commands_.get();
}

void COMPLEX_COMMAND::discard() {
    for (COMMAND* member : commands->items())
        if (member) member->discard();
    commands->wipe_out();
    COMMAND::discard();
}

void COMPLEX_COMMAND::execute() {
    error->reset();
    const MM_LIST_BATCH_SCOPE batch(mm_db);
    commands->start();
    while (!commands->after() && error->no_error()) {
        commands->item()->execute();
        commands->forth();
    }
    // A group without members leaves no history entry.
    if (error->no_error() && !commands->is_empty()) add_to_history();
}

bool COMPLEX_COMMAND::undo() {
    error->reset();
    HELD_REFRESH held(*main_evh->history);
    const MM_LIST_BATCH_SCOPE batch(mm_db);
    commands->finish();
    while (!commands->before()) {
        // While this member is taken back, the lines of the member three
        // ahead are fetched, and the two after this one are asked for what
        // their undo reads first (UNDO_AHEAD).
        if (const int at = commands->index(); at > 1) {
            if (at > 2) {
                if (at > 3) {
                    const char* third = reinterpret_cast<const char*>(commands->i_th(at - 3));
                    for (int line = 0; line < 4; ++line) __builtin_prefetch(third + 64 * line);
                }
                if (const UNDO_AHEAD* ahead = commands->i_th(at - 2)->undo_ahead()) ahead->fetch_for_undo();
            }
            if (const UNDO_AHEAD* ahead = commands->i_th(at - 1)->undo_ahead()) ahead->fetch_more_for_undo();
        }
        COMMAND* member = commands->item();
        // A member that is run again, by Redo or by the repair below, must not be recorded on its
        // own beside its group.
        if (member->g_new) member->g_new = false;  // usually not new: its line stays clean
        if (!member->undo()) {
            // Keep the model whole: put back the members already taken back,
            // then report the refusal.
            const QString type = error->error_type;
            const QString message = error->message;
            MM_ELEMENT* element = error->mm_element;
            // The cursor stands on the member that refused, which is still in effect, so the walk
            // starts one after it: with four members and a refusal at 2, members 3 and 4 run
            // again.
            for (commands->forth(); !commands->after(); commands->forth()) commands->item()->execute();
            error->set_error(type, element, message);
            return false;
        }
        commands->back();
    }
    return true;
}
