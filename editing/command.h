// Undoable commands and the undo history.
#pragma once

#include "model/mm_db.h"
#include "model/mm_error.h"

#include <QString>

#include <memory>
#include <utility>
#include <vector>

class MAIN_EVH;

// Every change to the model runs as a command. The history (the handler's
// COMMAND_HISTORY over the model database's command_list) lists recorded
// commands; every command is kept in the model database's store, so nothing
// is freed while the history may still refer to it.
class COMMAND {
public:
    COMMAND(MAIN_EVH* main_evh, bool is_new);
    virtual ~COMMAND() = default;
    COMMAND(const COMMAND&) = delete;
    COMMAND& operator=(const COMMAND&) = delete;

    MAIN_EVH* main_evh;
    MM_DB* mm_db;
    MM_ERROR* error;
    COMMAND_LIST* cmdlist = nullptr;
    bool g_new;

    // Runs the command (first time or Redo) and records it when it is new.
    // The error status is cleared first.
    virtual void execute();
    // Takes the command back; true when it was taken back. A refused undo
    // leaves the model as it was before the undo and the reason in error.
    virtual bool undo();
    virtual void do_execute() {}
    virtual void do_undo() {}
    virtual QString description() const = 0;
    // True for a change that another step brings along; groups are not
    // captioned by such a member.
    virtual bool is_consequence() const { return false; }
    // Records the command in the active list of the model database (see
    // COMMAND_HISTORY::record).
    void add_to_history();

    // Makes a command of class T in the model database's store.
    template <class T, class... Args>
    static T* make(MAIN_EVH* evh, Args&&... args);

protected:
    // The command of class T (not new) on the element that does a part of
    // this command's work: its reverse, or the add or delete of a
    // transition it brings along. Made on first use and reused by every
    // later run, so Undo and Redo make no new commands.
    template <class T, class E>
    T* helper(E* element);

private:
    std::vector<std::pair<const void*, COMMAND*>> helpers_;
};

// A command about one element.
class ATOMIC_COMMAND : public COMMAND {
public:
    ATOMIC_COMMAND(MAIN_EVH* main_evh, MM_ELEMENT* element, bool is_new)
        : COMMAND(main_evh, is_new), mm_element(element) {}
    MM_ELEMENT* mm_element;

    // Set when the command takes back another one (an add undoing a delete,
    // a delete undoing an add): the model returns to a state it was in
    // before, so the rule tests are not asked again. The elements of a group
    // come back one by one, and a rule asked on the way can refuse a state
    // that the whole model never was in.
    bool restoring = false;

protected:
    // Where the rule tests report: the shared status, or, while restoring,
    // a status that nobody reads.
    MM_ERROR* rule_error() const;
    bool answer(bool allowed) const { return restoring || allowed; }
};

// A list of commands, executed first to last and undone last to first, that
// counts as one history entry.
class COMPLEX_COMMAND : public COMMAND {
public:
    COMPLEX_COMMAND(MAIN_EVH* main_evh, bool is_new);
    COMMAND_LIST* commands;  // kept in the model database's store

    void execute() override;
    bool undo() override;
    void add_command(COMMAND* c) { commands->extend(c); }
};

// The model database in use by the main event handler.
MM_DB* command_db_of(MAIN_EVH* evh);

template <class T, class... Args>
T* COMMAND::make(MAIN_EVH* evh, Args&&... args) {
    return command_db_of(evh)->keep(std::make_unique<T>(evh, std::forward<Args>(args)...));
}

template <class T, class E>
T* COMMAND::helper(E* element) {
    for (const auto& [key, command] : helpers_)
        if (key == element)
            if (auto* found = dynamic_cast<T*>(command)) return found;
    T* made = make<T>(main_evh, element, false);
    helpers_.emplace_back(element, made);
    return made;
}
