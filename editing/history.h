// The undo history of a main event handler.
#pragma once

#include "model/mm_db.h"

#include <QString>

class COMMAND;
class MAIN_EVH;

// One menu entry: its caption and whether it can be chosen.
struct MENU_ENTRY {
    QString text;
    bool enabled = false;
};

// The history of the handler's model database: its command list and cursor,
// the position at which the project was last saved, Undo and Redo, the
// captions of the Undo and Redo entries and the modified mark. It works
// without a window; when the handler has a main window, the window is given
// the captions and the mark to show.
class COMMAND_HISTORY {
public:
    explicit COMMAND_HISTORY(MAIN_EVH* main_evh) : main_evh_(main_evh) {}
    COMMAND_HISTORY(const COMMAND_HISTORY&) = delete;
    COMMAND_HISTORY& operator=(const COMMAND_HISTORY&) = delete;

    static QString undo_caption() { return QStringLiteral("Undo\tCtrl+Z"); }
    static QString redo_caption() { return QStringLiteral("Redo\tCtrl+Y"); }

    // The project differs from its file.
    bool modified = false;
    // The history position when the project was last saved or opened; 0 is
    // the position before the first command, -1 a position that no longer
    // exists (its commands were dropped).
    int saved_position = 0;
    // Something that no command records (a view made, changed or dropped, a
    // figure moved) changed the project since it was last saved or opened:
    // it stays modified whatever Undo and Redo do.
    bool changed_outside = false;
    MENU_ENTRY undo_entry{undo_caption(), false};
    MENU_ENTRY redo_entry{redo_caption(), false};

    // The history's command list (of the handler's model database).
    COMMAND_LIST* commands() const;
    // The cursor as a state of the history: 0 before the first command, n
    // after the n-th (a cursor after the end is the state of the last one).
    int position() const;
    int count() const;
    bool can_undo() const;
    bool can_redo() const;

    // Records a command that ran in the active list of the database (the
    // history, or the open group). A new command in the history drops the
    // redo tail, whose commands are deleted then (COMMAND::discard), and
    // marks the project modified.
    void record(COMMAND* command);
    // Takes back the command under the cursor. A refused undo leaves the
    // command in effect and under the cursor; false then, the reason in the
    // handler's error.
    bool undo();
    // Runs the next command again. A refused redo leaves nothing half done:
    // the command is taken back and stays to be redone; false then.
    bool redo();
    // True while Undo or Redo runs: what the model tells its observers then
    // is the history stepping, not a new edit of the user's.
    bool stepping() const { return stepping_ > 0; }
    // A new or opened project: a fresh history and an unmodified project.
    void reset();
    // After writing the file: unmodified at the present position.
    void mark_saved();
    // A change outside the history: modified until the next save, New or Open.
    void mark_changed_outside();
    // Undo and Redo captions from the history; nothing while a command
    // group is open, or while a group is taken back member by member (held).
    void refresh_entries();
    // A group taken back holds the refreshes of its members' steps and
    // refreshes once, when the outermost hold ends.
    void hold_refresh() { ++refresh_held_; }
    void release_refresh() {
        if (refresh_held_ > 0 && --refresh_held_ == 0) refresh_entries();
    }
    // The handler now works on another model database: the history is that
    // database's, unmodified at its present position.
    void adopt_database();

private:
    int refresh_held_ = 0;
    int stepping_ = 0;
    void set_modified(bool value);
    // Gives the window the state to show; with tell, its entries hook runs.
    void show(bool tell);
    MAIN_EVH* main_evh_;
};
