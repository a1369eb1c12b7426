/*
 * Turns the indexed elements of a project file into model objects. Each table maps the saved ids
 * of one kind to entries that hold an element and, once made, its object. A maker looks its entry
 * up, has the makers of the elements it names run first, and then creates its object through the
 * creation handler, so references may point forward in the file. With the tables filled,
 * make_objects drives the makers kind by kind, frees the tree behind them, and finally restores
 * list order, method switches and default machines. Invalid input ends in fail(), and the code
 * after such calls relies on it not returning.
 */
#include "persistence/kvx_hash.h"

#include "editing/ad_commands.h"
#include "editing/create_evh.h"
#include "editing/main_evh.h"
#include "editing/update_evh.h"
#include "model/mm_element_sets.h"
#include "persistence/xml_io_reporter.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <tuple>
#include <unordered_map>
#include <utility>


// ---------------------------------------------------------------------------
// Tables

bool KVX_ID_INDEX::add(int table, int id, int place) {
    // An id is taken only within its own table, so two tables may hold the same number. A repeated
    // pair is refused before anything is counted or stored.
    if (find(table, id) >= 0) return false;
    ++entries_;
    // The array reaches as far as sixteen ids an entry, and never beyond
    // what a place can say.
    const std::size_t reach = 16 * entries_ + 65536;
    // With the first entry the reach is 16 * 1 + 65536 = 65552: id 65000 goes into the array, id
    // 70000 into far_. At 1000 entries the reach is 81536 and a new id 70000 fits. An id already
    // in far_ is not moved when the reach grows, so a lookup has to consider both places.
    if (id >= 0 && std::size_t(id) < reach && std::uint32_t(place) <= place_mask) {
        // Doubling keeps resizes rare. The cap at reach still leaves room for this id, which was
        // just found to be below it.
        if (std::size_t(id) >= direct_.size())
            direct_.resize(std::min(reach, std::max(std::size_t(id) + 1, 2 * direct_.size())), 0);
        std::uint32_t& slot = direct_[std::size_t(id)];
        if (slot == 0) {
            // The table number is stored plus one, so that a filled slot differs from zero, the
            // mark of a free one: table 0 with place 0 gives 1 << place_bits.
            slot = ((std::uint32_t(table) + 1) << place_bits) | std::uint32_t(place);
            return true;
        }
    }
    // A slot belongs to the first table that claims the id. If table 0 holds id 5 in the array, id
    // 5 of table 3 ends up here.
    far_.insert(far_key(table, id), place);
    return true;
}

void KVX_TABLE::add(int id, const XML_ELEMENT* element, int owner, int slot) {
    // The size before the append is the place the new entry is about to take, so the index has to
    // be told before entries_ grows.
    if (!ids_->add(number_, id, static_cast<int>(entries_.size())))
        KVX_HASH::fail(QStringLiteral("the id %1 is given to two elements").arg(id));
    entries_.emplace_back(element, id, owner, slot);
}

void KVX_TABLE::add(int id, const XML_ELEMENT* element, int owner, KVX_KEPT_PARTS kept) {
    add(id, element, owner);
    // kept_ runs parallel to entries_ by place. Entries added without parts are padded: after
    // three plain entries, the fourth resizes kept_ to 3 and then lands at index 3.
    kept_.resize(entries_.size() - 1);
    kept_.push_back(std::move(kept));
}

KVX_HASH_EL* KVX_TABLE::find(int id) {
    const int place = ids_->find(number_, id);
    return place < 0 ? nullptr : &entries_[static_cast<std::size_t>(place)];
}

const KVX_HASH_EL* KVX_TABLE::find(int id) const {
    const int place = ids_->find(number_, id);
    return place < 0 ? nullptr : &entries_[static_cast<std::size_t>(place)];
}

// ---------------------------------------------------------------------------
// Attributes

const QString& KVX_HASH::required(const XML_ELEMENT& e, QStringView name) {
    const QString* value = e.attribute(name);
    // Only an absent attribute fails here. An empty value is returned like any other, and it is up
    // to the caller to judge it.
    if (value == nullptr)
        fail(QStringLiteral("the element %1 lacks its attribute %2").arg(e.qualified_name(), name.toString()));
    return *value;
}

namespace {

// The digits of text as a number no larger than limit; false for anything
// else (empty, a sign, blanks, other characters, too large).
bool digits_value(QStringView text, qint64 limit, qint64& value) {
    // At most twelve digits keep the sum well inside a qint64 before it is compared with the
    // limit. Leading zeros count towards the length: "007" gives 7, while thirteen characters are
    // refused whatever their value.
    if (text.isEmpty() || text.size() > 12) return false;
    value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
        value = value * 10 + (c.unicode() - '0');
    }
    return value <= limit;
}

}  // namespace

int KVX_HASH::id_value(const XML_ELEMENT& e, QStringView name) {
    qint64 value = 0;
    // Valid ids run from 1 to the largest int. Zero is refused because it stands for "no id"
    // elsewhere, as in element_text.
    if (!digits_value(required(e, name), std::numeric_limits<int>::max(), value) || value == 0)
        fail(QStringLiteral("the element %1 has no valid id in its attribute %2")
                 .arg(e.qualified_name(), name.toString()));
    return static_cast<int>(value);
}

// Copies what will be needed later, so that the element itself may go. Faults are recorded here
// and raised when kept_id or kept_name asks for the part, so a bad attribute that nobody reads
// does no harm. The position in ids is the index kept_id must be given: for default transitions 0
// is from_state, 1 is to_state and 2 is method.
KVX_KEPT_PARTS KVX_HASH::kept_parts_of(const XML_ELEMENT& e, std::initializer_list<QStringView> ids, bool name) {
    KVX_KEPT_PARTS kept;
    kept.element_name = e.qualified_name();
    if (name) {
        const QString* value = e.attribute(KVX_NAME::name);
        kept.has_name = value != nullptr;
        if (value != nullptr) kept.name = *value;
    }
    int index = 0;
    for (const QStringView attribute : ids) {
        KVX_KEPT_PARTS::ID& id = kept.ids[index++];
        const QString* value = e.attribute(attribute);
        qint64 number = 0;
        if (value == nullptr)
            id.fault = KVX_KEPT_PARTS::ID::FAULT::missing;
        else if (!digits_value(*value, std::numeric_limits<int>::max(), number) || number == 0)
            id.fault = KVX_KEPT_PARTS::ID::FAULT::not_an_id;
        else
            id.value = static_cast<int>(number);
    }
    return kept;
}

// Raises a recorded fault in the same words that required and id_value use for a live element. The
// attribute name serves the message alone; the index picks the value.
int KVX_HASH::kept_id(const KVX_KEPT_PARTS& kept, int index, QStringView attribute) {
    const KVX_KEPT_PARTS::ID& id = kept.ids[index];
    if (id.fault == KVX_KEPT_PARTS::ID::FAULT::missing)
        fail(QStringLiteral("the element %1 lacks its attribute %2").arg(kept.element_name, attribute.toString()));
    if (id.fault == KVX_KEPT_PARTS::ID::FAULT::not_an_id)
        fail(QStringLiteral("the element %1 has no valid id in its attribute %2")
                 .arg(kept.element_name, attribute.toString()));
    return id.value;
}

const QString& KVX_HASH::kept_name(const KVX_KEPT_PARTS& kept) {
    if (!kept.has_name)
        fail(QStringLiteral("the element %1 lacks its attribute %2").arg(kept.element_name, KVX_NAME::name));
    return kept.name;
}

QString KVX_HASH::element_text(const XML_ELEMENT& e, int id) { return element_text(e.qualified_name(), id); }

QString KVX_HASH::element_text(const QString& qualified_name, int id) {
    QString text = QStringLiteral("the element ") + qualified_name;
    if (id != 0) text += QStringLiteral(" with id ") + QString::number(id);
    return text;
}

QString KVX_HASH::shown_value(QStringView value) {
    constexpr qsizetype longest_shown = 24;
    // Keeps messages short: 24 characters are still quoted, 25 are reported as "a value of 25
    // characters".
    if (value.size() <= longest_shown) return QLatin1Char('"') + value.toString() + QLatin1Char('"');
    return QStringLiteral("a value of %1 characters").arg(value.size());
}

// The sign is taken off first and the limit applies to the magnitude, so the range is the same on
// both sides of zero. "-0" gives 0; "+5", a lone "-" and an empty text are refused, and value is
// left untouched then.
bool KVX_HASH::integer_of(QStringView written, int max_magnitude, int& value) {
    QStringView text = written;
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative) text = text.mid(1);
    qint64 magnitude = 0;
    if (!digits_value(text, max_magnitude, magnitude)) return false;
    value = static_cast<int>(negative ? -magnitude : magnitude);
    return true;
}

int KVX_HASH::integer_value(const XML_ELEMENT& e, QStringView name, int max_magnitude) {
    const QString& written = required(e, name);
    int value = 0;
    if (!integer_of(written, max_magnitude, value))
        fail(QStringLiteral("%1 has %2 in its attribute %3, which is no integer from -%4 to %4")
                 .arg(element_text(e), shown_value(written), name.toString())
                 .arg(max_magnitude));
    return value;
}

// Reads a decimal number and rounds it to a whole one. Both sides of the point need digits, so
// ".5" and "7." are refused, as are exponents and a plus sign; value is set on success alone.
bool KVX_HASH::coordinate_of(QStringView written, int& value) {
    QStringView text = written;
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative) text = text.mid(1);
    // (A coordinate is a few characters: looked through one by one.)
    const auto dot = std::find(text.begin(), text.end(), QLatin1Char('.'));
    const qsizetype point = dot == text.end() ? -1 : qsizetype(dot - text.begin());
    qint64 magnitude = 0;
    if (!digits_value(point < 0 ? text : text.left(point), max_coordinate, magnitude)) return false;
    if (point >= 0) {
        // The first digit of the fraction settles the rounding, the rest must merely be digits:
        // "2.49" gives 2 and "2.5" gives 3. A number at the limit that would round up past it is
        // refused.
        const QStringView fraction = text.mid(point + 1);
        if (fraction.isEmpty()) return false;
        for (const QChar c : fraction)
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
        // Halves and more round away from zero.
        if (fraction.front() >= QLatin1Char('5') && ++magnitude > max_coordinate) return false;
    }
    // The sign goes back on after the rounding, so "-2.5" becomes 3 and then -3.
    value = static_cast<int>(negative ? -magnitude : magnitude);
    return true;
}

int KVX_HASH::coordinate_value(const XML_ELEMENT& e, QStringView name) {
    const QString& written = required(e, name);
    int value = 0;
    if (!coordinate_of(written, value))
        fail(QStringLiteral("%1 has %2 in its attribute %3, which is no coordinate from -%4 to %4")
                 .arg(element_text(e), shown_value(written), name.toString())
                 .arg(max_coordinate));
    return value;
}

// ---------------------------------------------------------------------------
// Making

KVX_HASH::KVX_HASH(MAIN_EVH* main_evh, XML_IO_REPORTER& status_bar)
    : main_evh_(main_evh), create_(main_evh->create_evh), status_bar_(status_bar) {}

void KVX_HASH::show_progress(const QString& text) const { status_bar_.set_progress_text(text); }

// The table doubles as the check of the kind: an id that exists, but in another table, fails just
// like an unknown one.
KVX_HASH_EL& KVX_HASH::entry(KVX_TABLE& table, int id) {
    KVX_HASH_EL* e = table.find(id);
    if (e == nullptr) fail(QStringLiteral("the id %1 names no element of the kind it must name").arg(id));
    return *e;
}

// Marks the entry before anything it names is made, so a chain that leads back to it is noticed
// instead of recursing without end. With event 5 an alias of 6 and 6 an alias of 5,
// event_object(5) calls event_object(6), which calls event_object(5) and finds it in progress.
void KVX_HASH::begin(KVX_HASH_EL& e) {
    if (e.state == KVX_HASH_EL::STATE::in_progress) {
        if (e.xm_el == nullptr) fail();
        fail(element_text(*e.xm_el, e.id) + QStringLiteral(" refers back to itself through the elements it names"));
    }
    e.state = KVX_HASH_EL::STATE::in_progress;
}

namespace {

// What is wrong with a name the naming rules refused.
QString name_fault(const QString& name) {
    if (name.isEmpty()) return QStringLiteral("has an empty name");
    const char16_t first = name.front().unicode();
    if (!((first >= u'a' && first <= u'z') || (first >= u'A' && first <= u'Z')))
        return QStringLiteral("has a name that does not start with a letter");
    // Reached by elimination: the name is already known to be refused, and the two other causes
    // are ruled out above.
    return QStringLiteral("has a name with a character that names may not hold");
}

}  // namespace

// Turns the error left by the last creation into a message about the element. It must be called
// before the next before_creation(), which resets that error.
void KVX_HASH::fail_refused(const XML_ELEMENT* x, int id) const {
    if (x == nullptr) fail();
    const MM_ERROR& error = *main_evh_->error;
    const QString& type = error.error_type;
    QString what;
    if (type == ERROR_CST::invalid_o_type_name_msg() || type == ERROR_CST::invalid_event_name_msg() ||
        type == ERROR_CST::invalid_datatype_name_msg() || type == ERROR_CST::invalid_attribute_name_msg() ||
        type == ERROR_CST::invalid_character_msg()) {
        const QString* name = x->attribute(KVX_NAME::name);
        what = name_fault(name != nullptr ? *name : QString());
    } else if (type == ERROR_CST::inheritance_loop_msg()) {
        what = QStringLiteral("would close a cycle of inheritances");
    } else if (type == ERROR_CST::dependency_loop_msg() || type == ERROR_CST::inheritance_dependency_loop_msg()) {
        what = QStringLiteral("would close a cycle of dependencies");
    } else if (!type.isEmpty()) {
        // The first line of the rule's own text, without its closing colon.
        QString rule = type.section(QLatin1Char('\n'), 0, 0).trimmed();
        if (rule.endsWith(QLatin1Char(':'))) rule.chop(1);
        what = QStringLiteral("is refused by the rules of the model: ") + rule.trimmed();
    } else {
        // No error was recorded: the creation gave no object, or one of another class than the
        // element asks for.
        what = QStringLiteral("could not be made");
    }
    fail(element_text(*x, id) + QLatin1Char(' ') + what);
}

// Clears what an earlier creation left: its commands, its error and its last object. It belongs
// directly before the call to create_, after the objects that the new one refers to have been
// made, because making those runs creations of their own that would leave their traces here.
void KVX_HASH::before_creation() {
    // Between two creations no command runs: those of the creations before
    // are done with (nothing a reading does is undone).
    main_evh_->mm_db->drop_passing_commands();
    main_evh_->error->reset();
    create_->take_last_object();
}

// The element a creation made, when the engine accepted it and it is of the
// expected class; anything else makes the file invalid.
template <class T>
T* KVX_HASH::made(KVX_HASH_EL& e, MM_ELEMENT* element) {
    // The element was handed over as a pointer, so clearing the handler's last object does not
    // lose it.
    create_->take_last_object();
    T* result = mm_as<T>(element);
    // Both tests are needed, since an object may be there although an error was recorded. The
    // entry gets its object after them, so a refused one is not found by a later lookup.
    if (result == nullptr || !main_evh_->error->no_error()) fail_refused(e.xm_el, e.id);
    e.set_object(result);
    return result;
}

namespace {

// The list's elements in the order of the wanted ones, the others after them
// as they stand.
template <class E>
void put_in_order(LINKED_LIST_MM<E>& list, const std::vector<MM_ELEMENT*>& wanted) {
    // Whether each element of the list has taken its place yet.
    MM_POINTER_MAP<MM_ELEMENT, bool> present(static_cast<std::size_t>(list.count()));
    for (E* e : list) present.emplace(e);
    std::vector<E*> order;
    order.reserve(static_cast<std::size_t>(list.count()));
    for (MM_ELEMENT* w : wanted) {
        bool* placed = present.find(w);
        // Wanted elements that this list does not hold are skipped, and so are repeated mentions.
        // For the list A, B, C and the wanted C, X, A, C the order becomes C, A, B. Callers may
        // therefore pass one long order to several lists.
        if (placed == nullptr || *placed) continue;
        *placed = true;
        order.push_back(mm_as<E>(w));
    }
    for (E* e : list)
        if (!present.value(e)) order.push_back(e);
    // By now order holds every element of the list, the wanted ones and then the rest, so emptying
    // the list drops none of them.
    list.wipe_out();
    for (E* e : order) list.extend(e);
}

std::vector<MM_ELEMENT*> objects_of(const KVX_TABLE& table) {
    std::vector<MM_ELEMENT*> out;
    out.reserve(table.entries().size());
    for (const KVX_HASH_EL& e : table.entries())
        if (e.object != nullptr) out.push_back(e.object);
    return out;
}

// An absent attribute and one that is neither true nor false both give none, which later leaves
// the switch as the making set it.
KVX_HASH_EL::SWITCH saved_switch_of(const XML_ELEMENT& e) {
    const QString* value = e.attribute(KVX_NAME::is_disabled);
    if (value == nullptr) return KVX_HASH_EL::SWITCH::none;
    if (*value == KVX_NAME::true_value) return KVX_HASH_EL::SWITCH::on;
    if (*value == KVX_NAME::false_value) return KVX_HASH_EL::SWITCH::off;
    return KVX_HASH_EL::SWITCH::none;
}

bool has_type(const KVX_HASH_EL& e, const QString& type) {
    return KVX_HASH::required(*e.xm_el, KVX_NAME::type) == type;
}

}  // namespace

void KVX_HASH::make_objects() {
    show_progress(QStringLiteral("making metamodel objects"));
    // Each loop takes its entries in document order; an element that another
    // one needs before its turn is made on demand then. The order of the
    // kinds follows what each kind's rules need to exist first: object types
    // before anything that joins them, a specialised method's inherited
    // method before its specialisation, initial states before the others.
    auto loop = [this](const char* progress, KVX_TABLE& table, auto&& make, auto&& wanted) {
        show_progress(QString::fromLatin1(progress));
        for (const KVX_HASH_EL& e : table.entries())
            if (wanted(e)) make(e.id);
    };
    auto all = [](const KVX_HASH_EL&) { return true; };
    loop(
        "making datatype objects", datatype, [&](int id) { datatype_object(id); }, all);
    loop(
        "making o_type objects", o_type, [&](int id) { o_type_object(id); }, all);
    // Attributes may be typed by any object type: they come once all exist.
    for (const KVX_HASH_EL& e : o_type.entries())
        make_attributes(mm_as<MM_OBJECT_TYPE>(e.object), child(*e.xm_el, KVX_NAME::has_attributes));
    // Nothing of an object type's element is read again but its constraints.
    if (release_read_parts)
        for (const KVX_HASH_EL& e : o_type.entries()) {
            auto* x = const_cast<XML_ELEMENT*>(e.xm_el);
            x->keep_only_attributes({});
            // A released child leaves an empty slot, hence the null test. The positions of its
            // siblings do not shift, which the loop index and the slots kept in the entries depend
            // on.
            for (std::size_t i = 0; i < x->children().size(); ++i)
                if (const XML_NODE* c = x->children()[i].get();
                    c != nullptr && !(c->is_element() && static_cast<const XML_ELEMENT*>(c)->name() ==
                                                             KVX_NAME::multiple_propagation_constraints))
                    x->release_child_at(i);
        }
    loop(
        "making comment objects", comment, [&](int id) { comment_object(id); }, all);
    loop(
        "making inheritance objects", inheritance, [&](int id) { inheritance_object(id); }, all);
    loop(
        "making dependency objects", dependency, [&](int id) { dependency_object(id); }, all);
    // What is made from here on refers to these by id alone.
    release_made(comment);
    release_made(inheritance);
    release_made(dependency);
    // Methods make the most of the model: each one's element goes as soon
    // as it is made, so the model grows into the memory of the file's.
    loop(
        "making method objects", method,
        [&](int id) {
            // The entry must be made before release_entry sees it, as that leaves unmade entries
            // alone. A method made earlier on demand is returned at once and is released in its
            // own turn.
            method_object(id);
            release_entry(*method.find(id));
        },
        all);
    release_made(method);
    loop(
        "making event objects", event, [&](int id) { event_object(id); }, all);
    release_made(event);
    loop(
        "making fsm objects", fsm, [&](int id) { fsm_object(id); }, all);
    loop(
        "making state objects", state, [&](int id) { state_object(id); },
        [](const KVX_HASH_EL& e) { return has_type(e, KVX_NAME::state_type_initial); });
    // This pass runs over all the states; for the initial ones state_object finds the object and
    // returns it at once.
    loop(
        "making state objects", state, [&](int id) { state_object(id); }, all);
    loop(
        "making transition objects", transition, [&](int id) { transition_object(id); }, all);
    // Nothing of the machines' elements is read again.
    release_made(fsm);
    // The state and transition elements lie inside the machines' elements just released, so their
    // entries must drop the pointers.
    if (release_read_parts) {
        state.forget_elements(all);
        transition.forget_elements(all);
    }
    // Constraints need the dependencies in place, because find_path walks the dependency lists of
    // the object types.
    loop(
        "making constraint objects", constraint, [&](int id) { constraint_object(id); }, all);

    // The model's lists in the file's order, whatever order the making took.
    MM_DB& db = *main_evh_->mm_db;
    put_in_order(db.o_type_list, objects_of(o_type));
    put_in_order(db.comment_list, objects_of(comment));
    put_in_order(db.event_list, objects_of(event));
    put_in_order(db.dependency_list, objects_of(dependency));
    put_in_order(db.inheritance_list, objects_of(inheritance));
    put_in_order(db.method_list, objects_of(method));
    std::vector<MM_ELEMENT*> machines;
    // fsm_order holds the ids of ordinary and default machines mixed, as the file lists them. An
    // id that is not in fsm is therefore looked up among the default ones.
    for (const int id : fsm_order)
        if (const KVX_HASH_EL* f = fsm.find(id))
            machines.push_back(f->object);
        else
            machines.push_back(default_fsm_object(id));
    put_in_order(db.role_fsm_list, machines);

    // The default machines follow the switches, so that the transitions saved in the file have the
    // last word.
    restore_method_switches();
    restore_default_machines();
}

// Frees the element of a finished entry. Entries not made yet keep theirs, as their maker still
// has to read it, and a second call does nothing.
void KVX_HASH::release_entry(KVX_HASH_EL& e) {
    if (!release_read_parts || e.released || e.state != KVX_HASH_EL::STATE::made) return;
    // This has to happen before the element goes: restore_method_switches reads the switch from
    // the entry later on.
    e.saved_switch = saved_switch_of(*e.xm_el);
    // The tree is the reading's own (release_read_parts says so).
    auto* x = const_cast<XML_ELEMENT*>(e.xm_el);
    XML_ELEMENT* parent = x->parent();
    // The slot is used only if it still holds this very element. Otherwise the element stays where
    // it is and just its contents are freed, which leaves xm_el valid.
    if (parent != nullptr && e.slot >= 0 && static_cast<std::size_t>(e.slot) < parent->children().size() &&
        parent->children()[static_cast<std::size_t>(e.slot)].get() == x) {
        // The element itself goes, so that whole blocks of the tree's memory
        // come free while the kind is still being made.
        parent->release_child_at(static_cast<std::size_t>(e.slot));
        e.xm_el = nullptr;
    } else {
        x->release_contents();
    }
    e.released = true;
}

// Frees the whole model section. The entries keep their ids and objects, so lookups by id go on
// working, but no maker that reads an element may run afterwards. It has to follow make_objects,
// which still needs fsm_order and the elements.
void KVX_HASH::release_model_section(const XML_ELEMENT& metamodel) {
    if (!release_read_parts) return;
    // The tree is the reading's own (release_read_parts says so).
    auto& section = const_cast<XML_ELEMENT&>(metamodel);
    for (std::size_t i = 0; i < section.children().size(); ++i) section.release_child_at(i);
    fsm_order.clear();
    const auto all = [](const KVX_HASH_EL&) { return true; };
    for (KVX_TABLE* table : {&o_type, &comment, &constraint, &method, &dependency, &inheritance, &event, &datatype,
                             &state, &transition, &fsm, &default_fsm, &default_state, &default_transition})
        table->forget_elements(all);
}

void KVX_HASH::release_made(KVX_TABLE& table) {
    if (!release_read_parts) return;
    // A single unmade entry keeps the elements of the whole table, since its maker still has to
    // read one of them.
    for (const KVX_HASH_EL& e : table.entries())
        if (e.state != KVX_HASH_EL::STATE::made) return;
    // The entries come before the lists, because release_entry still reads the element's
    // attributes and its parent.
    for (KVX_HASH_EL& e : table.entries()) release_entry(e);
    // The lists hold nothing else that is read: the elements themselves go.
    for (const XML_ELEMENT* list : table.lists()) const_cast<XML_ELEMENT*>(list)->release_contents();
    // release_entry may have emptied an element without removing it and left xm_el set. With the
    // lists' contents gone, such a pointer would dangle.
    for (KVX_HASH_EL& e : table.entries()) e.xm_el = nullptr;
}

void KVX_HASH::restore_method_switches() {
    // The switches as saved, set once everything is made: what the making
    // derived by itself stays where the file agrees.
    for (const KVX_HASH_EL& e : method.entries()) {
        auto* m = mm_as<MM_METHOD>(e.object);
        // A released element took its attribute with it, so the value saved in the entry is used.
        // The command below runs just where the saved switch differs from the present one.
        const KVX_HASH_EL::SWITCH switch_value = e.released ? e.saved_switch : saved_switch_of(*e.xm_el);
        if (m == nullptr || switch_value == KVX_HASH_EL::SWITCH::none) continue;
        const bool saved = switch_value == KVX_HASH_EL::SWITCH::on;
        if (saved != m->is_disabled) {
            main_evh_->error->reset();
            main_evh_->update_evh->set_method_disabled(m, saved);
            if (!main_evh_->error->no_error()) fail();
        }
    }
}

void KVX_HASH::restore_default_machines() {
    // A default machine comes anew with its object type and gains a
    // transition for each method made while it was switched on; which ones
    // it holds depends on the order of the edits that built the model. The
    // file's machine says which it held: the others go and the missing come.
    std::unordered_map<int, std::vector<KVX_HASH_EL*>> by_machine;
    // The owner of a transition is its state's id and the owner of a state its machine's id, so
    // two steps lead to the machine. Transitions whose state is unknown are left out.
    for (KVX_HASH_EL& t : default_transition.entries())
        if (const KVX_HASH_EL* from = default_state.find(t.owner)) by_machine[from->owner].push_back(&t);
    for (const KVX_HASH_EL& f : default_fsm.entries()) {
        const int fsm_id = f.id;
        MM_ROLE_FSM* machine = default_fsm_object(fsm_id);
        if (machine == nullptr) continue;
        struct WANTED {
            KVX_HASH_EL* entry;
            MM_STATE* from;
            MM_STATE* to;
            MM_METHOD* method;
        };
        std::vector<WANTED> wanted;
        // A machine with no saved transitions gets an empty list here, and so all the transitions
        // it holds are removed below.
        for (KVX_HASH_EL* t : by_machine[fsm_id]) {
            const KVX_KEPT_PARTS& x = default_transition.kept_of(*t);
            const int method_id = kept_id(x, 2, KVX_NAME::method);
            // The state that contains the transition serves as its start; kept index 0, the
            // from_state attribute, is not consulted in this place.
            MM_STATE* from = default_state_object(t->owner);
            MM_STATE* to = default_state_object(kept_id(x, 1, KVX_NAME::to_state));
            // A transition whose states cannot be found or whose method is unknown is dropped
            // without failing the reading. The test with holds() comes first because method_object
            // would fail on an unknown id.
            if (from != nullptr && to != nullptr && method.holds(method_id))
                wanted.push_back(WANTED{t, from, to, method_object(method_id)});
        }
        // This is a snapshot from before anything is added. The removal below goes by it, so
        // transitions created in between are not among its candidates.
        std::vector<MM_TRANSITION*> present;
        for (MM_STATE* s : machine->state_list)
            for (MM_TRANSITION* t : s->outgoing_transitions()) present.push_back(t);
        std::vector<bool> kept(present.size(), false);
        // The present transitions by what they join, in list order among
        // those that join the same: each is found once, the first first.
        using ENDS = std::tuple<std::uintptr_t, std::uintptr_t, std::uintptr_t>;
        auto ends_of = [](const MM_STATE* from, const MM_STATE* to, const MM_METHOD* m) {
            return ENDS{reinterpret_cast<std::uintptr_t>(from), reinterpret_cast<std::uintptr_t>(to),
                        reinterpret_cast<std::uintptr_t>(m)};
        };
        std::vector<std::pair<ENDS, std::size_t>> by_ends;
        by_ends.reserve(present.size());
        for (std::size_t i = 0; i < present.size(); ++i)
            by_ends.emplace_back(ends_of(present[i]->from_state, present[i]->to_state, present[i]->method), i);
        std::sort(by_ends.begin(), by_ends.end());
        for (WANTED& w : wanted) {
            MM_TRANSITION* found = nullptr;
            const ENDS ends = ends_of(w.from, w.to, w.method);
            // Index 0 makes the search stop at the first transition with these ends, and the kept
            // marks lead past those already taken. If transitions 2 and 5 join the same ends, the
            // first wanted one takes 2 and the second takes 5.
            for (auto it = std::lower_bound(by_ends.begin(), by_ends.end(), std::pair{ends, std::size_t{0}});
                 it != by_ends.end() && it->first == ends; ++it) {
                const std::size_t i = it->second;
                if (!kept[i]) {
                    kept[i] = true;
                    found = present[i];
                    break;
                }
            }
            if (found == nullptr) {
                before_creation();
                found = create_->add_transition(0, w.from, w.to, w.method);
                create_->take_last_object();
                if (found == nullptr || !main_evh_->error->no_error()) fail();
            }
            // The pairing is stored by hand, so that default_transition_object returns it at once.
            // Its own search would give the same first match for two transitions that join the
            // same ends.
            w.entry->object = found;
            w.entry->state = KVX_HASH_EL::STATE::made;
        }
        for (std::size_t i = 0; i < present.size(); ++i)
            if (!kept[i]) {
                main_evh_->error->reset();
                COMMAND::make<AD_TRANSITION>(main_evh_, present[i], false)->execute();
            }
        std::vector<MM_ELEMENT*> order;
        for (const WANTED& w : wanted) order.push_back(w.entry->object);
        // The order covers the whole machine; put_in_order passes over the transitions that leave
        // other states.
        for (MM_STATE* s : machine->state_list) put_in_order(s->transition_list, order);
    }
}

// Shows the order the makers share: return an object already made, mark the entry, read the
// attributes, have the named objects made, clear the handler's state, create, and check the
// result. Calling such a maker again for the same id is cheap and creates nothing.
MM_PRIMITIVE_DATATYPE* KVX_HASH::datatype_object(int id) {
    KVX_HASH_EL& e = entry(datatype, id);
    if (e.object != nullptr) return mm_as<MM_PRIMITIVE_DATATYPE>(e.object);
    begin(e);
    const QString& name = required(*e.xm_el, KVX_NAME::name);
    before_creation();
    create_->add_primitive_datatype(0, name);
    return made<MM_PRIMITIVE_DATATYPE>(e, create_->last_object);
}

// Makes the type without its attributes. These may be typed by an object type that does not exist
// yet, so make_objects adds them once all types are there.
MM_OBJECT_TYPE* KVX_HASH::o_type_object(int id) {
    KVX_HASH_EL& e = entry(o_type, id);
    if (e.object != nullptr) return mm_as<MM_OBJECT_TYPE>(e.object);
    begin(e);
    const XML_ELEMENT& x = *e.xm_el;
    const QString& name = required(x, KVX_NAME::name);
    const QString& total = required(x, KVX_NAME::specialisation_total);
    before_creation();
    create_->add_o_type(0, name);
    MM_OBJECT_TYPE* o = made<MM_OBJECT_TYPE>(e, create_->last_object);
    // The attribute must be present, but a value that is neither true nor false leaves the setting
    // as the creation made it.
    if (total == KVX_NAME::true_value)
        o->set_specialisation_total(true);
    else if (total == KVX_NAME::false_value)
        o->set_specialisation_total(false);
    if (const XML_ELEMENT* d = child(x, KVX_NAME::description)) o->set_description(text_or_empty(d));
    if (const XML_ELEMENT* c = child(x, KVX_NAME::constraints)) o->set_constraints(text_or_empty(c));
    return o;
}

MM_COMMENT* KVX_HASH::comment_object(int id) {
    KVX_HASH_EL& e = entry(comment, id);
    if (e.object != nullptr) return mm_as<MM_COMMENT>(e.object);
    begin(e);
    const QString& name = required(*e.xm_el, KVX_NAME::name);
    before_creation();
    create_->create_comment(0, name);
    return made<MM_COMMENT>(e, create_->last_object);
}

MM_INHERITANCE* KVX_HASH::inheritance_object(int id) {
    KVX_HASH_EL& e = entry(inheritance, id);
    if (e.object != nullptr) return mm_as<MM_INHERITANCE>(e.object);
    begin(e);
    const XML_ELEMENT& x = *e.xm_el;
    const QString& name = required(x, KVX_NAME::name);
    MM_OBJECT_TYPE* super_type = o_type_object(id_value(x, KVX_NAME::super));
    MM_OBJECT_TYPE* sub_type = o_type_object(id_value(x, KVX_NAME::sub));
    before_creation();
    create_->create_inheritance(0, super_type, sub_type, name);
    return made<MM_INHERITANCE>(e, create_->last_object);
}

MM_DEPENDENCY* KVX_HASH::dependency_object(int id) {
    KVX_HASH_EL& e = entry(dependency, id);
    if (e.object != nullptr) return mm_as<MM_DEPENDENCY>(e.object);
    begin(e);
    const XML_ELEMENT& x = *e.xm_el;
    const QString& name = required(x, KVX_NAME::name);
    MM_OBJECT_TYPE* master = o_type_object(id_value(x, KVX_NAME::master));
    MM_OBJECT_TYPE* dependent = o_type_object(id_value(x, KVX_NAME::dependent));
    // Both flags must be present, and whatever is not the true value counts as false.
    const bool many = required(x, KVX_NAME::many) == KVX_NAME::true_value;
    const bool optional = required(x, KVX_NAME::optional) == KVX_NAME::true_value;
    before_creation();
    create_->create_dependency(0, master, dependent, cardinality_code(optional, many), name);
    return made<MM_DEPENDENCY>(e, create_->last_object);
}

// The type decides what has to exist first: an alias needs its event, a specialisation its general
// event and the inheritance it goes through. These may themselves be aliases or specialisations,
// so the method calls itself down the chain, and begin() stops a circle.
MM_EVENT* KVX_HASH::event_object(int id) {
    KVX_HASH_EL& e = entry(event, id);
    if (e.object != nullptr) return mm_as<MM_EVENT>(e.object);
    begin(e);
    const XML_ELEMENT& x = *e.xm_el;
    const QString& name = required(x, KVX_NAME::name);
    const QString& type = required(x, KVX_NAME::type);
    MM_EVENT* result = nullptr;
    bool is_alias = false;
    if (type == KVX_NAME::event_type_alias) {
        const XML_ELEMENT* a = child(x, KVX_NAME::alias);
        if (a == nullptr) fail();
        MM_EVENT* aliased = event_object(id_value(*a, KVX_NAME::event));
        before_creation();
        create_->add_alias(0, name, aliased);
        result = made<MM_ALIAS>(e, create_->last_object);
        is_alias = true;
    } else if (type == KVX_NAME::event_type_specialisation) {
        const XML_ELEMENT* s = child(x, KVX_NAME::specialisation);
        if (s == nullptr) fail();
        MM_EVENT* general = event_object(id_value(*s, KVX_NAME::event));
        MM_INHERITANCE* via = inheritance_object(id_value(*s, KVX_NAME::inheritance));
        before_creation();
        create_->add_specialisation(0, name, general, via, false);
        result = made<MM_SPECIALISATION>(e, create_->last_object);
    } else {
        // Every type other than the two above, an unknown one included, makes a plain event.
        before_creation();
        create_->add_event(0, name, false);
        result = made<MM_EVENT>(e, create_->last_object);
    }
    if (const XML_ELEMENT* d = child(x, KVX_NAME::description)) result->set_description(text_or_empty(d));
    // An alias's attributes are its event's; the file repeats none under it.
    if (!is_alias) make_attributes(result, child(x, KVX_NAME::has_attributes));
    return result;
}

MM_METHOD* KVX_HASH::method_object(int id) {
    KVX_HASH_EL& e = entry(method, id);
    if (e.object != nullptr) return mm_as<MM_METHOD>(e.object);
    begin(e);
    const XML_ELEMENT& x = *e.xm_el;
    // The name must be present for all kinds of method, though make_acquired_method alone uses its
    // value.
    required(x, KVX_NAME::name);
    const QString& code = required(x, KVX_NAME::type);
    const auto unknown_type = [&] {
        fail(QStringLiteral("%1 has %2 in its attribute %3, which is no method type")
                 .arg(element_text(x, id), shown_value(code), KVX_NAME::type));
    };
    // The code has a letter, a slash and a type character. The letter picks the maker: with O in
    // front, make_owned_method runs and receives the third character as the type.
    if (code.size() != 3 || code.at(1) != QLatin1Char('/')) unknown_type();
    const char type = code.at(2).toLatin1();
    // The type character is checked for all kinds, although the makers of inherited, specialised
    // and aliased methods do not receive it.
    if (type != METHOD_CST::creating_type && type != METHOD_CST::modifying_type && type != METHOD_CST::ending_type)
        unknown_type();
    MM_METHOD* m = nullptr;
    switch (code.at(0).toLatin1()) {
        case 'O': m = make_owned_method(x, type); break;
        case 'A': m = make_acquired_method(x, type); break;
        case 'I': m = make_inherited_method(x); break;
        case 'S': m = make_specialised_method(x); break;
        case 'L': m = make_aliased_method(x); break;
        default: unknown_type();
    }
    // The makers return the method without touching the entry, so until this line the entry counts
    // as in progress and a method that refers back to itself is caught.
    e.set_object(m);
    // A text is set only when it changes anything: an acquired method's
    // setters reach all its parallel methods.
    if (const XML_ELEMENT* c = child(x, KVX_NAME::precondition); c && text_or_empty(c) != m->precondition)
        m->set_precondition(text_or_empty(c));
    if (const XML_ELEMENT* c = child(x, KVX_NAME::postcondition); c && text_or_empty(c) != m->postcondition)
        m->set_postcondition(text_or_empty(c));
    if (const XML_ELEMENT* c = child(x, KVX_NAME::implementation); c && text_or_empty(c) != m->implementation)
        m->set_implementation(text_or_empty(c));
    make_attributes(m, child(x, KVX_NAME::has_attributes));
    return m;
}

namespace {

// The method's kind element, which its code requires.
const XML_ELEMENT& kind_element(const XML_ELEMENT& method, QStringView name) {
    const XML_ELEMENT* e = method.first_child_element(name);
    if (e == nullptr) KVX_HASH::fail();
    return *e;
}

// Narrows an object found by id to the class its role needs. A table tells methods from events but
// not the kinds among them: a specialised method's inherited_method may name an owned one, and
// that makes the file invalid.
template <class T>
T* of_class(MM_ELEMENT* element) {
    T* result = mm_as<T>(element);
    if (result == nullptr) KVX_HASH::fail();
    return result;
}

}  // namespace

MM_METHOD* KVX_HASH::make_owned_method(const XML_ELEMENT& x, char type) {
    MM_EVENT* ev = event_object(id_value(x, KVX_NAME::for_event));
    MM_OBJECT_TYPE* o = o_type_object(id_value(x, KVX_NAME::in_o_type));
    before_creation();
    MM_ELEMENT* m = create_->add_owned_method(0, type, ev, o);
    create_->take_last_object();
    // The error is looked at before of_class, which would end a refused creation with the plain
    // failure instead of naming the element and the rule.
    if (!main_evh_->error->no_error()) fail_refused(&x, id_value(x, KVX_NAME::id));
    return of_class<MM_OWNED_METHOD>(m);
}

MM_METHOD* KVX_HASH::make_acquired_method(const XML_ELEMENT& x, char type) {
    const QString& name = required(x, KVX_NAME::name);
    const XML_ELEMENT& k = kind_element(x, KVX_NAME::acquired);
    MM_METHOD* via_method = method_object(id_value(k, KVX_NAME::via_method));
    MM_DEPENDENCY* via_dependency = dependency_object(id_value(k, KVX_NAME::via_dependency));
    before_creation();
    MM_ELEMENT* made_element = create_->add_acquired_method(0, via_method, via_dependency, type);
    create_->take_last_object();
    if (!main_evh_->error->no_error()) fail_refused(&x, id_value(x, KVX_NAME::id));
    auto* m = of_class<MM_ACQUIRED_METHOD>(made_element);
    const MM_EVENT* ev = m->for_event();
    // A saved name that differs from the event's is an alias name. Where the two agree no alias is
    // set, so the method is not given one that merely repeats the event.
    if (ev == nullptr || name != ev->name()) m->set_alias_name(name);
    return m;
}

MM_METHOD* KVX_HASH::make_inherited_method(const XML_ELEMENT& x) {
    const XML_ELEMENT& k = kind_element(x, KVX_NAME::inherited);
    MM_METHOD* via_method = method_object(id_value(k, KVX_NAME::via_method));
    MM_INHERITANCE* via_inheritance = inheritance_object(id_value(k, KVX_NAME::via_inheritance));
    before_creation();
    MM_ELEMENT* m = create_->add_inherited_method(0, via_method, via_inheritance);
    create_->take_last_object();
    if (!main_evh_->error->no_error()) fail_refused(&x, id_value(x, KVX_NAME::id));
    return of_class<MM_INHERITED_METHOD>(m);
}

MM_METHOD* KVX_HASH::make_specialised_method(const XML_ELEMENT& x) {
    const XML_ELEMENT& k = kind_element(x, KVX_NAME::specialised);
    auto* inherited = of_class<MM_INHERITED_METHOD>(method_object(id_value(k, KVX_NAME::inherited_method)));
    auto* specialisation = of_class<MM_SPECIALISATION>(event_object(id_value(k, KVX_NAME::for_event)));
    before_creation();
    MM_ELEMENT* m = create_->add_specialised_method(0, specialisation, inherited);
    create_->take_last_object();
    if (!main_evh_->error->no_error()) fail_refused(&x, id_value(x, KVX_NAME::id));
    return of_class<MM_SPECIALISED_METHOD>(m);
}

MM_METHOD* KVX_HASH::make_aliased_method(const XML_ELEMENT& x) {
    const XML_ELEMENT& k = kind_element(x, KVX_NAME::aliased);
    auto* acquired = of_class<MM_ACQUIRED_METHOD>(method_object(id_value(k, KVX_NAME::acquired_method)));
    auto* alias = of_class<MM_ALIAS>(event_object(id_value(k, KVX_NAME::for_event)));
    before_creation();
    MM_ELEMENT* m = create_->add_aliased_method(0, alias, acquired);
    create_->take_last_object();
    if (!main_evh_->error->no_error()) fail_refused(&x, id_value(x, KVX_NAME::id));
    return of_class<MM_ALIASED_METHOD>(m);
}

void KVX_HASH::make_attributes(MM_ELEMENT_WITH_ATTRIBUTES* owner, const XML_ELEMENT* has_attributes) {
    if (has_attributes == nullptr) return;
    for (const XML_ELEMENT* a : has_attributes->child_elements()) {
        const QString& name = required(*a, KVX_NAME::name);
        const int attribute_id = id_value(*a, KVX_NAME::id);
        const int type_id = id_value(*a, KVX_NAME::datatype);
        MM_DATATYPE* type = nullptr;
        // The datatype attribute may name either kind. Primitive datatypes are tried first, and an
        // id found in neither table fails in o_type_object.
        if (datatype.holds(type_id))
            type = datatype_object(type_id);
        else
            type = o_type_object(type_id);
        before_creation();
        MM_ELEMENT* made_element = create_->add_attribute(0, name, type, owner);
        create_->take_last_object();
        if (!main_evh_->error->no_error()) fail_refused(a, attribute_id);
        auto* attribute = of_class<MM_ATTRIBUTE>(made_element);
        // Only attributes of object types carry an implementation; for others the child element is
        // not looked at.
        if (auto* oa = mm_as<MM_OBJECT_TYPE_ATTRIBUTE>(attribute))
            if (const XML_ELEMENT* c = child(*a, KVX_NAME::implementation)) oa->set_implementation(text_or_empty(c));
        if (const XML_ELEMENT* c = child(*a, KVX_NAME::validation_rule))
            attribute->set_validation_rule(text_or_empty(c));
        if (const XML_ELEMENT* c = child(*a, KVX_NAME::description)) attribute->set_description(text_or_empty(c));
    }
}

MM_ROLE_FSM* KVX_HASH::fsm_object(int id) {
    KVX_HASH_EL& e = entry(fsm, id);
    if (e.object != nullptr) return mm_as<MM_ROLE_FSM>(e.object);
    begin(e);
    const XML_ELEMENT& x = *e.xm_el;
    const QString& name = required(x, KVX_NAME::name);
    MM_OBJECT_TYPE* o = o_type_object(id_value(x, KVX_NAME::o_type));
    const bool calculated = required(x, KVX_NAME::is_calculated_fsm) == KVX_NAME::true_value;
    before_creation();
    create_->create_role_fsm(0, o, name, false);
    MM_ROLE_FSM* f = made<MM_ROLE_FSM>(e, create_->last_object);
    if (calculated) f->set_calculated();
    if (const XML_ELEMENT* c = child(x, KVX_NAME::not_used_events)) f->set_not_used_events(text_or_empty(c));
    return f;
}

MM_STATE* KVX_HASH::state_object(int id) {
    KVX_HASH_EL& e = entry(state, id);
    if (e.object != nullptr) return mm_as<MM_STATE>(e.object);
    begin(e);
    const XML_ELEMENT& x = *e.xm_el;
    const QString& name = required(x, KVX_NAME::name);
    const QString& type = required(x, KVX_NAME::type);
    // The machine is the one the state's element stands in, taken from the entry's owner and not
    // from an attribute.
    MM_ROLE_FSM* f = fsm_object(e.owner);
    before_creation();
    // Whatever is neither initial nor final becomes an ordinary state.
    if (type == KVX_NAME::state_type_initial)
        create_->add_initial_state(0, f, name);
    else if (type == KVX_NAME::state_type_final)
        create_->add_final_state(0, f, name);
    else
        create_->add_state(0, f, name);
    return made<MM_STATE>(e, create_->last_object);
}

MM_TRANSITION* KVX_HASH::transition_object(int id) {
    KVX_HASH_EL& e = entry(transition, id);
    if (e.object != nullptr) return mm_as<MM_TRANSITION>(e.object);
    begin(e);
    const XML_ELEMENT& x = *e.xm_el;
    // The name has to be there, but the creation below gets nothing from it.
    required(x, KVX_NAME::name);
    const int to_id = id_value(x, KVX_NAME::to_state);
    const int from_id = id_value(x, KVX_NAME::from_state);
    MM_METHOD* m = method_object(id_value(x, KVX_NAME::method));
    MM_STATE* from = state_object(from_id);
    MM_STATE* to = state_object(to_id);
    // A transition joins two states of one machine.
    if (from->role_fsm != to->role_fsm)
        fail(element_text(x, id) + QStringLiteral(" joins states of two state machines"));
    before_creation();
    create_->add_transition(0, from, to, m);
    return made<MM_TRANSITION>(e, create_->last_object);
}

// Unlike the other makers, this one neither looks for an existing object nor records the new one,
// so it must run once for each entry, as the loop in make_objects does.
MM_MULTIPLE_PROPAGATION_CONSTRAINT* KVX_HASH::constraint_object(int id) {
    KVX_HASH_EL& e = entry(constraint, id);
    const XML_ELEMENT& x = *e.xm_el;
    MM_OBJECT_TYPE* source = o_type_object(id_value(x, KVX_NAME::source));
    MM_OBJECT_TYPE* sink = o_type_object(id_value(x, KVX_NAME::sink));
    const QString& primary_text = required(x, KVX_NAME::primary);
    const QString& alternate_text = required(x, KVX_NAME::alternate);
    PATH primary;
    PATH alternate;
    // Both paths start at the sink. If either text matches no chain of dependencies, the
    // constraint is left out and the reading goes on.
    if (!find_path(sink, primary_text, primary) || !find_path(sink, alternate_text, alternate)) return nullptr;
    before_creation();
    MM_ELEMENT* c = create_->add_constraint(0, primary, alternate, source);
    create_->take_last_object();
    if (!main_evh_->error->no_error()) fail_refused(&x, id);
    return of_class<MM_MULTIPLE_PROPAGATION_CONSTRAINT>(c);
}

// ---------------------------------------------------------------------------
// Default state machines

MM_ROLE_FSM* KVX_HASH::default_fsm_object(int id) {
    // Creates nothing: a default machine came into being with its object type, so the saved id is
    // tied to the one found there. An unknown id gives null instead of failing, unlike entry().
    KVX_HASH_EL* e = default_fsm.find(id);
    if (e == nullptr) return nullptr;
    if (e->state == KVX_HASH_EL::STATE::made) return mm_as<MM_ROLE_FSM>(e->object);
    // Set before the search, so a search without a result is remembered too: made with a null
    // object means looked for and not found.
    e->state = KVX_HASH_EL::STATE::made;
    MM_OBJECT_TYPE* o = o_type_object(kept_id(default_fsm.kept_of(*e), 0, KVX_NAME::o_type));
    for (MM_ROLE_FSM* f : o->fsm_list)
        if (f != nullptr && f->is_default_fsm) {
            e->object = f;
            break;
        }
    return mm_as<MM_ROLE_FSM>(e->object);
}

MM_STATE* KVX_HASH::default_state_object(int id) {
    KVX_HASH_EL* e = default_state.find(id);
    if (e == nullptr) return nullptr;
    if (e->state == KVX_HASH_EL::STATE::made) return mm_as<MM_STATE>(e->object);
    e->state = KVX_HASH_EL::STATE::made;
    MM_ROLE_FSM* f = default_fsm_object(e->owner);
    // The states of a default machine are matched by name, the first in list order winning. A
    // saved state without a name makes the file invalid.
    const QString& name = kept_name(default_state.kept_of(*e));
    if (f != nullptr)
        for (MM_STATE* s : f->state_list)
            if (s != nullptr && s->name() == name) {
                e->object = s;
                break;
            }
    return mm_as<MM_STATE>(e->object);
}

MM_TRANSITION* KVX_HASH::default_transition_object(int id) {
    KVX_HASH_EL* e = default_transition.find(id);
    if (e == nullptr) return nullptr;
    if (e->state == KVX_HASH_EL::STATE::made) return mm_as<MM_TRANSITION>(e->object);
    e->state = KVX_HASH_EL::STATE::made;
    const KVX_KEPT_PARTS& x = default_transition.kept_of(*e);
    MM_STATE* from = default_state_object(kept_id(x, 0, KVX_NAME::from_state));
    MM_STATE* to = default_state_object(kept_id(x, 1, KVX_NAME::to_state));
    MM_METHOD* m = method_object(kept_id(x, 2, KVX_NAME::method));
    // The start, the end and the method must all agree, and the first match is taken. This search
    // serves entries that restore_default_machines did not pair.
    if (from != nullptr && to != nullptr)
        for (MM_TRANSITION* t : from->transition_list)
            if (t != nullptr && t->from_state == from && t->to_state == to && t->method == m) {
                e->object = t;
                break;
            }
    return mm_as<MM_TRANSITION>(e->object);
}

// ---------------------------------------------------------------------------
// Paths

namespace {

// A dependency is spelled by its own name or, lacking one, by the name of its dependent type, in
// lower case. An unnamed dependency to Order_Line has the key "order_line".
QString key_of(const MM_DEPENDENCY* d) {
    const QString own = d->name();
    return (own.isEmpty() ? (d->dependent ? d->dependent->name() : QString()) : own).toLower();
}

}  // namespace

// Finds the chain of dependencies whose keys, written one after another without a separator, spell
// the given key. One key may begin another, so the first fit may lead nowhere and all are
// explored. For "orderline", a sink with the dependencies "order" and then "orderline" takes the
// second alone; in the reverse order it takes "order" followed by "line", if the type reached has
// such a dependency. When false is returned, path may hold a partial result.
bool KVX_HASH::find_path(const MM_OBJECT_TYPE* sink, const QString& key, PATH& path) {
    if (sink == nullptr) return false;
    // A state is an object type reached with the first pos characters of
    // the key spelled. Its answer is the dependency to go on with (the last
    // one in list order that leads to a match) and whether the match ends
    // right after it.
    struct ANSWER {
        const MM_DEPENDENCY* next = nullptr;
        bool ends = false;
        bool done = false;
        // Set while the state is on the stack; it tells a cycle from a state not visited yet.
        bool busy = false;
    };
    using STATE = std::pair<const MM_OBJECT_TYPE*, int>;
    struct STATE_HASH {
        std::size_t operator()(const STATE& s) const {
            return std::hash<const void*>()(s.first) * 1000003u ^ std::hash<int>()(s.second);
        }
    };
    std::unordered_map<STATE, ANSWER, STATE_HASH> answers;
    std::unordered_map<const MM_DEPENDENCY*, QString> keys;
    // Each key is built once. References to the elements of an unordered_map stay valid while it
    // grows, so returning one is sound.
    auto key_for = [&](const MM_DEPENDENCY* d) -> const QString& {
        auto it = keys.find(d);
        if (it == keys.end()) it = keys.emplace(d, key_of(d)).first;
        return it->second;
    };
    auto follows = [&](const MM_DEPENDENCY* d, int pos) {
        return d != nullptr && d->dependent != nullptr && QStringView(key).mid(pos).startsWith(key_for(d));
    };

    // Depth first over the states, without recursion: a state is answered
    // once all the states below it are.
    struct FRAME {
        STATE state;
        int child = 0;
    };
    std::vector<FRAME> stack;
    auto open = [&](STATE s) {
        ANSWER& a = answers[s];
        if (a.done || a.busy) return;  // answered, or a cycle: nothing new below it
        a.busy = true;
        stack.push_back(FRAME{s, 0});
    };
    open(STATE{sink, 0});
    while (!stack.empty()) {
        FRAME& top = stack.back();
        const MM_OBJECT_TYPE* o = top.state.first;
        const int pos = top.state.second;
        const int count = o->dependent_list.count();
        if (top.child < count) {
            // i_th counts from 1. The counter moves on before open() runs, because the push there
            // may move the frames and leave top dangling; the loop then fetches it anew.
            const MM_DEPENDENCY* d = o->dependent_list.i_th(++top.child);
            if (follows(d, pos)) open(STATE{d->dependent, pos + static_cast<int>(key_for(d).size())});
            continue;
        }
        // Every child answered: the last one with a match wins, its own
        // extensions coming after it.
        ANSWER result;
        for (int i = count; i >= 1 && result.next == nullptr; --i) {
            const MM_DEPENDENCY* d = o->dependent_list.i_th(i);
            if (!follows(d, pos)) continue;
            const int next_pos = pos + static_cast<int>(key_for(d).size());
            const ANSWER& below = answers[STATE{d->dependent, next_pos}];
            // A match that goes on below is preferred to one that ends here. A state still in
            // progress, which means a cycle, counts as having no match below.
            if (below.done && below.next != nullptr)
                result.next = d;
            else if (next_pos == key.size())
                result = ANSWER{d, true, false, false};
        }
        result.done = true;
        answers[top.state] = result;
        stack.pop_back();
    }

    const ANSWER* a = &answers[STATE{sink, 0}];
    if (a->next == nullptr) return false;
    path = PATH();
    int pos = 0;
    // Follows the stored answers from the sink, moving pos by each key's length to name the next
    // state.
    for (int steps = 0; a != nullptr && a->next != nullptr; ++steps) {
        const MM_DEPENDENCY* d = a->next;
        path.append(const_cast<MM_DEPENDENCY*>(d));
        if (a->ends) break;
        pos += static_cast<int>(key_for(d).size());
        auto it = answers.find(STATE{d->dependent, pos});
        a = it == answers.end() ? nullptr : &it->second;
        // More steps than there are states means that the walk repeats itself, which dependencies
        // with empty keys could cause, as they do not move pos.
        if (steps > static_cast<int>(answers.size())) return false;
    }
    path.item_text = path.text();
    // The path counts only if its own key text gives back the whole key.
    return path.key_text() == key;
}
