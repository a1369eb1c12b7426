/*
 * Keeps the window's modified mark and forwards undo, redo, reset and save marking to the attached
 * history; the database argument is ignored, and without a history the forwarding calls do
 * nothing.
 */
#include "editing/ports.h"

void MAIN_WINDOW_PORT::set_modified(bool value) {
    if (modified == value) return;
    modified = value;
    update_title();
}

void MAIN_WINDOW_PORT::update_undo_redo_entries(MM_DB* db) {
    (void)db;
    if (history) history->refresh_entries();
}

void MAIN_WINDOW_PORT::undo(MM_DB* db) {
    (void)db;
    if (history) history->undo();
}

void MAIN_WINDOW_PORT::redo(MM_DB* db) {
    (void)db;
    if (history) history->redo();
}

void MAIN_WINDOW_PORT::reset_history(MM_DB* db) {
    (void)db;
    if (history) history->reset();
}

void MAIN_WINDOW_PORT::mark_saved(MM_DB* db) {
    (void)db;
    if (history) history->mark_saved();
}
