// The model dump and integrity check (see model_dump.h).
#include "tests/support/model_dump.h"

#include "model/mm_db.h"
#include "model/mm_elements.h"
#include "model/mm_relations.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <type_traits>
#include <vector>

namespace model_dump_detail {

// Walks the element graph with a work list: reach queues an element once, run describes the queued
// ones, and describing reaches their neighbours until nothing is left. Set db and reach the
// starting elements before run. The public containers it fills are what problems_of reads
// afterwards, so the same object must be kept for both.
class DUMPER {
public:
    // Collects e and everything reachable from it.
    void reach(const MM_ELEMENT* e) {
        // Marked when queued, not when described. Links run both ways, such as a dependency and
        // its master naming each other, so this is what ends the walk and keeps an element from
        // getting two lines.
        if (!e || seen_.count(e)) return;
        seen_.insert(e);
        todo_.push_back(e);
    }
    template <class L>
    void reach_all(const L& list) {
        for (auto* e : list) reach(e);
    }

    QString run() {
        std::vector<const MM_ELEMENT*> all;
        // Taking from the back makes the walk depth first. The order has no effect on the text,
        // since the rows are sorted later.
        while (!todo_.empty()) {
            const MM_ELEMENT* e = todo_.back();
            todo_.pop_back();
            all.push_back(e);
            describe(e);  // reaches the neighbours
        }
        // Kept in walk order for the integrity check.
        elements = all;
        // Sorted by a key worked out once per element: plain ids in numeric
        // order, then transitions by their names, then kind name and line.
        struct ROW {
            bool transition;
            qlonglong number;
            QString id;
            QString kind;
            QString name;
            // Points into lines_; a std::map doesn't move its values, so the pointer holds while
            // the rows are sorted.
            const QString* line;
        };
        std::vector<ROW> rows;
        rows.reserve(all.size());
        for (const MM_ELEMENT* e : all) {
            const bool transition = mm_as<MM_TRANSITION>(e) != nullptr;
            // Transitions get number 0 and are ordered by their text id instead, so T1>10:5 comes
            // before T1>2:5, whereas plain element 2 comes before 10.
            rows.push_back({transition, transition ? 0 : static_cast<qlonglong>(e->id),
                            transition ? id_of(e) : QString(), e->type_name(), e->name(), &lines_[e]});
        }
        // False sorts before true, which puts the transitions last. The line itself is the final
        // tie-break, so only rows with identical text can tie and the result doesn't depend on
        // addresses or on the walk.
        std::sort(rows.begin(), rows.end(), [](const ROW& a, const ROW& b) {
            return std::tie(a.transition, a.number, a.id, a.kind, a.name, *a.line) <
                   std::tie(b.transition, b.number, b.id, b.kind, b.name, *b.line);
        });
        QString out;
        for (const ROW& r : rows) {
            // Separates the lines without a newline at the end. A line is never empty, as it
            // starts with an id.
            if (!out.isEmpty()) out += QLatin1Char('\n');
            out += *r.line;
        }
        return out;
    }

    static QString number_of(const MM_ELEMENT* e) { return e ? QString::number(e->id) : QStringLiteral("-"); }
    // The id, or for a transition what it links.
    static QString id_of(const MM_ELEMENT* e) {
        // A transition from state 12 to state 15 with method 7 reads T12>15:7; without a method it
        // reads T12>15:-.
        if (const auto* t = mm_as<MM_TRANSITION>(e))
            return QStringLiteral("T") + number_of(t->from_state) + QLatin1Char('>') + number_of(t->to_state) +
                   QLatin1Char(':') + number_of(t->method);
        return number_of(e);
    }
    // Keeps a null string distinct from an empty one, so a change from one to the other shows up
    // when dumps are compared.
    static QString text(const QString& s) {
        return s.isNull() ? QStringLiteral("<null>") : QLatin1Char('"') + s + QLatin1Char('"');
    }
    static QString flag(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }

    template <class L>
    static QString ids(const L& list) {
        // Elements 4, 9 and 4 again give [4,9,4], and an empty list gives []. Order and repeats
        // are kept on purpose.
        QStringList parts;
        for (auto* e : list) parts << id_of(e);
        return QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
    }

    // Must be set before run, because the relation table needs the database to find the lists an
    // element belongs in.
    MM_DB* db = nullptr;
    // Empty for an element that has not been described.
    QString line_of(const MM_ELEMENT* e) const {
        auto it = lines_.find(e);
        return it == lines_.end() ? QString() : it->second;
    }
    // Every element reached, and every element list met on the way.
    std::vector<const MM_ELEMENT*> elements;
    // Addresses of lists inside the model, so they are good only while the model lives and is left
    // unchanged.
    std::set<const MM_LIST*> lists;
    // An element that refers to each element reached through a reference.
    std::map<const MM_ELEMENT*, const MM_ELEMENT*> referred;

private:
    std::set<const MM_ELEMENT*> seen_;
    std::vector<const MM_ELEMENT*> todo_;
    std::map<const MM_ELEMENT*, QString> lines_;
    // The element being described, which ref records as the referrer.
    const MM_ELEMENT* current_ = nullptr;

    struct LINE {
        QStringList parts;
        void add(const char* key, const QString& value) {
            parts << QString::fromLatin1(key) + QLatin1Char('=') + value;
        }
    };

    // Prints the list, queues its elements and notes the list for the membership check. Containers
    // that don't derive from MM_LIST are printed and walked but not noted, as they can't be asked
    // for positions.
    template <class L>
    void list(LINE& l, const char* key, const L& v) {
        l.add(key, ids(v));
        reach_all(v);
        if constexpr (std::is_base_of_v<MM_LIST, L>) lists.insert(&v);
    }
    // Prints a single reference and queues its target. Only the first referrer is kept, which is
    // enough for a problem message to show one place the element is used; being held in a list
    // doesn't count as a reference.
    void ref(LINE& l, const char* key, const MM_ELEMENT* e) {
        l.add(key, id_of(e));
        if (e && !referred.count(e)) referred[e] = current_;
        reach(e);
    }

    // The tests are independent, not alternatives: an element gets the parts of each kind it
    // belongs to. An acquired method, for instance, passes the MM_METHOD block and then its own.
    // The fixed order of blocks and keys is what makes two dumps comparable, so moving one changes
    // the text of every element concerned.
    void describe(const MM_ELEMENT* e) {
        current_ = e;
        LINE l;
        l.parts << id_of(e) << e->type_name() << text(e->name());
        if (auto* c = mm_as<MM_CONSTRAINABLE_ELEMENT>(e)) list(l, "has_constraints", c->has_constraints);
        if (auto* d = mm_as<MM_DATATYPE>(e)) list(l, "is_type_of", d->is_type_of);
        if (auto* o = mm_as<MM_OBJECT_TYPE>(e)) {
            l.add("constraints", text(o->constraints));
            l.add("description", text(o->description));
            list(l, "method_list", o->method_list);
            list(l, "master_list", o->master_list);
            list(l, "dependent_list", o->dependent_list);
            list(l, "has_attributes", o->has_attributes);
            list(l, "super_type_list", o->super_type_list);
            list(l, "sub_type_list", o->sub_type_list);
            list(l, "fsm_list", o->fsm_list);
            l.add("specialisation_total", flag(o->specialisation_total));
        }
        if (auto* ev = mm_as<MM_EVENT>(e)) {
            l.add("description", text(ev->description));
            list(l, "owned_methods", ev->owned_methods);
            list(l, "l_attributes", ev->l_attributes);
            list(l, "methods", ev->methods);
            list(l, "specialisations", ev->specialisations);
            list(l, "aliases", ev->aliases);
            l.add("computer_added", flag(ev->computer_added));
        }
        if (auto* a = mm_as<MM_ALIAS>(e)) {
            list(l, "aliased_methods", a->aliased_methods);
            ref(l, "event", a->event);
        }
        if (auto* s = mm_as<MM_SPECIALISATION>(e)) {
            ref(l, "event", s->event);
            ref(l, "specialised_method", s->specialised_method);
            ref(l, "inheritance", s->inheritance);
        }
        if (auto* d = mm_as<MM_DEPENDENCY>(e)) {
            list(l, "acquired_methods", d->acquired_methods);
            ref(l, "master", d->master);
            ref(l, "dependent", d->dependent);
            // The code as a number, so a dependency made with the test builder's default shows 3.
            l.add("cardinality", QString::number(d->cardinality()));
        }
        if (auto* i = mm_as<MM_INHERITANCE>(e)) {
            list(l, "inherited_methods", i->inherited_methods);
            ref(l, "super_type", i->super_type);
            ref(l, "sub_type", i->sub_type);
        }
        if (auto* a = mm_as<MM_ATTRIBUTE>(e)) {
            ref(l, "datatype", a->datatype);
            ref(l, "mm_element", a->mm_element);
            l.add("description", text(a->description));
            l.add("validation_rule", text(a->validation_rule));
        }
        if (auto* a = mm_as<MM_OBJECT_TYPE_ATTRIBUTE>(e)) l.add("implementation", text(a->implementation));
        if (auto* c = mm_as<MM_CONSTRAINT>(e)) ref(l, "mm_element", c->mm_element);
        if (auto* c = mm_as<MM_MULTIPLE_PROPAGATION_CONSTRAINT>(e)) {
            list(l, "primary_path", c->primary_path);
            list(l, "alternate_path", c->alternate_path);
            list(l, "method_list", c->method_list);
        }
        if (auto* f = mm_as<MM_ROLE_FSM>(e)) {
            list(l, "state_list", f->state_list);
            ref(l, "o_type", f->o_type);
            l.add("not_used_events", text(f->not_used_events));
            l.add("is_default_fsm", flag(f->is_default_fsm));
            l.add("is_calculated_fsm", flag(f->is_calculated_fsm));
        }
        if (auto* s = mm_as<MM_STATE>(e)) {
            list(l, "transition_list", s->transition_list);
            ref(l, "role_fsm", s->role_fsm);
            l.add("backward_accessible", flag(s->backward_accessible));
            l.add("forward_accessible", flag(s->forward_accessible));
            l.add("has_equivalents", flag(s->has_equivalents));
            l.add("groupid", QString::number(s->groupid));
        }
        if (auto* t = mm_as<MM_TRANSITION>(e)) {
            ref(l, "from_state", t->from_state);
            ref(l, "to_state", t->to_state);
            ref(l, "method", t->method);
            l.add("non_determinism", flag(t->non_determinism));
        }
        if (auto* m = mm_as<MM_METHOD>(e)) {
            list(l, "acquired_methods", m->acquired_methods);
            list(l, "inherited_methods", m->inherited_methods);
            list(l, "has_attributes", m->has_attributes);
            list(l, "transition_list", m->transition_list);
            l.add("precondition", text(m->precondition));
            l.add("implementation", text(m->implementation));
            l.add("postcondition", text(m->postcondition));
            // A one-character string, such as M for an owned method made with the test builder's
            // default.
            l.add("type", QString(QLatin1Char(m->type)));
            l.add("computed", flag(m->computed));
            l.add("is_disabled", flag(m->is_disabled));
            ref(l, "for_event", m->for_event());
            ref(l, "in_o_type", m->in_o_type());
        }
        if (auto* m = mm_as<MM_ACQUIRED_METHOD>(e)) {
            ref(l, "via_method", m->via_method);
            ref(l, "via_dependency", m->via_dependency);
            ref(l, "aliased_method", m->aliased_method);
            l.add("alias_name", text(m->alias_name));
            ref(l, "constraint", m->constraint);
        }
        if (auto* m = mm_as<MM_INHERITED_METHOD>(e)) {
            ref(l, "via_method", m->via_method);
            ref(l, "via_inheritance", m->via_inheritance);
            ref(l, "specialised_method", m->specialised_method);
        }
        if (auto* m = mm_as<MM_SPECIALISED_METHOD>(e)) {
            ref(l, "specialisation", m->specialisation());
            ref(l, "inherited_method", m->inherited_method);
        }
        if (auto* m = mm_as<MM_ALIASED_METHOD>(e)) {
            ref(l, "alias", m->alias());
            ref(l, "acquired_method", m->acquired_method);
        }
        // The relation functions take a non-const element, hence the cast.
        auto* element = const_cast<MM_ELEMENT*>(e);
        const std::vector<MM_RELATION>& relations = mm_relations_of(e);
        // Holds one position for each relation in the same order, so the index i pairs them. A
        // part reads like @name=2, with positions counted from 1.
        const std::vector<int> at = mm_positions_in_relations(element, db);
        for (std::size_t i = 0; i < relations.size(); ++i)
            l.parts << QStringLiteral("@") + QString::fromLatin1(relations[i].name) + QLatin1Char('=') +
                           QString::number(at[i]);
        lines_[e] = l.parts.join(QLatin1Char(' '));
    }
};

}  // namespace model_dump_detail

namespace model_dump_detail {

// Prints the database's own lists and uses their members as the starting points of the walk, so
// the calls to add must come before run. The head and the element lines are parted by a line with
// two dashes. The caller keeps d if it wants to check integrity afterwards.
inline QString dump_into(DUMPER& d, const MM_DB& db) {
    d.db = const_cast<MM_DB*>(&db);
    QStringList head;
    auto add = [&](const char* key, const auto& list) {
        head << QString::fromLatin1(key) + QStringLiteral(": ") + DUMPER::ids(list);
        d.reach_all(list);
        // The list of computed methods is printed and walked but not noted for the membership
        // check: computed methods claim no list there, so each of its members would be reported.
        // The addresses are compared as void pointers because add is called with lists of
        // different types.
        if (static_cast<const void*>(&list) != static_cast<const void*>(db.computed_method_list)) d.lists.insert(&list);
    };
    add("datatype_list", db.datatype_list);
    add("o_type_list", db.o_type_list);
    add("dependency_list", db.dependency_list);
    add("comment_list", db.comment_list);
    add("event_list", db.event_list);
    add("method_list", db.method_list);
    if (db.computed_method_list)
        add("computed_method_list", *db.computed_method_list);
    else
        head << QStringLiteral("computed_method_list: <none>");
    add("attribute_list", db.attribute_list);
    add("inheritance_list", db.inheritance_list);
    add("role_fsm_list", db.role_fsm_list);
    add("constraint_list", db.constraint_list);
    return head.join(QLatin1Char('\n')) + QStringLiteral("\n--\n") + d.run();
}

}  // namespace model_dump_detail

// The canonical text of the model database (see above).
QString dump_model(const MM_DB& db) {
    model_dump_detail::DUMPER d;
    return model_dump_detail::dump_into(d, db);
}

namespace model_dump_detail {

// The integrity problems of the model that d has dumped.
inline QStringList problems_of(DUMPER& d) {
    // Works only on a d that dump_into has filled. It checks both directions: first that each
    // element is in the lists its relations name, then that each noted list holds only elements
    // that claimed it in the first pass.
    QStringList problems;
    auto who = [](const MM_ELEMENT* e) { return DUMPER::id_of(e) + QLatin1Char(' ') + e->type_name(); };
    // Computed methods and the specialisations made for them belong to the
    // object-event table's calculation, not to the model's lists.
    auto computed = [](const MM_ELEMENT* e) {
        if (const auto* m = mm_as<MM_METHOD>(e)) return m->computed;
        if (const auto* s = mm_as<MM_SPECIALISATION>(e)) return s->computer_added;
        return false;
    };
    // Which lists each element says it is in.
    std::map<const MM_LIST*, std::multiset<const MM_ELEMENT*>> claimed;
    for (const MM_ELEMENT* e : d.elements) {
        // A computed element claims no list. If a noted list holds one, the second pass reports it
        // unless shared lets it pass.
        if (computed(e)) continue;
        // A transition carries a method of its machine's object type.
        if (const auto* t = mm_as<MM_TRANSITION>(e)) {
            // Without a from state there is no machine to compare with, so the object type test is
            // skipped for such a transition.
            const MM_ROLE_FSM* machine = t->from_state ? t->from_state->role_fsm : nullptr;
            if (machine && t->method && t->method->in_o_type() != machine->o_type)
                problems << who(e) + QStringLiteral(" carries a method of another object type than its machine's");
        }
        auto* element = const_cast<MM_ELEMENT*>(e);
        const std::vector<MM_RELATION>& relations = mm_relations_of(e);
        for (const MM_RELATION& r : relations) {
            // A null list means this relation has nothing to check for the element.
            MM_LIST* list = r.list_of(element, d.db);
            if (!list) continue;
            // Claimed even when the element turns out to be missing; the second pass asks only
            // about elements it finds in the list.
            claimed[list].insert(e);
            // Positions start at 1, so 0 means not in the list.
            if (list->position_of_element(e) == 0) {
                QString line = who(e) + QStringLiteral(" is missing from ") + QString::fromLatin1(r.name);
                // The referrer's whole dump line is added, which shows where the stray reference
                // is. An element met through lists alone has no referrer, and the message ends
                // earlier.
                if (auto it = d.referred.find(e); it != d.referred.end() && it->second)
                    line += QStringLiteral(" (referred to by ") + d.line_of(it->second) + QLatin1Char(')');
                problems << line;
            }
        }
    }
    // Every member of every list says it belongs there. Constraints whose
    // alternate paths overlap list the same acquired methods, and a method
    // names one of them: in another one's list it must name a constraint
    // that lists it.
    std::set<const MM_LIST*> constraint_method_lists;
    for (const MM_ELEMENT* e : d.elements)
        if (const auto* c = mm_as<MM_MULTIPLE_PROPAGATION_CONSTRAINT>(e))
            constraint_method_lists.insert(&c->method_list);
    // Say constraints A and B both list method 9 and it names A. In B's list it passes because A
    // lists it too; if A didn't, it would be reported there.
    auto shared = [&](const MM_LIST* list, const MM_ELEMENT* e) {
        const auto* m = mm_as<MM_ACQUIRED_METHOD>(e);
        return m && constraint_method_lists.count(list) && m->constraint &&
               m->constraint->method_list.has(const_cast<MM_ACQUIRED_METHOD*>(m));
    };
    // The set is ordered by address, so these problems may come in a different order from one run
    // to the next.
    for (const MM_LIST* list : d.lists) {
        // For a list that nothing claimed this creates an empty set, and its members are then
        // reported unless shared.
        const auto& mine = claimed[list];
        for (int i = 1; i <= list->element_count(); ++i) {
            const MM_ELEMENT* e = list->element_at(i);
            if (!mine.count(e) && !shared(list, e))
                problems << who(e) + QStringLiteral(" is in a list it does not name, at ") + QString::number(i);
        }
    }
    return problems;
}

}  // namespace model_dump_detail

// What breaks the model's integrity (see above); empty for a sound model.
QStringList model_integrity_problems(const MM_DB& db) {
    // The text is thrown away here; the call is made for the walk that fills d.
    model_dump_detail::DUMPER d;
    model_dump_detail::dump_into(d, db);
    return model_dump_detail::problems_of(d);
}

MODEL_CHECK dump_and_check_model(const MM_DB& db) {
    model_dump_detail::DUMPER d;
    MODEL_CHECK out;
    // Must come before problems_of, which reads the elements, lists and referrers that this walk
    // collects.
    out.dump = model_dump_detail::dump_into(d, db);
    out.problems = model_dump_detail::problems_of(d);
    return out;
}
