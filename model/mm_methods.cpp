// The five kinds of method and the walks along their chains of source methods.
//
// Every walk below remembers the methods it has passed, so that it ends even
// on a damaged model whose source methods run in a circle.

#include "model/mm_db.h"
#include "model/mm_elements.h"

#include <array>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace {

// The things a walk has passed. Short walks, the usual case, need no heap.
template <class T>
class SEEN_SET {
public:
    // True the first time v is offered, false on every later time.
    bool first_visit(const T& v) {
        // The array is searched before the set, and both are needed: once the array is full, later
        // values go only to far_. With nine different values, the first eight land in near_ and
        // the ninth in far_, so a repeat of the ninth passes this loop and is caught by the
        // insert.
        for (std::size_t i = 0; i < count_; ++i)
            if (near_[i] == v) return false;
        if (count_ < near_.size()) {
            near_[count_++] = v;
            return true;
        }
        return far_.insert(v).second;
    }

private:
    // Only the first count_ entries mean anything. The rest are value-initialised, so a search
    // past count_ would take a null pointer for one already seen.
    std::array<T, 8> near_{};
    std::size_t count_ = 0;
    std::set<T> far_;
};

// The event at the root of the chain that starts at m: acquired and inherited
// steps are followed to the first method that names its event itself.
MM_EVENT* root_event(const MM_METHOD* m) {
    SEEN_SET<const MM_METHOD*> seen;
    // A method is marked only when it has a parent to move on to, so a circle is noticed on coming
    // back to its first marked method, and the answer is then null. After the loop m is null only
    // if the caller passed null.
    while (m) {
        const MM_METHOD* p = m->parent_method();
        if (!p) break;
        if (!seen.first_visit(m)) return nullptr;
        m = p;
    }
    if (!m) return nullptr;
    // This check also prevents endless recursion: both kinds answer for_event by calling
    // root_event on themselves, so asking one that has no parent would come straight back here.
    if (mm_as<MM_ACQUIRED_METHOD>(m) || mm_as<MM_INHERITED_METHOD>(m))
        return nullptr;  // a chain that breaks off without reaching its root
    return m->for_event();
}

// The acquired method's own share of is_constrained: its constraint, or its
// path running along the alternate path of one of the model's constraints.
bool constrained_here(const MM_ACQUIRED_METHOD* m) {
    if (m->constraint) return true;
    // Without a model there is no constraint list to search, so only the method's own constraint
    // counts.
    if (!m->mm_db) return false;
    // The path is made only when there is a constraint to hold it against.
    std::optional<PATH> path;
    // The path depends on m alone, so it is built at the first multiple propagation constraint and
    // reused for the later ones.
    for (MM_CONSTRAINT* c : m->mm_db->constraint_list) {
        const auto* mpc = mm_as<MM_MULTIPLE_PROPAGATION_CONSTRAINT>(c);
        if (!mpc) continue;
        if (!path) path.emplace(m->new_path());
        if (path->contains_path(mpc->alternate_path)) return true;
    }
    return false;
}

// The equivalence test of two methods, one step per pair of the two chains.
bool same_base(const MM_METHOD* a, const MM_METHOD* b) {
    // Object types and events are compared by address, and two nulls count as equal. For acquired
    // and inherited methods for_event walks the rest of the chain to its root, so this test is not
    // constant time.
    return a->type_name() == b->type_name() && a->in_o_type() == b->in_o_type() && a->for_event() == b->for_event();
}

bool equivalent(const MM_METHOD* a, const MM_METHOD* b) {
    SEEN_SET<std::pair<const MM_METHOD*, const MM_METHOD*>> seen;
    // Both chains advance in step and must agree at each pair. The result is true at a pair of
    // owned methods or at a repeated pair. The pair is ordered and some steps swap the sides, so
    // (a, b) and (b, a) count as two different pairs, and a circle may be gone round more than
    // once before it is recognised.
    while (a && b) {
        // Back at a pair already compared: the chains run in a circle and
        // showed no difference on the way round.
        if (!seen.first_visit({a, b})) return true;
        if (!same_base(a, b)) return false;
        if (const auto* ia = mm_as<MM_INHERITED_METHOD>(a)) {
            const auto* ib = mm_as<MM_INHERITED_METHOD>(b);
            // The inheritance must be the very same object, not merely one between equal types.
            if (!ib || ia->via_inheritance != ib->via_inheritance) return false;
            // The other's source method is tested against this one's.
            a = ib->via_method;
            b = ia->via_method;
        } else if (const auto* sa = mm_as<MM_SPECIALISED_METHOD>(a)) {
            const auto* sb = mm_as<MM_SPECIALISED_METHOD>(b);
            if (!sb) return false;
            a = sa->inherited_method;
            b = sb->inherited_method;
        } else if (const auto* qa = mm_as<MM_ACQUIRED_METHOD>(a)) {
            const auto* qb = mm_as<MM_ACQUIRED_METHOD>(b);
            // Acquired methods may differ in type as long as one is not creating while the other
            // is ending. The dependency must be the same object.
            if (!qb || qa->via_dependency != qb->via_dependency || !qa->types_compatible(qb)) return false;
            a = qb->via_method;
            b = qa->via_method;
        } else if (const auto* la = mm_as<MM_ALIASED_METHOD>(a)) {
            const auto* lb = mm_as<MM_ALIASED_METHOD>(b);
            if (!lb) return false;
            a = la->acquired_method;
            b = lb->acquired_method;
        } else {
            return true;  // owned: the base test is all
        }
    }
    // Reached when either chain breaks off, even if both do so at the same step: two incomplete
    // chains are not equivalent.
    return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// Every method.

MM_METHOD::MM_METHOD(int id_, char type_) : MM_ELEMENT(id_), type(type_) {}

QString MM_METHOD::type_name() const {
    // Built on the first call. The copies returned share its data, which keeps the comparison in
    // same_base from allocating a string at each step.
    static const QString s = QStringLiteral("METHOD");
    return s;
}

QString MM_METHOD::name() const {
    // While no name of its own is set, the event's name is looked up on each call, so a renamed
    // event shows up here at once. The stored name_ is the fallback when no event is found.
    if (has_own_name_) return name_;
    const MM_EVENT* e = for_event();
    return e ? e->name() : name_;
}

void MM_METHOD::set_name(const QString& new_name) {
    // Even an empty text counts as an own name from here on. Going back to the event's name takes
    // a reset of the flag, as in clear_alias.
    name_ = new_name;
    has_own_name_ = true;
    note_rename();
}

DISPLAY_PIECES MM_METHOD::display_pieces() const {
    // The array has no terminating null, hence the explicit length of 3. A kind letter X and a
    // type Y give "X/Y".
    const QChar kind_and_type[] = {QChar::fromLatin1(kind_letter()), QLatin1Char('/'), QChar::fromLatin1(type)};
    return {name(), QStringLiteral(": "), QString(kind_and_type, 3)};
}

QString MM_METHOD::event_name() const {
    const MM_EVENT* e = for_event();
    return e ? e->name() : QString();
}

bool MM_METHOD::has_origin_in(const MM_OBJECT_TYPE* o) const {
    SEEN_SET<const MM_METHOD*> seen;
    // The method itself is marked but not tested: its own object type is no origin. A circle
    // leading back to it ends the walk with false.
    seen.first_visit(this);
    for (const MM_METHOD* p = parent_method(); p; p = p->parent_method()) {
        if (!seen.first_visit(p)) return false;
        if (p->in_o_type() == o) return true;
    }
    return false;
}

std::vector<MM_METHOD*> MM_METHOD::origin_chain() const {
    std::vector<MM_METHOD*> out;
    collect_origin(out);
    return out;
}

void MM_METHOD::collect_origin(std::vector<MM_METHOD*>& out) const {
    SEEN_SET<const MM_METHOD*> seen;
    // The list begins with this method and goes on towards the source, each method once. The step
    // is source_method, which specialised and aliased methods answer with the method they were
    // made from. Results are appended, so anything already in out stays.
    for (const MM_METHOD* m = this; m && seen.first_visit(m); m = m->source_method())
        out.push_back(const_cast<MM_METHOD*>(m));
}

// The overrides in the other kinds call the same function. It tells the kinds apart itself and
// loops, so the call depth does not grow with the length of the chain.
bool MM_METHOD::is_equivalent(const MM_METHOD* other) const { return equivalent(this, other); }

std::unique_ptr<MM_ATTRIBUTE> MM_METHOD::new_attribute(int id_, const QString& attribute_name, MM_DATATYPE* datatype) {
    return std::make_unique<MM_METHOD_ATTRIBUTE>(id_, attribute_name, datatype, this);
}

// ---------------------------------------------------------------------------
// Owned methods.

MM_OWNED_METHOD::MM_OWNED_METHOD(int id_, char type_, MM_EVENT* for_event, MM_OBJECT_TYPE* in_o_type)
    : MM_ELEMENT(id_), MM_METHOD(id_, type_), for_event_(for_event), in_o_type_(in_o_type) {
    kind_ = MM_KIND::owned_method;
}

QString MM_OWNED_METHOD::type_name() const {
    static const QString s = QStringLiteral("OWNED METHOD");
    return s;
}

// ---------------------------------------------------------------------------
// Acquired methods.

MM_ACQUIRED_METHOD::MM_ACQUIRED_METHOD(int id_, MM_METHOD* via_method_, MM_DEPENDENCY* via_dependency_, MM_DB* mm_db_)
    : MM_ELEMENT(id_), MM_METHOD(id_, modifying_type), mm_db(mm_db_), via_method(via_method_),
      via_dependency(via_dependency_) {
    kind_ = MM_KIND::acquired_method;
}

QString MM_ACQUIRED_METHOD::type_name() const {
    static const QString s = QStringLiteral("ACQUIRED METHOD");
    return s;
}

QString MM_ACQUIRED_METHOD::name() const { return has_alias_name() ? alias_name : MM_METHOD::name(); }

MM_EVENT* MM_ACQUIRED_METHOD::for_event() const { return root_event(this); }

// A method acquired over a dependency belongs to the master, while its source lies on the
// dependent's side.
MM_OBJECT_TYPE* MM_ACQUIRED_METHOD::in_o_type() const { return via_dependency ? via_dependency->master : nullptr; }

QString MM_ACQUIRED_METHOD::event_name() const { return has_alias_name() ? alias_name : MM_METHOD::event_name(); }

bool MM_ACQUIRED_METHOD::is_effectively_disabled() const {
    SEEN_SET<const MM_METHOD*> seen;
    const MM_ACQUIRED_METHOD* m = this;
    while (m && seen.first_visit(m)) {
        // The flag is tested first because constrained_here may have to build a path and go
        // through the model's constraints.
        if (m->is_disabled || constrained_here(m)) return true;
        const auto* next = mm_as<MM_ACQUIRED_METHOD>(m->via_method);
        // The first source that is not an acquired method gives the answer for the rest of the
        // chain. With no source at all the answer is false.
        if (!next) return m->via_method && m->via_method->is_effectively_disabled();
        m = next;
    }
    return false;
}

bool MM_ACQUIRED_METHOD::is_equivalent(const MM_METHOD* other) const { return equivalent(this, other); }

void MM_ACQUIRED_METHOD::set_type(char new_type) {
    type = new_type;
    // The fields are written directly. Parallel methods are parallel to each other, so calling
    // set_type on them would bounce back and forth without end. A method with an alias has no
    // parallels and changes alone.
    for (MM_ACQUIRED_METHOD* m : parallel_acquired_methods()) m->type = new_type;
}

void MM_ACQUIRED_METHOD::set_precondition(const QString& text) {
    precondition = text;
    // As in set_type, the text is written straight into the parallel methods, and the two setters
    // below follow the same pattern.
    for (MM_ACQUIRED_METHOD* m : parallel_acquired_methods()) m->precondition = text;
}

void MM_ACQUIRED_METHOD::set_implementation(const QString& text) {
    implementation = text;
    for (MM_ACQUIRED_METHOD* m : parallel_acquired_methods()) m->implementation = text;
}

void MM_ACQUIRED_METHOD::set_postcondition(const QString& text) {
    postcondition = text;
    for (MM_ACQUIRED_METHOD* m : parallel_acquired_methods()) m->postcondition = text;
}

void MM_ACQUIRED_METHOD::set_alias_name(const QString& new_name) {
    const MM_EVENT* e = for_event();
    // An alias equal to the event's name would say nothing new, so it is treated like an empty
    // one: for an event named "Pay", setting "Pay" removes the alias. If no event is found, any
    // text that is not empty is accepted.
    if (new_name.isEmpty() || (e && new_name == e->name())) {
        clear_alias();
        return;
    }
    // The alias is stored before set_name, because that ends in note_rename, and by then both
    // fields should hold the new name.
    alias_name = new_name;
    set_name(new_name);
}

void MM_ACQUIRED_METHOD::clear_alias() {
    alias_name = QString();
    name_ = QString();
    has_own_name_ = false;  // the event's current name again
    note_rename();
    // This has to come after the alias is removed, since the list is empty for a method that has
    // one.
    const std::vector<MM_ACQUIRED_METHOD*> parallel = parallel_acquired_methods();
    if (parallel.empty()) return;
    // The method rejoins its group and gives up its own type and texts for those of the first
    // parallel method in method_list order. With no parallel method it keeps them.
    const MM_ACQUIRED_METHOD* first = parallel.front();
    type = first->type;
    precondition = first->precondition;
    postcondition = first->postcondition;
    implementation = first->implementation;
}

std::vector<MM_ACQUIRED_METHOD*> MM_ACQUIRED_METHOD::parallel_acquired_methods() const {
    std::vector<MM_ACQUIRED_METHOD*> out;
    const MM_OBJECT_TYPE* holder = in_o_type();
    if (has_alias_name() || !holder) return out;
    // Parallel methods bring the same event from the same origin to the same holder by different
    // routes. If A is master of B and C, and both are masters of D, an event of D can reach A
    // through B and through C, and the two methods in A are parallel.
    const MM_OBJECT_TYPE* origin = origin_o_type();
    const MM_EVENT* event = for_event();
    for (MM_METHOD* m : holder->method_list) {
        auto* a = mm_as<MM_ACQUIRED_METHOD>(m);
        if (!a || a == this || a->has_alias_name()) continue;
        if (a->for_event() == event && a->origin_o_type() == origin) out.push_back(a);
    }
    return out;
}

MM_OBJECT_TYPE* MM_ACQUIRED_METHOD::origin_o_type() const {
    SEEN_SET<const MM_METHOD*> seen;
    const MM_METHOD* m = this;
    seen.first_visit(m);
    // Acquisition steps first, then inheritance steps.
    while (const auto* a = mm_as<MM_ACQUIRED_METHOD>(m)) {
        if (!a->via_method || !seen.first_visit(a->via_method)) break;
        m = a->via_method;
    }
    // For acquired, acquired, inherited, owned, the walk ends at the owned method. An acquired
    // method met after an inherited one is not followed: the walk stops there and its object type
    // is the answer.
    while (const auto* i = mm_as<MM_INHERITED_METHOD>(m)) {
        if (!i->via_method || !seen.first_visit(i->via_method)) break;
        m = i->via_method;
    }
    return m->in_o_type();
}

bool MM_ACQUIRED_METHOD::is_constrained() const {
    SEEN_SET<const MM_METHOD*> seen;
    // The walk goes towards the source and ends at the first method that is not acquired. Unlike
    // is_effectively_disabled, it ignores the is_disabled flags.
    for (const MM_ACQUIRED_METHOD* m = this; m && seen.first_visit(m); m = mm_as<MM_ACQUIRED_METHOD>(m->via_method)) {
        if (constrained_here(m)) return true;
    }
    return false;
}

bool MM_ACQUIRED_METHOD::has_constraint_in_chain() const {
    SEEN_SET<const MM_ACQUIRED_METHOD*> seen;
    // This search runs the other way from is_constrained, from this method to those in
    // acquired_methods, and looks only at constraints set directly on them. The order does not
    // matter for a yes or no.
    std::vector<const MM_ACQUIRED_METHOD*> todo{this};
    while (!todo.empty()) {
        const MM_ACQUIRED_METHOD* m = todo.back();
        todo.pop_back();
        if (!m || !seen.first_visit(m)) continue;
        if (m->constraint) return true;
        for (const MM_ACQUIRED_METHOD* up : m->acquired_methods) todo.push_back(up);
    }
    return false;
}

MM_OBJECT_TYPE* MM_ACQUIRED_METHOD::disabled_by() const {
    // Depth first, in list order: the first disabled method found names its
    // master; the methods acquired further from a disabled one are not asked.
    SEEN_SET<const MM_ACQUIRED_METHOD*> seen;
    std::vector<const MM_ACQUIRED_METHOD*> todo{this};
    while (!todo.empty()) {
        const MM_ACQUIRED_METHOD* m = todo.back();
        todo.pop_back();
        if (!m || !seen.first_visit(m)) continue;
        if (m->is_disabled) {
            // A disabled method without a master cannot be named, so the search goes on with its
            // siblings, still leaving out what was acquired from it.
            if (MM_OBJECT_TYPE* master = m->in_o_type()) return master;
            continue;
        }
        const auto& ups = m->acquired_methods.items();
        // The stack hands back the last item pushed first, so the list is pushed in reverse: for
        // p, q, r the pushes are r, q, p, and p is visited next.
        for (auto it = ups.rbegin(); it != ups.rend(); ++it) todo.push_back(*it);
    }
    return nullptr;
}

PATH MM_ACQUIRED_METHOD::new_path() const { return PATH(this); }

bool MM_ACQUIRED_METHOD::types_compatible(const MM_ACQUIRED_METHOD* other) const {
    if (!other) return true;
    // Only creating against ending is refused, whichever side each is on, so the test gives the
    // same answer when the two methods change places.
    if (type == creating_type) return other->type != ending_type;
    return !(type == ending_type && other->type == creating_type);
}

// ---------------------------------------------------------------------------
// Inherited methods.

MM_INHERITED_METHOD::MM_INHERITED_METHOD(int id_, MM_METHOD* via_method_, MM_INHERITANCE* via_inheritance_)
    : MM_ELEMENT(id_), MM_METHOD(id_, via_method_ ? via_method_->type : modifying_type), via_method(via_method_),
      via_inheritance(via_inheritance_) {
    kind_ = MM_KIND::inherited_method;
}

QString MM_INHERITED_METHOD::type_name() const {
    static const QString s = QStringLiteral("INHERITED METHOD");
    return s;
}

MM_EVENT* MM_INHERITED_METHOD::for_event() const { return root_event(this); }

// An inherited method belongs to the sub type, while its source lies on the side of the super
// type.
MM_OBJECT_TYPE* MM_INHERITED_METHOD::in_o_type() const { return via_inheritance ? via_inheritance->sub_type : nullptr; }

bool MM_INHERITED_METHOD::is_equivalent(const MM_METHOD* other) const { return equivalent(this, other); }

bool MM_INHERITED_METHOD::can_be_specialised() const {
    // An inherited method takes at most one specialisation, and its direct source must be owned or
    // specialised. One inherited from an acquired, aliased or again inherited method is refused.
    if (!via_method || specialised_method) return false;
    const char letter = via_method->kind_letter();
    return letter == owned_letter || letter == specialised_letter;
}

// ---------------------------------------------------------------------------
// Specialised methods.

MM_SPECIALISED_METHOD::MM_SPECIALISED_METHOD(int id_, MM_SPECIALISATION* for_event,
                                             MM_INHERITED_METHOD* inherited_method_)
    : MM_ELEMENT(id_), MM_METHOD(id_, inherited_method_ ? inherited_method_->type : modifying_type),
      inherited_method(inherited_method_), for_event_(for_event) {
    kind_ = MM_KIND::specialised_method;
}

QString MM_SPECIALISED_METHOD::type_name() const {
    static const QString s = QStringLiteral("SPECIALISED METHOD");
    return s;
}

// The event is the specialisation itself, not the event of the inherited method. The latter is
// reached through source_method.
MM_EVENT* MM_SPECIALISED_METHOD::for_event() const { return for_event_; }

MM_OBJECT_TYPE* MM_SPECIALISED_METHOD::in_o_type() const {
    return inherited_method ? inherited_method->in_o_type() : nullptr;
}

MM_METHOD* MM_SPECIALISED_METHOD::source_method() const { return inherited_method; }

bool MM_SPECIALISED_METHOD::is_equivalent(const MM_METHOD* other) const { return equivalent(this, other); }

// ---------------------------------------------------------------------------
// Aliased methods.

MM_ALIASED_METHOD::MM_ALIASED_METHOD(int id_, MM_ALIAS* for_event, MM_ACQUIRED_METHOD* acquired_method_)
    : MM_ELEMENT(id_), MM_METHOD(id_, acquired_method_ ? acquired_method_->type : modifying_type),
      acquired_method(acquired_method_), for_event_(for_event) {
    kind_ = MM_KIND::aliased_method;
}

QString MM_ALIASED_METHOD::type_name() const {
    static const QString s = QStringLiteral("ALIASED METHOD");
    return s;
}

MM_EVENT* MM_ALIASED_METHOD::for_event() const { return for_event_; }

MM_OBJECT_TYPE* MM_ALIASED_METHOD::in_o_type() const {
    // The alias lives where its acquired method lives, which is the master of that method's
    // dependency.
    return acquired_method ? acquired_method->in_o_type() : nullptr;
}

MM_METHOD* MM_ALIASED_METHOD::source_method() const { return acquired_method; }

bool MM_ALIASED_METHOD::is_equivalent(const MM_METHOD* other) const { return equivalent(this, other); }
