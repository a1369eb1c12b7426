// Observers of the model and the subject that tells them of every change.
#pragma once

#include "model/mm_elements.h"

#include <vector>

// Told of every addition, deletion and modification of an element. A refused
// change arrives as the shared error object (kind name "ERROR") in place of
// the element; observers must not treat it as a model element.
class EVENT_DISPATCHER_OBSERVER {
public:
    virtual ~EVENT_DISPATCHER_OBSERVER() = default;
    virtual void on_add(MM_ELEMENT* element) = 0;
    virtual void on_delete(MM_ELEMENT* element) = 0;
    virtual void on_modify(MM_ELEMENT* element) = 0;
};

class EVENT_DISPATCHER_SUBJECT {
public:
    // In registration order; duplicates are kept and observers are never removed.
    std::vector<EVENT_DISPATCHER_OBSERVER*> observers;

    void add_observer(EVENT_DISPATCHER_OBSERVER* observer) { observers.push_back(observer); }
    // Each observer is called once, first to last.
    void notify_add(MM_ELEMENT* element);
    void notify_delete(MM_ELEMENT* element);
    void notify_modify(MM_ELEMENT* element);

private:
    template <class F>
    void for_each_observer(F call);
};
