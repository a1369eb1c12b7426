/*
 * Checks the rules that decide whether an element may be added to, changed in or deleted from a
 * model. A MODEL_BUILDER holds the model and one error status; its own methods put elements into
 * the model, while the AC_ classes make candidates that stay outside it. An AT_ object is then
 * made for an element, given a proposed new_name, new_state or new_type where a change is meant,
 * and asked one of three questions. The answer and the status are compared together through
 * allowed and refused. Making an AT_ object clears the status, so a record must be read before the
 * next one is made.
 */
#include "editing/at_tests.h"
#include "tests/support/model_builder.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Used for names with letters outside ASCII, such as "Ä", whose literal bytes are read as UTF-8.
QString u8(const char* s) { return QString::fromUtf8(s); }

// The answer and the status agree on a refusal with exactly this record.
::testing::AssertionResult refused(bool answer, const MM_ERROR& error, const QString& text, const MM_ELEMENT* element,
                                   const QString& message) {
    // The first mismatch decides the failure text, from the answer through the rule's text and the
    // element to the message, so a wrong rule is reported before its details.
    if (answer) return ::testing::AssertionFailure() << "the question answered true";
    if (error.error_type != text)
        return ::testing::AssertionFailure()
               << "text \"" << error.error_type.toStdString() << "\", expected \"" << text.toStdString() << "\"";
    // Pointers are compared: the record must name this very element, and another one with the same
    // name does not do.
    if (error.mm_element != element) return ::testing::AssertionFailure() << "another element is named";
    // QString counts a null and an empty string as equal, so the null test stands on its own: a
    // refusal without a detail must still carry a message that is not null.
    if (error.message.isNull() || error.message != message)
        return ::testing::AssertionFailure()
               << "message \"" << error.message.toStdString() << "\"" << (error.message.isNull() ? " (null)" : "")
               << ", expected \"" << message.toStdString() << "\"";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult allowed(bool answer, const MM_ERROR& error) {
    if (!answer) return ::testing::AssertionFailure() << "refused: " << error.error_type.toStdString();
    // An answer of true is not enough: a record left in the status would make a caller that reads
    // the status see a refusal.
    if (!error.no_error()) return ::testing::AssertionFailure() << "answered true with a record";
    return ::testing::AssertionSuccess();
}

// The message expected from refusals that give no detail. It is not null, unlike QString(), which
// the tables below use to mean that no refusal is expected.
const QString empty = QStringLiteral("");

}  // namespace

// ---------------------------------------------------------------------------
// Framework and name rule

TEST(RuleTestsFramework, MakingATestClearsTheStatusAndTheBaseAnswersTrue) {
    // A record is planted first so that its disappearance can be seen when the AT_TEST is made.
    // The base class then answers true to each question without writing a new record.
    MODEL_BUILDER b;
    auto* o = b.o_type("Order");
    b.error.set_error(ERROR_CST::multiple_inheritance_msg(), o, QStringLiteral("x"));
    AT_TEST t(&b.db, &b.error, o);
    EXPECT_TRUE(b.error.no_error());
    EXPECT_TRUE(t.add_allowed());
    EXPECT_TRUE(t.delete_allowed());
    EXPECT_TRUE(t.modify_allowed());
    EXPECT_TRUE(b.error.no_error());
}

// Both paths of the constraint are empty and the answers are still true, so none of the three
// questions may refuse a constraint for what its paths hold.
TEST(RuleTestsFramework, ConstraintAnswersTrueToAllThreeQuestions) {
    MODEL_BUILDER b;
    auto* o = b.o_type("Order");
    auto* c = b.constraint(PATH(), PATH(), o);
    AT_CONSTRAINT t(&b.db, &b.error, c);
    EXPECT_TRUE(allowed(t.add_allowed(), b.error));
    EXPECT_TRUE(allowed(t.delete_allowed(), b.error));
    EXPECT_TRUE(allowed(t.modify_allowed(), b.error));
}

TEST(RuleTestsFramework, MissingErrorStatusOrElementDoesNotCrash) {
    MODEL_BUILDER b;
    // With no status to write to, the rules must still run and give their answer.
    AT_O_TYPE without_status(&b.db, nullptr, b.o_type("Order"));
    EXPECT_TRUE(without_status.add_allowed());
    // Without an element the add question finds nothing to object to, but the delete question
    // looks for the element in the model, does not find it and records the unknown dependency
    // text.
    AT_DEPENDENCY no_element(&b.db, &b.error, nullptr);
    EXPECT_TRUE(no_element.add_allowed());
    EXPECT_FALSE(no_element.delete_allowed());
    EXPECT_EQ(b.error.error_type, ERROR_CST::unknown_dependency_msg());
}

TEST(RuleTestsNameRule, FirstCharacterMustBeAnAsciiLetter) {
    struct Row {
        QString name;
        bool valid;
    };
    // The first character alone decides. "Ä" and "éa" fail because they start outside ASCII, while
    // "zÄé 9" passes with the same letters further on, and "a1 _!" passes with a space and
    // punctuation. A null name fails like an empty one.
    const Row rows[] = {
        {QString(), false},
        {empty, false},
        {QStringLiteral("1a"), false},
        {QStringLiteral("_a"), false},
        {QStringLiteral(" a"), false},
        {u8("Ä"), false},
        {u8("éa"), false},
        {QStringLiteral("-"), false},
        {QStringLiteral("a"), true},
        {QStringLiteral("Z"), true},
        {QStringLiteral("a1 _!"), true},
        {u8("zÄé 9"), true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name.toStdString());
        EXPECT_EQ(AT_TEST::is_valid_name(r.name), r.valid);
        // The forbidden character question is separate from the name rule: it answers false even
        // for the rows whose name is invalid.
        EXPECT_FALSE(AT_TEST::has_forbidden_character(r.name));
    }
}

// Every kind with the name rule refuses a bad name with its own text and the
// name exactly as proposed; the kinds without it accept any text.
TEST(RuleTestsNameRule, EachKindReportsItsOwnTextWithTheProposedName) {
    struct Kind {
        const char* label;
        // Makes an element with the name (not yet in the model) and asks the
        // add question; the element is returned through the second argument.
        std::function<bool(MODEL_BUILDER&, const QString&, MM_ELEMENT*&)> add;
        // A kind without the rule must accept even the empty name, so the loop below expects no
        // refusal for it.
        QString invalid_text;  // null: the kind has no name rule
    };
    // Each function makes the candidate, hands it out through e and asks the add question. The AT_
    // object is a temporary, but its record lives on in b.error, where the loop reads it.
    const Kind kinds[] = {
        {"datatype",
         [](MODEL_BUILDER& b, const QString& n, MM_ELEMENT*& e) {
             auto* d = AC_PRIMITIVE_DATATYPE(&b.db, &b.error).create_primitive_datatype(0, n);
             e = d;
             return AT_DATATYPE(&b.db, &b.error, d).add_allowed();
         },
         ERROR_CST::invalid_datatype_name_msg()},
        {"object type",
         [](MODEL_BUILDER& b, const QString& n, MM_ELEMENT*& e) {
             auto* o = AC_O_TYPE(&b.db, &b.error).create_o_type(0, n);
             e = o;
             return AT_O_TYPE(&b.db, &b.error, o).add_allowed();
         },
         ERROR_CST::invalid_o_type_name_msg()},
        {"event",
         [](MODEL_BUILDER& b, const QString& n, MM_ELEMENT*& e) {
             auto* ev = AC_EVENT(&b.db, &b.error).create_event(0, n);
             e = ev;
             return AT_EVENT(&b.db, &b.error, ev).add_allowed();
         },
         ERROR_CST::invalid_event_name_msg()},
        {"alias",
         [](MODEL_BUILDER& b, const QString& n, MM_ELEMENT*& e) {
             // An alias needs a general event. "buy" is in the model but differs from each
             // proposed name, so the uniqueness rule cannot step in front of the name rule.
             auto* a = AC_ALIAS(&b.db, &b.error).create_alias(0, n, b.event("buy"));
             e = a;
             return AT_ALIAS(&b.db, &b.error, a).add_allowed();
         },
         ERROR_CST::invalid_event_name_msg()},
        {"attribute",
         [](MODEL_BUILDER& b, const QString& n, MM_ELEMENT*& e) {
             // The attribute needs a datatype and an owner. The owner has no other attribute, so
             // the answer depends on the proposed name alone.
             auto* a = AC_ATTRIBUTE(&b.db, &b.error).create_attribute(0, n, b.datatype("Integer"), b.o_type("Order"));
             e = a;
             return AT_ATTRIBUTE(&b.db, &b.error, a).add_allowed();
         },
         ERROR_CST::invalid_attribute_name_msg()},
        {"comment",
         [](MODEL_BUILDER& b, const QString& n, MM_ELEMENT*& e) {
             auto* c = AC_COMMENT(&b.db, &b.error).create_comment(0, n);
             e = c;
             return AT_COMMENT(&b.db, &b.error, c).add_allowed();
         },
         QString()},
        {"dependency",
         [](MODEL_BUILDER& b, const QString& n, MM_ELEMENT*& e) {
             auto* d = AC_DEPENDENCY(&b.db, &b.error).create_dependency(0, b.o_type("A"), b.o_type("B"), 3, n);
             e = d;
             return AT_DEPENDENCY(&b.db, &b.error, d).add_allowed();
         },
         QString()},
        {"state machine",
         [](MODEL_BUILDER& b, const QString& n, MM_ELEMENT*& e) {
             auto* f = AC_ROLE_FSM(&b.db, &b.error).create_role_fsm(0, b.o_type("Order"), n);
             e = f;
             return AT_ROLE_FSM(&b.db, &b.error, f).add_allowed();
         },
         QString()},
        {"state",
         [](MODEL_BUILDER& b, const QString& n, MM_ELEMENT*& e) {
             auto* f = b.fsm(b.o_type("Order"), QStringLiteral("life"));
             // A plain state is refused while its machine has no initial state, so one goes in
             // first; otherwise that rule would refuse each row, whatever the name.
             b.initial_state(f);
             auto* s = AC_STATE(&b.db, &b.error).create_state(0, f, n);
             e = s;
             return AT_STATE(&b.db, &b.error, s).add_allowed();
         },
         QString()},
    };
    const QString bad[] = {empty, QStringLiteral("1a"), QStringLiteral("_a"), QStringLiteral(" a"), u8("Ä")};
    const QString good[] = {QStringLiteral("a1 _!"), QStringLiteral("Order line")};
    for (const Kind& k : kinds) {
        for (const QString& n : bad) {
            SCOPED_TRACE(std::string(k.label) + " \"" + n.toStdString() + "\"");
            // A fresh model for each name keeps the helper elements of one round, such as "buy" or
            // "Order", from clashing with those of the next.
            MODEL_BUILDER b;
            MM_ELEMENT* e = nullptr;
            // The answer is taken in a statement of its own because refused takes e by value.
            // Inside one call the argument could be read while e is still null, since the order in
            // which arguments are evaluated is not fixed.
            const bool answer = k.add(b, n, e);
            if (k.invalid_text.isNull())
                EXPECT_TRUE(allowed(answer, b.error));
            else
                EXPECT_TRUE(refused(answer, b.error, k.invalid_text, e, n));
        }
        for (const QString& n : good) {
            SCOPED_TRACE(std::string(k.label) + " \"" + n.toStdString() + "\"");
            MODEL_BUILDER b;
            MM_ELEMENT* e = nullptr;
            // One call is enough here: the status is passed by reference and is read after the
            // question has been answered.
            EXPECT_TRUE(allowed(k.add(b, n, e), b.error));
        }
    }
}

// ---------------------------------------------------------------------------
// Datatypes and object types

namespace {

// The builder must stay the first member. Members are initialised in the order of their
// declaration, and the two elements are made through it.
struct TypeFixture {
    MODEL_BUILDER b;
    MM_OBJECT_TYPE* person = b.o_type("Person");
    MM_PRIMITIVE_DATATYPE* string = b.datatype("String");
};

}  // namespace

// Each row is tried twice, as a new element and as a rename of an existing one, and must give the
// same verdict, text and message both times.
TEST(RuleTestsDatatype, AddAndRenameNameRules) {
    struct Row {
        bool o_type;  // else a primitive datatype
        QString name;
        QString text;  // null: accepted
    };
    // Two uniqueness rules meet here. Object types count as datatypes, and that rule respects
    // case: "string" passes beside String, and a datatype "person" passes beside Person. The
    // object type rule ignores case, so an object type "PERSON" is refused. An invalid first
    // character is reported with the text of the kind being made.
    const Row rows[] = {
        {true, QStringLiteral("Car"), QString()},
        {true, QStringLiteral("String"), ERROR_CST::datatype_name_exists_msg()},
        {true, QStringLiteral("string"), QString()},
        // Both rules are broken; the object-type rule comes later.
        {true, QStringLiteral("Person"), ERROR_CST::o_type_name_exists_msg()},
        {true, QStringLiteral("PERSON"), ERROR_CST::o_type_name_exists_msg()},
        {true, QStringLiteral("1Person"), ERROR_CST::invalid_o_type_name_msg()},
        {false, QStringLiteral("person"), QString()},
        {false, QStringLiteral("Person"), ERROR_CST::datatype_name_exists_msg()},
        {false, QStringLiteral("String"), ERROR_CST::datatype_name_exists_msg()},
        {false, QStringLiteral("1String"), ERROR_CST::invalid_datatype_name_msg()},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE((r.o_type ? "object type " : "datatype ") + r.name.toStdString());
        // As an addition of a new element.
        {
            // The candidate stays outside the model, so Person and String are the names it can
            // clash with.
            TypeFixture f;
            std::unique_ptr<AT_DATATYPE> t;
            MM_ELEMENT* e;
            if (r.o_type) {
                auto* o = AC_O_TYPE(&f.b.db, &f.b.error).create_o_type(0, r.name);
                e = o;
                // The object type's test is kept through a pointer to AT_DATATYPE. The rows expect
                // the object type texts from it, so the questions must be answered by the class of
                // the object and not by that of the pointer.
                t = std::make_unique<AT_O_TYPE>(&f.b.db, &f.b.error, o);
            } else {
                auto* d = AC_PRIMITIVE_DATATYPE(&f.b.db, &f.b.error).create_primitive_datatype(0, r.name);
                e = d;
                t = std::make_unique<AT_DATATYPE>(&f.b.db, &f.b.error, d);
            }
            const bool answer = t->add_allowed();
            if (r.text.isNull())
                EXPECT_TRUE(allowed(answer, f.b.error));
            else
                EXPECT_TRUE(refused(answer, f.b.error, r.text, e, r.name));
        }
        // As a rename of an element already in the model.
        {
            // The element now enters the model as "Other". A refusal must give the proposed name
            // in its message, not the name the element still has.
            TypeFixture f;
            std::unique_ptr<AT_DATATYPE> t;
            MM_ELEMENT* e;
            if (r.o_type) {
                auto* o = f.b.o_type("Other");
                e = o;
                auto ot = std::make_unique<AT_O_TYPE>(&f.b.db, &f.b.error, o);
                // The new name is set while the pointer still has its own type, before the test is
                // moved into the common pointer.
                ot->new_name = r.name;
                t = std::move(ot);
            } else {
                auto* d = f.b.datatype("Other");
                e = d;
                t = std::make_unique<AT_DATATYPE>(&f.b.db, &f.b.error, d);
                t->new_name = r.name;
            }
            const bool answer = t->modify_allowed();
            if (r.text.isNull())
                EXPECT_TRUE(allowed(answer, f.b.error));
            else
                EXPECT_TRUE(refused(answer, f.b.error, r.text, e, r.name));
        }
    }
}

TEST(RuleTestsDatatype, RenameToOwnNameIsAccepted) {
    TypeFixture f;
    // "person" matters because object type names are compared without case: the search finds
    // Person itself, which must not count as a clash with its own new name.
    for (const QString& n : {QStringLiteral("Person"), QStringLiteral("person")}) {
        AT_O_TYPE t(&f.b.db, &f.b.error, f.person);
        t.new_name = n;
        EXPECT_TRUE(allowed(t.modify_allowed(), f.b.error)) << n.toStdString();
    }
    AT_DATATYPE t(&f.b.db, &f.b.error, f.string);
    t.new_name = QStringLiteral("String");
    EXPECT_TRUE(allowed(t.modify_allowed(), f.b.error));
}

TEST(RuleTestsDatatype, DeleteRules) {
    TypeFixture f;
    MODEL_BUILDER& b = f.b;
    auto* order = b.o_type("Order");
    // Address types an attribute and has nothing of its own, so it is refused as a datatype in
    // use.
    auto* typed_only = b.o_type("Address");
    b.attribute(order, QStringLiteral("delivery"), typed_only);
    // Product types an attribute and owns a method as well. Both rules are broken, and the object
    // type text is the one expected to remain.
    auto* typed_and_used = b.o_type("Product");
    b.attribute(order, QStringLiteral("item"), typed_and_used);
    b.owned(typed_and_used, b.event("cr_Product"), 'C');
    // A state machine, a constraint and a description do not keep an object type from being
    // deleted; attributes and methods do.
    auto* only_extras = b.o_type("Note");
    b.fsm(only_extras, QStringLiteral("life"));
    b.constraint(PATH(), PATH(), only_extras);
    only_extras->set_description(QStringLiteral("text"));
    // The AC_ class makes the object type without entering it in the model, which is what the
    // unknown rule looks for.
    auto* outside = AC_O_TYPE(&b.db, &b.error).create_o_type(0, QStringLiteral("Ghost"));
    auto* used_string = b.datatype("Text");
    b.attribute(order, QStringLiteral("remark"), used_string);
    auto* outside_datatype =
        AC_PRIMITIVE_DATATYPE(&b.db, &b.error).create_primitive_datatype(0, QStringLiteral("Blob"));

    // Exactly one of o and d is set in each row, and it selects the test class. A null text means
    // that the deletion is accepted.
    struct Row {
        const char* label;
        MM_OBJECT_TYPE* o;
        MM_PRIMITIVE_DATATYPE* d;
        QString text;
        QString message;
    };
    // The message depends on the rule: an element in use is reported with an empty message, and
    // one outside the model with its name, since it cannot be looked up there.
    const Row rows[] = {
        {"unused object type", f.person, nullptr, QString(), QString()},
        {"object type with only machines, constraints, description", only_extras, nullptr, QString(), QString()},
        {"object type typing an attribute", typed_only, nullptr, ERROR_CST::datatype_in_use_msg(), empty},
        {"typing an attribute and with a method", typed_and_used, nullptr, ERROR_CST::o_type_in_use_msg(), empty},
        {"object type owning attributes", order, nullptr, ERROR_CST::o_type_in_use_msg(), empty},
        {"object type outside the model", outside, nullptr, ERROR_CST::unknown_o_type_msg(), QStringLiteral("Ghost")},
        {"unused datatype", nullptr, f.string, QString(), QString()},
        {"datatype typing an attribute", nullptr, used_string, ERROR_CST::datatype_in_use_msg(), empty},
        {"datatype outside the model", nullptr, outside_datatype, ERROR_CST::unknown_datatype_msg(),
         QStringLiteral("Blob")},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.label);
        const bool answer =
            r.o ? AT_O_TYPE(&b.db, &b.error, r.o).delete_allowed() : AT_DATATYPE(&b.db, &b.error, r.d).delete_allowed();
        // Both arms are cast to the common base, because the conditional operator needs one type
        // for two different pointers.
        MM_ELEMENT* e = r.o ? static_cast<MM_ELEMENT*>(r.o) : static_cast<MM_ELEMENT*>(r.d);
        if (r.text.isNull())
            EXPECT_TRUE(allowed(answer, b.error));
        else
            EXPECT_TRUE(refused(answer, b.error, r.text, e, r.message));
    }
}

TEST(RuleTestsDatatype, AbstractRuleRunsOnlyWhenTheFlagIsBeingSet) {
    // Sub lies below its super type Super; taking Super as abstract leaves no
    // type that can realise the master of Super -> Part.
    MODEL_BUILDER b;
    auto* super = b.o_type("Super");
    auto* sub = b.o_type("Sub");
    auto* part = b.o_type("Part");
    // Super is the master of Part and Part is the master of Sub. If Super is abstract, Sub has to
    // stand in for it, but Sub is then a master of Part and a dependent of Part at once, which is
    // the loop.
    b.inheritance(super, sub);
    b.dependency(super, part);
    b.dependency(part, sub);
    auto* plain = b.o_type("Plain");

    {
        AT_O_TYPE t(&b.db, &b.error, super);
        // new_state proposes the abstract flag. The element's own flag is still false, so this is
        // a real change and the loop rule runs.
        t.new_state = true;
        EXPECT_TRUE(refused(t.modify_allowed(), b.error, ERROR_CST::abstract_dependency_loop_msg(), super, empty));
    }
    {
        // A rename leaves the flag alone.
        AT_O_TYPE t(&b.db, &b.error, super);
        // The same model would fail the abstract rule, so an accepted rename shows that the rule
        // did not run.
        t.new_name = QStringLiteral("Base");
        EXPECT_TRUE(allowed(t.modify_allowed(), b.error));
    }
    {
        AT_O_TYPE t(&b.db, &b.error, super);
        t.new_state = false;
        EXPECT_TRUE(allowed(t.modify_allowed(), b.error));
    }
    {
        AT_O_TYPE t(&b.db, &b.error, plain);
        // Plain has no sub type and no dependency, so there is no loop to find although the rule
        // runs.
        t.new_state = true;
        EXPECT_TRUE(allowed(t.modify_allowed(), b.error));
    }
    // The flag is set straight on the element, without asking a rule, to get a model that already
    // holds the loop.
    super->set_specialisation_total(true);
    {
        // Already abstract: nothing changes.
        AT_O_TYPE t(&b.db, &b.error, super);
        t.new_state = true;
        EXPECT_TRUE(allowed(t.modify_allowed(), b.error));
    }
    {
        // A broken name rule comes first and stops the abstract rule.
        super->set_specialisation_total(false);
        // The flag is false again, so new_state is a real change. If the abstract rule ran after
        // the name rule, its loop text would replace the one expected here.
        AT_O_TYPE t(&b.db, &b.error, super);
        t.new_name = QStringLiteral("Part");
        t.new_state = true;
        EXPECT_TRUE(
            refused(t.modify_allowed(), b.error, ERROR_CST::o_type_name_exists_msg(), super, QStringLiteral("Part")));
    }
}

// ---------------------------------------------------------------------------
// Attributes

TEST(RuleTestsAttribute, NamesAreUniquePerOwnerIgnoringCase) {
    // Three owners share the model: two object types and an event. Each owner has a name space of
    // its own for its attributes.
    MODEL_BUILDER b;
    auto* integer = b.datatype("Integer");
    auto* order = b.o_type("Order");
    auto* customer = b.o_type("Customer");
    auto* number = b.attribute(order, QStringLiteral("number"), integer);
    auto* date = b.attribute(order, QStringLiteral("date"), integer);
    auto* event = b.event("cr_Order");
    b.attribute(event, QStringLiteral("amount"), integer);

    struct Row {
        MM_ELEMENT_WITH_ATTRIBUTES* owner;
        QString name;
        QString text;
    };
    // "number" is taken in Order but free in Customer and in the event, and "NUMBER" and "Amount"
    // show that case is ignored. "numbers" shows that whole names are compared, not their
    // beginnings.
    const Row adds[] = {
        {order, QStringLiteral("NUMBER"), ERROR_CST::attribute_name_exists_msg()},
        {order, QStringLiteral("number"), ERROR_CST::attribute_name_exists_msg()},
        {customer, QStringLiteral("number"), QString()},
        {event, QStringLiteral("number"), QString()},
        {event, QStringLiteral("Amount"), ERROR_CST::attribute_name_exists_msg()},
        {order, QStringLiteral("numbers"), QString()},
    };
    for (const Row& r : adds) {
        SCOPED_TRACE(r.name.toStdString());
        // The candidate names its owner but is not in the owner's list, so a row accepted earlier
        // cannot make a later row clash.
        auto* a = AC_ATTRIBUTE(&b.db, &b.error).create_attribute(0, r.name, integer, r.owner);
        const bool answer = AT_ATTRIBUTE(&b.db, &b.error, a).add_allowed();
        if (r.text.isNull())
            EXPECT_TRUE(allowed(answer, b.error));
        else
            EXPECT_TRUE(refused(answer, b.error, r.text, a, r.name));
    }

    struct Rename {
        QString name;
        QString text;
    };
    // The attribute being renamed is "number" of Order, so its own name passes in either case.
    // "DATE" clashes with its neighbour date, while "amount" is taken in the event alone and is
    // free here.
    const Rename renames[] = {
        {QStringLiteral("number"), QString()},
        {QStringLiteral("Number"), QString()},
        {QStringLiteral("DATE"), ERROR_CST::attribute_name_exists_msg()},
        {QStringLiteral("amount"), QString()},
        {QStringLiteral("9th"), ERROR_CST::invalid_attribute_name_msg()},
    };
    for (const Rename& r : renames) {
        SCOPED_TRACE("rename to " + r.name.toStdString());
        AT_ATTRIBUTE t(&b.db, &b.error, number);
        t.new_name = r.name;
        if (r.text.isNull())
            EXPECT_TRUE(allowed(t.modify_allowed(), b.error));
        else
            EXPECT_TRUE(refused(t.modify_allowed(), b.error, r.text, number, r.name));
    }
    // With no new name set there is nothing to check, and the question answers true.
    AT_ATTRIBUTE untouched(&b.db, &b.error, date);
    EXPECT_TRUE(allowed(untouched.modify_allowed(), b.error));
}

TEST(RuleTestsAttribute, DeleteNeedsTheAttributeInTheModel) {
    MODEL_BUILDER b;
    auto* integer = b.datatype("Integer");
    auto* order = b.o_type("Order");
    auto* number = b.attribute(order, QStringLiteral("number"), integer);
    EXPECT_TRUE(allowed(AT_ATTRIBUTE(&b.db, &b.error, number).delete_allowed(), b.error));
    // The attribute knows its owner Order, yet that is not enough: it was never entered, so it is
    // unknown to the model.
    auto* loose = AC_ATTRIBUTE(&b.db, &b.error).create_attribute(0, QStringLiteral("total"), integer, order);
    EXPECT_TRUE(refused(AT_ATTRIBUTE(&b.db, &b.error, loose).delete_allowed(), b.error,
                        ERROR_CST::unknown_attribute_msg(), loose, QStringLiteral("total")));
}

// ---------------------------------------------------------------------------
// Events, specialisations and aliases

TEST(RuleTestsEvent, NamesAreUniqueOverAllEventKindsIgnoringCase) {
    MODEL_BUILDER b;
    // The model holds an event, an alias and a specialisation, one of each kind, because all three
    // share one set of names.
    auto* buy = b.event("buy");
    b.alias("purchase", buy);
    auto* super = b.o_type("Super");
    auto* sub = b.o_type("Sub");
    auto* isa = b.inheritance(super, sub);
    b.specialisation("buy_cheap", buy, isa);

    struct Row {
        QString name;
        QString text;
    };
    // Each of the three stored names is proposed with other capitals, so a rule that compared
    // case, or looked at plain events alone, would let one of them pass.
    const Row rows[] = {
        {QStringLiteral("sell"), QString()},
        {QStringLiteral("BUY"), ERROR_CST::event_name_exists_msg()},
        {QStringLiteral("Purchase"), ERROR_CST::event_name_exists_msg()},
        {QStringLiteral("buy_CHEAP"), ERROR_CST::event_name_exists_msg()},
        {QStringLiteral("_buy"), ERROR_CST::invalid_event_name_msg()},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name.toStdString());
        // Event and alias candidates with the same name are tested in turn. Neither enters the
        // model, so the first does not make the second clash.
        auto* e = AC_EVENT(&b.db, &b.error).create_event(0, r.name);
        const bool add = AT_EVENT(&b.db, &b.error, e).add_allowed();
        if (r.text.isNull())
            EXPECT_TRUE(allowed(add, b.error));
        else
            EXPECT_TRUE(refused(add, b.error, r.text, e, r.name));
        auto* a = AC_ALIAS(&b.db, &b.error).create_alias(0, r.name, buy);
        const bool add_alias = AT_ALIAS(&b.db, &b.error, a).add_allowed();
        if (r.text.isNull())
            EXPECT_TRUE(allowed(add_alias, b.error));
        else
            EXPECT_TRUE(refused(add_alias, b.error, r.text, a, r.name));
    }

    // The event is in the list that is searched, so it has to be left out of the comparison with
    // its own new name.
    for (const QString& n : {QStringLiteral("buy"), QStringLiteral("Buy")}) {
        AT_EVENT t(&b.db, &b.error, buy);
        t.new_name = n;
        EXPECT_TRUE(allowed(t.modify_allowed(), b.error)) << n.toStdString();
    }
    // "purchase" is an alias of this very event, but it still counts as another event, so the
    // event cannot take its name.
    AT_EVENT t(&b.db, &b.error, buy);
    t.new_name = QStringLiteral("PURCHASE");
    EXPECT_TRUE(
        refused(t.modify_allowed(), b.error, ERROR_CST::event_name_exists_msg(), buy, QStringLiteral("PURCHASE")));
}

TEST(RuleTestsEvent, DeleteCountsOwnedMethodsAndAttributesOnly) {
    MODEL_BUILDER b;
    auto* integer = b.datatype("Integer");
    auto* master = b.o_type("Customer");
    auto* dependent = b.o_type("Order");
    auto* dep = b.dependency(master, dependent);
    auto* owned_event = b.event("cr_Order");
    b.owned(dependent, owned_event, 'C');
    // An event whose methods list holds an acquired method but no owned one
    // (the owned method it came from is no longer linked to the event).
    auto* acquired_only = b.event("pay");
    // The acquired method is made from the owned one, so the owned method has to exist first and
    // is unlinked from the event afterwards. What remains in the event's list is an acquired
    // method, which does not block the deletion.
    auto* src = b.owned(dependent, acquired_only, 'M');
    b.acquired(src, dep);
    acquired_only->remove_owned_method(src);
    auto* with_attribute = b.event("ship");
    b.attribute(with_attribute, QStringLiteral("when"), integer);
    auto* plain = b.event("cancel");
    auto* outside = AC_EVENT(&b.db, &b.error).create_event(0, QStringLiteral("ghost"));

    struct Row {
        const char* label;
        MM_EVENT* e;
        QString text;
        QString message;
    };
    // An owned method or an attribute keeps the event in use. The two reasons share one text, so
    // the label in the trace tells the rows apart.
    const Row rows[] = {
        {"plain", plain, QString(), QString()},
        {"only acquired methods", acquired_only, QString(), QString()},
        {"owned method", owned_event, ERROR_CST::event_in_use_msg(), empty},
        {"attribute", with_attribute, ERROR_CST::event_in_use_msg(), empty},
        {"outside", outside, ERROR_CST::unknown_event_msg(), QStringLiteral("ghost")},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.label);
        const bool answer = AT_EVENT(&b.db, &b.error, r.e).delete_allowed();
        if (r.text.isNull())
            EXPECT_TRUE(allowed(answer, b.error));
        else
            EXPECT_TRUE(refused(answer, b.error, r.text, r.e, r.message));
    }
}

namespace {

// Super owns a method for "buy" that Sub inherits; Leaf inherits it further
// from Sub's specialised method.
struct SpecialisationFixture {
    // The order of these members matters: the inheritances need the object types, and the
    // inherited method needs both the owned method and the inheritance it comes along.
    MODEL_BUILDER b;
    MM_OBJECT_TYPE* super = b.o_type("Super");
    MM_OBJECT_TYPE* sub = b.o_type("Sub");
    MM_OBJECT_TYPE* leaf = b.o_type("Leaf");
    MM_INHERITANCE* isa = b.inheritance(super, sub);
    MM_INHERITANCE* leaf_isa = b.inheritance(sub, leaf);
    MM_EVENT* buy = b.event("buy");
    MM_OWNED_METHOD* m = b.owned(super, buy, 'M');
    MM_INHERITED_METHOD* im = b.inherited(m, isa);

    // A specialisation made but not yet linked to its general event.
    MM_SPECIALISATION* make(const char* name, MM_EVENT* of, MM_INHERITANCE* along) {
        // The result is in neither the model's event list nor the general event's specialisations,
        // so it does not count against other candidates until a test adds it by hand.
        return AC_SPECIALISATION(&b.db, &b.error).create_specialisation(0, QString::fromUtf8(name), of, along);
    }
};

}  // namespace

TEST(RuleTestsSpecialisation, NeedsAnInheritedMethodOfItsOwn) {
    // Sub has one inherited method for "buy", so there is room for one specialisation of "buy"
    // along that inheritance.
    SpecialisationFixture f;
    MODEL_BUILDER& b = f.b;
    auto* first = f.make("buy_cheap", f.buy, f.isa);
    EXPECT_TRUE(allowed(AT_SPECIALISATION(&b.db, &b.error, first).add_allowed(), b.error));
    // The first specialisation is entered by hand in both lists that belong to it, the model's
    // events and those of its general event, so that the next question takes it into account.
    b.db.event_list.extend(first);
    f.buy->add_specialisation(first);

    // The name is free, but the single inherited method is already taken by the first
    // specialisation. One method against two specialisations gives the refusal.
    auto* second = f.make("buy_fast", f.buy, f.isa);
    EXPECT_TRUE(refused(AT_SPECIALISATION(&b.db, &b.error, second).add_allowed(), b.error,
                        ERROR_CST::no_method_to_specialise_msg(), second, QStringLiteral("buy_fast")));

    // Both rules broken: the later one is reported.
    auto* clash = f.make("BUY_cheap", f.buy, f.isa);
    EXPECT_TRUE(refused(AT_SPECIALISATION(&b.db, &b.error, clash).add_allowed(), b.error,
                        ERROR_CST::no_method_to_specialise_msg(), clash, QStringLiteral("BUY_cheap")));

    // A specialisation of a specialisation counts what its parent's
    // specialised method passed on, not the general event's methods.
    auto* nested = f.make("buy_cheap_now", first, f.leaf_isa);
    EXPECT_TRUE(refused(AT_SPECIALISATION(&b.db, &b.error, nested).add_allowed(), b.error,
                        ERROR_CST::no_method_to_specialise_msg(), nested, QStringLiteral("buy_cheap_now")));
    auto* sm = b.specialised(first, f.im);
    EXPECT_TRUE(refused(AT_SPECIALISATION(&b.db, &b.error, nested).add_allowed(), b.error,
                        ERROR_CST::no_method_to_specialise_msg(), nested, QStringLiteral("buy_cheap_now")));
    // Now Leaf inherits the specialised method, so there is one method for one nested
    // specialisation and the same candidate is accepted.
    b.inherited(sm, f.leaf_isa);
    EXPECT_TRUE(allowed(AT_SPECIALISATION(&b.db, &b.error, nested).add_allowed(), b.error));
}

TEST(RuleTestsSpecialisation, DeleteRefusedWhileItHasItsSpecialisedMethod) {
    SpecialisationFixture f;
    MODEL_BUILDER& b = f.b;
    auto* s = b.specialisation("buy_cheap", f.buy, f.isa);
    // Being linked to its general event does not keep a specialisation in use, so the first answer
    // is true. The specialised method added next is what turns it into a refusal.
    EXPECT_TRUE(allowed(AT_SPECIALISATION(&b.db, &b.error, s).delete_allowed(), b.error));
    b.specialised(s, f.im);
    EXPECT_TRUE(refused(AT_SPECIALISATION(&b.db, &b.error, s).delete_allowed(), b.error, ERROR_CST::event_in_use_msg(),
                        s, empty));
    // Specialisations count as events here: one outside the model gets the unknown event text,
    // with its name.
    auto* loose = f.make("ghost", f.buy, f.isa);
    EXPECT_TRUE(refused(AT_SPECIALISATION(&b.db, &b.error, loose).delete_allowed(), b.error,
                        ERROR_CST::unknown_event_msg(), loose, QStringLiteral("ghost")));
}

// ---------------------------------------------------------------------------
// Methods

TEST(RuleTestsMethod, DeleteRules) {
    MODEL_BUILDER b;
    auto* master = b.o_type("Customer");
    auto* dependent = b.o_type("Order");
    auto* dep = b.dependency(master, dependent);
    // Customer acquires the method from Order through the dependency. While that acquired method
    // exists the owned one cannot go, but the acquired one can, as nothing was built on it.
    auto* propagated = b.owned(dependent, b.event("cr_Order"), 'C');
    auto* acquired = b.acquired(propagated, dep);
    auto* with_attribute = b.owned(dependent, b.event("ship"), 'M');
    b.attribute(with_attribute, QStringLiteral("when"), b.datatype("Date"));
    auto* outside = AC_OWNED_METHOD(&b.db, &b.error).create_owned_method(0, 'M', b.event("ghost"), dependent);

    struct Row {
        const char* label;
        MM_METHOD* m;
        QString text;
    };
    const Row rows[] = {
        {"acquired method without dependents", acquired, QString()},
        {"propagated owned method", propagated, ERROR_CST::method_in_use_msg()},
        {"method with attribute", with_attribute, ERROR_CST::method_in_use_msg()},
        {"method outside the model", outside, ERROR_CST::unknown_method_msg()},
    };
    // The expected message is empty in each refused row, even for the method outside the model.
    // Object types, events and attributes give their name in that case.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.label);
        const bool answer = AT_METHOD(&b.db, &b.error, r.m).delete_allowed();
        if (r.text.isNull())
            EXPECT_TRUE(allowed(answer, b.error));
        else
            EXPECT_TRUE(refused(answer, b.error, r.text, r.m, empty));
    }
}

TEST(RuleTestsMethod, OwnedMethodUniquenessAndEventOwnership) {
    MODEL_BUILDER b;
    auto* master = b.o_type("Customer");
    auto* dependent = b.o_type("Order");
    auto* stranger = b.o_type("Truck");
    // Customer is the master of Order, and Truck is linked to neither. The rows depend on this
    // layout: the rule looks at events owned along dependencies.
    b.dependency(master, dependent);
    auto* at_master = b.event("visit");
    b.owned(master, at_master);
    auto* at_dependent = b.event("ship");
    b.owned(dependent, at_dependent);

    struct Row {
        const char* label;
        MM_OBJECT_TYPE* o;
        MM_EVENT* e;
        QString text;
    };
    // Read each row as a new method for the event in that object type. Order may not own "visit",
    // which its master Customer owns, and Customer may not own "ship", which its dependent Order
    // owns. Truck may own "ship" too, because no dependency ties it to Order.
    const Row rows[] = {
        // Unique and ownership both broken: the ownership text is the later.
        {"same event, same object type", dependent, at_dependent, ERROR_CST::event_owned_by_dependent_msg()},
        {"event owned by a master", dependent, at_master, ERROR_CST::event_owned_by_master_msg()},
        {"event owned by a dependent", master, at_dependent, ERROR_CST::event_owned_by_dependent_msg()},
        {"event owned by an unrelated type", stranger, at_dependent, QString()},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.label);
        auto* m = AC_OWNED_METHOD(&b.db, &b.error).create_owned_method(0, 'M', r.e, r.o);
        const bool answer = AT_OWNED_METHOD(&b.db, &b.error, m).add_allowed();
        if (r.text.isNull())
            EXPECT_TRUE(allowed(answer, b.error));
        else
            EXPECT_TRUE(refused(answer, b.error, r.text, m, empty));
    }

    // In the first row the ownership text hides the text of the uniqueness rule. Running
    // check_unique alone brings it out. False is passed as the answer because the status is what
    // is being compared, and the message is the name of the event.
    auto* twin = AC_OWNED_METHOD(&b.db, &b.error).create_owned_method(0, 'M', at_dependent, dependent);
    AT_OWNED_METHOD t(&b.db, &b.error, twin);
    t.check_unique();
    EXPECT_TRUE(refused(false, b.error, ERROR_CST::owned_method_exists_msg(), twin, QStringLiteral("ship")));
}

TEST(RuleTestsMethod, AcquiredMethodUniqueAlongOnePathFromOneMethod) {
    MODEL_BUILDER b;
    auto* master = b.o_type("Customer");
    auto* dependent = b.o_type("Order");
    // Two dependencies join the same two object types, so the same method can reach Customer along
    // two different paths.
    auto* places = b.dependency(master, dependent, 3, QStringLiteral("places"));
    auto* pays = b.dependency(master, dependent, 3, QStringLiteral("pays"));
    auto* m = b.owned(dependent, b.event("cr_Order"), 'C');
    b.acquired(m, places);

    // This repeats the method and the dependency of the acquired method already in the model, so
    // it is a duplicate.
    auto* same = AC_ACQUIRED_METHOD(&b.db, &b.error).create_acquired_method(0, m, places);
    EXPECT_TRUE(refused(AT_ACQUIRED_METHOD(&b.db, &b.error, same).add_allowed(), b.error,
                        ERROR_CST::acquired_method_exists_msg(), same, same->name()));
    // The refusal above is compared with the candidate's own name. Were that name empty, the
    // comparison would say little about the message.
    EXPECT_FALSE(same->name().isEmpty());
    // The same method along "pays" instead of "places" is a different acquired method and is
    // accepted.
    auto* other_path = AC_ACQUIRED_METHOD(&b.db, &b.error).create_acquired_method(0, m, pays);
    EXPECT_TRUE(allowed(AT_ACQUIRED_METHOD(&b.db, &b.error, other_path).add_allowed(), b.error));
}

TEST(RuleTestsMethod, SpecialisedMethodMustUseTheInheritanceOfItsSpecialisation) {
    SpecialisationFixture f;
    MODEL_BUILDER& b = f.b;
    auto* fits = b.specialisation("buy_cheap", f.buy, f.isa);
    // Both specialisations belong to "buy", but this one goes along the inheritance from Sub to
    // Leaf, while the inherited method came along the one from Super to Sub.
    auto* misfit = b.specialisation("buy_fast", f.buy, f.leaf_isa);
    auto* good = AC_SPECIALISED_METHOD(&b.db, &b.error).create_specialised_method(0, fits, f.im);
    EXPECT_TRUE(allowed(AT_SPECIALISED_METHOD(&b.db, &b.error, good).add_allowed(), b.error));
    // The method and the event agree, and the inheritance alone differs, so the refusal comes from
    // that rule.
    auto* bad = AC_SPECIALISED_METHOD(&b.db, &b.error).create_specialised_method(0, misfit, f.im);
    EXPECT_TRUE(refused(AT_SPECIALISED_METHOD(&b.db, &b.error, bad).add_allowed(), b.error,
                        ERROR_CST::specialisation_not_usable_msg(), bad, bad->name()));
}

TEST(RuleTestsMethod, TypeChangeRules) {
    // The type of a method ties together an owned method and the methods acquired from it, so the
    // model holds a pair for each of C, E and M, one mixed pair and one pair joined through an
    // inheritance.
    MODEL_BUILDER b;
    auto* master = b.o_type("Customer");
    auto* dependent = b.o_type("Order");
    auto* sub = b.o_type("Rush_order");
    auto* dep = b.dependency(master, dependent);
    auto* isa = b.inheritance(dependent, sub);
    auto* sub_master = b.o_type("Courier");
    auto* sub_dep = b.dependency(sub_master, sub);

    auto* lone_c = b.owned(dependent, b.event("cr_Lone"), 'C');
    auto* creating = b.owned(dependent, b.event("cr_Order"), 'C');
    auto* acq_c = b.acquired(creating, dep);
    // The types of the acquired methods are set outright, since the rows depend on them and not on
    // what the builder would choose.
    acq_c->set_type('C');
    auto* ending = b.owned(dependent, b.event("end_Order"), 'E');
    auto* acq_e = b.acquired(ending, dep);
    acq_e->set_type('E');
    auto* modifying = b.owned(dependent, b.event("ship"), 'M');
    auto* acq_m = b.acquired(modifying, dep);
    acq_m->set_type('M');
    // This acquired method is M while the method it comes from is C. It serves two rows: it leaves
    // its source free to change, and it may itself become C but not E.
    auto* via_creating = b.acquired(lone_c, dep);
    via_creating->set_type('M');
    // Found below an inherited method only.
    auto* deep = b.owned(dependent, b.event("cr_Deep"), 'C');
    // The owned method of Order is inherited by Rush_order, and Courier acquires it from there.
    // The search for acquired methods has to pass through the inherited method to find the one of
    // type C.
    auto* inherited = b.inherited(deep, isa);
    auto* deep_acq = b.acquired(inherited, sub_dep);
    deep_acq->set_type('C');

    struct Row {
        const char* label;
        MM_METHOD* m;
        char to;
        QString text;
    };
    // An owned method of type C or E may not change while an acquired method of the same type
    // hangs on it, so creating is refused M and E. An acquired C or E may become M, but C and E
    // may not swap directly. An acquired M may take the type of the method it comes from:
    // via_creating may become C, while acq_m comes from an M and may not.
    const Row rows[] = {
        {"same type", creating, 'C', QString()},
        {"creating with only a modifying acquired method", lone_c, 'E', QString()},
        {"propagated creating to M", creating, 'M', ERROR_CST::incompatible_acquired_method_msg()},
        {"propagated creating to E", creating, 'E', ERROR_CST::incompatible_acquired_method_msg()},
        {"creating, propagated through an inheritance", deep, 'M', ERROR_CST::incompatible_acquired_method_msg()},
        {"propagated ending to M", ending, 'M', ERROR_CST::incompatible_acquired_method_msg()},
        {"propagated modifying to C", modifying, 'C', QString()},
        {"acquired creating to M", acq_c, 'M', QString()},
        {"acquired creating to E", acq_c, 'E', ERROR_CST::acquired_create_to_end_msg()},
        {"acquired ending to M", acq_e, 'M', QString()},
        {"acquired ending to C", acq_e, 'C', ERROR_CST::acquired_end_to_create_msg()},
        {"acquired modifying to its via method's type", via_creating, 'C', QString()},
        {"acquired modifying to another type", via_creating, 'E', ERROR_CST::acquired_modify_type_msg()},
        {"acquired modifying, via modifying, to C", acq_m, 'C', ERROR_CST::acquired_modify_type_msg()},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.label);
        AT_METHOD_TYPE t(&b.db, &b.error, r.m);
        // The type is proposed on the test object and not set on the method, so the rows can share
        // one model and ask about the same method more than once. A refusal gives the proposed
        // letter as its message.
        t.new_type = r.to;
        const bool answer = t.modify_allowed();
        if (r.text.isNull())
            EXPECT_TRUE(allowed(answer, b.error));
        else
            EXPECT_TRUE(refused(answer, b.error, r.text, r.m, QString(QChar::fromLatin1(r.to))));
    }
}

// ---------------------------------------------------------------------------
// Dependencies

TEST(RuleTestsDependency, NamesAreUniquePerMasterAndDependent) {
    // The name space of a dependency is the pair of master and dependent, so two dependencies
    // between Customer and Order need different names.
    MODEL_BUILDER b;
    auto* customer = b.o_type("Customer");
    auto* order = b.o_type("Order");
    auto* truck = b.o_type("Truck");
    auto* places = b.dependency(customer, order, 3, QStringLiteral("places"));
    b.dependency(customer, order, 3, QStringLiteral("pays"));

    struct Row {
        MM_OBJECT_TYPE* master;
        MM_OBJECT_TYPE* dependent;
        QString name;
        QString text;
    };
    // "PLACES" differs from the existing name in case alone and is refused, with the name as
    // proposed. The same word is free between Truck and Order, because the master is another one.
    const Row rows[] = {
        {customer, order, QStringLiteral("PLACES"), ERROR_CST::dependency_exists_msg()},
        {customer, order, QStringLiteral("returns"), QString()},
        {truck, order, QStringLiteral("places"), QString()},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name.toStdString());
        auto* d = AC_DEPENDENCY(&b.db, &b.error).create_dependency(0, r.master, r.dependent, 3, r.name);
        const bool answer = AT_DEPENDENCY(&b.db, &b.error, d).add_allowed();
        if (r.text.isNull())
            EXPECT_TRUE(allowed(answer, b.error));
        else
            EXPECT_TRUE(refused(answer, b.error, r.text, d, r.name));
    }

    // The dependency being renamed is "places": its own name passes in either case, a new name
    // passes, and "PAYS" clashes with the other dependency of the same pair.
    const std::pair<QString, bool> renames[] = {
        {QStringLiteral("places"), true},
        {QStringLiteral("Places"), true},
        {QStringLiteral("orders"), true},
        {QStringLiteral("PAYS"), false},
    };
    for (const auto& [name, ok] : renames) {
        SCOPED_TRACE("rename to " + name.toStdString());
        AT_DEPENDENCY t(&b.db, &b.error, places);
        t.new_name = name;
        if (ok)
            EXPECT_TRUE(allowed(t.modify_allowed(), b.error));
        else
            EXPECT_TRUE(refused(t.modify_allowed(), b.error, ERROR_CST::dependency_exists_msg(), places, name));
    }
}

TEST(RuleTestsDependency, LoopAndOxRules) {
    MODEL_BUILDER b;
    auto* a = b.o_type("A");
    auto* bt = b.o_type("B");
    auto* c = b.o_type("C");
    auto* m = b.o_type("M");
    // A is the master of B. Both own "shared", which AT_OWNED_METHOD would refuse, so the builder
    // puts them in directly to prepare the row that breaks two rules at once.
    b.dependency(a, bt);
    auto* shared = b.event("shared");
    b.owned(a, shared);
    b.owned(bt, shared);
    // C and M own the same event but have no dependency yet, so making M the master of C breaks
    // the O/X rule without closing a loop.
    auto* only_c = b.event("only_c");
    b.owned(c, only_c);
    b.owned(m, only_c);
    // X owns "visit"; its master D acquires the method; a master of D that
    // owns "visit" too breaks no rule.
    auto* x = b.o_type("X");
    auto* d = b.o_type("D");
    auto* d_x = b.dependency(d, x);
    auto* visit = b.event("visit");
    // The inner call gives X its own method, and the outer one lets its master D acquire it. D
    // then has a method for "visit" without owning one.
    b.acquired(b.owned(x, visit), d_x);
    auto* visitor = b.o_type("Visitor");
    b.owned(visitor, visit);

    struct Row {
        const char* label;
        MM_OBJECT_TYPE* master;
        MM_OBJECT_TYPE* dependent;
        QString text;
    };
    // D is already the master of X, so X as the master of D closes a loop, yet the O/X rule is
    // kept because D does not own "visit". For B as the master of A the loop is there too, but
    // both own "shared", and the later record replaces the first.
    const Row rows[] = {
        {"plain", a, c, QString()},
        {"closes a loop", x, d, ERROR_CST::dependency_loop_msg()},
        {"master owns an event the dependent owns", m, c, ERROR_CST::dependency_ox_rule_msg()},
        {"dependent only acquires the event", visitor, d, QString()},
        // The loop and the O/X rule are both broken: O/X is the later check.
        {"loop and O/X", bt, a, ERROR_CST::dependency_ox_rule_msg()},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.label);
        auto* dep = AC_DEPENDENCY(&b.db, &b.error).create_dependency(0, r.master, r.dependent, 3, QStringLiteral("n"));
        const bool answer = AT_DEPENDENCY(&b.db, &b.error, dep).add_allowed();
        if (r.text.isNull())
            EXPECT_TRUE(allowed(answer, b.error));
        else
            EXPECT_TRUE(refused(answer, b.error, r.text, dep, empty));
    }
}

TEST(RuleTestsDependency, DeleteRules) {
    MODEL_BUILDER b;
    auto* customer = b.o_type("Customer");
    auto* order = b.o_type("Order");
    auto* places = b.dependency(customer, order, 3, QStringLiteral("places"));
    auto* pays = b.dependency(customer, order, 3, QStringLiteral("pays"));
    // The acquired method travels along "pays", so that dependency alone is in use. "places" joins
    // the same two object types and can still be deleted.
    b.acquired(b.owned(order, b.event("cr_Order"), 'C'), pays);
    // It joins the same object types as the others but was never entered, so it is reported as
    // unknown, with its name.
    auto* loose = AC_DEPENDENCY(&b.db, &b.error).create_dependency(0, customer, order, 3, QStringLiteral("ghost"));

    EXPECT_TRUE(allowed(AT_DEPENDENCY(&b.db, &b.error, places).delete_allowed(), b.error));
    EXPECT_TRUE(refused(AT_DEPENDENCY(&b.db, &b.error, pays).delete_allowed(), b.error,
                        ERROR_CST::dependency_in_use_msg(), pays, empty));
    EXPECT_TRUE(refused(AT_DEPENDENCY(&b.db, &b.error, loose).delete_allowed(), b.error,
                        ERROR_CST::unknown_dependency_msg(), loose, QStringLiteral("ghost")));
}

// ---------------------------------------------------------------------------
// Inheritance

TEST(RuleTestsInheritance, SingleInheritanceAndLoops) {
    MODEL_BUILDER b;
    auto* party = b.o_type("Party");
    auto* person = b.o_type("Person");
    auto* lone = b.o_type("Lone");
    b.inheritance(party, person);
    // Abstract M realised by S only; T below D would pull S below M.
    auto* m = b.o_type("M");
    m->set_specialisation_total(true);
    auto* s = b.o_type("S");
    auto* d = b.o_type("D");
    auto* t_type = b.o_type("T");
    // Step by step: S is the one sub type that can stand in for the abstract M, M is the master of
    // D, and T is the master of S. If T became a sub type of D, the chain from M over D and T
    // would reach S, and S would lie below the type it has to realise.
    b.inheritance(m, s);
    b.dependency(m, d);
    b.dependency(t_type, s);

    struct Row {
        const char* label;
        MM_OBJECT_TYPE* super;
        MM_OBJECT_TYPE* sub;
        QString text;
    };
    // Person already has the super type Party, so any second one is refused. Party has none, so
    // Lone may become its super type, but Person may not, as it lies below Party. A type may not
    // be its own super type either.
    const Row rows[] = {
        {"plain", lone, party, QString()},
        {"second super type", lone, person, ERROR_CST::multiple_inheritance_msg()},
        {"from itself", lone, lone, ERROR_CST::inheritance_loop_msg()},
        {"closes an inheritance loop", person, party, ERROR_CST::inheritance_loop_msg()},
        {"closes a dependency loop", d, t_type, ERROR_CST::inheritance_dependency_loop_msg()},
        // Both broken: the loop text is the later.
        {"second super type and loop", person, person, ERROR_CST::inheritance_loop_msg()},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.label);
        // The candidates stay out of the model, so the accepted first row does not give Party a
        // super type for the rows after it.
        auto* i = AC_INHERITANCE(&b.db, &b.error).create_inheritance(0, r.super, r.sub, QStringLiteral("isa"));
        const bool answer = AT_INHERITANCE(&b.db, &b.error, i).add_allowed();
        if (r.text.isNull())
            EXPECT_TRUE(allowed(answer, b.error));
        else
            EXPECT_TRUE(refused(answer, b.error, r.text, i, empty));
    }
}

TEST(RuleTestsInheritance, DeleteRules) {
    MODEL_BUILDER b;
    // Abstract M with sub types S1 and S2; S1 lies below M, so S2 is the
    // only type left to realise M.
    auto* m = b.o_type("M");
    auto* s1 = b.o_type("S1");
    auto* s2 = b.o_type("S2");
    auto* d = b.o_type("D");
    b.inheritance(m, s1);
    auto* to_s2 = b.inheritance(m, s2);
    // M is the master of D and D is the master of S1, so S1 lies below M and cannot realise it.
    // Without the inheritance to S2 nobody could.
    b.dependency(m, d);
    b.dependency(d, s1);
    auto* party = b.o_type("Party");
    auto* person = b.o_type("Person");
    auto* used = b.inheritance(party, person);
    // Person inherits a method of Party along this inheritance, which keeps it in use.
    b.inherited(b.owned(party, b.event("cr_Party"), 'C'), used);
    auto* loose = AC_INHERITANCE(&b.db, &b.error).create_inheritance(0, party, d, QStringLiteral("ghost"));

    EXPECT_TRUE(allowed(AT_INHERITANCE(&b.db, &b.error, to_s2).delete_allowed(), b.error))
        << "not abstract: no loop test";
    // The same deletion is asked about again, and the flag is the one thing that changed, so the
    // loop test must depend on it.
    m->set_specialisation_total(true);
    EXPECT_TRUE(refused(AT_INHERITANCE(&b.db, &b.error, to_s2).delete_allowed(), b.error,
                        ERROR_CST::inheritance_delete_loop_msg(), to_s2, empty));
    EXPECT_TRUE(refused(AT_INHERITANCE(&b.db, &b.error, used).delete_allowed(), b.error,
                        ERROR_CST::inheritance_in_use_msg(), used, empty));
    // An inheritance outside the model is refused with its own name as the message, while the two
    // refusals before it carry an empty one.
    EXPECT_TRUE(refused(AT_INHERITANCE(&b.db, &b.error, loose).delete_allowed(), b.error,
                        ERROR_CST::unknown_inheritance_msg(), loose, QStringLiteral("ghost")));
}

// ---------------------------------------------------------------------------
// Comments

TEST(RuleTestsComment, NamesAreUniqueIgnoringCase) {
    MODEL_BUILDER b;
    auto* note = b.comment(QStringLiteral("Check stock"));
    b.comment(QStringLiteral("Ask sales"));

    // Comments have no rule about their first character, but their names must differ by more than
    // capitals.
    auto* dup = AC_COMMENT(&b.db, &b.error).create_comment(0, QStringLiteral("check STOCK"));
    EXPECT_TRUE(refused(AT_COMMENT(&b.db, &b.error, dup).add_allowed(), b.error, ERROR_CST::comment_name_exists_msg(),
                        dup, QStringLiteral("check STOCK")));

    // The comment being renamed is left out of the comparison, so it may change its own capitals.
    // "ask Sales" clashes with the other comment.
    const std::pair<QString, bool> renames[] = {
        {QStringLiteral("Check stock"), true},
        {QStringLiteral("CHECK STOCK"), true},
        {QStringLiteral("ask Sales"), false},
    };
    for (const auto& [name, ok] : renames) {
        SCOPED_TRACE("rename to " + name.toStdString());
        AT_COMMENT t(&b.db, &b.error, note);
        t.new_name = name;
        if (ok)
            EXPECT_TRUE(allowed(t.modify_allowed(), b.error));
        else
            EXPECT_TRUE(refused(t.modify_allowed(), b.error, ERROR_CST::comment_name_exists_msg(), note, name));
    }

    // Deletion finds the comment by name, capitals ignored.
    EXPECT_TRUE(allowed(AT_COMMENT(&b.db, &b.error, note).delete_allowed(), b.error));
    // dup was refused and never entered the model, yet the answer is true, because "check STOCK"
    // matches the stored "Check stock".
    EXPECT_TRUE(allowed(AT_COMMENT(&b.db, &b.error, dup).delete_allowed(), b.error));
    // No stored comment has this name in any capitals, so it is unknown.
    auto* loose = AC_COMMENT(&b.db, &b.error).create_comment(0, QStringLiteral("Call back"));
    EXPECT_TRUE(refused(AT_COMMENT(&b.db, &b.error, loose).delete_allowed(), b.error, ERROR_CST::unknown_comment_msg(),
                        loose, QStringLiteral("Call back")));
}

// ---------------------------------------------------------------------------
// State machines, states and transitions

TEST(RuleTestsStateMachine, NamesAreUniquePerObjectTypeIgnoringCase) {
    MODEL_BUILDER b;
    auto* order = b.o_type("Order");
    auto* truck = b.o_type("Truck");
    auto* life = b.fsm(order, QStringLiteral("Life"));
    b.fsm(order, QStringLiteral("Billing"));

    // Order already has a machine "Life". Unlike the rules for attributes or events, this refusal
    // leaves the proposed name out and gives an empty message.
    auto* dup = AC_ROLE_FSM(&b.db, &b.error).create_role_fsm(0, order, QStringLiteral("LIFE"));
    EXPECT_TRUE(refused(AT_ROLE_FSM(&b.db, &b.error, dup).add_allowed(), b.error, ERROR_CST::fsm_name_exists_msg(), dup,
                        empty));
    // Truck has no machine yet, so the same name is free there.
    auto* elsewhere = AC_ROLE_FSM(&b.db, &b.error).create_role_fsm(0, truck, QStringLiteral("Life"));
    EXPECT_TRUE(allowed(AT_ROLE_FSM(&b.db, &b.error, elsewhere).add_allowed(), b.error));

    const std::pair<QString, bool> renames[] = {
        {QStringLiteral("Life"), true},
        {QStringLiteral("life"), true},
        {QStringLiteral("billing"), false},
    };
    // "life" finds the machine itself, which does not count, while "billing" finds the other
    // machine of Order despite the small letter.
    for (const auto& [name, ok] : renames) {
        SCOPED_TRACE("rename to " + name.toStdString());
        AT_ROLE_FSM t(&b.db, &b.error, life);
        t.new_name = name;
        if (ok)
            EXPECT_TRUE(allowed(t.modify_allowed(), b.error));
        else
            EXPECT_TRUE(refused(t.modify_allowed(), b.error, ERROR_CST::fsm_name_exists_msg(), life, empty));
    }
    EXPECT_TRUE(allowed(AT_ROLE_FSM(&b.db, &b.error, life).delete_allowed(), b.error));
}

TEST(RuleTestsState, InitialStateFirstAndNamesExact) {
    MODEL_BUILDER b;
    auto* order = b.o_type("Order");
    // Two machines are needed: one without any state, for the rule about the first state, and one
    // with an initial state, for the rules about names.
    auto* empty_fsm = b.fsm(order, QStringLiteral("Empty"));
    auto* fsm = b.fsm(order, QStringLiteral("Life"));
    auto* start = b.initial_state(fsm, QStringLiteral("start"));
    auto* open = b.state(fsm, QStringLiteral("open"));
    b.state(fsm, QStringLiteral("closed"));

    auto* first_plain = AC_STATE(&b.db, &b.error).create_state(0, empty_fsm, QStringLiteral("open"));
    // The refusal names the machine and not the state, because it is the machine that lacks an
    // initial state.
    EXPECT_TRUE(refused(AT_STATE(&b.db, &b.error, first_plain).add_allowed(), b.error,
                        ERROR_CST::no_initial_state_msg(), empty_fsm, empty));
    auto* first_final = AC_FINAL_STATE(&b.db, &b.error).create_final_state(0, empty_fsm, QStringLiteral("end"));
    EXPECT_TRUE(refused(AT_STATE(&b.db, &b.error, first_final).add_allowed(), b.error,
                        ERROR_CST::no_initial_state_msg(), empty_fsm, empty));
    // An initial state goes through its own test class, which accepts it as the first state of a
    // machine and refuses it as a second one.
    auto* first_initial = AC_INITIAL_STATE(&b.db, &b.error).create_initial_state(0, empty_fsm, QStringLiteral("s"));
    EXPECT_TRUE(allowed(AT_INITIAL_STATE(&b.db, &b.error, first_initial).add_allowed(), b.error));
    auto* second_initial = AC_INITIAL_STATE(&b.db, &b.error).create_initial_state(0, fsm, QStringLiteral("s2"));
    // Here the record names the rejected state, since the machine itself is in order.
    EXPECT_TRUE(refused(AT_INITIAL_STATE(&b.db, &b.error, second_initial).add_allowed(), b.error,
                        ERROR_CST::one_initial_state_msg(), second_initial, empty));

    auto* same = AC_STATE(&b.db, &b.error).create_state(0, fsm, QStringLiteral("open"));
    EXPECT_TRUE(refused(AT_STATE(&b.db, &b.error, same).add_allowed(), b.error, ERROR_CST::state_name_exists_msg(),
                        same, empty));
    // State names are compared with their case, unlike the names of machines, events and comments,
    // so "Open" may stand beside "open".
    auto* other_case = AC_STATE(&b.db, &b.error).create_state(0, fsm, QStringLiteral("Open"));
    EXPECT_TRUE(allowed(AT_STATE(&b.db, &b.error, other_case).add_allowed(), b.error));

    struct Rename {
        MM_STATE* s;
        QString name;
        bool ok;
    };
    // start belongs to the same name space as the plain states: it may keep its own name but may
    // not take "open".
    const Rename renames[] = {
        {open, QStringLiteral("open"), true},    {open, QStringLiteral("OPEN"), true},
        {open, QStringLiteral("closed"), false}, {start, QStringLiteral("start"), true},
        {start, QStringLiteral("open"), false},
    };
    for (const Rename& r : renames) {
        SCOPED_TRACE(r.s->name().toStdString() + " to " + r.name.toStdString());
        // An initial state is tested by the class made for it, so its rename is checked there too
        // and not just in the general state test.
        std::unique_ptr<AT_STATE> t =
            mm_as<MM_INITIAL_STATE>(r.s)
                ? std::make_unique<AT_INITIAL_STATE>(&b.db, &b.error, mm_as<MM_INITIAL_STATE>(r.s))
                : std::make_unique<AT_STATE>(&b.db, &b.error, r.s);
        t->new_name = r.name;
        if (r.ok)
            EXPECT_TRUE(allowed(t->modify_allowed(), b.error));
        else
            EXPECT_TRUE(refused(t->modify_allowed(), b.error, ERROR_CST::state_name_exists_msg(), r.s, empty));
    }
}

TEST(RuleTestsState, InitialStateIsDeletedLast) {
    MODEL_BUILDER b;
    auto* fsm = b.fsm(b.o_type("Order"), QStringLiteral("Life"));
    auto* start = b.initial_state(fsm);
    auto* open = b.state(fsm, QStringLiteral("open"));
    auto* ended = b.final_state(fsm);
    // Two other states are still in the machine, so the initial one has to stay. Without it the
    // machine would hold states that could not have been added in the first place.
    EXPECT_TRUE(refused(AT_INITIAL_STATE(&b.db, &b.error, start).delete_allowed(), b.error,
                        ERROR_CST::initial_state_delete_msg(), start, empty));
    // The questions remove nothing: both states are still there after these answers, which is why
    // the case of a lone initial state needs a machine of its own.
    EXPECT_TRUE(allowed(AT_STATE(&b.db, &b.error, open).delete_allowed(), b.error));
    EXPECT_TRUE(allowed(AT_STATE(&b.db, &b.error, ended).delete_allowed(), b.error));

    auto* alone_fsm = b.fsm(b.o_type("Truck"), QStringLiteral("Life"));
    auto* alone = b.initial_state(alone_fsm);
    EXPECT_TRUE(allowed(AT_INITIAL_STATE(&b.db, &b.error, alone).delete_allowed(), b.error));
}

TEST(RuleTestsTransition, FromAndToStateKinds) {
    MODEL_BUILDER b;
    auto* order = b.o_type("Order");
    auto* fsm = b.fsm(order, QStringLiteral("Life"));
    auto* start = b.initial_state(fsm);
    auto* open = b.state(fsm, QStringLiteral("open"));
    auto* ended = b.final_state(fsm);
    auto* gone = b.final_state(fsm, QStringLiteral("gone"));
    // The method is in the model and belongs to the object type of the machine, so it gives no
    // reason to refuse and the kinds of the two states decide alone.
    auto* m = b.owned(order, b.event("ship"));

    struct Row {
        MM_STATE* from;
        MM_STATE* to;
        QString text;
        // The state the record must name. It is the source when the source makes the transition
        // wrong, and the initial state when that is the forbidden target.
        MM_STATE* named;
    };
    // A loop on a plain state is allowed. Nothing may lead to the initial state, and nothing may
    // leave a final one. Pairs that involve both an initial and a final state, or two final ones,
    // have texts of their own, which must win over the general ones: ended to start gets the final
    // to initial text, not the text for any transition to an initial state.
    const Row rows[] = {
        {start, open, QString(), nullptr},
        {open, open, QString(), nullptr},
        {open, ended, QString(), nullptr},
        {start, start, ERROR_CST::transition_to_initial_msg(), start},
        {start, ended, ERROR_CST::transition_initial_to_final_msg(), start},
        {ended, start, ERROR_CST::transition_final_to_initial_msg(), ended},
        {ended, gone, ERROR_CST::transition_final_to_final_msg(), ended},
        {ended, ended, ERROR_CST::transition_final_to_final_msg(), ended},
        {ended, open, ERROR_CST::transition_from_final_msg(), ended},
        {open, start, ERROR_CST::transition_to_initial_msg(), start},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.from->name().toStdString() + " -> " + r.to->name().toStdString());
        auto* t = AC_TRANSITION(&b.db, &b.error).create_transition(0, r.from, r.to, QStringLiteral("t"), m);
        const bool answer = AT_TRANSITION(&b.db, &b.error, t).add_allowed();
        if (r.text.isNull())
            EXPECT_TRUE(allowed(answer, b.error));
        else
            EXPECT_TRUE(refused(answer, b.error, r.text, r.named, empty));
    }
}

// A transition carries a method of the model that belongs to its machine's
// object type, as its ends are states of its machine.
TEST(RuleTestsTransition, MethodOfTheModelAndOfTheMachinesObjectType) {
    MODEL_BUILDER b;
    auto* order = b.o_type("Order");
    auto* truck = b.o_type("Truck");
    auto* rush = b.o_type("Rush");
    MM_INHERITANCE* isa = b.inheritance(order, rush);
    auto* ship = b.event("ship");
    auto* own = b.owned(order, ship);
    // Order and Rush each have a method for "ship", the owned one and the inherited one. They are
    // separate objects, and each counts for its own object type alone.
    auto* inherited = b.inherited(own, isa);
    // Refused by the engine: a second owned method of one event for one
    // object type never enters the model.
    auto* refused_one = AC_OWNED_METHOD(&b.db, &b.error).create_owned_method(0, 'M', ship, order);
    // Deleted since: out of every list.
    auto* deleted = b.owned(order, b.event("pay"));
    // The method leaves all the lists it was put into: those of the model, of its object type and
    // the two of its event. It still knows its event, which is how the last two lines reach it.
    b.db.method_list.remove_first(deleted);
    order->method_list.remove_first(deleted);
    deleted->for_event()->methods.remove_first(deleted);
    deleted->for_event()->owned_methods.remove_first(deleted);
    auto* truck_method = b.owned(truck, b.event("load"));

    auto* life = b.fsm(order, QStringLiteral("Life"));
    auto* open = b.state(life, QStringLiteral("open"));
    // A machine of the sub type is needed to tell the inherited method from the super type's own
    // one.
    auto* rush_life = b.fsm(rush, QStringLiteral("Life"));
    auto* rush_open = b.state(rush_life, QStringLiteral("open"));

    struct Row {
        const char* label;
        MM_STATE* at;
        MM_METHOD* method;
        QString text;
        // The expected message: the name of the method's event when the method is not in the
        // model, and an empty text when it belongs to another object type.
        QString detail;
    };
    // Both unknown methods were made for Order, so the missing entry in the model alone refuses
    // them. The super type's own method is refused in the machine of Rush, although Rush inherits
    // it: the transition has to carry the inherited one.
    const Row rows[] = {
        {"its own method", open, own, QString(), QString()},
        {"inherited by the sub type", rush_open, inherited, QString(), QString()},
        {"refused by the engine", open, refused_one, ERROR_CST::unknown_method_msg(), QStringLiteral("ship")},
        {"deleted", open, deleted, ERROR_CST::unknown_method_msg(), QStringLiteral("pay")},
        {"of another object type", open, truck_method, ERROR_CST::transition_method_outside_o_type_msg(), empty},
        {"of the super type", rush_open, own, ERROR_CST::transition_method_outside_o_type_msg(), empty},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.label);
        // Both ends are the same plain state, a pair that the rules about states allow, so a
        // refusal can come from the method alone. The record then names the transition.
        auto* t = AC_TRANSITION(&b.db, &b.error).create_transition(0, r.at, r.at, QStringLiteral("t"), r.method);
        const bool answer = AT_TRANSITION(&b.db, &b.error, t).add_allowed();
        if (r.text.isNull())
            EXPECT_TRUE(allowed(answer, b.error));
        else
            EXPECT_TRUE(refused(answer, b.error, r.text, t, r.detail));
    }
}
