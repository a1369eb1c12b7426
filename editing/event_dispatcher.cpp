/*
 * Keeps a list of registered observers and passes each model notification to them through one
 * shared walk. Callbacks may change the list while the walk runs, so a removal then only empties
 * its slot, and the outermost walk closes the gaps when it ends. The scoped registration below
 * ties an add and its matching remove to one object's lifetime.
 */
#include "editing/event_dispatcher.h"

#include <algorithm>
#include <utility>

void EVENT_DISPATCHER_SUBJECT::add_observer(EVENT_DISPATCHER_OBSERVER* observer) {
    if (observer) observers.push_back(observer);
}

void EVENT_DISPATCHER_SUBJECT::remove_observer(EVENT_DISPATCHER_OBSERVER* observer) {
    if (!observer) return;
    auto it = std::find(observers.begin(), observers.end(), observer);
    if (it == observers.end()) return;
    // Erasing here would shift later slots: with A, B, C, if A removes itself at index 0, B moves
    // to 0 and the walk goes on to C.
    if (notifying_ > 0) {
        // The walk in progress goes by index: leave the slot, empty.
        *it = nullptr;
        sweep_ = true;
    } else {
        observers.erase(it);
    }
}

bool EVENT_DISPATCHER_SUBJECT::has_observer(const EVENT_DISPATCHER_OBSERVER* observer) const {
    return observer && std::find(observers.begin(), observers.end(), observer) != observers.end();
}

template <class F>
void EVENT_DISPATCHER_SUBJECT::for_each_observer(F call) {
    // Index walk over the registrations made before the notification; an
    // observer may add or remove registrations while it is told.
    ++notifying_;
    // Additions go past n, and indexes stay valid when the vector reallocates.
    const std::size_t n = observers.size();
    for (std::size_t i = 0; i < n && i < observers.size(); ++i)
        if (EVENT_DISPATCHER_OBSERVER* o = observers[i]) call(o);
    // A callback may notify again; an inner walk must not compact slots that an outer one is still
    // indexing.
    if (--notifying_ == 0 && sweep_) {
        sweep_ = false;
        observers.erase(std::remove(observers.begin(), observers.end(), nullptr), observers.end());
    }
}

void EVENT_DISPATCHER_SUBJECT::notify_add(MM_ELEMENT* element) {
    for_each_observer([element](EVENT_DISPATCHER_OBSERVER* o) { o->on_add(element); });
}

void EVENT_DISPATCHER_SUBJECT::notify_delete(MM_ELEMENT* element) {
    for_each_observer([element](EVENT_DISPATCHER_OBSERVER* o) { o->on_delete(element); });
}

void EVENT_DISPATCHER_SUBJECT::notify_modify(MM_ELEMENT* element) {
    for_each_observer([element](EVENT_DISPATCHER_OBSERVER* o) { o->on_modify(element); });
}

void EVENT_DISPATCHER_SUBJECT::notify_mm_db_replaced(MM_DB* old_db, MM_DB* new_db) {
    for_each_observer([old_db, new_db](EVENT_DISPATCHER_OBSERVER* o) { o->on_mm_db_replaced(old_db, new_db); });
}

// ---------------------------------------------------------------------------

SCOPED_OBSERVER::SCOPED_OBSERVER(EVENT_DISPATCHER_SUBJECT* subject, EVENT_DISPATCHER_OBSERVER* observer)
    : subject_(subject && observer ? subject : nullptr), observer_(observer) {
    if (subject_) subject_->add_observer(observer_);
}

// The registration keeps its place in the list; emptying the source stops its destructor from
// removing it.
SCOPED_OBSERVER::SCOPED_OBSERVER(SCOPED_OBSERVER&& other) noexcept
    : subject_(std::exchange(other.subject_, nullptr)), observer_(std::exchange(other.observer_, nullptr)) {}

SCOPED_OBSERVER& SCOPED_OBSERVER::operator=(SCOPED_OBSERVER&& other) noexcept {
    if (this != &other) {
        // Without this, the registration held so far would stay in the list with no owner.
        release();
        subject_ = std::exchange(other.subject_, nullptr);
        observer_ = std::exchange(other.observer_, nullptr);
    }
    return *this;
}

// Repeated calls do nothing. The subject must outlive an active registration, since only a plain
// pointer is held.
void SCOPED_OBSERVER::release() {
    if (subject_) subject_->remove_observer(observer_);
    subject_ = nullptr;
    observer_ = nullptr;
}
