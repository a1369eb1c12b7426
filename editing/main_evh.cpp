#include "editing/main_evh.h"

#include "editing/create_evh.h"
#include "editing/delete_evh.h"
#include "editing/update_evh.h"

MAIN_EVH::MAIN_EVH(MM_DB* db) {
    owned_error_ = std::make_unique<MM_ERROR>(QStringLiteral(""), nullptr, QStringLiteral(""));
    error = owned_error_.get();
    error->reset();
    owned_history_ = std::make_unique<COMMAND_HISTORY>(this);
    history = owned_history_.get();
    owned_create_ = std::make_unique<CREATE_EVH>(db, error, this);
    owned_retrieve_ = std::make_unique<RETRIEVE_EVH>(db, error, this);
    owned_update_ = std::make_unique<UPDATE_EVH>(db, error, this);
    owned_delete_ = std::make_unique<DELETE_EVH>(db, error, this);
    create_evh = owned_create_.get();
    retrieve_evh = owned_retrieve_.get();
    update_evh = owned_update_.get();
    delete_evh = owned_delete_.get();
    mm_db = db;
}

MAIN_EVH::~MAIN_EVH() {
    // No window may go on working through a handler that is gone.
    close_all_windows();
}

void MAIN_EVH::set_mm_db(MM_DB* db) {
    // Figure models and other views built on the old model go first.
    if (db != mm_db) notify_mm_db_replaced(mm_db, db);
    // The open element windows show elements of the model being discarded.
    close_all_windows();
    create_evh->mm_db = db;
    retrieve_evh->mm_db = db;
    update_evh->mm_db = db;
    delete_evh->mm_db = db;
    // The state-machine handler works on the same model as the others, so
    // nothing acts on a discarded model after New or Open.
    if (fsm_evh) fsm_evh->set_mm_db(db);
    mm_db = db;
    history->adopt_database();
}

void MAIN_EVH::set_main_window(MAIN_WINDOW_PORT* window) {
    main_w = window;
    if (main_w) {
        main_w->history = history;
        history->refresh_entries();
        main_w->set_modified(history->modified);
        main_w->undo_entry = history->undo_entry;
        main_w->redo_entry = history->redo_entry;
    }
}

void MAIN_EVH::announce_add(MM_ELEMENT* e) {
    notify_add(e);
    request_idle_redraw();
}

void MAIN_EVH::announce_delete(MM_ELEMENT* e) {
    notify_delete(e);
    request_idle_redraw();
}

void MAIN_EVH::announce_modify(MM_ELEMENT* e) {
    notify_modify(e);
    request_idle_redraw();
}

void MAIN_EVH::request_idle_redraw() {
    if (idle_redraw_set) return;
    if (!main_w) return;  // no window to redraw
    idle_redraw_set = true;
    main_w->run_at_idle([this] { redraw_on_idle(); });
}

void MAIN_EVH::redraw_on_idle() {
    idle_redraw_set = false;
    if (main_w) main_w->redraw_main_view();
}

void MAIN_EVH::set_busy() {
    is_busy = true;
    if (main_w) {
        main_w->set_main_view_busy();
        main_w->set_busy();
    }
}

void MAIN_EVH::set_not_busy() {
    is_busy = false;
    if (main_w) {
        main_w->set_main_view_idle();
        main_w->set_idle();
    }
}

OPTIONS& MAIN_EVH::options() {
    if (main_w && main_w->options) return *main_w->options;
    // Without a main window the defaults hold; an empty store path is never
    // read or written.
    if (!fallback_options_) fallback_options_ = std::make_unique<OPTIONS>(QString());
    return *fallback_options_;
}

// ---------------------------------------------------------------------------

MM_STATE* RETRIEVE_EVH::state_by_name(const QString& name, MM_ROLE_FSM* fsm) const {
    if (!fsm) return nullptr;
    MM_STATE* found = nullptr;
    for (MM_STATE* s : fsm->state_list)
        if (s->name() == name) found = s;
    return found;
}

MM_ROLE_FSM* RETRIEVE_EVH::first_fsm(MM_OBJECT_TYPE* o_type) const {
    return o_type ? o_type->fsm_list.first() : nullptr;
}

MM_ROLE_FSM* RETRIEVE_EVH::calculated_fsm(MM_OBJECT_TYPE* o_type) const {
    if (!o_type) return nullptr;
    for (MM_ROLE_FSM* f : o_type->fsm_list)
        if (f->is_calculated_fsm) return f;
    return nullptr;
}

MM_OBJECT_TYPE* RETRIEVE_EVH::o_type_by_name(const QString& name) const {
    return AS_SEARCH_O_TYPE_BY_NAME(mm_db).search(name);
}
