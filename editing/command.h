// Undoable commands and the undo history.
#pragma once

#include "model/mm_db.h"
#include "model/mm_error.h"

#include <QString>

#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

class MAIN_EVH;
class ATOMIC_COMMAND;
class UNDO_AHEAD;

// Commands that do one step of another command's work for a moment and keep
// nothing of it afterwards, such as the add that takes back a deletion: one
// of each class serves every element in turn, each run given the element it
// works on (ATOMIC_COMMAND::run_on), so a large Undo makes no new commands
// and works in memory it has used before. A step that is asked for while one
// of its class is still running gets a second one, kept as well.
class SHARED_STEPS {
public:
    // A command of class T (not new) on the handler's model database, free
    // until released.
    template <class T>
    T* acquire(MAIN_EVH* evh);
    void release(COMMAND* command);

private:
    struct ENTRY {
        const std::type_info* type;
        ATOMIC_COMMAND* command;
        bool busy;
    };
    // The steps are kept in the store of this model database (the
    // handler's); another one starts a new set.
    MM_DB* db_ = nullptr;
    std::vector<ENTRY> entries_;
    ATOMIC_COMMAND* find_free(const std::type_info& type, MM_DB* db);
    void add_busy(const std::type_info& type, ATOMIC_COMMAND* command) { entries_.push_back({&type, command, true}); }
};

// The steps shared by every command of the handler.
SHARED_STEPS& shared_steps_of(MAIN_EVH* evh);

// Every change to the model runs as a command. The history (the handler's
// COMMAND_HISTORY over the model database's command_list) lists recorded
// commands; every command is kept in the model database's store, and stays
// there while the history may still run it: the commands of a reading,
// which nothing can undo, go with the reading (MM_DB::keep_commands_apart),
// and the commands of a redo tail go when a new command drops the tail
// (discard). A command belongs to the one list it is recorded or added in,
// or, as a helper, to the command that made it.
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
    // What a large group's Undo may ask of the command before it takes it
    // back (see UNDO_AHEAD); null for a command that offers nothing.
    virtual const UNDO_AHEAD* undo_ahead() const { return nullptr; }
    // Records the command in the active list of the model database (see
    // COMMAND_HISTORY::record).
    void add_to_history();
    // Deletes the command and what it made to do its work (its helpers, and
    // a group's members), for a command that will never run again: nothing
    // may point to any of them any more.
    virtual void discard();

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

    // A shared step of class T (see SHARED_STEPS), handed back when the
    // lease ends.
    template <class T>
    class LEASE {
    public:
        explicit LEASE(COMMAND* owner)
            : evh_(owner->main_evh), step_(shared_steps_of(evh_).template acquire<T>(evh_)) {}
        ~LEASE() { shared_steps_of(evh_).release(step_); }
        LEASE(const LEASE&) = delete;
        LEASE& operator=(const LEASE&) = delete;
        T* operator->() const { return step_; }
        T* get() const { return step_; }

    private:
        MAIN_EVH* evh_;
        T* step_;
    };

private:
    std::vector<std::pair<const void*, COMMAND*>> helpers_;
    // Kept among the commands a reading keeps apart (MM_DB::command_store):
    // its helpers go there too, the others' to the model's store.
    bool kept_apart_ = false;
    // Where the command is kept, for discard; null for one kept elsewhere.
    MM_STORE* store_ = nullptr;
    std::size_t slot_ = 0;
    template <class T>
    static T* kept_in(MM_STORE& store, std::unique_ptr<T> command) {
        T* kept = store.keep(std::move(command));
        kept->store_ = &store;
        kept->slot_ = store.last_slot();
        return kept;
    }
    friend class SHARED_STEPS;
};

// What the Undo of a large group asks of the members it takes back next,
// ahead of time: its members have not been read since they ran, and the
// memory each one's undo reads first can arrive while the member before is
// taken back. Asking changes nothing.
class UNDO_AHEAD {
public:
    // The memory undo() reads first, asked of the member after next.
    virtual void fetch_for_undo() const = 0;
    // The second step, asked of the next member, when the lines of the
    // first have come.
    virtual void fetch_more_for_undo() const = 0;

protected:
    ~UNDO_AHEAD() = default;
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

    // Runs the command on the element, as one step of another command's
    // work (see SHARED_STEPS): the element is the one this run works on.
    void run_on(MM_ELEMENT* element) {
        mm_element = element;
        execute();
    }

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
    COMMAND_LIST* commands;  // the group's own

    void execute() override;
    bool undo() override;
    void discard() override;
    void add_command(COMMAND* c) { commands->extend(c); }

private:
    std::unique_ptr<COMMAND_LIST> owned_commands_;
};

// The model database in use by the main event handler.
MM_DB* command_db_of(MAIN_EVH* evh);

template <class T, class... Args>
T* COMMAND::make(MAIN_EVH* evh, Args&&... args) {
    MM_DB* const db = command_db_of(evh);
    MM_STORE& store = db->command_store();
    T* made = kept_in(store, std::make_unique<T>(evh, std::forward<Args>(args)...));
    made->kept_apart_ = &store != &db->store();
    return made;
}

template <class T>
T* SHARED_STEPS::acquire(MAIN_EVH* evh) {
    MM_DB* const db = command_db_of(evh);
    T* step = static_cast<T*>(find_free(typeid(T), db));
    if (!step) {
        // Shared steps serve every later command: they stay in the model's
        // own store even while commands are kept apart.
        step = COMMAND::kept_in(db->store(), std::make_unique<T>(evh, nullptr, false));
        add_busy(typeid(T), step);
    }
    return step;
}

template <class T, class E>
T* COMMAND::helper(E* element) {
    for (const auto& [key, command] : helpers_)
        if (key == element)
            if (auto* found = dynamic_cast<T*>(command)) return found;
    T* made = kept_apart_ ? make<T>(main_evh, element, false)
                          : kept_in(command_db_of(main_evh)->store(), std::make_unique<T>(main_evh, element, false));
    helpers_.emplace_back(element, made);
    return made;
}
