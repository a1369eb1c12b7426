#pragma once

#include "model/mm_db.h"
#include "persistence/in_xml.h"
#include "persistence/kvx_cst.h"
#include "persistence/xml_tree.h"

#include <QHash>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <exception>
#include <vector>

class CREATE_EVH;
class MAIN_EVH;
class XML_IO_REPORTER;

// Thrown wherever the file turns out not to describe a model; ends the
// reading with the one failure message.
struct KVX_INVALID_FILE : XML_WALK_FAILURE {
    using XML_WALK_FAILURE::XML_WALK_FAILURE;
    const char* what() const noexcept override { return "invalid project file"; }
};

// One entry of an id table: the file's element and, once made, the model
// element made from it.
class KVX_HASH_EL {
public:
    enum class STATE : char { registered, in_progress, made };
    // A method's saved "is_disabled" switch, kept when its element is
    // released: none when the file gives neither "True" nor "False".
    enum class SWITCH : char { none, on, off };

    KVX_HASH_EL(const XML_ELEMENT* xm_el, int id, int owner, int slot)
        : xm_el(xm_el), id(id), owner(owner), slot(slot) {}

    // Emptied once the element is made, and then dropped (null), when the
    // reading releases what it has read (see KVX_HASH::release_read_parts);
    // only the id and the switch below stay known then.
    const XML_ELEMENT* xm_el;
    MM_ELEMENT* object = nullptr;
    // The element's "id".
    int id;
    // The id of the enclosing element: a state's machine, a transition's
    // state; 0 for the others.
    int owner;
    // The element's index among its parent's children, -1 when unknown.
    int slot;
    STATE state = STATE::registered;
    bool released = false;
    SWITCH saved_switch = SWITCH::none;

    void set_object(MM_ELEMENT* element) {
        object = element;
        state = STATE::made;
    }
};

// What is read again of a default machine, state or transition, kept apart
// from its element so that the element can go at once: its name and the ids
// it gives, or the fault that reading each would find, with the same
// message.
struct KVX_KEPT_PARTS {
    struct ID {
        int value = 0;
        enum class FAULT : char { none, missing, not_an_id } fault = FAULT::none;
    };
    // The element's qualified name, for the messages.
    QString element_name;
    QString name;
    bool has_name = false;
    ID ids[3];
};

// The places of the entries of a reading's tables by id. The ids of a file
// are mostly dense and given once across all kinds, so most places stand in
// one array indexed by id; an id beyond what the entries so far make
// likely, or one that another table holds already, is hashed instead.
class KVX_ID_INDEX {
public:
    // The number of a new table.
    int add_table() { return tables_++; }
    // False when the table holds an entry under the id already.
    bool add(int table, int id, int place);
    // The place of the table's entry under the id, -1 when none.
    int find(int table, int id) const {
        if (id >= 0 && std::size_t(id) < direct_.size()) {
            const std::uint32_t slot = direct_[std::size_t(id)];
            if ((slot >> place_bits) == std::uint32_t(table) + 1) return int(slot & place_mask);
        }
        if (far_.isEmpty()) return -1;
        return far_.value(far_key(table, id), -1);
    }

private:
    static constexpr int place_bits = 24;
    static constexpr std::uint32_t place_mask = (std::uint32_t(1) << place_bits) - 1;
    static quint64 far_key(int table, int id) { return (quint64(quint32(table)) << 32) | quint32(id); }
    // Table number + 1 above the place; 0 for an id no table holds here.
    std::vector<std::uint32_t> direct_;
    QHash<quint64, int> far_;
    std::size_t entries_ = 0;
    int tables_ = 0;
};

// The entries of one kind, in document order, found by id.
class KVX_TABLE {
public:
    // The table files its ids in the reading's index, under a number of its own.
    explicit KVX_TABLE(KVX_ID_INDEX& ids) : ids_(&ids), number_(ids.add_table()) {}
    // A second entry under an id makes the file invalid.
    // slot: the element's index among its parent's children, when the entry
    // may be released from there (-1: it stays).
    void add(int id, const XML_ELEMENT* element, int owner = 0, int slot = -1);
    // The same, with what is read again of it (the default machines' tables).
    void add(int id, const XML_ELEMENT* element, int owner, KVX_KEPT_PARTS kept);
    const KVX_KEPT_PARTS& kept_of(const KVX_HASH_EL& e) const {
        return kept_[static_cast<std::size_t>(&e - entries_.data())];
    }
    KVX_HASH_EL* find(int id);
    const KVX_HASH_EL* find(int id) const;
    bool holds(int id) const { return ids_->find(number_, id) >= 0; }
    std::vector<KVX_HASH_EL>& entries() { return entries_; }
    const std::vector<KVX_HASH_EL>& entries() const { return entries_; }
    // The list elements whose children are the entries, for a kind whose
    // lists hold nothing else that is read.
    void add_list(const XML_ELEMENT* list) { lists_.push_back(list); }
    const std::vector<const XML_ELEMENT*>& lists() const { return lists_; }
    // Forgets the elements of the entries the predicate picks, and the lists:
    // their part of the tree is gone.
    template <class PICK>
    void forget_elements(PICK&& pick) {
        for (KVX_HASH_EL& e : entries_)
            if (pick(e)) e.xm_el = nullptr;
        lists_.clear();
    }

private:
    std::vector<KVX_HASH_EL> entries_;
    std::vector<KVX_KEPT_PARTS> kept_;
    std::vector<const XML_ELEMENT*> lists_;
    KVX_ID_INDEX* ids_;  // the place in entries_ of each id
    int number_;
};

// The id tables of one reading and the operations that make a model element
// from its entry, making what it refers to first. Every element is made once,
// through the editing engine's creation operations; a reference to nothing,
// a reference cycle, a refused creation or a missing attribute makes the file
// invalid (KVX_INVALID_FILE).
class KVX_HASH : public KVX_CST {
public:
    KVX_HASH(MAIN_EVH* main_evh, XML_IO_REPORTER& status_bar);
    KVX_HASH(const KVX_HASH&) = delete;
    KVX_HASH& operator=(const KVX_HASH&) = delete;

private:
    KVX_ID_INDEX ids_;  // of every table below

public:
    KVX_TABLE o_type{ids_}, comment{ids_}, constraint{ids_}, method{ids_}, dependency{ids_}, inheritance{ids_},
        event{ids_}, datatype{ids_}, state{ids_}, transition{ids_}, fsm{ids_};
    // The default state machines of the file: read only for their layout,
    // which goes to the default machines that the object types get anew.
    KVX_TABLE default_fsm{ids_}, default_state{ids_}, default_transition{ids_};
    // The id of every "el.fsm" of the file, default ones included, in
    // document order.
    std::vector<int> fsm_order;

    // Makes every registered element, kind by kind, each kind in document
    // order.
    void make_objects();

    // Once the model is made (see release_read_parts): drops what is left of
    // the model section. The layouts find what was made by id, and the
    // default machines' parts by what was kept of them.
    void release_model_section(const XML_ELEMENT& metamodel);

    // What is read again of a default element: the given id attributes and,
    // when asked, its name.
    static KVX_KEPT_PARTS kept_parts_of(const XML_ELEMENT& e, std::initializer_list<QStringView> ids, bool name);

    // Whether the file's elements of a kind are dropped as soon as the model
    // elements made from them are made and nothing later reads them: each
    // method emptied when it is made, and the lists of methods, events,
    // dependencies, inheritances and comments dropped after their kind.
    // The tree must be the reading's own. Off: the tree stays as it was read.
    bool release_read_parts = false;

    MM_PRIMITIVE_DATATYPE* datatype_object(int id);
    MM_OBJECT_TYPE* o_type_object(int id);
    MM_COMMENT* comment_object(int id);
    MM_INHERITANCE* inheritance_object(int id);
    MM_DEPENDENCY* dependency_object(int id);
    MM_EVENT* event_object(int id);
    MM_METHOD* method_object(int id);
    MM_ROLE_FSM* fsm_object(int id);
    MM_STATE* state_object(int id);
    MM_TRANSITION* transition_object(int id);
    MM_MULTIPLE_PROPAGATION_CONSTRAINT* constraint_object(int id);

    // The state and transition of the object type's new default machine that
    // stand for those of the file's default machine; none when there is none.
    MM_ROLE_FSM* default_fsm_object(int id);
    MM_STATE* default_state_object(int id);
    MM_TRANSITION* default_transition_object(int id);

    // The path from the sink down the dependencies whose key text is the
    // given one (the last such path of a depth-first walk that lists each
    // path before its extensions); false when there is none. Only the
    // chains that spell a prefix of the text are followed.
    static bool find_path(const MM_OBJECT_TYPE* sink, const QString& key, PATH& path);

    void show_progress(const QString& text) const;

    // ---- Reading attributes -------------------------------------------------
    [[noreturn]] static void fail() { throw KVX_INVALID_FILE{}; }
    // Fails saying what is wrong, e.g. which id names nothing.
    [[noreturn]] static void fail(const QString& detail) { throw KVX_INVALID_FILE{detail}; }
    // "the element <qualified name> with id <id>" (without an id when it
    // is 0), for the messages.
    static QString element_text(const XML_ELEMENT& e, int id = 0);
    static QString element_text(const QString& qualified_name, int id = 0);
    // A value of the file as the messages show it: in quotes when it is
    // short, else by its length (a value may be as long as the file).
    static QString shown_value(QStringView value);
    static const QString& required(const XML_ELEMENT& e, QStringView name);
    // A positive decimal id.
    static int id_value(const XML_ELEMENT& e, QStringView name);
    // A decimal integer (a "-" for negative ones) of at most max_magnitude.
    static int integer_value(const XML_ELEMENT& e, QStringView name, int max_magnitude);
    // A decimal coordinate; a fraction is rounded to the nearest integer,
    // halves away from zero.
    static int coordinate_value(const XML_ELEMENT& e, QStringView name);
    // The value integer_value and coordinate_value read from an attribute's
    // text; false where they fail.
    static bool integer_of(QStringView written, int max_magnitude, int& value);
    static bool coordinate_of(QStringView written, int& value);
    // The text of the child, "" when it has none; none when there is no child.
    static const XML_ELEMENT* child(const XML_ELEMENT& e, QStringView name) { return e.first_child_element(name); }
    static QString text_or_empty(const XML_ELEMENT* e) { return e ? e->text() : QString(""); }

    static constexpr int max_coordinate = 100000000;

private:
    // Fails saying what the model's rules refused of the element made from
    // the file's element x (its name, a cycle it would close, ...).
    [[noreturn]] void fail_refused(const XML_ELEMENT* x, int id) const;
    KVX_HASH_EL& entry(KVX_TABLE& table, int id);
    // Marks the entry as being made; a second visit before it is made is a
    // reference cycle.
    static void begin(KVX_HASH_EL& e);
    void before_creation();
    template <class T>
    T* made(KVX_HASH_EL& e, MM_ELEMENT* element);

    MM_METHOD* make_owned_method(const XML_ELEMENT& e, char type);
    MM_METHOD* make_acquired_method(const XML_ELEMENT& e, char type);
    MM_METHOD* make_inherited_method(const XML_ELEMENT& e);
    MM_METHOD* make_specialised_method(const XML_ELEMENT& e);
    MM_METHOD* make_aliased_method(const XML_ELEMENT& e);
    void make_attributes(MM_ELEMENT_WITH_ATTRIBUTES* owner, const XML_ELEMENT* has_attributes);
    void restore_method_switches();
    // The kept id at the index, given by the attribute; fails as id_value
    // would have.
    static int kept_id(const KVX_KEPT_PARTS& kept, int index, QStringView attribute);
    static const QString& kept_name(const KVX_KEPT_PARTS& kept);

    // Empties the made entry's element (see release_read_parts).
    void release_entry(KVX_HASH_EL& e);
    void release_made(KVX_TABLE& table);
    void restore_default_machines();

    MAIN_EVH* main_evh_;
    CREATE_EVH* create_;
    XML_IO_REPORTER& status_bar_;
};
