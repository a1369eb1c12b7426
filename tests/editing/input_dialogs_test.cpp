/*
 * Queues scripted answers in a fake dialog port, calls the handler's ask and open methods, and
 * then checks what reached the model, the undo history and the port's own records. The fixture
 * takes the builder, the handler and the fake from one engine, so the tests can follow an answer
 * from the dialog into the database. A test must fill the answers before the calls that read them.
 */
#include "editing/create_evh.h"
#include "tests/support/fake_ports.h"
#include "tests/support/model_builder.h"

#include <gtest/gtest.h>

namespace {

// engine comes first because the builder and the two references are initialised from it; moved
// below them, it would not yet be constructed when they bind to it.
struct InputDialogs : ::testing::Test {
    ENGINE_FIXTURE engine;
    MODEL_BUILDER b{*engine.db};
    MAIN_EVH& evh = *engine.evh;
    FAKE_DIALOGS& dialogs = engine.dialogs;

    // Master Customer acquires end_Order from Order along one or two
    // dependencies.
    MM_ACQUIRED_METHOD* acquired(int paths) {
        auto* customer = b.o_type("Customer");
        auto* order = b.o_type("Order");
        auto* event = b.event("end_Order");
        auto* ending = b.owned(order, event, 'E');
        MM_ACQUIRED_METHOD* first = nullptr;
        // With paths = 2 the loop adds dependencies d0 and d1 and one acquired method over each,
        // so Customer acquires the same event twice. The method over d0 is returned; 0 paths would
        // give nullptr.
        for (int i = 0; i < paths; ++i) {
            auto* a = b.acquired(ending, b.dependency(customer, order, 3, QStringLiteral("d%1").arg(i)));
            if (!first) first = a;
        }
        return first;
    }
};

}  // namespace

TEST_F(InputDialogs, NewEventAndDatatypeFromTheAnswer) {
    // One answer is used up per call, in this order; nullopt plays the cancelled dialog.
    dialogs.answers = {QString("Payment"), std::nullopt, QString("Money")};
    evh.ask_new_event(nullptr);
    evh.ask_new_event(nullptr);  // cancelled: nothing
    evh.ask_new_datatype(nullptr);
    EXPECT_EQ(dialogs.asked_titles, (std::vector<QString>{"Events", "Events", "Datatypes"}));
    ASSERT_EQ(engine.db->event_list.count(), 1);
    EXPECT_EQ(engine.db->event_list.first()->name(), "Payment");
    ASSERT_EQ(engine.db->datatype_list.count(), 1);
    EXPECT_EQ(engine.db->datatype_list.first()->name(), "Money");
    // One entry for Payment and one for Money; the cancelled call leaves none.
    EXPECT_EQ(engine.history().count(), 2);
}

TEST_F(InputDialogs, CodeGenerationNamingCheckFollowsThePreference) {
    dialogs.code_gen_rule = [](const QString& name) { return name != "class"; };
    engine.window.options->set_option_code_gen_compatibility(true);
    dialogs.answers = {QString("class")};
    evh.ask_new_event(nullptr);
    EXPECT_TRUE(engine.db->event_list.is_empty());
    EXPECT_EQ(dialogs.errors, (std::vector<QString>{"Error|This is incompatible with the codegenerator"}));

    engine.window.options->set_option_code_gen_compatibility(false);
    dialogs.answers = {QString("class")};
    evh.ask_new_event(nullptr);
    EXPECT_EQ(engine.db->event_list.count(), 1);
    // Still the single error from the first half, so the second attempt raised none.
    EXPECT_EQ(dialogs.errors.size(), 1u);
}

TEST_F(InputDialogs, NoMethodDialogForAliasOrSpecialisationEvents) {
    auto* o = b.o_type("Order");
    auto* sub = b.o_type("Special");
    auto* e = b.event("cr_Order");
    auto* alias = b.alias("place", e);
    auto* spec = b.specialisation("cr_Special", e, b.inheritance(o, sub));
    evh.ask_new_method(nullptr, alias, o);
    evh.ask_new_method(nullptr, spec, sub);
    // The plain event is the control case: it opens the add dialog and adds no third error.
    evh.ask_new_method(nullptr, e, o);
    ASSERT_EQ(dialogs.errors.size(), 2u);
    EXPECT_EQ(dialogs.errors[0],
              "Error|can't add method for an alias-event (Use the Alias-tool and select the Acquired Method you "
              "want to alias))");
    EXPECT_EQ(dialogs.errors[1],
              "Error|can't add method for a specialisation-event. (Use the pen-tool to specialize an inherited "
              "method)");
    EXPECT_EQ(dialogs.opened, (std::vector<ELEMENT_DIALOG>{ELEMENT_DIALOG::add_method}));
}

TEST_F(InputDialogs, AliasNameNeedsTwoAcquiredMethodsForTheEvent) {
    MM_ACQUIRED_METHOD* only = acquired(1);
    evh.ask_alias_name(nullptr, only);
    EXPECT_EQ(dialogs.errors, (std::vector<QString>{"Error|number of methods for event < 1"}));
    EXPECT_TRUE(dialogs.asked_titles.empty());
}

TEST_F(InputDialogs, AliasNameOfADisabledMethodIsRefused) {
    MM_ACQUIRED_METHOD* m = acquired(2);
    // Two paths satisfy the count check, so the refusal comes from the disabled state.
    m->disable();
    evh.ask_alias_name(nullptr, m);
    EXPECT_EQ(dialogs.errors, (std::vector<QString>{"Error|acquired method is disabled"}));
}

TEST_F(InputDialogs, UnchangedOrEmptyAliasChangesNothing) {
    MM_ACQUIRED_METHOD* m = acquired(2);
    dialogs.answers = {QString("end_Order"), QString("")};
    evh.ask_alias_name(nullptr, m);
    evh.ask_alias_name(nullptr, m);
    EXPECT_EQ(dialogs.asked_titles, (std::vector<QString>{"Alias Name", "Alias Name"}));
    EXPECT_EQ(dialogs.asked_texts[0], "end_Order");  // pre-filled with the method's name
    EXPECT_FALSE(m->has_alias_name());
    EXPECT_TRUE(engine.history().is_empty());

    // A name that differs does record one entry, so the silence above is due to the answers given.
    dialogs.answers = {QString("close")};
    evh.ask_alias_name(nullptr, m);
    EXPECT_EQ(m->name(), "close");
    EXPECT_EQ(engine.history().count(), 1);
}

TEST_F(InputDialogs, DialogsThatActOnTheirOwnAreOpened) {
    auto* o = b.o_type("Order");
    auto* f = b.fsm(o, "Default", true);
    evh.ask_new_o_type(nullptr);
    evh.ask_new_fsm(nullptr, o);
    evh.ask_new_view(nullptr);
    evh.open_fsm_report(nullptr, f);
    EXPECT_EQ(dialogs.opened, (std::vector<ELEMENT_DIALOG>{ELEMENT_DIALOG::name_o_type, ELEMENT_DIALOG::add_fsm,
                                                           ELEMENT_DIALOG::add_view, ELEMENT_DIALOG::fsm_report}));
}
