/*
 * Checks which elements are listed for deletion along with a given one, and in what order. Small
 * models are made through MODEL_BUILDER, collected() asks COLLECT_GARBAGE_EVENT for the list, and
 * the tests mostly compare it whole, so a missing element, an extra one or a wrong place makes
 * them fail. The collectors sit in one table keyed by kind name, and an element whose kind has
 * none gives no list, which is not the same as an empty list. An element listed twice stays once,
 * at its last place. The closing tests take that rule alone and then walk models with rings in
 * them.
 */
#include "model/agc_collectors.h"
#include "tests/support/model_builder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A missing list is reported here and then stands as an empty one, so the calling test runs on and
// its own comparison shows which element was meant.
MM_ELEMENT_LIST collected(MM_ELEMENT* e) {
    auto result = COLLECT_GARBAGE_EVENT().elements_to_delete(e);
    EXPECT_TRUE(result.has_value());
    return result.value_or(MM_ELEMENT_LIST{});
}

// A small model used by several tests: a master M of a dependent D along d,
// an event E owned by D and acquired by M.
struct ACQUISITION {
    // b has to stay the first member: members are initialised in the order they are declared, and
    // those below are made through b and from each other. acquired needs owned and d, which in
    // turn need the two types and the event.
    MODEL_BUILDER b;
    MM_PRIMITIVE_DATATYPE* text = b.datatype("Text");
    MM_OBJECT_TYPE* master = b.o_type("M");
    MM_OBJECT_TYPE* dependent = b.o_type("D");
    MM_DEPENDENCY* d = b.dependency(master, dependent);
    MM_EVENT* event = b.event("E");
    MM_OWNED_METHOD* owned = b.owned(dependent, event);
    MM_ACQUIRED_METHOD* acquired = b.acquired(owned, d);
};

}  // namespace

TEST(CollectorsTest, SimpleKindsYieldTheElementAlone) {
    MODEL_BUILDER b;
    auto* text = b.datatype("Text");
    auto* o = b.o_type("O");
    auto* e = b.event("E");
    auto* m = b.owned(o, e);
    auto* f = b.fsm(o, "life");
    auto* s1 = b.state(f, "one");
    auto* s2 = b.state(f, "two");
    auto* o_attr = b.attribute(o, "name", text);
    auto* e_attr = b.attribute(e, "when", text);
    auto* m_attr = b.attribute(m, "how", text);
    auto* t = b.transition(s1, s2, m);
    // The constraint is made through the database, so it has to be hung on O by hand in the next
    // line.
    auto* c = b.db.make<MM_CONSTRAINT>(0, o);
    o->add_constraint(c);
    auto* note = b.comment("a note");

    // Comparing with a list of one element also shows that owners, datatypes and the end states of
    // the transition stay out. The label goes into the failure message, since the cases share one
    // expectation.
    const std::pair<const char*, MM_ELEMENT*> cases[] = {
        {"object type attribute", o_attr},
        {"event attribute", e_attr},
        {"method attribute", m_attr},
        {"transition", t},
        {"constraint", c},
        {"comment", note},
    };
    for (const auto& [label, element] : cases) EXPECT_EQ(collected(element), MM_ELEMENT_LIST{element}) << label;
}

// The attribute "size" is typed by Number and must stay out. The two typed by Text are taken
// whether their owner is an object type or an event.
TEST(CollectorsTest, DatatypeTakesItsTypedAttributes) {
    MODEL_BUILDER b;
    auto* text = b.datatype("Text");
    auto* other = b.datatype("Number");
    auto* o = b.o_type("O");
    auto* e = b.event("E");
    auto* a1 = b.attribute(o, "name", text);
    b.attribute(o, "size", other);
    auto* a2 = b.attribute(e, "note", text);
    EXPECT_EQ(collected(text), (MM_ELEMENT_LIST{text, a1, a2}));
}

TEST(CollectorsTest, StateTakesItsTransitionsAndIsKeptOnlyOutsideTheDefaultMachine) {
    MODEL_BUILDER b;
    auto* o = b.o_type("O");
    auto* e = b.event("E");
    auto* m = b.owned(o, e);

    // The transitions run a to x (t1), x to x (t2) and x to z (t3), so x meets all three while a
    // and z meet one each.
    auto* own = b.fsm(o, "role");
    auto* a = b.initial_state(own);
    auto* x = b.state(own, "x");
    auto* z = b.final_state(own);
    auto* t1 = b.transition(a, x, m);
    auto* t2 = b.transition(x, x, m);
    auto* t3 = b.transition(x, z, m);

    // The third argument makes this the default machine of O, whose states are treated differently
    // below.
    auto* def = b.fsm(o, "default", true);
    auto* d1 = b.state(def, "d1");
    auto* d2 = b.state(def, "d2");
    auto* t4 = b.transition(d1, d2, m);

    // t2 both leaves and enters x, and still stands in the list once.
    EXPECT_EQ(collected(x), (MM_ELEMENT_LIST{x, t1, t2, t3}));
    EXPECT_EQ(collected(a), (MM_ELEMENT_LIST{a, t1}));
    EXPECT_EQ(collected(z), (MM_ELEMENT_LIST{z, t3}));
    // d2 itself is absent: a state of the default machine is kept, and only its transition goes.
    EXPECT_EQ(collected(d2), (MM_ELEMENT_LIST{t4}));

    // State by state the walk meets a with t1, then x with t1, t2 and t3, then z with t3. Keeping
    // last places drops the earlier t1 and the earlier t3, which leaves own, a, x, t1, t2, z, t3.
    EXPECT_EQ(collected(own), (MM_ELEMENT_LIST{own, a, x, t1, t2, z, t3}))
        << "each transition stays once, at its last place";
    // Neither the default machine nor its states are listed. t4 touches both d1 and d2 and is
    // listed once.
    EXPECT_EQ(collected(def), (MM_ELEMENT_LIST{t4}));
}

TEST(CollectorsTest, MethodTakesAcquiredAliasedAndInheritedMethodsDepthFirst) {
    ACQUISITION m;
    auto& b = m.b;
    auto* f = b.fsm(m.dependent, "role");
    auto* s1 = b.state(f, "s1");
    auto* s2 = b.state(f, "s2");
    auto* g = b.fsm(m.master, "role");
    auto* r1 = b.state(g, "r1");
    auto* r2 = b.state(g, "r2");

    // The aliased method is derived from the acquired one, not from the owned one, so it lies two
    // steps below m.owned. The inherited method made further down lies one step below.
    auto* alias = b.alias("A", m.event);
    auto* aliased = b.aliased(alias, m.acquired);
    auto* sub = b.o_type("S");
    auto* isa = b.inheritance(m.dependent, sub);
    auto* inherited = b.inherited(m.owned, isa);

    auto* owned_attr = b.attribute(m.owned, "p", m.text);
    auto* owned_t = b.transition(s1, s2, m.owned);
    auto* acquired_attr = b.attribute(m.acquired, "q", m.text);
    auto* acquired_t = b.transition(r1, r2, m.acquired);
    auto* aliased_attr = b.attribute(aliased, "r", m.text);
    auto* aliased_t = b.transition(r2, r1, aliased);

    // A method is followed by its attributes, then its transitions, and then by the methods
    // derived from it, each with the same order inside. The acquired branch is finished, aliased
    // method included, before the inherited method comes, so a walk level by level would not give
    // this list.
    const MM_ELEMENT_LIST expected{m.owned,    owned_attr, owned_t,      m.acquired, acquired_attr,
                                   acquired_t, aliased,    aliased_attr, aliased_t,  inherited};
    EXPECT_EQ(collected(m.owned), expected);
    EXPECT_EQ(collected(m.acquired),
              (MM_ELEMENT_LIST{m.acquired, acquired_attr, acquired_t, aliased, aliased_attr, aliased_t}));
    EXPECT_EQ(collected(aliased), (MM_ELEMENT_LIST{aliased, aliased_attr, aliased_t}));
}

TEST(CollectorsTest, DependencyTakesTheMethodsAcquiredAlongIt) {
    ACQUISITION m;
    auto* other = m.b.o_type("X");
    auto* d2 = m.b.dependency(other, m.dependent);
    // This second acquired method comes from the same owned method but along another dependency,
    // so deleting m.d must leave it alone. The owned method stays as well.
    m.b.acquired(m.owned, d2);
    auto* alias = m.b.alias("A", m.event);
    auto* aliased = m.b.aliased(alias, m.acquired);
    EXPECT_EQ(collected(m.d), (MM_ELEMENT_LIST{m.d, m.acquired, aliased}));
}

TEST(CollectorsTest, EventComesFirstAndItsAttributesLast) {
    ACQUISITION m;
    auto& b = m.b;
    auto* other = b.o_type("O2");
    // A second owner of the same event shows that the methods are taken owner by owner: the first
    // owned method with what hangs on it, then this one.
    auto* second = b.owned(other, m.event);
    auto* owned_attr = b.attribute(m.owned, "p", m.text);
    auto* event_attr = b.attribute(m.event, "when", m.text);
    // The alias's aliased method is also reached through the acquired
    // method; the event's attributes are not the alias's to take along.
    auto* alias = b.alias("A", m.event);
    auto* aliased = b.aliased(alias, m.acquired);

    // Raw order: E, owned, p, acquired, aliased, second, A, aliased, when.
    EXPECT_EQ(collected(m.event),
              (MM_ELEMENT_LIST{m.event, m.owned, owned_attr, m.acquired, second, alias, aliased, event_attr}));
    EXPECT_EQ(collected(alias), (MM_ELEMENT_LIST{alias, aliased}));
}

TEST(CollectorsTest, SpecialisationTakesItsSpecialisedMethod) {
    MODEL_BUILDER b;
    auto* text = b.datatype("Text");
    auto* super = b.o_type("P");
    auto* sub = b.o_type("C");
    auto* isa = b.inheritance(super, sub);
    auto* e = b.event("E");
    auto* pm = b.owned(super, e);
    auto* im = b.inherited(pm, isa);
    auto* s = b.specialisation("S", e, isa);
    auto* sm = b.specialised(s, im);
    auto* s_attr = b.attribute(s, "why", text);

    // Only what hangs on the specialisation goes; the event, the inheritance and the inherited
    // method it builds on stay.
    EXPECT_EQ(collected(s), (MM_ELEMENT_LIST{s, sm, s_attr}));
    // sm is derived from im, yet it stands behind s, because s brings it along too and the later
    // place counts.
    EXPECT_EQ(collected(e), (MM_ELEMENT_LIST{e, pm, im, s, sm, s_attr}));
}

TEST(CollectorsTest, ObjectTypeListsItsRelationsMethodsAttributesAndMachines) {
    MODEL_BUILDER b;
    auto* o = b.o_type("O");
    auto* x = b.o_type("X");
    auto* y = b.o_type("Y");
    auto* p = b.o_type("P");
    auto* c = b.o_type("C");
    // O is given both ends of both relations: master of X, dependent of Y, sub type of P and super
    // type of C. The four neighbours must not appear in the list, but the relations must.
    auto* as_master = b.dependency(o, x);
    auto* as_dependent = b.dependency(y, o);
    auto* up = b.inheritance(p, o);
    auto* down = b.inheritance(o, c);
    auto* e = b.event("E");
    auto* om = b.owned(o, e);
    auto* am = b.acquired(om, as_dependent);
    auto* im = b.inherited(om, down);
    // This attribute belongs to X and is only typed by O. It still goes with O, because an object
    // type serves as a datatype as well.
    auto* typed_by_o = b.attribute(x, "o", o);
    auto* own_attr = b.attribute(o, "name", b.datatype("Text"));
    auto* constraint = b.db.make<MM_CONSTRAINT>(0, o);
    o->add_constraint(constraint);

    auto* def = b.fsm(o, "default", true);
    auto* d1 = b.state(def, "d1");
    auto* d2 = b.state(def, "d2");
    auto* dt = b.transition(d1, d2, om);
    auto* role = b.fsm(o, "role");
    auto* r1 = b.state(role, "r1");
    auto* r2 = b.state(role, "r2");
    auto* rt = b.transition(r1, r2, om);

    // The default machine adds nothing but its transition dt, while the role machine brings itself
    // and its states. rt is met at r1 and at r2 and keeps the later place, behind r2.
    const MM_ELEMENT_LIST expected{o,          as_master, as_dependent, up, down, om, am, im,
                                   typed_by_o, own_attr,  constraint,   dt, role, r1, r2, rt};
    EXPECT_EQ(collected(o), expected);
}

TEST(CollectorsTest, InheritanceTakesInheritedMethodsPropagationsAndSpecialisations) {
    MODEL_BUILDER b;
    auto* text = b.datatype("Text");
    auto* q = b.o_type("Q");
    auto* p = b.o_type("P");
    auto* c = b.o_type("C");
    auto* c2 = b.o_type("C2");
    auto* dq = b.dependency(q, p);
    auto* isa = b.inheritance(p, c);
    // C2 lies below C, which is how a propagation from C2 can hang on isa. This second inheritance
    // is itself not listed.
    b.inheritance(c, c2);

    auto* e = b.event("E");
    auto* pm = b.owned(p, e);
    b.acquired(pm, dq);  // the super type's own propagation stays
    auto* im = b.inherited(pm, isa);
    auto* s = b.specialisation("S", e, isa);
    auto* sm = b.specialised(s, im);
    auto* s_attr = b.attribute(s, "why", text);

    // C's own event, passed on to Q along the dependency C has through isa.
    auto* f = b.event("F");
    auto* cm = b.owned(c, f);
    auto* from_c = b.acquired(cm, dq);
    // An event the super type owns too: its propagation does not hang on isa.
    auto* g = b.event("G");
    b.owned(p, g);
    auto* cg = b.owned(c, g);
    b.acquired(cg, dq);
    // A sub type's propagation along the same dependency.
    auto* h = b.event("H");
    auto* c2m = b.owned(c2, h);
    auto* from_c2 = b.acquired(c2m, dq);
    // Another inheritance is left alone.
    auto* other = b.o_type("R");
    auto* other_isa = b.inheritance(other, c2);
    auto* rm = b.owned(other, b.event("K"));
    b.inherited(rm, other_isa);

    // Of the four methods acquired along dq, from_c and from_c2 go, and those of pm and cg stay.
    // Without isa the types C and C2 would no longer reach dq, whereas P has dq itself.
    EXPECT_EQ(collected(isa), (MM_ELEMENT_LIST{isa, im, from_c, from_c2, s, sm, s_attr}));
}

TEST(CollectorsTest, UnknownKindHasNoList) {
    MODEL_BUILDER b;
    // An element made as the bare root class has no collector. Like the error and the null pointer
    // below, it must give an empty optional, so a caller can tell "cannot say" from "nothing to
    // delete".
    auto* plain = b.db.make<MM_ELEMENT>(0);
    COLLECT_GARBAGE_EVENT collector;
    EXPECT_FALSE(collector.elements_to_delete(&b.error).has_value());
    EXPECT_FALSE(collector.elements_to_delete(plain).has_value());
    EXPECT_FALSE(collector.elements_to_delete(nullptr).has_value());
    EXPECT_EQ(COLLECT_GARBAGE_EVENT::collector_for(QStringLiteral("ERROR")), nullptr);
}

TEST(CollectorsTest, KindsOfAFamilyShareOneCollector) {
    // Comparing addresses shows that one collector object serves the whole family, not merely
    // objects of one class.
    const auto* method = COLLECT_GARBAGE_EVENT::collector_for(QStringLiteral("METHOD"));
    ASSERT_NE(method, nullptr);
    for (const char* k :
         {"ACQUIRED METHOD", "INHERITED METHOD", "OWNED METHOD", "SPECIALISED METHOD", "ALIASED METHOD"})
        EXPECT_EQ(COLLECT_GARBAGE_EVENT::collector_for(QString::fromLatin1(k)), method) << k;
    const auto* state = COLLECT_GARBAGE_EVENT::collector_for(QStringLiteral("STATE"));
    EXPECT_EQ(COLLECT_GARBAGE_EVENT::collector_for(QStringLiteral("FINAL-STATE")), state);
    EXPECT_NE(dynamic_cast<const AGC_DATATYPE*>(COLLECT_GARBAGE_EVENT::collector_for(QStringLiteral("DATATYPE"))),
              nullptr);
}

namespace {
// Each instance of this template fits the plain function pointer held in the table test's rows. A
// null collector gives false, as dynamic_cast keeps null as null.
template <class T>
bool is_a(const AGC_COLLECTOR* c) {
    return dynamic_cast<const T*>(c) != nullptr;
}
}  // namespace

// The table holds exactly the kind names of the element families, each row
// served by one collector of its family's class.
TEST(CollectorsTest, TableHoldsEveryKindOfTheModel) {
    struct Row {
        std::vector<const char*> keys;
        bool (*is_family)(const AGC_COLLECTOR*);
    };
    const Row rows[] = {
        {{"ATTRIBUTE"}, is_a<AGC_ATTRIBUTE>},
        {{"METHOD", "ACQUIRED METHOD", "INHERITED METHOD", "OWNED METHOD", "SPECIALISED METHOD", "ALIASED METHOD"},
         is_a<AGC_METHOD>},
        {{"DATATYPE", "PRIMITIVE DATATYPE"}, is_a<AGC_DATATYPE>},
        {{"DEPENDENCY"}, is_a<AGC_DEPENDENCY>},
        {{"COMMENT"}, is_a<AGC_COMMENT>},
        {{"EVENT", "SPECIALISATION", "ALIAS"}, is_a<AGC_EVENT>},
        {{"INHERITANCE"}, is_a<AGC_INHERITANCE>},
        {{"OBJECT-TYPE"}, is_a<AGC_O_TYPE>},
        {{"STATE", "INITIAL-STATE", "FINAL-STATE"}, is_a<AGC_STATE>},
        {{"ROLE-FSM"}, is_a<AGC_ROLE_FSM>},
        {{"TRANSITION"}, is_a<AGC_TRANSITION>},
        {{"CONSTRAINT"}, is_a<AGC_CONSTRAINT>},
    };
    const auto& table = COLLECT_GARBAGE_EVENT::collectors();
    qsizetype keys = 0;
    for (const Row& r : rows) {
        // A key that is absent gives null here instead of a new entry. The first key of a row
        // supplies the collector that the others in the row must share.
        const AGC_COLLECTOR* first = table.value(QString::fromLatin1(r.keys.front()), nullptr);
        for (const char* k : r.keys) {
            SCOPED_TRACE(k);
            ++keys;
            const AGC_COLLECTOR* c = table.value(QString::fromLatin1(k), nullptr);
            EXPECT_TRUE(c != nullptr && r.is_family(c));
            EXPECT_EQ(c, first);
        }
    }
    // The rows name 22 keys. Equal sizes mean the table has no further kind, so a newly added one
    // must get its place in the rows too.
    EXPECT_EQ(table.size(), keys);
}

TEST(CollectorsTest, WithoutDuplicatesKeepsEachAtItsLastPlace) {
    MODEL_BUILDER b;
    MM_ELEMENT* a = b.comment("a");
    MM_ELEMENT* c = b.comment("c");
    MM_ELEMENT* d = b.comment("d");
    // The later a and the later c survive, so c ends up behind d. Keeping first places would have
    // given a, c, d.
    EXPECT_EQ(mm_without_duplicates({a, c, a, d, c}), (MM_ELEMENT_LIST{a, d, c}));
    EXPECT_EQ(mm_without_duplicates({}), MM_ELEMENT_LIST{});
}

TEST(CollectorsTest, WalksEndOnADamagedModel) {
    ACQUISITION m;
    auto& b = m.b;
    // A method among its own derived methods.
    m.acquired->add_acquired_method(m.acquired);
    EXPECT_EQ(collected(m.owned), (MM_ELEMENT_LIST{m.owned, m.acquired}));

    // Specialisations of each other.
    auto* p = b.o_type("P");
    auto* isa = b.inheritance(p, m.dependent);
    auto* s1 = b.specialisation("S1", m.event, isa);
    auto* s2 = b.specialisation("S2", s1, isa);
    // S1 leads to S2 and S2 back to S1. The start is not entered a second time, or the last-place
    // rule would put S1 behind S2.
    s2->add_specialisation(s1);
    EXPECT_EQ(collected(s1), (MM_ELEMENT_LIST{s1, s2}));

    // Sub types in a ring.
    auto* back = b.inheritance(m.dependent, p);
    // P is now above D and D above P. Only the first entry is compared, since the point is that
    // the walk comes to an end.
    EXPECT_EQ(collected(isa).front(), isa);
    EXPECT_EQ(collected(back).front(), back);
}
