// Observers of the model and the subject that tells them of every change.
#pragma once

#include "model/mm_elements.h"

#include <vector>

class MM_DB;

// Told of every addition, deletion and modification of an element. A refused
// change arrives as the shared error object (kind name "ERROR") in place of
// the element; observers must not treat it as a model element.
class EVENT_DISPATCHER_OBSERVER {
public:
    virtual ~EVENT_DISPATCHER_OBSERVER() = default;
    virtual void on_add(MM_ELEMENT* element) = 0;
    virtual void on_delete(MM_ELEMENT* element) = 0;
    virtual void on_modify(MM_ELEMENT* element) = 0;
    // The handler is about to work on another model database; the old one
    // still exists while this runs and goes afterwards. Whatever was built on
    // elements of the old database must be dropped here.
    virtual void on_mm_db_replaced(MM_DB* old_db, MM_DB* new_db) {
        (void)old_db;
        (void)new_db;
    }
};

class EVENT_DISPATCHER_SUBJECT {
public:
    EVENT_DISPATCHER_SUBJECT() = default;
    EVENT_DISPATCHER_SUBJECT(const EVENT_DISPATCHER_SUBJECT&) = delete;
    EVENT_DISPATCHER_SUBJECT& operator=(const EVENT_DISPATCHER_SUBJECT&) = delete;

    // In registration order; an observer registered twice is told twice.
    // A slot is null while an observer removed during a notification waits
    // to be swept out.
    std::vector<EVENT_DISPATCHER_OBSERVER*> observers;

    void add_observer(EVENT_DISPATCHER_OBSERVER* observer);
    // Takes back one registration of the observer (its first); nothing when
    // it is not registered. Safe during a notification: a removed observer
    // is not told anything more, and the others are told as before.
    void remove_observer(EVENT_DISPATCHER_OBSERVER* observer);
    bool has_observer(const EVENT_DISPATCHER_OBSERVER* observer) const;

    // Each registration is told once, first to last. An observer added
    // during a notification is told from the next one on.
    void notify_add(MM_ELEMENT* element);
    void notify_delete(MM_ELEMENT* element);
    void notify_modify(MM_ELEMENT* element);
    void notify_mm_db_replaced(MM_DB* old_db, MM_DB* new_db);

private:
    template <class F>
    void for_each_observer(F call);
    int notifying_ = 0;
    bool sweep_ = false;
};

// A registration for the lifetime of this object: registers the observer
// when made and unregisters it when dropped.
class SCOPED_OBSERVER {
public:
    SCOPED_OBSERVER() = default;
    SCOPED_OBSERVER(EVENT_DISPATCHER_SUBJECT* subject, EVENT_DISPATCHER_OBSERVER* observer);
    ~SCOPED_OBSERVER() { release(); }
    SCOPED_OBSERVER(SCOPED_OBSERVER&& other) noexcept;
    SCOPED_OBSERVER& operator=(SCOPED_OBSERVER&& other) noexcept;
    SCOPED_OBSERVER(const SCOPED_OBSERVER&) = delete;
    SCOPED_OBSERVER& operator=(const SCOPED_OBSERVER&) = delete;

    // Unregisters now; the object then holds nothing.
    void release();
    bool active() const { return subject_ != nullptr; }

private:
    EVENT_DISPATCHER_SUBJECT* subject_ = nullptr;
    EVENT_DISPATCHER_OBSERVER* observer_ = nullptr;
};
