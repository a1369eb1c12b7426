// The model database and the project database.
#pragma once

#include "model/mm_elements.h"

#include <memory>
#include <type_traits>
#include <vector>

class COMMAND;  // an undoable command of the editing engine
class SUB_VIEW_MODEL;  // one view's figure models

// Keeps objects of any class alive until the store itself is dropped, which
// deletes them in the order they came, or until one of them is dropped on
// its own (drop). A store holds every element and command of a project, by
// the hundred thousand: each costs two pointers, in blocks that never move.
class MM_STORE {
public:
    MM_STORE() = default;
    MM_STORE(const MM_STORE&) = delete;
    MM_STORE& operator=(const MM_STORE&) = delete;
    ~MM_STORE() { drop_all(); }

    // Deletes every object kept so far, in the order they came; the store
    // keeps its first block for the objects to come.
    void clear() {
        drop_all();
        if (blocks_.size() > 1) blocks_.resize(1);
    }

    template <class T>
    T* keep(std::unique_ptr<T> object) {
        T* raw = object.get();
        if (!raw) return raw;
        if (size_ == blocks_.size() * block_size) blocks_.push_back(std::make_unique<KEPT[]>(block_size));
        blocks_.back()[size_ % block_size] = KEPT{object.release(), &drop_kept<T>};
        ++size_;
        return raw;
    }
    template <class T, class... Args>
    T* make(Args&&... args) {
        return keep(std::make_unique<T>(std::forward<Args>(args)...));
    }
    std::size_t size() const { return size_; }
    // The slot of the object kept last, which drop takes.
    std::size_t last_slot() const { return size_ - 1; }
    // Deletes the object kept in the slot now, before the store goes; the
    // slot stays empty. Nothing may point to the object any more.
    void drop(std::size_t slot) {
        if (slot >= size_) return;
        KEPT& k = blocks_[slot / block_size][slot % block_size];
        if (!k.object) return;
        void* object = k.object;
        k.object = nullptr;
        k.drop(object);
    }

private:
    struct KEPT {
        void* object;
        void (*drop)(void*);
    };
    static_assert(sizeof(KEPT) == 2 * sizeof(void*), "a kept object costs two pointers");
    void drop_all() {
        for (std::size_t i = 0; i < size_; ++i) {
            const KEPT& k = blocks_[i / block_size][i % block_size];
            if (k.object) k.drop(k.object);
        }
        size_ = 0;
    }
    template <class T>
    static void drop_kept(void* object) {
        delete static_cast<T*>(object);
    }
    static constexpr std::size_t block_size = 4096;
    std::vector<std::unique_ptr<KEPT[]>> blocks_;
    std::size_t size_ = 0;
};

// An ordered list of commands with a cursor (the history cursor).
using COMMAND_LIST = CURSOR_LIST<COMMAND*>;
// Compiled once, in model/mm_db.cpp.
extern template class CURSOR_LIST<COMMAND*>;

class MM_DB {
public:
    MM_DB();
    MM_DB(const MM_DB&) = delete;
    MM_DB& operator=(const MM_DB&) = delete;

    LINKED_LIST_MM<MM_DATATYPE> datatype_list;
    LINKED_LIST_MM<MM_OBJECT_TYPE> o_type_list;
    LINKED_LIST_MM<MM_DEPENDENCY> dependency_list;
    LINKED_LIST_MM<MM_COMMENT> comment_list;
    LINKED_LIST_MM<MM_EVENT> event_list;
    LINKED_LIST_MM_METHOD method_list;
    LINKED_LIST_MM_METHOD* computed_method_list = nullptr;
    LINKED_LIST_MM<MM_ATTRIBUTE> attribute_list;
    LINKED_LIST_MM<MM_INHERITANCE> inheritance_list;
    LINKED_LIST_MM<MM_ROLE_FSM> role_fsm_list;
    COMMAND_LIST* command_list = nullptr;
    COMMAND_LIST* active_command_list = nullptr;
    std::vector<COMMAND_LIST*> command_list_stack;
    LINKED_LIST_MM<MM_CONSTRAINT> constraint_list;

    // A new, empty list of computed methods; the old list object stays alive.
    void reset_computed_method_list();
    // Starts a fresh history; the list that was active goes on the stack.
    void push_command_list();
    // Opens a group: the active list goes on the stack, the given one is active.
    void enter_command_list(COMMAND_LIST* list);
    // Closes the innermost group. A pop without its push leaves the history
    // list active and the stack empty.
    void pop_command_list();

    // The store that owns every element, command and list made for this model.
    MM_STORE& store() { return store_; }
    // Keeps the object in the store; an element is adopted first.
    template <class T>
    T* keep(std::unique_ptr<T> object) {
        if constexpr (std::is_base_of_v<MM_ELEMENT, T>)
            if (object) adopt(*object);
        return store_.keep(std::move(object));
    }
    template <class T, class... Args>
    T* make(Args&&... args) {
        return keep(std::make_unique<T>(std::forward<Args>(args)...));
    }

    // Makes the element one of this model's: it gets the next object number
    // (internal_id), the next dense index of its family and this database's
    // numbering, which its renames raise. An element made for the model
    // that the store does not keep (one only a view shows) is adopted so.
    // Nothing for an element some database took already.
    void adopt(MM_ELEMENT& element);
    // The persistent ids of this model's elements.
    COUNTER& id_counter() { return numbering_.ids; }
    const MM_NUMBERING& numbering() const { return numbering_; }

    // A window around a run of many changes of the model (a group's
    // execution, Undo or Redo; a bulk command): while it is open, the
    // model's lists may hold back runs of insertions and removals in their
    // middle, and the outermost end_list_batch() puts them into the lists'
    // arrays in one pass each (see CURSOR_LIST). Nestable; outside every
    // window a change goes straight into the array. Reads answer alike
    // inside and outside.
    void begin_list_batch() { list_batch_.open(); }
    void end_list_batch() { list_batch_.close(); }
    bool list_batch_open() const { return list_batch_.is_open(); }

    // Where the commands run on this model (and their member lists) are
    // kept: the model's store, or, while a reading makes the model, a store
    // of their own that can be emptied.
    MM_STORE& command_store() { return passing_commands_ ? *passing_commands_ : store_; }

    // Commands that nothing will undo: while a project is read, nothing it
    // does can be taken back (the history starts afresh at its end), so
    // its commands need not stay until the model goes. From here on, the
    // commands are kept apart, and drop_passing_commands() deletes those
    // the history has recorded so far.
    void keep_commands_apart();
    // Deletes the commands kept apart and empties the history list that
    // records them; false (nothing dropped) while a group is open or a
    // history started since the commands were kept apart, as the lists then
    // in use may be among them.
    bool drop_passing_commands();
    // Drops what can be dropped, and keeps the commands in the model's store
    // again. Commands that cannot be dropped stay until the model goes.
    void stop_keeping_commands_apart();

private:
    // Given to the elements with the numbering; a list still waiting in it
    // when the database goes is let go.
    CURSOR_LIST_BATCH list_batch_;
    MM_NUMBERING numbering_;
    MM_STORE store_;
    std::unique_ptr<MM_STORE> passing_commands_;
    std::size_t passing_stack_depth_ = 0;
    // The depth of command_list_stack at each open group, whose closing
    // closes the lists' window its opening opened.
    std::vector<std::size_t> group_windows_;
    // Stores of commands that could not be dropped; deleted before the
    // model's store, as their commands came after its first elements.
    std::vector<std::unique_ptr<MM_STORE>> kept_command_stores_;
};

// Opens the database's list window (MM_DB::begin_list_batch) for as long as
// it lives; nothing without a database.
class MM_LIST_BATCH_SCOPE : public CURSOR_LIST_BATCH_SCOPE {
public:
    explicit MM_LIST_BATCH_SCOPE(MM_DB* db) : CURSOR_LIST_BATCH_SCOPE(db ? db->numbering().list_batch : nullptr) {}
};

class TORVALE_DATABASE {
public:
    TORVALE_DATABASE();
    MM_DB* mm_db = nullptr;
    // The figure models of the project's main view, kept in the store; null
    // until the program gives the project one.
    SUB_VIEW_MODEL* main_view = nullptr;
    std::vector<SUB_VIEW_MODEL*> sub_views;
    void add_sub_view(SUB_VIEW_MODEL* view) { sub_views.push_back(view); }
    MM_STORE& store() { return store_; }

private:
    MM_STORE store_;  // dropped after the model database: declared first
    std::unique_ptr<MM_DB> owned_db_;
};

// Name searches over a model database.
class AS_SEARCH {
public:
    explicit AS_SEARCH(MM_DB* db) : mm_db(db) {}
    MM_DB* mm_db;
};

class AS_SEARCH_O_TYPE_BY_NAME : public AS_SEARCH {
public:
    using AS_SEARCH::AS_SEARCH;
    MM_OBJECT_TYPE* search(const QString& name) const;
};

class AS_SEARCH_EVENT_BY_NAME : public AS_SEARCH {
public:
    using AS_SEARCH::AS_SEARCH;
    MM_EVENT* search(const QString& name) const;
};

class AS_SEARCH_DATATYPE_BY_NAME : public AS_SEARCH {
public:
    using AS_SEARCH::AS_SEARCH;
};
