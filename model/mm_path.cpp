// Propagation paths and the multiple-propagation constraints built on them.

#include "model/mm_elements.h"

#include "model/detail/walk_marks.h"
#include "model/mm_db.h"

#include <algorithm>
#include <vector>

namespace {

QString type_name_of(const MM_OBJECT_TYPE* o) { return o ? o->name() : QString(); }

// The role name of a dependency: its own name, else the name of the type at
// the given end.
QString role_name(const MM_DEPENDENCY* d, const MM_OBJECT_TYPE* fallback) {
    const QString own = d->name();
    return own.isEmpty() ? type_name_of(fallback) : own;
}

}  // namespace

// ---------------------------------------------------------------------------
// Paths.

PATH::PATH(const MM_ACQUIRED_METHOD* m) {
    std::vector<const MM_ACQUIRED_METHOD*> passed;  // ends the walk on a circle
    for (const MM_ACQUIRED_METHOD* p = m; p;) {
        if (std::find(passed.begin(), passed.end(), p) != passed.end()) break;
        passed.push_back(p);
        if (p->via_dependency) append(p->via_dependency);
        const MM_METHOD* q = p->via_method;
        // One step through an alias or an inheritance between two acquisitions.
        if (const auto* l = mm_as<MM_ALIASED_METHOD>(q))
            q = l->acquired_method;
        else if (const auto* i = mm_as<MM_INHERITED_METHOD>(q))
            q = i->via_method;
        p = mm_as<MM_ACQUIRED_METHOD>(q);
    }
    item_text = text();
}

QString PATH::text() const {
    QString out;
    const MM_DEPENDENCY* last_crossed = nullptr;
    for (const MM_DEPENDENCY* d : items_) {
        if (!d) continue;
        last_crossed = d;
        out += type_name_of(d->master);
        out += QStringLiteral(" -");
        if (!d->name().isEmpty()) out += QLatin1Char('[') + d->name() + QLatin1Char(']');
        out += QStringLiteral("> ");
    }
    if (last_crossed) out += type_name_of(last_crossed->dependent);
    return out;
}

QString PATH::dot_text() const {
    QString out = QStringLiteral("self");
    for (auto it = items_.rbegin(); it != items_.rend(); ++it)
        if (*it) out += QLatin1Char('.') + role_name(*it, (*it)->master).toLower();
    return out;
}

QString PATH::key_text() const {
    QString out;
    for (const MM_DEPENDENCY* d : items_)
        if (d) out += role_name(d, d->dependent).toLower();
    return out;
}

bool PATH::contains_path(const PATH& other) const {
    if (items_.empty() || other.items_.empty()) return false;
    auto a = std::find(items_.begin(), items_.end(), other.items_.front());
    if (a == items_.end()) return false;
    bool result = true;
    auto b = other.items_.begin();
    for (; a != items_.end() && b != other.items_.end(); ++a, ++b)
        if (*a != *b) result = false;
    // This path ended before the other one did.
    if (b != other.items_.end()) return false;
    return result;
}

void PATH::strip_common_tail(PATH& other) {
    while (!is_empty() && !other.is_empty() && last() == other.last()) {
        finish();
        remove();
        other.finish();
        other.remove();
    }
}

void PATH::walk_pair(PATH& other) {
    std::size_t common = 0;
    while (common < items_.size() && common < other.items_.size() && items_[common] == other.items_[common]) ++common;
    if (common > 0) {
        items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(common));
        other.items_.erase(other.items_.begin(), other.items_.begin() + static_cast<std::ptrdiff_t>(common));
        start();
        other.start();
    }
    item_text = text();
    other.item_text = other.text();
}

namespace {

using O_SET = mm_detail::WALK_SET<MM_OBJECT_TYPE>;

void collect_masters_of(const MM_OBJECT_TYPE* o, std::vector<MM_OBJECT_TYPE*>& out, O_SET& walked) {
    for (const MM_DEPENDENCY* d : o->master_list) {
        MM_OBJECT_TYPE* m = d ? d->master : nullptr;
        // A master walked before has listed all its own masters already.
        if (!walked.insert(m)) continue;
        out.push_back(m);
        collect_masters_of(m, out, walked);
    }
}

void paths_from(MM_DEPENDENCY* d, PATH path, const MM_OBJECT_TYPE* sink, const O_SET& towards_sink,
                std::vector<const MM_OBJECT_TYPE*>& on_path, std::vector<PATH>& out) {
    path.append(d);
    const MM_OBJECT_TYPE* next = d->dependent;
    if (next == sink) {
        path.item_text = path.text();
        out.push_back(path);
        return;  // nothing below the sink leads back to it
    }
    // A damaged (cyclic) graph ends the walk where it comes round.
    if (std::find(on_path.begin(), on_path.end(), next) != on_path.end()) return;
    on_path.push_back(next);
    for (MM_DEPENDENCY* e : next->dependent_list)
        if (e && (e->dependent == sink || towards_sink.contains(e->dependent)))
            paths_from(e, path, sink, towards_sink, on_path, out);
    on_path.pop_back();
}

}  // namespace

std::vector<MM_OBJECT_TYPE*> PATH::collect_masters(const MM_OBJECT_TYPE* o_type) {
    std::vector<MM_OBJECT_TYPE*> out;
    O_SET walked;
    walked.insert(o_type);
    if (o_type) collect_masters_of(o_type, out, walked);
    return out;
}

std::vector<PATH> PATH::all_paths(const MM_OBJECT_TYPE* source, const MM_OBJECT_TYPE* sink) {
    std::vector<PATH> out;
    if (!source || !sink || source == sink) return out;
    // The object types from which the sink can be reached.
    const std::vector<MM_OBJECT_TYPE*> masters = collect_masters(sink);
    O_SET towards_sink;
    for (const MM_OBJECT_TYPE* m : masters) towards_sink.insert(m);
    if (!towards_sink.contains(source)) return out;
    std::vector<const MM_OBJECT_TYPE*> on_path{source};
    for (MM_DEPENDENCY* d : source->dependent_list)
        if (d && (d->dependent == sink || towards_sink.contains(d->dependent)))
            paths_from(d, PATH(), sink, towards_sink, on_path, out);
    return out;
}

bool PATH::is_disabled_path(const PATH& path, const MM_OBJECT_TYPE* sink, const MM_DB* db) {
    auto disables = [&path](const MM_CONSTRAINT* c) {
        const auto* k = mm_as<MM_MULTIPLE_PROPAGATION_CONSTRAINT>(c);
        return k && path.contains_path(k->alternate_path);
    };
    if (sink)
        for (const MM_CONSTRAINT* c : sink->has_constraints)
            if (disables(c)) return true;
    if (db)
        for (const MM_CONSTRAINT* c : db->constraint_list) {
            const auto* k = mm_as<MM_MULTIPLE_PROPAGATION_CONSTRAINT>(c);
            const MM_DEPENDENCY* last = k ? k->alternate_path.last() : nullptr;
            if (last && last->dependent == sink && disables(c)) return true;
        }
    return false;
}

// ---------------------------------------------------------------------------
// Multiple-propagation constraints.

MM_MULTIPLE_PROPAGATION_CONSTRAINT::MM_MULTIPLE_PROPAGATION_CONSTRAINT(int id_, const PATH& primary,
                                                                       const PATH& alternate, MM_OBJECT_TYPE* o_type_)
    : MM_CONSTRAINT(id_, o_type_), primary_path(primary), alternate_path(alternate) {
    kind_ = MM_KIND::multiple_propagation_constraint;
    compute_method_list();
}

MM_OBJECT_TYPE* MM_MULTIPLE_PROPAGATION_CONSTRAINT::o_type() const { return mm_as<MM_OBJECT_TYPE>(mm_element); }

QString MM_MULTIPLE_PROPAGATION_CONSTRAINT::constraint_text() const {
    return primary_path.dot_text() + QStringLiteral(" = ") + alternate_path.dot_text();
}

void MM_MULTIPLE_PROPAGATION_CONSTRAINT::attach_to_methods() {
    for (MM_ACQUIRED_METHOD* m : method_list) m->set_constraint(this);
}

void MM_MULTIPLE_PROPAGATION_CONSTRAINT::detach_from_methods() {
    for (MM_ACQUIRED_METHOD* m : method_list) m->clear_constraint();
}

void MM_MULTIPLE_PROPAGATION_CONSTRAINT::refresh_paths() {
    const std::vector<MM_ACQUIRED_METHOD*> former(method_list.begin(), method_list.end());
    compute_method_list();
    // The methods an alias joined to the constraint (the acquired methods of
    // the alias that run parallel to a constrained one, along the same
    // dependency) stay in it while they are in the model and still name it:
    // working the list out again must not leave them pointing at a
    // constraint that no longer lists them.
    for (MM_ACQUIRED_METHOD* m : former) {
        if (!m || m->constraint != this || method_list.has(m)) continue;
        MM_OBJECT_TYPE* o = m->in_o_type();
        if (!o || !o->method_list.has(m)) continue;
        bool parallel = false;
        for (MM_ACQUIRED_METHOD* k : method_list)
            if (k && k->via_dependency == m->via_dependency && k->in_o_type() == o) parallel = true;
        if (parallel) method_list.extend(m);
    }
    attach_to_methods();
}

void MM_MULTIPLE_PROPAGATION_CONSTRAINT::compute_method_list() {
    name_ = QStringLiteral("");
    method_list = LINKED_LIST_MM<MM_ACQUIRED_METHOD>();

    // The events of the constraint's object type, each once, in method order.
    std::vector<MM_EVENT*> events;
    if (const MM_OBJECT_TYPE* o = o_type()) {
        for (const MM_METHOD* m : o->method_list) {
            MM_EVENT* e = m->for_event();
            if (e && std::find(events.begin(), events.end(), e) == events.end()) events.push_back(e);
        }
    }

    // The methods of the primary path's holder that travelled along the
    // alternate path.
    const MM_DEPENDENCY* first = primary_path.first();
    const MM_OBJECT_TYPE* holder = first ? first->master : nullptr;
    if (holder) {
        for (const MM_EVENT* e : events) {
            for (MM_METHOD* k : holder->methods_for_event(e)) {
                auto* a = mm_as<MM_ACQUIRED_METHOD>(k);
                if (a && a->new_path() == alternate_path) method_list.extend(a);
            }
        }
    }

    item_text = constraint_text();
}
