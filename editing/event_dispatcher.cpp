#include "editing/event_dispatcher.h"

template <class F>
void EVENT_DISPATCHER_SUBJECT::for_each_observer(F call) {
    // Index walk: observers are called in registration order, each once.
    const std::size_t n = observers.size();
    for (std::size_t i = 0; i < n && i < observers.size(); ++i) call(observers[i]);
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
