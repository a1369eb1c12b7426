// The collection of the elements that go with an element to be deleted.
//
// The walks below follow the relations of a sound model exactly. A damaged
// model may hold cycles (a method among its own derived methods, an event
// among its own specialisations, an object type among its own sub types);
// every recursive walk therefore keeps the set of the elements on its current
// path and does not enter an element that is already on it. On a sound model
// no element is ever on its own path, so the guard changes nothing there.
#include "model/agc_collectors.h"

#include <QHash>

#include <algorithm>
#include <unordered_set>

namespace {

using ELEMENT_SET = std::unordered_set<const MM_ELEMENT*>;

template <class T, class BASE>
void append_all(MM_ELEMENT_LIST& out, const CURSOR_LIST<T*, BASE>& list) {
    for (T* e : list)
        if (e) out.push_back(e);
}

void append_all(MM_ELEMENT_LIST& out, const MM_ELEMENT_LIST& list) { out.insert(out.end(), list.begin(), list.end()); }

// Marks an element as being on the current path for the lifetime of the
// guard; entered() is false when it was on the path already.
class PATH_GUARD {
public:
    PATH_GUARD(ELEMENT_SET& path, const MM_ELEMENT* e) : path_(path), e_(e) { entered_ = path_.insert(e_).second; }
    ~PATH_GUARD() {
        if (entered_) path_.erase(e_);
    }
    PATH_GUARD(const PATH_GUARD&) = delete;
    PATH_GUARD& operator=(const PATH_GUARD&) = delete;
    bool entered() const { return entered_; }

private:
    ELEMENT_SET& path_;
    const MM_ELEMENT* e_;
    bool entered_ = false;
};

// The method itself, its attributes and transitions, then every method
// derived from it, depth first.
void method_walk(MM_METHOD* m, MM_ELEMENT_LIST& out, ELEMENT_SET& path) {
    if (!m) return;
    PATH_GUARD guard(path, m);
    if (!guard.entered()) return;
    out.push_back(m);
    append_all(out, m->has_attributes);
    append_all(out, m->transition_list);
    for (MM_ACQUIRED_METHOD* a : m->acquired_methods) method_walk(a, out, path);
    if (auto* am = mm_as<MM_ACQUIRED_METHOD>(m); am && am->aliased_method) method_walk(am->aliased_method, out, path);
    if (auto* im = mm_as<MM_INHERITED_METHOD>(m); im && im->specialised_method)
        method_walk(im->specialised_method, out, path);
    for (MM_INHERITED_METHOD* i : m->inherited_methods) method_walk(i, out, path);
}

MM_ELEMENT_LIST method_collection(MM_METHOD* m) {
    MM_ELEMENT_LIST out;
    ELEMENT_SET path;
    method_walk(m, out, path);
    return out;
}

void event_walk(MM_EVENT* e, MM_ELEMENT_LIST& out, ELEMENT_SET& path) {
    if (!e) return;
    PATH_GUARD guard(path, e);
    if (!guard.entered()) return;
    out.push_back(e);
    if (auto* s = mm_as<MM_SPECIALISATION>(e); s && s->specialised_method)
        append_all(out, method_collection(s->specialised_method));
    if (auto* a = mm_as<MM_ALIAS>(e))
        for (MM_ALIASED_METHOD* m : a->aliased_methods) append_all(out, method_collection(m));
    for (MM_OWNED_METHOD* m : e->owned_methods) append_all(out, method_collection(m));
    for (MM_SPECIALISATION* s : e->specialisations) event_walk(s, out, path);
    for (MM_ALIAS* a : e->aliases) event_walk(a, out, path);
    // An alias's attributes are those of the event it renames; deleting the
    // alias leaves them with that event.
    append_all(out, mm_as<MM_ALIAS>(e) ? e->l_attributes : e->event_attributes());
}

MM_ELEMENT_LIST event_collection(MM_EVENT* e) {
    MM_ELEMENT_LIST out;
    ELEMENT_SET path;
    event_walk(e, out, path);
    return out;
}

MM_ELEMENT_LIST transition_collection(MM_TRANSITION* t) { return t ? MM_ELEMENT_LIST{t} : MM_ELEMENT_LIST{}; }

MM_ELEMENT_LIST state_collection(MM_STATE* s) {
    MM_ELEMENT_LIST out;
    if (!s) return out;
    if (!(s->role_fsm && s->role_fsm->is_default_fsm)) out.push_back(s);
    for (MM_TRANSITION* t : s->transition_list) append_all(out, transition_collection(t));
    return out;
}

MM_ELEMENT_LIST fsm_collection(MM_ROLE_FSM* f) {
    MM_ELEMENT_LIST out;
    if (!f) return out;
    if (!f->is_default_fsm) out.push_back(f);
    for (MM_STATE* s : f->state_list) append_all(out, state_collection(s));
    return out;
}

// The methods that the object type o, or one of its sub types, passed on to
// masters along the dependencies that its sub type reaches only through the
// inheritance i. D is the list of those dependencies.
void inherited_dependency_walk(MM_OBJECT_TYPE* o, const MM_INHERITANCE* i, const std::vector<MM_DEPENDENCY*>& D,
                               MM_ELEMENT_LIST& out, ELEMENT_SET& path) {
    if (!o) return;
    PATH_GUARD guard(path, o);
    if (!guard.entered()) return;
    for (MM_METHOD* m : o->method_list) {
        if (!m) continue;
        MM_EVENT* event = m->for_event();
        for (MM_DEPENDENCY* d : D) {
            if (!d || !d->master) continue;
            for (MM_METHOD* k : d->master->methods_for_event(event)) {
                auto* ak = mm_as<MM_ACQUIRED_METHOD>(k);
                if (!ak || ak->via_method != m) continue;
                MM_EVENT* k_event = ak->for_event();
                if (k_event && k_event->has_owned_method_in(i->super_type)) continue;
                append_all(out, method_collection(ak));
            }
        }
    }
    for (MM_INHERITANCE* j : o->sub_type_list)
        if (j) inherited_dependency_walk(j->sub_type, i, D, out, path);
}

// The collections of the specialisations along i whose methods are in the
// list.
MM_ELEMENT_LIST specialisation_walk(const MM_ELEMENT_LIST& list, const MM_INHERITANCE* i) {
    MM_ELEMENT_LIST found;
    ELEMENT_SET held;
    for (MM_ELEMENT* e : list) {
        auto* m = mm_as<MM_METHOD>(e);
        if (!m) continue;
        auto* s = mm_as<MM_SPECIALISATION>(m->for_event());
        if (!s || s->inheritance != i || held.count(s)) continue;
        for (MM_ELEMENT* c : event_collection(s)) {
            found.push_back(c);
            held.insert(c);
        }
    }
    return found;
}

// A specialisation along i that has no method yet goes with i too: it names
// the inheritance.
void add_specialisations_along(const MM_INHERITANCE* i, MM_ELEMENT_LIST& out) {
    ELEMENT_SET listed(out.begin(), out.end());
    auto along = [&](MM_METHOD* m) {
        MM_EVENT* general = m ? m->for_event() : nullptr;
        if (!general) return;
        for (MM_SPECIALISATION* s : general->specialisations) {
            if (!s || s->inheritance != i || listed.count(s)) continue;
            for (MM_ELEMENT* c : event_collection(s))
                if (listed.insert(c).second) out.push_back(c);
        }
    };
    // The general event is the event of a method of the super type, which
    // the sub type inherits (a computed copy is in no inheritance's list).
    for (MM_INHERITED_METHOD* m : i->inherited_methods) along(m);
    if (i->super_type)
        for (MM_METHOD* m : i->super_type->method_list) along(m);
}

}  // namespace

MM_ELEMENT_LIST mm_without_duplicates(const MM_ELEMENT_LIST& list) {
    MM_ELEMENT_LIST out;
    ELEMENT_SET seen;
    out.reserve(list.size());
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (seen.insert(*it).second) out.push_back(*it);
    std::reverse(out.begin(), out.end());
    return out;
}

// ---------------------------------------------------------------------------
// The collectors. A collector given an element of another kind than its own
// answers the element alone.

MM_ELEMENT_LIST AGC_ATTRIBUTE::collect(MM_ELEMENT* e) const { return e ? MM_ELEMENT_LIST{e} : MM_ELEMENT_LIST{}; }

MM_ELEMENT_LIST AGC_CONSTRAINT::collect(MM_ELEMENT* e) const { return e ? MM_ELEMENT_LIST{e} : MM_ELEMENT_LIST{}; }

MM_ELEMENT_LIST AGC_COMMENT::collect(MM_ELEMENT* e) const { return e ? MM_ELEMENT_LIST{e} : MM_ELEMENT_LIST{}; }

MM_ELEMENT_LIST AGC_TRANSITION::collect(MM_ELEMENT* e) const { return e ? MM_ELEMENT_LIST{e} : MM_ELEMENT_LIST{}; }

MM_ELEMENT_LIST AGC_DATATYPE::collect(MM_ELEMENT* e) const {
    if (!e) return {};
    MM_ELEMENT_LIST out{e};
    if (auto* d = mm_as<MM_DATATYPE>(e)) append_all(out, d->is_type_of);
    return out;
}

MM_ELEMENT_LIST AGC_STATE::collect(MM_ELEMENT* e) const {
    if (!e) return {};
    auto* s = mm_as<MM_STATE>(e);
    return s ? state_collection(s) : MM_ELEMENT_LIST{e};
}

MM_ELEMENT_LIST AGC_ROLE_FSM::collect(MM_ELEMENT* e) const {
    if (!e) return {};
    auto* f = mm_as<MM_ROLE_FSM>(e);
    return f ? fsm_collection(f) : MM_ELEMENT_LIST{e};
}

MM_ELEMENT_LIST AGC_METHOD::collect(MM_ELEMENT* e) const {
    if (!e) return {};
    auto* m = mm_as<MM_METHOD>(e);
    return m ? method_collection(m) : MM_ELEMENT_LIST{e};
}

MM_ELEMENT_LIST AGC_DEPENDENCY::collect(MM_ELEMENT* e) const {
    if (!e) return {};
    MM_ELEMENT_LIST out{e};
    if (auto* d = mm_as<MM_DEPENDENCY>(e))
        for (MM_ACQUIRED_METHOD* m : d->acquired_methods) append_all(out, method_collection(m));
    return out;
}

MM_ELEMENT_LIST AGC_EVENT::collect(MM_ELEMENT* e) const {
    if (!e) return {};
    auto* ev = mm_as<MM_EVENT>(e);
    return ev ? event_collection(ev) : MM_ELEMENT_LIST{e};
}

MM_ELEMENT_LIST AGC_INHERITANCE::collect(MM_ELEMENT* e) const {
    if (!e) return {};
    MM_ELEMENT_LIST out{e};
    auto* i = mm_as<MM_INHERITANCE>(e);
    if (!i) return out;
    for (MM_INHERITED_METHOD* m : i->inherited_methods) append_all(out, method_collection(m));
    if (i->sub_type) {
        const std::vector<MM_DEPENDENCY*> D = i->sub_type->inherited_master_dependencies();
        ELEMENT_SET path;
        inherited_dependency_walk(i->sub_type, i, D, out, path);
    }
    append_all(out, specialisation_walk(out, i));
    add_specialisations_along(i, out);
    return out;
}

MM_ELEMENT_LIST AGC_O_TYPE::collect(MM_ELEMENT* e) const {
    if (!e) return {};
    MM_ELEMENT_LIST out{e};
    auto* o = mm_as<MM_OBJECT_TYPE>(e);
    if (!o) return out;
    append_all(out, o->dependent_list);
    append_all(out, o->master_list);
    append_all(out, o->super_type_list);
    append_all(out, o->sub_type_list);
    for (MM_INHERITANCE* i : o->super_type_list) add_specialisations_along(i, out);
    for (MM_INHERITANCE* i : o->sub_type_list) add_specialisations_along(i, out);
    for (MM_METHOD* m : o->method_list) append_all(out, method_collection(m));
    append_all(out, o->is_type_of);
    append_all(out, o->has_attributes);
    append_all(out, o->has_constraints);
    for (MM_ROLE_FSM* f : o->fsm_list) append_all(out, fsm_collection(f));
    return mm_without_duplicates(out);
}

// ---------------------------------------------------------------------------

const QHash<QString, const AGC_COLLECTOR*>& COLLECT_GARBAGE_EVENT::collectors() {
    static const AGC_ATTRIBUTE attribute;
    static const AGC_METHOD method;
    static const AGC_DATATYPE datatype;
    static const AGC_DEPENDENCY dependency;
    static const AGC_COMMENT comment;
    static const AGC_EVENT event;
    static const AGC_INHERITANCE inheritance;
    static const AGC_O_TYPE o_type;
    static const AGC_STATE state;
    static const AGC_ROLE_FSM role_fsm;
    static const AGC_TRANSITION transition;
    static const AGC_CONSTRAINT constraint;
    static const QHash<QString, const AGC_COLLECTOR*> collectors = [] {
        QHash<QString, const AGC_COLLECTOR*> t;
        t.insert(QStringLiteral("ATTRIBUTE"), &attribute);
        for (const char* k :
             {"METHOD", "ACQUIRED METHOD", "INHERITED METHOD", "OWNED METHOD", "SPECIALISED METHOD", "ALIASED METHOD"})
            t.insert(QString::fromLatin1(k), &method);
        t.insert(QStringLiteral("DATATYPE"), &datatype);
        t.insert(QStringLiteral("PRIMITIVE DATATYPE"), &datatype);
        t.insert(QStringLiteral("DEPENDENCY"), &dependency);
        t.insert(QStringLiteral("COMMENT"), &comment);
        t.insert(QStringLiteral("EVENT"), &event);
        t.insert(QStringLiteral("SPECIALISATION"), &event);
        t.insert(QStringLiteral("ALIAS"), &event);
        t.insert(QStringLiteral("INHERITANCE"), &inheritance);
        t.insert(QStringLiteral("OBJECT-TYPE"), &o_type);
        t.insert(QStringLiteral("STATE"), &state);
        t.insert(QStringLiteral("INITIAL-STATE"), &state);
        t.insert(QStringLiteral("FINAL-STATE"), &state);
        t.insert(QStringLiteral("ROLE-FSM"), &role_fsm);
        t.insert(QStringLiteral("TRANSITION"), &transition);
        t.insert(QStringLiteral("CONSTRAINT"), &constraint);
        return t;
    }();
    return collectors;
}

const AGC_COLLECTOR* COLLECT_GARBAGE_EVENT::collector_for(const QString& kind_name) {
    return collectors().value(kind_name, nullptr);
}

std::optional<MM_ELEMENT_LIST> COLLECT_GARBAGE_EVENT::elements_to_delete(MM_ELEMENT* e) const {
    if (!e) return std::nullopt;
    const AGC_COLLECTOR* collector = collector_for(e->type_name());
    if (!collector) return std::nullopt;
    return mm_without_duplicates(collector->collect(e));
}
