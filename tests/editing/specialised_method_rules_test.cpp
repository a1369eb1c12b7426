// Adding a specialised method links its specialisation and its inherited
// method to it. The rule test refuses a specialised method whose parts are
// not in the model or are already linked to another specialised method, so
// that no link points at a method that the other end does not know.

#include "editing/create_evh.h"
#include "editing/delete_evh.h"
#include "model/ac_creators.h"
#include "model/mm_error.h"
#include "tests/support/fake_ports.h"
#include "tests/support/model_dump.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Account owns Change and Open; Savings is an Account and inherits both.
// Change is specialised in Savings along the inheritance.
struct SPECIALISED_MODEL : ENGINE_FIXTURE {
    MM_OBJECT_TYPE* account = nullptr;
    MM_OBJECT_TYPE* savings = nullptr;
    MM_EVENT* change = nullptr;
    MM_EVENT* open = nullptr;
    // The tests pass this inheritance to every further specialisation they make, so those run
    // along the same Account to Savings link as the first.
    MM_INHERITANCE* isa = nullptr;
    MM_INHERITED_METHOD* change_in_savings = nullptr;
    MM_INHERITED_METHOD* open_in_savings = nullptr;
    // This and the next field stay null when the constructor is given false.
    MM_SPECIALISATION* change_savings = nullptr;
    MM_SPECIALISED_METHOD* specialised = nullptr;

    // With false the model stops after the inheritance: both inherited methods exist and neither
    // has a specialised method yet.
    explicit SPECIALISED_MODEL(bool specialise = true) {
        window.options->set_option_auto_propagation(true);
        account = o_type("Account");
        savings = o_type("Savings");
        change = create().add_event(0, "Change", true);
        open = create().add_event(0, "Open", true);
        MM_OWNED_METHOD* changing = create().create_owned_method(0, 'M', change, account);
        MM_OWNED_METHOD* opening = create().create_owned_method(0, 'M', open, account);
        create().create_inheritance(0, account, savings, "isa");
        // last_object has to be read before the next creation call, which would put another
        // element there.
        isa = mm_as<MM_INHERITANCE>(create().last_object);
        // The inherited methods can be read only now, since it is the inheritance that gives them
        // to Savings. Account has one heir, so the first entry of each list is the one in Savings.
        change_in_savings = changing->inherited_methods.first();
        open_in_savings = opening->inherited_methods.first();
        if (specialise) {
            change_savings = create().add_specialisation(0, "ChangeSavings", change, isa, true);
            specialised = create().create_specialised_method(0, change_savings, change_in_savings);
        }
    }

    CREATE_EVH& create() { return *evh->create_evh; }
    MM_OBJECT_TYPE* o_type(const QString& name) {
        create().add_o_type(0, name);
        return mm_as<MM_OBJECT_TYPE>(create().last_object);
    }
    // Hands back the method even when the rule test refuses it, so a caller learns the outcome
    // from error() and not from a null result.
    MM_SPECIALISED_METHOD* add(MM_SPECIALISATION* s, MM_INHERITED_METHOD* m) {
        return create().add_specialised_method(0, s, m);
    }
};

// The links between specialised methods and their parts that do not hold
// both ways, and what the model's lists miss.
QStringList link_problems(const MM_DB& db) {
    QStringList problems = model_integrity_problems(db);
    // The cast only satisfies the parameter type of has; the lookup is by pointer, so a method
    // that was built but refused counts as unknown.
    auto known = [&](const MM_METHOD* m) { return m != nullptr && db.method_list.has(const_cast<MM_METHOD*>(m)); };
    for (MM_METHOD* m : db.method_list) {
        if (auto* sm = mm_as<MM_SPECIALISED_METHOD>(m)) {
            // A specialisation has room for one method. If two listed methods shared
            // ChangeSavings, its field could name only one of them and the other would be reported
            // here.
            if (!sm->specialisation() || sm->specialisation()->specialised_method != sm)
                problems << sm->name() + " is not the method of its specialisation";
            if (!sm->inherited_method || sm->inherited_method->specialised_method != sm)
                problems << sm->name() + " is not the specialisation of its inherited method";
        }
        // The opposite direction: the checks above visit only listed methods, so a refused method
        // still named by one of its parts would go unnoticed without this test.
        if (auto* im = mm_as<MM_INHERITED_METHOD>(m); im && im->specialised_method && !known(im->specialised_method))
            problems << im->name() + " names a specialised method outside the model";
    }
    // Specialisations are kept among the events, so the same search for a link to an unlisted
    // method runs over event_list.
    for (MM_EVENT* e : db.event_list)
        if (auto* s = mm_as<MM_SPECIALISATION>(e); s && s->specialised_method && !known(s->specialised_method))
            problems << s->name() + " names a specialised method outside the model";
    return problems;
}

}  // namespace

TEST(SpecialisedMethodRules, TheModelStartsSound) {
    SPECIALISED_MODEL m;
    ASSERT_TRUE(m.error().no_error()) << qPrintable(m.error().error_type);
    ASSERT_NE(m.specialised, nullptr);
    EXPECT_EQ(m.change_savings->specialised_method, m.specialised);
    EXPECT_EQ(m.change_in_savings->specialised_method, m.specialised);
    // Linking the specialised method also disables the inherited one it stands in for; the refusal
    // tests use this flag to see whether a refused call had that side effect.
    EXPECT_TRUE(m.change_in_savings->is_disabled);
    EXPECT_EQ(link_problems(*m.db), QStringList());
}

using PARTS = std::pair<MM_SPECIALISATION*, MM_INHERITED_METHOD*>;

TEST(SpecialisedMethodRules, ASecondSpecialisedMethodForTakenPartsIsRefused) {
    struct ROW {
        const char* label;
        // A function and not a ready pair, because the parts are pointers into a model that is
        // built anew for each row.
        std::function<PARTS(SPECIALISED_MODEL&)> parts;
    };
    const std::vector<ROW> rows = {
        {"the same specialisation for the same inherited method",
         [](SPECIALISED_MODEL& m) {
             return PARTS{m.change_savings, m.change_in_savings};
         }},
        {"another specialisation for the inherited method already specialised",
         [](SPECIALISED_MODEL& m) {
             // OpenSavings is in the model and carries no method, so the taken inherited method is
             // the only ground for refusal in this row.
             MM_SPECIALISATION* s = m.create().add_specialisation(0, "OpenSavings", m.open, m.isa, true);
             // EXPECT and not ASSERT, since a fatal assertion returns without a value and cannot
             // stand in a function that returns one.
             EXPECT_TRUE(m.error().no_error()) << qPrintable(m.error().error_type);
             return PARTS{s, m.change_in_savings};
         }},
        {"the specialisation that already carries a method, for another inherited method",
         [](SPECIALISED_MODEL& m) {
             // The mirror of the row above: here the inherited method is free and the
             // specialisation is taken.
             return PARTS{m.change_savings, m.open_in_savings};
         }},
    };
    for (const ROW& row : rows) {
        SCOPED_TRACE(row.label);
        SPECIALISED_MODEL m;
        ASSERT_TRUE(m.error().no_error()) << qPrintable(m.error().error_type);
        const auto [specialisation, inherited] = row.parts(m);
        // Taken after the row has built its parts, because a row may add a specialisation itself;
        // the comparison below must cover the refused call alone.
        const QString before = dump_model(*m.db);
        const int entries = m.captions().size();

        MM_SPECIALISED_METHOD* second = m.add(specialisation, inherited);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(m.error().error_type, ERROR_CST::specialisation_not_usable_msg());
        // The error points at the refused method itself, which is why that object must outlive the
        // refusal.
        EXPECT_EQ(m.error().mm_element, second);
        EXPECT_EQ(m.error().message, second->name());
        EXPECT_EQ(dump_model(*m.db), before);
        EXPECT_EQ(m.captions().size(), entries);
        EXPECT_EQ(m.change_savings->specialised_method, m.specialised);
        EXPECT_EQ(m.change_in_savings->specialised_method, m.specialised);
        // In the OpenSavings row the specialisation must still have no method; in the other two it
        // is change_savings, which must keep the first one.
        EXPECT_EQ(specialisation->specialised_method, specialisation == m.change_savings ? m.specialised : nullptr);
        EXPECT_FALSE(m.open_in_savings->is_disabled);
        EXPECT_EQ(link_problems(*m.db), QStringList());

        // Deleting the first one clears both of its links.
        m.evh->delete_evh->delete_element(m.specialised, true, true);
        ASSERT_TRUE(m.error().no_error()) << qPrintable(m.error().error_type);
        EXPECT_EQ(m.change_savings->specialised_method, nullptr);
        EXPECT_EQ(m.change_in_savings->specialised_method, nullptr);
        EXPECT_EQ(link_problems(*m.db), QStringList());
    }
}

TEST(SpecialisedMethodRules, PartsOutsideTheModelAreRefused) {
    struct ROW {
        const char* label;
        std::function<PARTS(SPECIALISED_MODEL&)> parts;
        QString error_type;
        // The marker is needed because the method, and so its name, does not exist until the row
        // is run.
        QString detail;  // "name" for the method's name
    };
    const std::vector<ROW> rows = {
        {"a specialisation that its rule test refused",
         [](SPECIALISED_MODEL& m) {
             // The name Change is already taken by the event, so the specialisation is refused,
             // yet the pointer comes back and can be offered as a part.
             MM_SPECIALISATION* s = m.create().add_specialisation(0, "Change", m.change, m.isa, true);
             EXPECT_EQ(m.error().error_type, ERROR_CST::event_name_exists_msg());
             EXPECT_FALSE(m.db->event_list.has(s));
             return PARTS{s, m.change_in_savings};
         },
         ERROR_CST::unknown_event_msg(), "Change"},
        {"a specialisation that was never added",
         [](SPECIALISED_MODEL& m) {
             // Calls the creator class directly instead of going through create_evh, which gives
             // an object that no adding step has put in the model.
             MM_SPECIALISATION* s =
                 AC_SPECIALISATION(m.db.get(), m.evh->error).create_specialisation(0, "ChangeSavings", m.change, m.isa);
             return PARTS{s, m.change_in_savings};
         },
         ERROR_CST::unknown_event_msg(), "ChangeSavings"},
        {"a specialisation that was deleted",
         [](SPECIALISED_MODEL& m) {
             MM_SPECIALISATION* s = m.create().add_specialisation(0, "ChangeSavings", m.change, m.isa, true);
             m.evh->delete_evh->delete_element(s, true, true);
             EXPECT_TRUE(m.error().no_error()) << qPrintable(m.error().error_type);
             // The row goes on using s after this, so it relies on a deletion taking the element
             // out of the lists while the object itself stays alive for Undo.
             EXPECT_FALSE(m.db->event_list.has(s));
             return PARTS{s, m.change_in_savings};
         },
         ERROR_CST::unknown_event_msg(), "ChangeSavings"},
        {"no specialisation",
         [](SPECIALISED_MODEL& m) {
             return PARTS{nullptr, m.change_in_savings};
         },
         ERROR_CST::unknown_event_msg(), ""},
        {"an inherited method that is not in the model",
         [](SPECIALISED_MODEL& m) {
             MM_SPECIALISATION* s = m.create().add_specialisation(0, "ChangeSavings", m.change, m.isa, true);
             // Built from the same via_method and inheritance as the real inherited method, so it
             // differs from that one in not being listed. The specialisation beside it is valid,
             // which leaves the method as the part to be refused.
             MM_INHERITED_METHOD* loose = AC_INHERITED_METHOD(m.db.get(), m.evh->error)
                                              .create_inherited_method(0, m.change_in_savings->via_method, m.isa);
             return PARTS{s, loose};
         },
         ERROR_CST::unknown_method_msg(), "name"},
    };
    for (const ROW& row : rows) {
        SCOPED_TRACE(row.label);
        // Starts without a specialised method, so that no row can be refused because its parts are
        // already taken.
        SPECIALISED_MODEL m(false);
        ASSERT_TRUE(m.error().no_error()) << qPrintable(m.error().error_type);
        const auto [specialisation, inherited] = row.parts(m);
        const QString before = dump_model(*m.db);
        const int entries = m.captions().size();

        MM_SPECIALISED_METHOD* added = m.add(specialisation, inherited);
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(m.error().error_type, row.error_type);
        EXPECT_EQ(m.error().mm_element, added);
        EXPECT_EQ(m.error().message, row.detail == "name" ? added->name() : row.detail);
        EXPECT_EQ(dump_model(*m.db), before);
        EXPECT_EQ(m.captions().size(), entries);
        // One row passes no specialisation at all, so there is no link to look at.
        if (specialisation) {
            EXPECT_EQ(specialisation->specialised_method, nullptr);
        }
        EXPECT_EQ(inherited->specialised_method, nullptr);
        // In the last row inherited is the loose method, so the model's own one is checked
        // separately here.
        EXPECT_FALSE(m.change_in_savings->is_disabled);
        EXPECT_EQ(link_problems(*m.db), QStringList());
    }
}
