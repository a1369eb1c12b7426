/*
 * Checks the model's elements, the lists that hold them, the id rule, the creators and the
 * databases, mostly on small models from MODEL_BUILDER. Casts are held against dynamic_cast, and
 * lists against a plain walk or a plain vector put through the same changes. Creators take ids
 * from their database's counter and report through a shared error object, so several tests depend
 * on the order of their calls. The last tests run long seeded sequences of list changes with and
 * without a batch window, and ask questions while changes may still be waiting.
 */
#include "tests/support/model_builder.h"

#include <gtest/gtest.h>

#include <QHash>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace {

struct KindCase {
    const char* label;
    std::function<MM_ELEMENT*(MODEL_BUILDER&)> make;
    const char* kind;
    const char* display;
};

// A small model whose elements cover every class.
struct KindFixture {
    // b comes first because the members below are made through it, in declaration order: the
    // relations need the types, the states need the machine, and the machine needs order.
    MODEL_BUILDER b;
    MM_OBJECT_TYPE* customer = b.o_type("Customer");
    MM_OBJECT_TYPE* order = b.o_type("Order");
    MM_OBJECT_TYPE* party = b.o_type("Party");
    MM_PRIMITIVE_DATATYPE* integer = b.datatype("Integer");
    MM_DEPENDENCY* has = b.dependency(customer, order, 3, "has");
    MM_INHERITANCE* isa = b.inheritance(party, customer, "isa");
    MM_EVENT* end_order = b.event("end_Order");
    MM_ROLE_FSM* fsm = b.fsm(order, "Default", true);
    MM_STATE* exists = b.state(fsm, "exists");
    MM_FINAL_STATE* ended = b.final_state(fsm, "ended");
};

}  // namespace

TEST(Elements, KindNamesAndDisplayTexts) {
    KindFixture f;
    MODEL_BUILDER& b = f.b;
    auto* ending = b.owned(f.order, f.end_order, 'E');
    struct Row {
        MM_ELEMENT* element;
        const char* kind;
        const char* display;
    };
    auto* attr = b.attribute(f.order, "amount", f.integer);
    auto* alias = b.alias("stop", f.end_order);
    auto* spec = b.specialisation("end_Customer", f.end_order, f.isa);
    auto* initial = b.initial_state(f.fsm, "initial");
    auto* t = b.transition(f.exists, f.ended, ending, "x");
    auto* comment = b.comment("remember");
    // The constraint, the error and the composed state are plain locals, so they are checked
    // without being entered in the model.
    MM_CONSTRAINT plain_constraint(99, f.order);
    MM_ERROR error(QString(), nullptr, QString());
    error.set_name("oops");
    // A composed state reports the same kind name as an ordinary state but has an empty display
    // text, unlike the named state in the row above it.
    COMPOSED_STATE pair(f.exists, f.ended);
    // Display texts are put together from other elements. The transition reads as type, machine,
    // both states and event, and the "x" it was made with does not show; the method reads as
    // event, then O for owned and the letter E it was given.
    const Row rows[] = {
        {f.customer, "OBJECT-TYPE", "Customer"},
        {f.integer, "PRIMITIVE DATATYPE", "Integer"},
        {f.end_order, "EVENT", "end_Order"},
        {alias, "ALIAS", "stop"},
        {spec, "SPECIALISATION", "end_Customer"},
        {f.has, "DEPENDENCY", "Customer-Order:has"},
        {f.isa, "INHERITANCE", "Party-Customer:isa"},
        {attr, "ATTRIBUTE", "amount: Integer"},
        {&plain_constraint, "CONSTRAINT", ""},
        {comment, "COMMENT", "remember"},
        {f.fsm, "ROLE-FSM", "Default"},
        {f.exists, "STATE", "exists"},
        {&pair, "STATE", ""},
        {initial, "INITIAL-STATE", "initial"},
        {f.ended, "FINAL-STATE", "ended"},
        {t, "TRANSITION", "Order:Default:exists-ended:end_Order"},
        {ending, "OWNED METHOD", "end_Order: O/E"},
        {&error, "ERROR", "oops"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.kind);
        EXPECT_EQ(r.element->type_name(), QString::fromLatin1(r.kind));
        EXPECT_EQ(r.element->display_name(), QString::fromLatin1(r.display));
    }
}

// The cast gives what dynamic_cast gives, from the element seen as any of
// its bases (virtual ones among them), the first time and again from its
// table, for elements of many classes in turn and for objects of one class
// made during the run.
template <class T, class S>
void expect_cast_as_dynamic(S* from, const char* label) {
    SCOPED_TRACE(label);
    // The first round may have to work the cast out, and the later ones can be answered from the
    // table. The const form is asked in every round too, and must agree with the plain one.
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(mm_as<T>(from), dynamic_cast<T*>(from));
        EXPECT_EQ(mm_as<T>(static_cast<const S*>(from)), dynamic_cast<const T*>(from));
    }
}

TEST(Elements, CastsAgreeWithTheRuntimeCast) {
    KindFixture f;
    MODEL_BUILDER& b = f.b;
    auto* ending = b.owned(f.order, f.end_order, 'E');
    auto* attr = b.attribute(f.order, "amount", f.integer);
    auto* alias = b.alias("stop", f.end_order);
    auto* spec = b.specialisation("end_Customer", f.end_order, f.isa);
    auto* initial = b.initial_state(f.fsm, "initial");
    auto* t = b.transition(f.exists, f.ended, ending, "x");
    COMPOSED_STATE pair(f.exists, f.ended);
    MM_ELEMENT* const elements[] = {f.customer, f.integer, f.end_order, alias,   spec,    f.has, f.isa, attr,
                                    f.fsm,      f.exists,  &pair,       initial, f.ended, t,     ending};
    // On the second pass every class in the array has been seen, so an answer stored for one class
    // and given to another would show up here.
    for (int pass = 0; pass < 2; ++pass) {
        for (MM_ELEMENT* e : elements) {
            const QString kind = e->type_name();
            // The label needs a variable of its own: the calls below take it as a plain character
            // pointer into these bytes.
            const QByteArray label = kind.toUtf8();
            expect_cast_as_dynamic<MM_OBJECT_TYPE>(e, label);
            expect_cast_as_dynamic<MM_DATATYPE>(e, label);
            expect_cast_as_dynamic<MM_ELEMENT_WITH_ATTRIBUTES>(e, label);
            expect_cast_as_dynamic<MM_CONSTRAINABLE_ELEMENT>(e, label);
            expect_cast_as_dynamic<MM_EVENT>(e, label);
            expect_cast_as_dynamic<MM_SPECIALISATION>(e, label);
            expect_cast_as_dynamic<MM_STATE>(e, label);
            expect_cast_as_dynamic<MM_FINAL_STATE>(e, label);
            expect_cast_as_dynamic<MM_METHOD>(e, label);
            expect_cast_as_dynamic<MM_OWNED_METHOD>(e, label);
            expect_cast_as_dynamic<MM_ELEMENT>(e, label);
        }
    }
    // From other bases than the element's root, across the class graph.
    expect_cast_as_dynamic<MM_OBJECT_TYPE>(static_cast<MM_DATATYPE*>(f.customer), "datatype part");
    expect_cast_as_dynamic<MM_ELEMENT_WITH_ATTRIBUTES>(static_cast<MM_DATATYPE*>(f.customer), "across");
    // The integer is a datatype but not an object type, so both casts must give null. The customer
    // two lines above is the matching case that succeeds.
    expect_cast_as_dynamic<MM_OBJECT_TYPE>(static_cast<MM_DATATYPE*>(f.integer), "primitive");
    expect_cast_as_dynamic<MM_DATATYPE>(static_cast<MM_ELEMENT_WITH_ATTRIBUTES*>(f.end_order), "event");
    expect_cast_as_dynamic<MM_OWNED_METHOD>(static_cast<MM_METHOD*>(ending), "owned");
    expect_cast_as_dynamic<MM_ALIAS>(static_cast<MM_EVENT*>(spec), "specialisation");
    MM_ELEMENT* none = nullptr;
    EXPECT_EQ(mm_as<MM_OBJECT_TYPE>(none), nullptr);
    // Objects of one class at new addresses take the offset their class has.
    for (int i = 0; i < 50; ++i) {
        // Each object dies at the end of its round, so an address may come back or be new. Neither
        // may change the answers, and the failing cast to MM_EVENT must go on failing.
        auto made = std::make_unique<MM_OBJECT_TYPE>(100 + i, QStringLiteral("O"));
        MM_ELEMENT* e = made.get();
        ASSERT_EQ(mm_as<MM_OBJECT_TYPE>(e), made.get());
        ASSERT_EQ(mm_as<MM_DATATYPE>(e), static_cast<MM_DATATYPE*>(made.get()));
        ASSERT_EQ(mm_as<MM_EVENT>(e), nullptr);
    }
}

// Every element carries the kind of the class it was made as, whatever
// classes lie between that class and the element's root.
TEST(Elements, EachElementCarriesTheKindOfItsClass) {
    KindFixture f;
    MODEL_BUILDER& b = f.b;
    auto* owned = b.owned(f.order, f.end_order, 'E');
    auto* acquired = b.acquired(owned, f.has);
    auto* inherited = b.inherited(owned, f.isa);
    auto* spec = b.specialisation("end_Customer", f.end_order, f.isa);
    auto* alias = b.alias("stop", f.end_order);
    // The plain locals cover classes such as the bare root element and the general attribute,
    // which the builder calls of this test do not make.
    MM_ELEMENT plain(1);
    MM_CONSTRAINABLE_ELEMENT constrainable;
    MM_DATATYPE datatype;
    MM_OBJECT_TYPE_ATTRIBUTE o_attr(1, "a", f.integer, f.order);
    MM_EVENT_ATTRIBUTE e_attr(2, "b", f.integer, f.end_order);
    MM_METHOD_ATTRIBUTE m_attr(3, "c", f.integer, owned);
    MM_ATTRIBUTE attr(4, "d", f.integer, f.order);
    MM_CONSTRAINT constraint(5, f.order);
    MM_MULTIPLE_PROPAGATION_CONSTRAINT mpc(6, PATH(), PATH(), f.order);
    COMPOSED_STATE pair(f.exists, f.ended);
    MM_ERROR error(QString(), nullptr, QString());
    // The kind is finer than the kind name: the pair is listed as composed_state here, though its
    // name is STATE like that of an ordinary state.
    const std::pair<const MM_ELEMENT*, MM_KIND> rows[] = {
        {&plain, MM_KIND::element},
        {&constrainable, MM_KIND::constrainable_element},
        {&datatype, MM_KIND::datatype},
        {f.integer, MM_KIND::primitive_datatype},
        {f.customer, MM_KIND::object_type},
        {f.end_order, MM_KIND::event},
        {alias, MM_KIND::alias},
        {spec, MM_KIND::specialisation},
        {f.has, MM_KIND::dependency},
        {f.isa, MM_KIND::inheritance},
        {&attr, MM_KIND::attribute},
        {&o_attr, MM_KIND::object_type_attribute},
        {&e_attr, MM_KIND::event_attribute},
        {&m_attr, MM_KIND::method_attribute},
        {&constraint, MM_KIND::constraint},
        {&mpc, MM_KIND::multiple_propagation_constraint},
        {b.comment("c"), MM_KIND::comment},
        {f.fsm, MM_KIND::role_fsm},
        {f.exists, MM_KIND::state},
        {b.initial_state(f.fsm), MM_KIND::initial_state},
        {f.ended, MM_KIND::final_state},
        {&pair, MM_KIND::composed_state},
        {b.transition(f.exists, f.ended, owned), MM_KIND::transition},
        {owned, MM_KIND::owned_method},
        {acquired, MM_KIND::acquired_method},
        {inherited, MM_KIND::inherited_method},
        {b.specialised(spec, inherited), MM_KIND::specialised_method},
        {b.aliased(alias, acquired), MM_KIND::aliased_method},
        {&error, MM_KIND::error},
    };
    for (const auto& [element, kind] : rows) {
        SCOPED_TRACE(element->type_name().toStdString());
        EXPECT_EQ(element->kind(), kind);
    }
}

// The three texts are asked for after the renames of elements they only refer to: the datatype,
// the machine and the master type. A text stored when the element was made would still hold the
// old name.
TEST(Elements, DisplayTextsFollowRenames) {
    KindFixture f;
    auto* attr = f.b.attribute(f.order, "amount", f.integer);
    auto* ending = f.b.owned(f.order, f.end_order, 'E');
    auto* t = f.b.transition(f.exists, f.ended, ending);
    f.integer->set_name("Int");
    f.fsm->set_name("Life");
    f.customer->set_name("Client");
    EXPECT_EQ(attr->display_name(), "amount: Int");
    EXPECT_EQ(t->display_name(), "Order:Life:exists-ended:end_Order");
    EXPECT_EQ(f.has->display_name(), "Client-Order:has");
}

TEST(Elements, KindNameIsOneStringObjectExceptForConstraints) {
    KindFixture f;
    // Equal data pointers mean that both objects share one string, not just equal text.
    EXPECT_EQ(f.customer->type_name().constData(), f.order->type_name().constData());
    MM_CONSTRAINT c(5, f.order);
    // Both strings are kept alive while their pointers are compared. If the first were a
    // temporary, the second could be given the same memory and the pointers could match by chance.
    const QString first = c.type_name();
    const QString second = c.type_name();
    EXPECT_EQ(first, second);
    EXPECT_NE(first.constData(), second.constData());
}

// The hash is taken over the kind name directly followed by the id, "OBJECT-TYPE12" for id 12, and
// cut to an int. a and b differ in name and still agree; e has a's id and name but another kind,
// and differs.
TEST(Elements, HashCodeIsThatOfKindNameAndId) {
    MM_OBJECT_TYPE a(12, "A");
    MM_OBJECT_TYPE b(12, "B");
    MM_EVENT e(12, "A");
    EXPECT_EQ(a.hash_code(), static_cast<int>(qHash(QStringLiteral("OBJECT-TYPE12"))));
    EXPECT_EQ(a.hash_code(), b.hash_code());
    EXPECT_NE(a.hash_code(), e.hash_code());
}

TEST(Elements, SetNameTakesACopy) {
    MM_OBJECT_TYPE o(1, "x");
    QString text = "Order";
    o.set_name(text);
    // The caller's string becomes "Orders" after the call, and the element must still say "Order".
    text.append("s");
    EXPECT_EQ(o.name(), "Order");
}

// ---------------------------------------------------------------------------
// Lists and searches.

TEST(ElementLists, SearchesStartAtTheCursorAndCompareWholeNamesWithCase) {
    MODEL_BUILDER b;
    auto* customer = b.o_type("Customer");
    auto* order = b.o_type("Order");
    auto& list = b.db.o_type_list;

    // A search starts at the cursor, so start() is needed before each one that has to see the
    // whole list. Here it runs from Customer and stops with the cursor on Order.
    list.start();
    list.search_name("Order");
    ASSERT_TRUE(list.found());
    EXPECT_EQ(list.item(), order);

    // Started past the only match: nothing found, cursor after the end.
    list.search_name("Customer");
    EXPECT_FALSE(list.found());
    EXPECT_TRUE(list.after());

    list.start();
    // A difference in case alone is no match, and neither is the trailing blank in the search
    // further down.
    list.search_name("customer");
    EXPECT_FALSE(list.found());
    list.start();
    list.search_name("Customer ");
    EXPECT_FALSE(list.found());

    list.start();
    list.search_id(customer->id);
    EXPECT_EQ(list.item(), customer);

    EXPECT_EQ(AS_SEARCH_O_TYPE_BY_NAME(&b.db).search("Order"), order);
    // The search by name is exact about case too, and gives null when nothing matches.
    EXPECT_EQ(AS_SEARCH_O_TYPE_BY_NAME(&b.db).search("order"), nullptr);
}

// An alias is found through the same search as events, under its own name, and the answer is the
// alias and not the event behind it.
TEST(ElementLists, EventSearchFindsAliasesAndSpecialisationsToo) {
    MODEL_BUILDER b;
    auto* e = b.event("cr_Order");
    auto* a = b.alias("place", e);
    EXPECT_EQ(AS_SEARCH_EVENT_BY_NAME(&b.db).search("place"), a);
    EXPECT_EQ(AS_SEARCH_EVENT_BY_NAME(&b.db).search("cr_Order"), e);
    EXPECT_EQ(AS_SEARCH_EVENT_BY_NAME(&b.db).search("nothing"), nullptr);
}

TEST(ElementLists, PruneRemovesFirstOccurrenceAtOrAfterCursor) {
    MM_OBJECT_TYPE a(1, "a"), c(2, "c");
    // The same element stands at places 1 and 3, so it shows which occurrence a removal takes.
    // prune looks from the cursor on place 3 and leaves a, c; remove_first ignores the cursor and
    // takes the a at place 1.
    LINKED_LIST_MM<MM_OBJECT_TYPE> list{&a, &c, &a};
    list.finish();  // on the last element
    list.prune(&a);
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(list.first(), &a);  // the earlier one is before the cursor
    list.remove_first(&a);
    EXPECT_EQ(list.count(), 1);
    EXPECT_EQ(list.first(), &c);
    list.remove_first(&a);  // absent: nothing changes
    EXPECT_EQ(list.count(), 1);
}

TEST(ElementLists, ListsRemoveByIdentityAndIgnoreAbsentElements) {
    MODEL_BUILDER b;
    auto* a = b.o_type("A");
    auto* c = b.o_type("C");
    auto* d = b.dependency(a, c);
    // The stranger joins the same two types as d. A removal that compared ends instead of
    // addresses would take d out of the list.
    MM_DEPENDENCY stranger(77, a, c, 3);
    c->remove_master_dependency(&stranger);
    EXPECT_EQ(c->master_list.count(), 1);
    c->remove_master_dependency(d);
    EXPECT_TRUE(c->master_list.is_empty());
}

// ---------------------------------------------------------------------------
// The id rule.

TEST(IdRule, ZeroTakesTheNextIdOthersAreKeptAndRaiseTheCounter) {
    MODEL_BUILDER b;
    b.db.id_counter().set_last_id(40);  // as after reading a file
    AC_O_TYPE creator(&b.db, &b.error);
    struct Step {
        int given;
        int expected_id;
        int expected_last;
    };
    // With the counter at 40, a 0 gives 41. The 7 is kept and leaves the counter at 41; the 100 is
    // kept and lifts it to 100, so the next 0 gives 101. Giving 100 again is accepted, and the
    // counter does not fall back.
    const Step steps[] = {{0, 41, 41}, {7, 7, 41}, {0, 42, 42}, {100, 100, 100}, {0, 101, 101}, {100, 100, 101}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.given);
        MM_OBJECT_TYPE* o = creator.create_o_type(s.given, "X");
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->id, s.expected_id);
        EXPECT_EQ(b.db.id_counter().last_id, s.expected_last);  // one counter for all kinds
    }
}

// Each model database numbers and counts for its own elements: built beside
// another, a model gets the ids, object numbers and dense indexes it gets
// alone, and a rename in one model leaves the name indexes of the other as
// they were.
TEST(IdRule, EachDatabaseNumbersItsOwnElements) {
    // ids, object numbers and dense indexes are gathered in the order the elements were made, and
    // the defaulted comparison covers all three vectors.
    struct NUMBERS {
        std::vector<int> ids, objects, places;
        bool operator==(const NUMBERS&) const = default;
    };
    // The call makes the given number of types plus three more elements: an event, a dependency
    // and one last type. types has to be at least 1 for the dependency to have ends.
    auto build = [](MODEL_BUILDER& b, int types) {
        std::vector<MM_ELEMENT*> made;
        for (int i = 0; i < types; ++i) made.push_back(b.o_type(QStringLiteral("T%1").arg(i)));
        made.push_back(b.event("e"));
        made.push_back(b.dependency(b.db.o_type_list.first(), b.db.o_type_list.last()));
        made.push_back(b.o_type("Last"));
        NUMBERS n;
        for (const MM_ELEMENT* e : made) {
            n.ids.push_back(e->id);
            n.objects.push_back(e->internal_id);
            n.places.push_back(e->dense_index());
        }
        return n;
    };
    MODEL_BUILDER alone;
    const NUMBERS expected = build(alone, 40);
    // A new database hands out object number 1 first. Dense indexes start at 0 and run separately
    // for the kinds here, so the event at place 40 of the vector gets index 0.
    EXPECT_EQ(expected.objects.front(), 1);
    EXPECT_EQ(expected.places.back(), 40);  // the 41st object type; the event and the dependency count apart
    EXPECT_EQ(expected.places[40], 0);

    MODEL_BUILDER first;
    MODEL_BUILDER second;
    // first is filled before second, so if the two shared a counter, second could not match the
    // numbers of the model built alone.
    build(first, 3);
    EXPECT_EQ(build(second, 40), expected);
    EXPECT_EQ(build(first, 40).ids.front(), 7);  // first goes on from its own six

    // second's list of object types is long enough to keep name indexes.
    ASSERT_EQ(second.db.o_type_list.named("t5", true).size(), 1u);
    const unsigned epoch = second.db.numbering().name_epoch;
    first.db.o_type_list.first()->set_name("Renamed");
    EXPECT_EQ(second.db.numbering().name_epoch, epoch);
    // Places count from 1, so the sixth type is T5. One rename in this model raises the epoch by
    // one; the rename in first did not touch it.
    second.db.o_type_list.i_th(6)->set_name("Renamed");
    EXPECT_EQ(second.db.numbering().name_epoch, epoch + 1);
    EXPECT_TRUE(second.db.o_type_list.named("t5", true).empty());
    EXPECT_EQ(second.db.o_type_list.named("renamed", true),
              (std::vector<MM_OBJECT_TYPE*>{second.db.o_type_list.i_th(6)}));
}

TEST(IdRule, IdsOutsideTheValidRangeMakeNoElement) {
    MODEL_BUILDER b;
    b.db.id_counter().set_last_id(10);
    // The smallest int is written as a subtraction because 2147483648 does not fit in an int. The
    // largest int is refused as well, since it lies above MM_MAX_ID.
    for (int bad : {-1, -2147483647 - 1, 2147483647}) {
        SCOPED_TRACE(bad);
        // Clearing first means that the error read below was set in this round and is not left
        // over from the one before.
        b.error.reset();
        EXPECT_EQ(AC_O_TYPE(&b.db, &b.error).create_o_type(bad, "X"), nullptr);
        EXPECT_EQ(AC_STATE(&b.db, &b.error).create_state(bad, nullptr, "s"), nullptr);
        EXPECT_FALSE(b.error.no_error());
        EXPECT_EQ(b.error.error_type, ERROR_CST::invalid_id_msg());
        // A refused id must not reach the counter: had the largest int been stored there, the next
        // automatic id could not be formed.
        EXPECT_EQ(b.db.id_counter().last_id, 10);
    }
    // The highest valid id is accepted; the counter then has no id left.
    b.error.reset();
    auto* top = AC_O_TYPE(&b.db, &b.error).create_o_type(MM_MAX_ID, "Top");
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(b.db.id_counter().last_id, MM_MAX_ID);
    // With the counter at MM_MAX_ID, a request for the next id gives null and the invalid id
    // error, and the counter stays where it is instead of running over.
    EXPECT_EQ(AC_EVENT(&b.db, &b.error).create_event(0, "e"), nullptr);
    EXPECT_EQ(b.error.error_type, ERROR_CST::invalid_id_msg());
    EXPECT_EQ(b.db.id_counter().last_id, MM_MAX_ID);
}

// ---------------------------------------------------------------------------
// Creators.

TEST(Creators, ErrorIsClearedExceptByTheStateMachineCreators) {
    MODEL_BUILDER b;
    auto* o = b.o_type("O");
    auto* f = b.fsm(o, "F");
    // An error is planted before the creators run, so a creator that clears it can be told from
    // one that leaves it alone.
    const auto set = [&] { b.error.set_error(ERROR_CST::one_initial_state_msg(), o, "x"); };
    set();
    // The creators for states, machines and transitions leave the planted error in place. A caller
    // that reads the status after them may therefore see an earlier error and has to clear it
    // beforehand.
    AC_STATE(&b.db, &b.error).create_state(0, f, "s");
    EXPECT_FALSE(b.error.no_error());
    AC_ROLE_FSM(&b.db, &b.error).create_role_fsm(0, o, "G");
    AC_TRANSITION(&b.db, &b.error).create_transition(0, nullptr, nullptr, "t", nullptr);
    EXPECT_FALSE(b.error.no_error());
    // The object type creator clears the status, and so does the comment creator below, after the
    // error has been planted anew.
    AC_O_TYPE(&b.db, &b.error).create_o_type(0, "P");
    EXPECT_TRUE(b.error.no_error());
    set();
    AC_COMMENT(&b.db, &b.error).create_comment(0, "c");
    EXPECT_TRUE(b.error.no_error());
}

TEST(Creators, ArgumentOrdersAndNames) {
    MODEL_BUILDER b;
    auto* p = b.o_type("P");
    auto* c = b.o_type("C");
    // The super type comes before the sub type. Both parameters are given object types here, so
    // swapping the arguments would still compile.
    auto* inh = AC_INHERITANCE(&b.db, &b.error).create_inheritance(0, p, c, "isa");
    EXPECT_EQ(inh->super_type, p);
    EXPECT_EQ(inh->sub_type, c);
    EXPECT_EQ(inh->name(), "isa");
    // The master comes before the dependent, followed by the cardinality code and the name.
    auto* d = AC_DEPENDENCY(&b.db, &b.error).create_dependency(0, p, c, 2, "has");
    EXPECT_EQ(d->master, p);
    EXPECT_EQ(d->dependent, c);
    EXPECT_EQ(d->cardinality(), 2);
    EXPECT_EQ(d->name(), "has");
    auto* f = b.fsm(c, "Default");
    auto* s = AC_INITIAL_STATE(&b.db, &b.error).create_initial_state(0, f, "initial");
    EXPECT_EQ(s->name(), "initial");
    EXPECT_EQ(s->role_fsm, f);
    // Made elements are in no list until their add command runs.
    EXPECT_EQ(b.db.dependency_list.count(), 0);
    EXPECT_EQ(b.db.inheritance_list.count(), 0);
    EXPECT_TRUE(f->state_list.is_empty());
}

TEST(Creators, AttributesComeFromTheOwnersOwnOperation) {
    MODEL_BUILDER b;
    auto* o = b.o_type("O");
    auto* text = b.datatype("Text");
    auto* e = b.event("cr_O");
    auto* al = b.alias("make", e);
    AC_ATTRIBUTE creator(&b.db, &b.error);
    // The owner decides which class of attribute is made; the creator is the same object in each
    // case.
    EXPECT_NE(dynamic_cast<MM_OBJECT_TYPE_ATTRIBUTE*>(creator.create_attribute(0, "a", text, o)), nullptr);
    EXPECT_NE(dynamic_cast<MM_EVENT_ATTRIBUTE*>(creator.create_attribute(0, "b", text, e)), nullptr);
    // Asked of an alias, the new attribute belongs to the event behind it, so mm_element is e and
    // not al.
    auto* through_alias = creator.create_attribute(0, "c", text, al);
    EXPECT_EQ(through_alias->mm_element, e);

    // Adding goes the same way: the attribute lands in the event's list and the alias's own list
    // stays empty. event_attributes() gives the event's very list, as the equal addresses show, so
    // a change through it changes the event.
    auto* added = b.attribute(al, "d", text);
    EXPECT_TRUE(e->l_attributes.has(added));
    EXPECT_TRUE(al->l_attributes.is_empty());
    EXPECT_EQ(&al->event_attributes(), &e->l_attributes);

    auto* oa = dynamic_cast<MM_OBJECT_TYPE_ATTRIBUTE*>(creator.create_attribute(0, "z", text, o));
    // A null string counts as empty too, so the second condition is what shows that the
    // description is set to an empty text and not left null.
    EXPECT_TRUE(oa->description.isEmpty() && !oa->description.isNull());
    EXPECT_TRUE(oa->validation_rule.isEmpty());
    EXPECT_TRUE(oa->implementation.isEmpty());
}

// ---------------------------------------------------------------------------
// Events, dependencies and state machines.

TEST(Events, NewEventsAndAliasLists) {
    MODEL_BUILDER b;
    auto* e = b.event("cr_Order");
    EXPECT_TRUE(e->owned_methods.is_empty() && e->methods.is_empty() && e->aliases.is_empty() &&
                e->specialisations.is_empty() && e->l_attributes.is_empty());
    EXPECT_TRUE(e->description.isEmpty());
    EXPECT_FALSE(e->computer_added);
    // The stranger names e as its event but was never entered in e's list of aliases, so removing
    // it must change nothing.
    MM_ALIAS stranger(500, "x", e);
    e->remove_alias(&stranger);
    EXPECT_TRUE(e->aliases.is_empty());
}

// An alias of an alias passes its attribute operations on to the event behind
// both; a ring of aliases, possible only in a damaged model, passes them
// nowhere and does not recurse without end.
TEST(Events, AliasOfAnAliasReachesTheEventBehindIt) {
    MODEL_BUILDER b;
    auto* o = b.o_type("O");
    auto* text = b.datatype("Text");
    auto* e = b.event("cr_O");
    // The owned method gives has_owned_method_in a true answer through both aliases. Without it,
    // the false answers in the ring further down would prove nothing.
    b.owned(o, e);
    auto* first = b.alias("make", e);
    auto* second = b.alias("build", first);
    auto* attr = b.attribute(second, "a", text);
    EXPECT_EQ(attr->mm_element, e);
    EXPECT_TRUE(e->l_attributes.has(attr));
    EXPECT_TRUE(first->l_attributes.is_empty() && second->l_attributes.is_empty());
    EXPECT_EQ(&second->event_attributes(), &e->l_attributes);
    EXPECT_TRUE(second->has_owned_method_in(o));
    // Removal through the outer alias reaches the event as well, and leaves its list empty for the
    // last check of the test.
    second->remove_attribute(attr);
    EXPECT_TRUE(e->l_attributes.is_empty());

    // first now leads to second and second to first, so neither reaches e any more. The alias made
    // next points at itself, the shortest ring there is.
    first->event = second;  // a ring
    MM_ALIAS* self = b.alias("self", e);
    self->event = self;
    for (MM_ALIAS* a : {first, second, self}) {
        SCOPED_TRACE(a->name().toStdString());
        // In a ring there is no event to work on: nothing is made, adding and removing have no
        // effect on e, and event_attributes falls back to the alias's own list so that it can
        // still return a reference.
        EXPECT_EQ(a->new_attribute(0, "x", text), nullptr);
        a->add_attribute(attr);
        a->remove_attribute(attr);
        EXPECT_EQ(&a->event_attributes(), &a->l_attributes);
        EXPECT_FALSE(a->has_owned_method_in(o));
    }
    EXPECT_TRUE(e->l_attributes.is_empty());
}

TEST(Dependencies, CardinalityCodes) {
    MM_DEPENDENCY d(1, nullptr, nullptr, 3);
    struct Row {
        int code;
        int read_back;
        char min;
        char max;
    };
    // Codes 1 to 4 stand for 0..1, 0..*, 1..1 and 1..*. The 0 is tried right after 4 on the same
    // object, so reading back 3 shows that an unknown code becomes 3 and does not leave the old
    // one standing.
    const Row rows[] = {{1, 1, '0', '1'}, {2, 2, '0', '*'}, {3, 3, '1', '1'},
                        {4, 4, '1', '*'}, {0, 3, '1', '1'}, {5, 3, '1', '1'}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.code);
        d.set_cardinality(r.code);
        EXPECT_EQ(d.cardinality(), r.read_back);
        EXPECT_EQ(d.min_char(), r.min);
        EXPECT_EQ(d.max_char(), r.max);
    }
}

TEST(StateMachines, NewStatesTransitionsAndStateQueries) {
    MODEL_BUILDER b;
    auto* o = b.o_type("Order");
    auto* ev = b.event("ship");
    auto* other = b.event("pay");
    auto* m = b.owned(o, ev);
    auto* m_other = b.owned(o, other);
    auto* f = b.fsm(o, "Default", true);
    auto* s = b.state(f, "exists");
    // An ordinary state starts as reachable from both sides, while a composed one starts as
    // reachable from neither, so code that composes states has to set these marks itself.
    EXPECT_TRUE(s->forward_accessible && s->backward_accessible);
    EXPECT_FALSE(s->has_equivalents);
    EXPECT_EQ(s->groupid, 0);
    COMPOSED_STATE pair(s, s);
    EXPECT_FALSE(pair.forward_accessible || pair.backward_accessible);
    EXPECT_EQ(pair.id, 0);

    // The loop stands once in the state's list although it counts both as incoming and as
    // outgoing. Code that adds up the two directions would count it twice.
    auto* loop = b.transition(s, s, m);
    EXPECT_TRUE(loop->non_determinism);
    EXPECT_EQ(s->transition_list.count(), 1);
    EXPECT_EQ(s->incoming_transitions().size(), 1u);
    EXPECT_EQ(s->outgoing_transitions().size(), 1u);
    EXPECT_EQ(s->outgoing_transition_for_event(m), loop);

    auto* t = b.state(f, "t");
    // This transition enters s and does not leave it, so a search among the outgoing ones must not
    // return it, even though it stands in the list of s.
    b.transition(t, s, m_other);  // incoming only
    EXPECT_EQ(s->outgoing_transition_for_event(m_other), nullptr);
}

// ---------------------------------------------------------------------------
// Error status and fixed texts.

TEST(ErrorStatus, ClearOnlyWhenAllThreeAreNull) {
    MM_ERROR made(QStringLiteral(""), nullptr, QStringLiteral(""));
    EXPECT_FALSE(made.no_error());
    made.reset();
    EXPECT_TRUE(made.no_error());
    // The message alone is enough to count as an error, with no element and a null text beside it.
    made.set_error(ERROR_CST::dependency_loop_msg(), nullptr, QString());
    EXPECT_FALSE(made.no_error());
    EXPECT_EQ(made.type_name(), "ERROR");
}

TEST(ErrorStatus, TextsAreSharedAndKeepTheirOddSpacing) {
    // Equal pointers across two calls show that the text is kept and handed out again, not built
    // anew.
    EXPECT_EQ(ERROR_CST::dependency_loop_msg().constData(), ERROR_CST::dependency_loop_msg().constData());
    // The texts are compared character for character, so the blanks before line breaks, the
    // closing line break in the next one and the blank before a colon are part of what must be
    // kept.
    EXPECT_EQ(ERROR_CST::dependency_loop_msg(),
              "Dependency is not allowed. \nWhen adding this dependency, a loop is created.");
    EXPECT_EQ(ERROR_CST::event_owned_by_master_msg(),
              "This event is already owned by a\nmaster object type of this object type\n");
    EXPECT_EQ(ERROR_CST::transition_final_to_initial_msg(),
              "Transition not allowed. \nCan't create a transition from \na final state to an initial state");
    EXPECT_EQ(ERROR_CST::o_type_name_exists_msg(), "Object type with same name already exists :");
    EXPECT_EQ(ERROR_CST::no_initial_state_msg(), "You didn't create an initial state");
}

TEST(DependencyTexts, ArticlesAndSentences) {
    struct Row {
        const char* word;
        const char* article;
    };
    // The choice depends on the first letter and on its case: "order" takes "An " and "Order"
    // takes "A ", and a small y counts with the small vowels. The article carries its own blank,
    // so the word can follow directly.
    const Row rows[] = {{"order", "An "},   {"year", "An "}, {"item", "An "}, {"Order", "A "},
                        {"customer", "A "}, {"", "A "},      {"Apple", "A "}, {"urn", "An "}};
    for (const Row& r : rows) EXPECT_EQ(DEP_CST::article_for(r.word), r.article) << r.word;

    // These pieces are joined with names, so each must bring the blank that separates it from what
    // follows. The second context text also opens with a blank, as it stands between two names.
    const QString sentences[] = {DEP_CST::zero_or_one_text(),      DEP_CST::zero_or_many_text(),
                                 DEP_CST::must_have_one_text(),    DEP_CST::must_have_one_or_many_text(),
                                 DEP_CST::context_of_one_text_1(), DEP_CST::context_of_one_text_4()};
    for (const QString& s : sentences) EXPECT_TRUE(s.endsWith(' ')) << s.toStdString();
    EXPECT_EQ(DEP_CST::context_of_one_text_2(), " object can only exist in the context of exactly 1 object of type ");
}

// ---------------------------------------------------------------------------
// Model and project databases.

TEST(ModelDatabase, NewDatabaseAndCommandGroups) {
    MM_DB db;
    EXPECT_EQ(db.active_command_list, db.command_list);
    EXPECT_TRUE(db.command_list_stack.empty());
    EXPECT_TRUE(db.o_type_list.is_empty() && db.method_list.is_empty() && db.computed_method_list->is_empty());

    COMMAND_LIST outer, inner;
    // Entering a list puts the active one on the stack. After outer and inner are entered, the
    // first pop makes outer active again and the second brings back the history.
    db.enter_command_list(&outer);
    db.enter_command_list(&inner);
    EXPECT_EQ(db.active_command_list, &inner);
    db.pop_command_list();
    EXPECT_EQ(db.active_command_list, &outer);
    db.pop_command_list();
    EXPECT_EQ(db.active_command_list, db.command_list);
    EXPECT_TRUE(db.command_list_stack.empty());

    // A pop without its push keeps the history active.
    db.pop_command_list();
    EXPECT_EQ(db.active_command_list, db.command_list);
}

TEST(ModelDatabase, FreshHistoryAndComputedMethodList) {
    MM_DB db;
    COMMAND_LIST* old_history = db.command_list;
    // The null entry makes the old history non-empty, so the empty list found after the push can
    // only be a new one.
    old_history->extend(nullptr);
    // This push also replaces the history itself: command_list and active_command_list both become
    // the new list, and the old one is kept on the stack. enter_command_list above changes only
    // the active list.
    db.push_command_list();
    EXPECT_NE(db.command_list, old_history);
    EXPECT_EQ(db.active_command_list, db.command_list);
    EXPECT_TRUE(db.command_list->is_empty());
    ASSERT_EQ(db.command_list_stack.size(), 1u);
    EXPECT_EQ(db.command_list_stack.back(), old_history);

    LINKED_LIST_MM_METHOD* kept = db.computed_method_list;
    MM_OBJECT_TYPE o(1, "O");
    MM_EVENT e(2, "e");
    MM_OWNED_METHOD m(3, 'C', &e, &o);
    kept->extend(&m);
    // The reset puts a new list in place and does not clear the old one, so a holder of the
    // earlier pointer still finds its method there.
    db.reset_computed_method_list();
    EXPECT_NE(db.computed_method_list, kept);
    EXPECT_TRUE(db.computed_method_list->is_empty());
    EXPECT_EQ(kept->count(), 1);
}

TEST(ModelDatabase, ProjectDatabaseHoldsAModel) {
    TORVALE_DATABASE project;
    ASSERT_NE(project.mm_db, nullptr);
    EXPECT_TRUE(project.sub_views.empty());
}

// Long lists answer membership, removal and name searches from indexes; the
// answers must be those of a plain walk, also after renames and repeats.
// A long run of changes without a question drops the name indexes; the next
// question builds them again and answers as a walk of the list does.
TEST(ElementLists, NameIndexesAnswerRightAfterLongRunsOfChanges) {
    std::vector<std::unique_ptr<MM_OBJECT_TYPE>> owned;
    LINKED_LIST_MM<MM_OBJECT_TYPE> list;
    auto add = [&](const QString& name) {
        // The id is worked out before the element is added, so ids run from 1 and element number k
        // has id k + 1.
        owned.push_back(std::make_unique<MM_OBJECT_TYPE>(static_cast<int>(owned.size()) + 1, name));
        list.extend(owned.back().get());
        return owned.back().get();
    };
    // This is the answer the indexes are held against: a walk in list order that compares name by
    // name, keeping repeats.
    auto walked = [&list](const QString& name, bool ignore_case) {
        std::vector<MM_OBJECT_TYPE*> out;
        for (MM_OBJECT_TYPE* e : list)
            if (ignore_case ? e->name().compare(name, Qt::CaseInsensitive) == 0 : e->name() == name) out.push_back(e);
        return out;
    };
    for (int i = 0; i < 100; ++i) add(QStringLiteral("T%1").arg(i));
    ASSERT_EQ(list.named("t5", true), walked("t5", true));  // both indexes built
    ASSERT_EQ(list.named("T5", false), walked("T5", false));
    // Each of the 50 names is added six times, which makes 400 elements in all, and no name is
    // asked for meanwhile.
    for (int i = 0; i < 300; ++i) add(QStringLiteral("U%1").arg(i % 50));  // no question between
    // Every other element from the end is taken out, at indexes 399, 397 and so on down to 161. Of
    // the six named U7, those at 107 and 157 remain, so the answers below must drop the other
    // four.
    for (int i = 0; i < 120; ++i) list.remove_first(owned[static_cast<std::size_t>(399 - 2 * i)].get());
    // "u49" matches only when case is ignored, and "x" matches in neither way, so both kinds of
    // question get a hit and a miss.
    for (const QString& name :
         {QStringLiteral("U7"), QStringLiteral("u49"), QStringLiteral("T5"), QStringLiteral("x")}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(list.named(name, false), walked(name, false));
        EXPECT_EQ(list.named(name, true), walked(name, true));
    }
    // Kept again from here, change by change.
    MM_OBJECT_TYPE* late = add("U7");
    // The answers come in list order, so the element appended last has to be the last match.
    EXPECT_EQ(list.named("u7", true).back(), late);
    EXPECT_EQ(list.named("U7", false), walked("U7", false));
}

TEST(ElementLists, IndexedAnswersMatchAPlainWalk) {
    // The same questions go to a short list and to one long enough to keep indexes, and the
    // answers may not differ.
    for (int size : {3, 100}) {
        SCOPED_TRACE(size);
        std::vector<std::unique_ptr<MM_OBJECT_TYPE>> owned;
        LINKED_LIST_MM<MM_OBJECT_TYPE> list;
        for (int i = 0; i < size; ++i) {
            owned.push_back(std::make_unique<MM_OBJECT_TYPE>(i + 1, QStringLiteral("T%1").arg(i)));
            list.extend(owned.back().get());
        }
        MM_OBJECT_TYPE* a = owned[0].get();
        MM_OBJECT_TYPE* b = owned[1].get();
        MM_OBJECT_TYPE outsider(999, "x");
        EXPECT_TRUE(list.has(b));
        EXPECT_FALSE(list.has(&outsider));
        EXPECT_EQ(list.named("t1", true), (std::vector<MM_OBJECT_TYPE*>{b}));
        EXPECT_TRUE(list.named("t1", false).empty());

        b->set_name("Order");  // renames reach the index
        EXPECT_EQ(list.named("ORDER", true), (std::vector<MM_OBJECT_TYPE*>{b}));
        EXPECT_TRUE(list.named("T1", false).empty());

        list.extend(a);  // a twice: the first occurrence goes first
        EXPECT_EQ(list.named("T0", false), (std::vector<MM_OBJECT_TYPE*>{a, a}));
        // The list held a at both ends. Taking the first one makes b the first element, and the
        // appended a is now the last, so a is still a member until the second removal.
        list.remove_first(a);
        EXPECT_EQ(list.first(), b);
        EXPECT_EQ(list.last(), a);
        EXPECT_TRUE(list.has(a));
        list.remove_first(a);
        EXPECT_FALSE(list.has(a));
        // One repeat was added and two entries were removed, hence size - 1. Removing the last
        // element below leaves size - 2, which for the list of three is a single element.
        EXPECT_EQ(list.count(), size - 1);

        // The first match from the start, with the cursor on it.
        EXPECT_EQ(list.first_named("Order"), b);
        EXPECT_EQ(list.item(), b);
        EXPECT_EQ(list.first_with_id(b->id), b);
        EXPECT_EQ(list.index(), list.index_of(b));
        EXPECT_EQ(list.first_named("nothing"), nullptr);
        EXPECT_TRUE(list.after());
        EXPECT_EQ(list.first_with_id(-5), nullptr);
        EXPECT_TRUE(list.after());

        MM_OBJECT_TYPE* last = owned.back().get();
        list.remove_first(last);  // the cursor ends after the end: no right neighbour
        EXPECT_TRUE(list.after());
        list.remove_first(&outsider);
        EXPECT_TRUE(list.after());
        EXPECT_EQ(list.count(), size - 2);

        // A null entry is counted and found like any member.
        LINKED_LIST_MM<MM_OBJECT_TYPE> plain;
        for (auto& o : owned) plain.extend(o.get());
        EXPECT_FALSE(plain.has(nullptr));
        plain.extend(nullptr);
        EXPECT_TRUE(plain.has(nullptr));
        // Places count from 1, so the appended null stands at size + 1. An absent entry has place
        // 0, as checked after the removal.
        EXPECT_EQ(plain.index_of(nullptr), size + 1);
        plain.remove_first(nullptr);
        EXPECT_FALSE(plain.has(nullptr));
        EXPECT_EQ(plain.index_of(nullptr), 0);
        EXPECT_EQ(plain.count(), size);
    }
}

// Insertions in the middle of a long list, in rising runs as Undo puts a
// large deletion back, mixed with appends, removals, cursor moves and reads:
// after every step the list holds what a plain array would, and the cursor
// stands on the same element. Run outside any window (nothing may wait) and
// inside the database's window (changes wait; reads leave them waiting,
// and the window's end settles the list).
TEST(ElementLists, RisingInsertionRunsMatchAPlainArray) {
    // windowed tells whether a batch window on the database is open during the run. Runs with the
    // same seed start with the same draws, but they can part ways, because a waiting list costs
    // one more draw per step.
    struct RUN {
        const char* label;
        unsigned seed;
        int size;
        int steps;
        bool windowed;
    };
    for (const RUN& run : {RUN{"short list", 1, 40, 400, false}, RUN{"long list", 2, 400, 3000, false},
                           RUN{"from empty", 3, 0, 2000, false}, RUN{"short list, window", 1, 40, 400, true},
                           RUN{"long list, window", 2, 400, 3000, true}, RUN{"from empty, window", 3, 0, 2000, true}}) {
        SCOPED_TRACE(run.label);
        MM_DB db;
        std::vector<std::unique_ptr<MM_OBJECT_TYPE>> owned;
        auto fresh = [&owned, &db] {
            owned.push_back(std::make_unique<MM_OBJECT_TYPE>(static_cast<int>(owned.size()) + 1,
                                                             QStringLiteral("T%1").arg(owned.size())));
            // Elements are adopted by the database on which the window is opened; the list itself
            // is never handed that database.
            db.adopt(*owned.back());
            return owned.back().get();
        };
        // The optional opens the window for some runs only, and lets it be closed before the final
        // checks while the list is still alive.
        std::optional<MM_LIST_BATCH_SCOPE> window;
        if (run.windowed) window.emplace(&db);
        bool waited = false;
        LINKED_LIST_MM<MM_OBJECT_TYPE> list;
        std::vector<MM_OBJECT_TYPE*> plain;
        // 0 stands for before the first element and n + 1 for after the last. Filling the list
        // leaves the cursor at 0.
        int plain_index = 0;  // the cursor as the plain array would move it
        for (int i = 0; i < run.size; ++i) {
            MM_OBJECT_TYPE* e = fresh();
            list.extend(e);
            plain.push_back(e);
        }
        std::uint32_t state = run.seed;
        // A small generator seeded per run, so a failure comes back with the same steps. The
        // unsigned arithmetic wraps around by rule, the low eight bits are dropped because they
        // repeat soonest, and a bound of 0 gives 0 instead of a division by zero.
        auto next = [&state](std::uint32_t bound) {
            state = state * 1664525u + 1013904223u;
            return bound == 0 ? 0u : (state >> 8) % bound;
        };
        int rising = 1;  // where the current run of insertions has got to
        for (int step = 0; step < run.steps; ++step) {
            const auto n = static_cast<int>(plain.size());
            // Of the 20 values, 9 insert, 2 append, 2 remove, 2 move the cursor, 2 look up an
            // element, 1 reads the whole list and 2 do nothing but the checks. On an empty list a
            // removal turns into a cursor move, and a look-up into a whole read.
            const std::uint32_t what = next(20);
            if (what < 9) {  // the next insertion of a rising run, or a new run
                // A new run starts one time in eight, or when the old one has passed n + 1, the
                // highest place an insertion can take. The new start lies between 1 and n + 1.
                if (next(8) == 0 || rising > n + 1)
                    rising = 1 + static_cast<int>(next(static_cast<std::uint32_t>(n + 1)));
                MM_OBJECT_TYPE* e = fresh();
                list.insert_at(rising, e);
                plain.insert(plain.begin() + (rising - 1), e);
                // An insertion at or before the cursor shifts its element up by one place, and the
                // cursor goes along. With the cursor on 5, an insertion at 5 moves it to 6 and one
                // at 6 leaves it.
                if (plain_index >= rising) ++plain_index;
                // The next place is one to three further on: after an insertion at 5 it is 6, 7 or
                // 8, so new elements stand side by side or with one or two old ones between.
                rising += 1 + static_cast<int>(next(3));
            } else if (what < 11) {
                MM_OBJECT_TYPE* e = fresh();
                // This has to be asked before the append, which changes n. A cursor after the end
                // stays after the end and so moves from n + 1 to n + 2; any other cursor keeps its
                // place.
                const bool was_after = plain_index == n + 1;
                list.extend(e);
                plain.push_back(e);
                if (was_after) plain_index = n + 2;
            } else if (what < 13 && n > 0) {  // removal of an element from anywhere
                MM_OBJECT_TYPE* e = plain[next(static_cast<std::uint32_t>(n))];
                list.remove_first(e);
                const auto at = static_cast<int>(std::find(plain.begin(), plain.end(), e) - plain.begin()) + 1;
                plain.erase(plain.begin() + (at - 1));
                // After a removal the cursor stands on the right neighbour, which has taken over
                // the place of the removed element. If that was the last of n, the place n now
                // lies after the end.
                plain_index = at;
            } else if (what < 15) {
                // The range runs from 0 to n + 1, so the cursor is also put before the first
                // element and after the last.
                const int to = static_cast<int>(next(static_cast<std::uint32_t>(n + 2)));
                list.go_i_th(to);
                plain_index = to;
            } else if (what < 17 && n > 0) {
                MM_OBJECT_TYPE* e = plain[next(static_cast<std::uint32_t>(n))];
                ASSERT_TRUE(list.has(e));
                ASSERT_EQ(list.index_of(e),
                          static_cast<int>(std::find(plain.begin(), plain.end(), e) - plain.begin()) + 1);
            } else if (what < 18) {
                ASSERT_EQ(run.windowed ? list.in_order() : list.items(), plain);
            }
            ASSERT_EQ(list.count(), static_cast<int>(plain.size()));
            ASSERT_EQ(list.index(), plain_index);
            // item() is compared only while the cursor stands on an element, as the vector has no
            // entry for the two places outside.
            if (plain_index >= 1 && plain_index <= static_cast<int>(plain.size()))
                ASSERT_EQ(list.item(), plain[static_cast<std::size_t>(plain_index - 1)]);
            // Outside a window each change has to be carried out at once, so nothing may be
            // waiting after any step.
            ASSERT_TRUE(run.windowed || !list.waiting());
            if (list.waiting()) {
                waited = true;
                const int at = 1 + static_cast<int>(next(static_cast<std::uint32_t>(plain.size())));
                ASSERT_EQ(list.i_th(at), plain[static_cast<std::size_t>(at - 1)]);
                ASSERT_TRUE(list.waiting());  // the reads left it so
            }
        }
        // For the long runs this works both ways: with a window at least one step must have left
        // changes waiting, or the waiting path would not have been tested, and without one none
        // may have.
        if (run.size > 100) EXPECT_EQ(waited, run.windowed);
        // Closing the window settles the list, so from here on the complete order is checked with
        // nothing waiting.
        window.reset();
        EXPECT_FALSE(list.waiting());
        EXPECT_EQ(list.items(), plain);
        EXPECT_EQ(list.first(), plain.empty() ? nullptr : plain.front());
        // A copy holds the same elements in the same order.
        LINKED_LIST_MM<MM_OBJECT_TYPE> copy = list;
        EXPECT_EQ(copy.items(), plain);
        std::vector<MM_OBJECT_TYPE*> walked(list.begin(), list.end());
        EXPECT_EQ(walked, plain);
    }
}

// Removals at falling positions wait in the list until it is read; between
// them, counts, membership, positions and further changes must answer as a
// plain array does.
TEST(ElementLists, FallingRemovalRunsMatchAPlainArray) {
    struct RUN {
        const char* label;
        unsigned seed;
        int size;
        int steps;
        // Windowed runs follow the same plan inside a batch window. Unlike the test above, this
        // one keeps no account of the cursor and checks positions and membership instead.
        bool windowed;
    };
    for (const RUN& run :
         {RUN{"short list", 11, 50, 600, false}, RUN{"long list", 12, 600, 4000, false},
          RUN{"emptied", 13, 300, 3000, false}, RUN{"short list, window", 11, 50, 600, true},
          RUN{"long list, window", 12, 600, 4000, true}, RUN{"emptied, window", 13, 300, 3000, true}}) {
        SCOPED_TRACE(run.label);
        MM_DB db;
        std::vector<std::unique_ptr<MM_OBJECT_TYPE>> owned;
        auto fresh = [&owned, &db] {
            owned.push_back(std::make_unique<MM_OBJECT_TYPE>(static_cast<int>(owned.size()) + 1,
                                                             QStringLiteral("T%1").arg(owned.size())));
            db.adopt(*owned.back());
            return owned.back().get();
        };
        std::optional<MM_LIST_BATCH_SCOPE> window;
        if (run.windowed) window.emplace(&db);
        bool waited = false;
        LINKED_LIST_MM<MM_OBJECT_TYPE> list;
        std::vector<MM_OBJECT_TYPE*> plain;
        for (int i = 0; i < run.size; ++i) {
            MM_OBJECT_TYPE* e = fresh();
            list.extend(e);
            plain.push_back(e);
        }
        std::uint32_t state = run.seed;
        auto next = [&state](std::uint32_t bound) {
            state = state * 1664525u + 1013904223u;
            return bound == 0 ? 0u : (state >> 8) % bound;
        };
        // The first run of removals starts at the end of the list, unless the first removal
        // already draws a new start.
        int falling = static_cast<int>(plain.size());  // where the current run of removals has got to
        // Seed 13 belongs to the two runs meant to drain the list, which draw from other odds
        // below.
        const bool emptying = run.seed == 13;
        for (int step = 0; step < run.steps; ++step) {
            const auto n = static_cast<int>(plain.size());
            // When draining, 10 of 12 draws remove and 2 append, so the 300 elements run out well
            // before the 3000 steps do. After that a removal draw on the empty list falls through
            // to the append, and the list keeps going between empty and nearly empty.
            const std::uint32_t what = emptying ? next(12) : next(20);
            if (what < 10 && n > 0) {  // the next removal of a falling run, or a new run
                // A new run starts one time in ten, or when the place has left the range from 1 to
                // n, which can also happen because the list has shrunk.
                if (next(10) == 0 || falling > n || falling < 1)
                    falling = 1 + static_cast<int>(next(static_cast<std::uint32_t>(n)));
                MM_OBJECT_TYPE* e = plain[static_cast<std::size_t>(falling - 1)];
                list.remove_first(e);
                plain.erase(plain.begin() + (falling - 1));
                // The element must count as gone straight away, even if its removal is still
                // waiting in the list.
                ASSERT_FALSE(list.has(e));
                // Going down by one to three keeps the next place below the gap just made, where a
                // removal shifts nothing: after place 50 comes 49, 48 or 47, and these still hold
                // the same elements.
                falling -= 1 + static_cast<int>(next(3));
            } else if (what < 12) {
                MM_OBJECT_TYPE* e = fresh();
                list.extend(e);
                plain.push_back(e);
            } else if (what < 14) {
                // An insertion at any place from 1 to n + 1 breaks into the falling run, so
                // removals and insertions can be waiting together.
                const int at = 1 + static_cast<int>(next(static_cast<std::uint32_t>(n + 1)));
                MM_OBJECT_TYPE* e = fresh();
                list.insert_at(at, e);
                plain.insert(plain.begin() + (at - 1), e);
            } else if (what < 17 && n > 0) {
                MM_OBJECT_TYPE* e = plain[next(static_cast<std::uint32_t>(n))];
                ASSERT_TRUE(list.has(e));
                // Each element is in the list once, so the first place the vector search finds is
                // its only one; the + 1 turns the vector's offset into a place counted from 1.
                ASSERT_EQ(list.position_of_element(e),
                          static_cast<int>(std::find(plain.begin(), plain.end(), e) - plain.begin()) + 1);
            } else if (what < 18 && n > 0) {
                const int at = 1 + static_cast<int>(next(static_cast<std::uint32_t>(n)));
                ASSERT_EQ(list.element_at(at), plain[static_cast<std::size_t>(at - 1)]);
            } else if (what < 19) {
                ASSERT_EQ(run.windowed ? list.in_order() : list.items(), plain);
            }
            ASSERT_EQ(list.count(), static_cast<int>(plain.size()));
            ASSERT_EQ(list.is_empty(), plain.empty());
            ASSERT_TRUE(run.windowed || !list.waiting());
            if (list.waiting()) {
                waited = true;
                const int at = 1 + static_cast<int>(next(static_cast<std::uint32_t>(plain.size())));
                ASSERT_EQ(list.i_th(at), plain[static_cast<std::size_t>(at - 1)]);
                // Asking for the element at a place and then for the place of that element must
                // lead back to the same number, with changes waiting all the while.
                ASSERT_EQ(list.index_of(plain[static_cast<std::size_t>(at - 1)]), at);
                ASSERT_TRUE(list.waiting());  // the reads left it so
            }
        }
        if (run.size > 100) EXPECT_EQ(waited, run.windowed);
        window.reset();
        EXPECT_FALSE(list.waiting());
        EXPECT_EQ(list.items(), plain);
        // An emptied list has no last element and answers null, which the draining runs may end
        // on.
        EXPECT_EQ(list.last(), plain.empty() ? nullptr : plain.back());
        LINKED_LIST_MM<MM_OBJECT_TYPE> copy = list;
        EXPECT_EQ(copy.items(), plain);
    }
}
