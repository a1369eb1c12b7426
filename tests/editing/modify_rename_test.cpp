/*
 * Runs the modifying commands for properties, method types and names against a small order model
 * and checks each one's effect, refusal, undo and redo. A test builds a fresh MODEL, executes a
 * command through the handler, and then reads five places that must agree: the element, the shared
 * error, the history, the window's modified flag and undo caption, and the observer's log. Undo
 * and redo go through the window, as they would for a user. Tables of cases carry lambdas instead
 * of pointers, because the elements exist only once the case's own MODEL has been built.
 */
#include "editing/aa_commands.h"
#include "editing/am_commands.h"
#include "tests/support/fake_ports.h"
#include "tests/support/model_builder.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The observer's log entry for a refused command. Tests compare the whole log with it, which also
// proves that just one notification was sent.
const QString kRefusedTag = QStringLiteral("modify:ERROR");

// A small order model on the builder's database, with the engine pointed at
// it. Every object type has the default state machine of a new object type.
struct MODEL {
    // Declared before engine, so the database is built first and destroyed last; the handler
    // inside engine is pointed at it and must not outlive it.
    MODEL_BUILDER b;
    ENGINE_FIXTURE engine;

    MM_PRIMITIVE_DATATYPE* integer;
    MM_OBJECT_TYPE* order;
    MM_OBJECT_TYPE* customer;
    MM_OBJECT_TYPE* rush;  // sub type of order
    MM_ROLE_FSM* order_default;
    MM_ROLE_FSM* order_life;  // a second, non-default machine
    MM_STATE* initial;
    MM_STATE* exists;
    MM_STATE* ended;
    MM_STATE* life_open;
    MM_EVENT* cr_order;
    MM_EVENT* pay;
    MM_ALIAS* remit;
    MM_SPECIALISATION* rush_pay;
    MM_DEPENDENCY* places;  // customer is the master of order
    MM_INHERITANCE* isa;
    MM_OWNED_METHOD* cr_m;
    MM_OWNED_METHOD* pay_m;
    MM_ACQUIRED_METHOD* pay_acq;
    MM_INHERITED_METHOD* pay_inh;
    MM_OBJECT_TYPE_ATTRIBUTE* number;
    MM_ATTRIBUTE* amount;  // of the event pay
    MM_COMMENT* note;
    MM_TRANSITION* t_default;
    MM_TRANSITION* t_life;

    MODEL() {
        // history(), undo() and redo() below use the builder's database, so the handler has to
        // work on that one too; otherwise the tests would look at a history the commands never
        // touched.
        engine.evh->set_mm_db(&b.db);
        integer = b.datatype("Integer");
        order = b.o_type("Order");
        customer = b.o_type("Customer");
        rush = b.o_type("RushOrder");
        order_default = default_fsm(order);
        // i_th counts from 1, and the states stand in the order default_fsm adds them. Changing
        // the order there would silently swap these three pointers.
        initial = order_default->state_list.i_th(1);
        exists = order_default->state_list.i_th(2);
        ended = order_default->state_list.i_th(3);
        default_fsm(customer);
        default_fsm(rush);
        // The second machine lets the tests tell a change to the default machine apart from a
        // change to every machine of the object type.
        order_life = b.fsm(order, "Life");
        b.initial_state(order_life, "start");
        life_open = b.state(order_life, "open");

        cr_order = b.event("cr_Order");
        pay = b.event("pay");
        remit = b.alias("remit", pay);
        places = b.dependency(customer, order, 4, "places");
        isa = b.inheritance(order, rush);
        // The specialisation refers to isa, so the inheritance has to be made before it.
        rush_pay = b.specialisation("rush_pay", pay, isa);

        cr_m = b.owned(order, cr_order, 'C');
        b.transition(initial, exists, cr_m, "cr_Order");
        pay_m = b.owned(order, pay, 'M');
        // pay_m gets one transition in each machine of Order. The method type tests rely on this
        // total of two, and on the default machine's transition being made first, when they
        // compare lists.
        t_default = b.transition(exists, exists, pay_m, "pay");
        t_life = b.transition(life_open, life_open, pay_m, "pay");
        pay_acq = b.acquired(pay_m, places);
        pay_inh = b.inherited(pay_m, isa);

        number = mm_as<MM_OBJECT_TYPE_ATTRIBUTE>(b.attribute(order, "number", integer));
        amount = b.attribute(pay, "amount", integer);
        note = b.comment("check stock");

        // The old values are written straight into the fields, without commands, so the history of
        // a new MODEL is empty. They differ from one another and from the new values, so a command
        // that touched the wrong field or restored the wrong text would show up.
        order->description = QStringLiteral("old description");
        order->constraints = QStringLiteral("old constraints");
        pay->description = QStringLiteral("old event text");
        number->description = QStringLiteral("old attribute text");
        number->implementation = QStringLiteral("old implementation");
        amount->validation_rule = QStringLiteral("old rule");
        pay_m->precondition = QStringLiteral("old pre");
        pay_m->postcondition = QStringLiteral("old post");
        pay_m->implementation = QStringLiteral("old body");
        // With an alias set, pay_acq is called settle while its event is called pay; several tests
        // depend on the two names being different.
        pay_acq->set_alias_name(QStringLiteral("settle"));
    }

    // Adds the states in the fixed order initial, exists, ended; callers fetch them by position 1,
    // 2 and 3. The final argument of fsm marks the machine as the default one.
    MM_ROLE_FSM* default_fsm(MM_OBJECT_TYPE* o) {
        MM_ROLE_FSM* f = b.fsm(o, "Default", true);
        b.initial_state(f, "initial");
        b.state(f, "exists");
        b.final_state(f, "ended");
        return f;
    }

    MAIN_EVH* evh() { return engine.evh.get(); }
    MM_ERROR& error() { return *engine.evh->error; }
    COMMAND_LIST& history() { return *b.db.command_list; }
    FAKE_MAIN_W& window() { return engine.window; }
    std::vector<QString>& log() { return engine.observer.log; }
    // Goes through the window and not through the command list, so that the modified flag and the
    // undo caption can be checked after each step.
    void undo() { engine.window.undo(&b.db); }
    void redo() { engine.window.redo(&b.db); }
    // The true asks for a history entry. Nothing is returned: a refusal is seen in error(), in the
    // log and in the unchanged name.
    void rename(MM_ELEMENT* e, const QString& name) { MODIFY_NAME_EVENT(evh(), e, true, name).execute(e); }
    QString undo_caption() const { return engine.window.undo_entry.text; }
};

QString flag_text(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

// Returns a copy, so a list taken before a change can be compared with the live one after undo, by
// pointer and in order.
std::vector<MM_TRANSITION*> transitions_of(const MM_METHOD* m) {
    return {m->transition_list.begin(), m->transition_list.end()};
}

// ---------------------------------------------------------------------------
// Every property command: execute, value, caption, history, undo, redo.

struct PROPERTY_CASE {
    const char* label;
    // Builds the command but does not execute it, so the test can look at the property before and
    // after execution.
    std::function<COMMAND*(MODEL&)> make;
    // Gives the property as text whatever its real type, which lets flags, numbers and strings
    // share one test body.
    std::function<QString(MODEL&)> read;
    // Must match what the MODEL constructor sets; the test asserts this before it runs the
    // command, so a change to the model cannot make a case pass by accident.
    QString before;
    QString after;
    QString caption;  // after the change
    bool text = true;  // the property is a text: undo gives back the same string data
};

// Each row holds one command, its reader and the expected texts. Captions are those after the
// change: the alias row expects settle_all, the new name, not settle. The flag and the cardinality
// turn off the last field, because their readers make a text from the value and there is no stored
// string to compare.
std::vector<PROPERTY_CASE> property_cases() {
    return {
        {"abstract flag", [](MODEL& m) { return COMMAND::make<AM_SPECIALISATION>(m.evh(), m.order, true, true); },
         [](MODEL& m) { return flag_text(m.order->specialisation_total); }, "false", "true",
         "Change type of OBJECT-TYPE Order", false},
        {"cardinality", [](MODEL& m) { return COMMAND::make<AM_DEPENDENCY>(m.evh(), m.places, true, 1); },
         [](MODEL& m) { return QString::number(m.places->cardinality()); }, "4", "1",
         "Change type of DEPENDENCY Customer-Order:places", false},
        {"constraints",
         [](MODEL& m) { return COMMAND::make<AM_O_TYPE_CONSTRAINTS>(m.evh(), m.order, true, QString("unique")); },
         [](MODEL& m) { return m.order->constraints; }, "old constraints", "unique",
         "Change constraints of OBJECT-TYPE Order"},
        {"alias",
         [](MODEL& m) { return COMMAND::make<AM_METHOD_ALIAS>(m.evh(), m.pay_acq, true, QString("settle_all")); },
         [](MODEL& m) { return m.pay_acq->alias_name; }, "settle", "settle_all",
         "Change alias of ACQUIRED METHOD settle_all: A/M"},
        {"event description",
         [](MODEL& m) { return COMMAND::make<AM_EVENT_DESCRIPTION>(m.evh(), m.pay, true, QString("new text")); },
         [](MODEL& m) { return m.pay->description; }, "old event text", "new text", "Change description of EVENT pay"},
        {"alias description",
         [](MODEL& m) { return COMMAND::make<AM_EVENT_DESCRIPTION>(m.evh(), m.remit, true, QString("other")); },
         [](MODEL& m) { return m.remit->description; }, "", "other", "Change description of ALIAS remit"},
        {"specialisation description",
         [](MODEL& m) { return COMMAND::make<AM_EVENT_DESCRIPTION>(m.evh(), m.rush_pay, true, QString("fast")); },
         [](MODEL& m) { return m.rush_pay->description; }, "", "fast", "Change description of SPECIALISATION rush_pay"},
        {"object-type description",
         [](MODEL& m) { return COMMAND::make<AM_O_TYPE_DESCRIPTION>(m.evh(), m.order, true, QString("an order")); },
         [](MODEL& m) { return m.order->description; }, "old description", "an order",
         "Change description of OBJECT-TYPE Order"},
        {"attribute description",
         [](MODEL& m) { return COMMAND::make<AM_ATTRIBUTE_DESCRIPTION>(m.evh(), m.number, true, QString("n")); },
         [](MODEL& m) { return m.number->description; }, "old attribute text", "n",
         "Change description of ATTRIBUTE number: Integer in OBJECT-TYPE Order"},
        {"validation rule",
         [](MODEL& m) { return COMMAND::make<AM_ATTRIBUTE_VALUE_RULE>(m.evh(), m.amount, true, QString("> 0")); },
         [](MODEL& m) { return m.amount->validation_rule; }, "old rule", "> 0",
         "Change validation rule of ATTRIBUTE amount: Integer in EVENT pay"},
        {"attribute implementation",
         [](MODEL& m) {
             // Uses number because MODEL holds it as an MM_OBJECT_TYPE_ATTRIBUTE, the type whose
             // implementation field the reader below returns; amount is held as a plain
             // MM_ATTRIBUTE.
             return COMMAND::make<AM_O_TYPE_ATTRIBUTE_IMPLEMENTATION>(m.evh(), m.number, true, QString("int32"));
         },
         [](MODEL& m) { return m.number->implementation; }, "old implementation", "int32",
         "Change implementation of ATTRIBUTE number: Integer in OBJECT-TYPE Order"},
        {"postcondition",
         [](MODEL& m) { return COMMAND::make<AM_METHOD_POSTCONDITION>(m.evh(), m.pay_m, true, QString("paid")); },
         [](MODEL& m) { return m.pay_m->postcondition; }, "old post", "paid",
         "Change postcondition of OWNED METHOD pay: O/M"},
        {"precondition",
         [](MODEL& m) { return COMMAND::make<AM_METHOD_PRECONDITION>(m.evh(), m.pay_m, true, QString("open")); },
         [](MODEL& m) { return m.pay_m->precondition; }, "old pre", "open",
         "Change precondition of OWNED METHOD pay: O/M"},
        {"method implementation",
         [](MODEL& m) { return COMMAND::make<AM_METHOD_IMPLEMENTATION>(m.evh(), m.pay_inh, true, QString("skip")); },
         [](MODEL& m) { return m.pay_inh->implementation; }, "", "skip",
         "Change implementation of INHERITED METHOD pay: I/M"},
    };
}

// Takes every row through one full cycle on its own MODEL: after execution the history holds 1
// entry and the log 1 line, after undo the log holds 2 lines, and after redo the history still
// holds 1 entry. SCOPED_TRACE names the row in a failure message.
TEST(ModifyRenameProperty, ExecuteUndoRedoAndCaptionOfEveryCommand) {
    for (const PROPERTY_CASE& c : property_cases()) {
        SCOPED_TRACE(c.label);
        MODEL m;
        // A QString copy shares its buffer with the original. Keeping this copy alive holds the
        // old buffer at its address, so the pointer comparison after undo is meaningful.
        const QString held = c.read(m);
        ASSERT_EQ(held, c.before);

        COMMAND* command = c.make(m);
        command->execute();
        EXPECT_TRUE(m.error().no_error());
        EXPECT_EQ(c.read(m), c.after);
        EXPECT_EQ(command->description(), c.caption);
        ASSERT_EQ(m.history().count(), 1);
        // The history holds this very command and not a copy, so its caption can still be read
        // through the same pointer after undo and redo.
        EXPECT_EQ(m.history().i_th(1), command);
        EXPECT_TRUE(m.window().modified);
        EXPECT_EQ(m.undo_caption(), "Undo " + c.caption + "\tCtrl+Z");
        ASSERT_EQ(m.log().size(), 1u);
        // The observer must be told about the element the command changed. The cast is needed
        // because mm_element is reached through ATOMIC_COMMAND and not through the COMMAND
        // pointer.
        EXPECT_EQ(m.engine.observer.elements.back(), dynamic_cast<ATOMIC_COMMAND*>(command)->mm_element);

        m.undo();
        EXPECT_TRUE(m.error().no_error());
        EXPECT_EQ(c.read(m), c.before);
        if (c.text) {
            // Equal addresses mean that undo put back the shared string itself; a rebuilt text
            // with the same letters would pass the check above but fail here.
            EXPECT_EQ(c.read(m).constData(), held.constData()) << "the same text is back";
        }
        // A single undo takes the model back to its starting point, so it no longer counts as
        // modified.
        EXPECT_FALSE(m.window().modified);
        EXPECT_EQ(m.log().size(), 2u);

        m.redo();
        EXPECT_EQ(c.read(m), c.after);
        // Redo runs the existing entry again and must not append a second one.
        EXPECT_EQ(m.history().count(), 1);
        EXPECT_TRUE(m.window().modified);
        EXPECT_EQ(command->description(), c.caption);
    }
}

TEST(ModifyRenameProperty, AliasSetToTheEventNameClearsItAndUndoGivesItBack) {
    MODEL m;
    // The event is called pay as well, so this alias would add nothing. The command stores no
    // alias at all, and name() falls back to the event's name.
    auto* c = COMMAND::make<AM_METHOD_ALIAS>(m.evh(), m.pay_acq, true, QString("pay"));
    c->execute();
    EXPECT_FALSE(m.pay_acq->has_alias_name());
    EXPECT_EQ(m.pay_acq->name(), "pay");
    EXPECT_EQ(c->description(), "Change alias of ACQUIRED METHOD pay: A/M");
    m.undo();
    EXPECT_EQ(m.pay_acq->alias_name, "settle");
    EXPECT_EQ(m.pay_acq->name(), "settle");
    // An alias taken back to none: the method shows its event's name again.
    auto* none = COMMAND::make<AM_METHOD_ALIAS>(m.evh(), m.pay_acq, true, QString("settle_all"));
    // The alias is cleared after the command was made but before it runs. Undo then gives no alias
    // instead of settle, which shows that the old value is taken at execution and not at
    // construction.
    m.pay_acq->clear_alias();
    none->execute();
    m.undo();
    EXPECT_FALSE(m.pay_acq->has_alias_name());
    EXPECT_EQ(m.pay_acq->name(), "pay");
}

TEST(ModifyRenameProperty, ForbiddenCharactersComeFromTheProjectConstants) {
    // Every character of the set is refused in every text command; with the
    // set empty, texts with any punctuation pass.
    const QString forbidden = PRJ_CST::forbidden_name_characters();
    // A new MODEL for each character keeps the error and the history of one refusal from hiding
    // the result of the next. With an empty set the loop does not run at all.
    for (const QChar ch : forbidden) {
        MODEL m;
        const QString text = QStringLiteral("a") + ch;
        COMMAND* c = COMMAND::make<AM_O_TYPE_DESCRIPTION>(m.evh(), m.order, true, text);
        c->execute();
        EXPECT_EQ(m.error().error_type, "Invalid character detected :");
        // The message carries the whole refused text, not just the character that caused the
        // refusal.
        EXPECT_EQ(m.error().message, text);
        EXPECT_EQ(m.order->description, "old description");
        EXPECT_TRUE(m.history().is_empty());
    }
    MODEL m;
    const QString odd = QStringLiteral("a;b:c/d\\e<f>g|h\"i'j*k?l%m");
    if (forbidden.isEmpty()) {
        EXPECT_FALSE(AM_STRING_RELATED<MM_OBJECT_TYPE>::has_forbidden_character(odd));
    }
    // The outcome is checked only for an empty set, where this text must be stored unchanged; the
    // loop above deals with the characters of a set that is not empty.
    COMMAND::make<AM_O_TYPE_CONSTRAINTS>(m.evh(), m.order, true, odd)->execute();
    if (forbidden.isEmpty()) {
        EXPECT_TRUE(m.error().no_error());
        EXPECT_EQ(m.order->constraints, odd);
    }
}

TEST(ModifyRenameProperty, RefusedAbstractFlagNotifiesOnceAndRecordsNothing) {
    // Taking Super as abstract leaves no type that realises the master of
    // Super -> Part.
    MODEL m;
    auto* super = m.b.o_type("Super");
    auto* sub = m.b.o_type("Sub");
    auto* part = m.b.o_type("Part");
    // Sub inherits from Super, Part depends on Super, and Sub depends on Part. While Super can
    // exist by itself there is no loop. Once it is abstract, only a Sub can serve as the master of
    // Part, but a Sub needs a Part first: Part needs Sub, Sub needs Part.
    m.b.inheritance(super, sub);
    m.b.dependency(super, part);
    m.b.dependency(part, sub);

    auto* c = COMMAND::make<AM_SPECIALISATION>(m.evh(), super, true, true);
    c->execute();
    EXPECT_EQ(m.error().error_type,
              "Changing object-type to abstract is not allowed. \nWhen changing this a dependency-loop is created.");
    EXPECT_FALSE(super->specialisation_total);
    EXPECT_TRUE(m.history().is_empty());
    EXPECT_FALSE(m.window().modified);
    // The whole log is compared, so a second notification for the same refusal would fail the
    // test.
    EXPECT_EQ(m.log(), std::vector<QString>{kRefusedTag});

    // Two allowed changes on two object types: each caption names its own.
    auto* first = COMMAND::make<AM_SPECIALISATION>(m.evh(), m.order, true, true);
    first->execute();
    auto* second = COMMAND::make<AM_SPECIALISATION>(m.evh(), m.customer, true, true);
    second->execute();
    // Both captions are read after both commands have run, so a caption kept in shared storage
    // would show Customer twice.
    EXPECT_EQ(first->description(), "Change type of OBJECT-TYPE Order");
    EXPECT_EQ(second->description(), "Change type of OBJECT-TYPE Customer");
}

TEST(ModifyRenameProperty, CaptionsFollowLaterRenames) {
    MODEL m;
    COMMAND* o_desc = COMMAND::make<AM_O_TYPE_DESCRIPTION>(m.evh(), m.order, true, QString("x"));
    o_desc->execute();
    COMMAND* attr = COMMAND::make<AM_ATTRIBUTE_DESCRIPTION>(m.evh(), m.number, true, QString("y"));
    attr->execute();
    COMMAND* post = COMMAND::make<AM_METHOD_POSTCONDITION>(m.evh(), m.pay_m, true, QString("z"));
    post->execute();
    COMMAND* card = COMMAND::make<AM_DEPENDENCY>(m.evh(), m.places, true, 2);
    // Four property commands are now in the history, so the renames that follow become entries 5
    // to 8.
    card->execute();

    m.rename(m.order, "Purchase");
    m.rename(m.number, "code");
    m.rename(m.pay, "settle");
    m.rename(m.places, "buys");
    ASSERT_TRUE(m.error().no_error());
    EXPECT_EQ(o_desc->description(), "Change description of OBJECT-TYPE Purchase");
    EXPECT_EQ(attr->description(), "Change description of ATTRIBUTE code: Integer in OBJECT-TYPE Purchase");
    // The method has no name of its own here; its caption changes because the event pay was
    // renamed.
    EXPECT_EQ(post->description(), "Change postcondition of OWNED METHOD settle: O/M");
    // One caption takes in two renames: the dependent Order became Purchase and the dependency
    // places became buys.
    EXPECT_EQ(card->description(), "Change type of DEPENDENCY Customer-Purchase:buys");
    // A rename's own caption keeps the two names it was made with.
    EXPECT_EQ(m.history().i_th(5)->description(), "Change name of OBJECT-TYPE Order to Purchase");
    m.rename(m.order, "Sale");
    // Entry 5 still says Purchase although the object type is now called Sale. Property captions
    // look names up when asked, while a rename caption describes a past step and has to stay
    // fixed.
    EXPECT_EQ(m.history().i_th(5)->description(), "Change name of OBJECT-TYPE Order to Purchase");
}

// ---------------------------------------------------------------------------
// The method type.

TEST(ModifyRenameMethodType, OneUndoableEntryThatGivesBackTypeAndTransitions) {
    MODEL m;
    // Taken before the change: first the transition in the default machine, then the one in Life.
    // Undo is later compared with this list, order included.
    const std::vector<MM_TRANSITION*> old = transitions_of(m.pay_m);
    ASSERT_EQ(old.size(), 2u);

    auto* c = COMMAND::make<AM_METHOD_TYPE>(m.evh(), m.pay_m, true, 'C');
    c->execute();
    ASSERT_TRUE(m.error().no_error());
    EXPECT_EQ(m.pay_m->type, 'C');
    // The command keeps the old type both as a letter and as text.
    EXPECT_EQ(c->original, 'M');
    EXPECT_EQ(c->original_string, "M");
    // Every old transition is gone, in every machine; one default transition
    // of the new type takes their place.
    ASSERT_EQ(m.pay_m->transition_list.count(), 1);
    // A creating method leads from initial to exists, so the new transition lies in the default
    // machine. Life gets none, although it had one for the old type.
    MM_TRANSITION* fresh = m.pay_m->transition_list.first();
    EXPECT_EQ(fresh->from_state, m.initial);
    EXPECT_EQ(fresh->to_state, m.exists);
    // A transition is listed by its method and by its states. Checking the method alone would miss
    // one left behind in a state.
    EXPECT_FALSE(m.exists->transition_list.has(m.t_default));
    EXPECT_FALSE(m.life_open->transition_list.has(m.t_life));
    EXPECT_EQ(c->description(), "Change type of OWNED METHOD pay: O/C");

    ASSERT_EQ(m.history().count(), 1) << "one entry holds the whole change";
    EXPECT_EQ(m.history().i_th(1), c);
    EXPECT_TRUE(m.window().modified);
    EXPECT_EQ(m.undo_caption(), "Undo Change type of OWNED METHOD pay: O/C\tCtrl+Z");

    m.undo();
    EXPECT_TRUE(m.error().no_error());
    EXPECT_EQ(m.pay_m->type, 'M');
    // The elements are compared as pointers, so the same transition objects must return, in the
    // same order; equal new ones would not do.
    EXPECT_EQ(transitions_of(m.pay_m), old) << "the old transitions, and only those";
    EXPECT_TRUE(m.exists->transition_list.has(m.t_default));
    EXPECT_TRUE(m.life_open->transition_list.has(m.t_life));
    // fresh is used only as an address here, so the check does not depend on whether the object
    // still exists after undo.
    EXPECT_FALSE(m.initial->transition_list.has(fresh));
    EXPECT_FALSE(m.window().modified);

    m.redo();
    EXPECT_EQ(m.pay_m->type, 'C');
    ASSERT_EQ(m.pay_m->transition_list.count(), 1) << "never a second default transition";
    // The first transition is fetched anew instead of being compared with fresh, so the test
    // leaves open whether redo reuses the object or makes another.
    EXPECT_EQ(m.pay_m->transition_list.first()->from_state, m.initial);
    EXPECT_EQ(m.history().count(), 1);

    m.undo();
    EXPECT_EQ(transitions_of(m.pay_m), old);
    // Counts the transitions of pay_m from the side of the states, over all machines of Order.
    // Each match adds 1, so the result is 2: one in Default and one in Life. A leftover from the
    // redo would make it 3.
    int in_states = 0;
    for (MM_ROLE_FSM* f : m.order->fsm_list)
        for (MM_STATE* s : f->state_list)
            for (MM_TRANSITION* t : s->transition_list) in_states += t->method == m.pay_m;
    EXPECT_EQ(in_states, 2);
}

TEST(ModifyRenameMethodType, RefusedChangeKeepsTypeAndTransitions) {
    MODEL m;
    // An acquired creating method below cr_m cannot follow it to modifying.
    auto* shop = m.b.o_type("Shop");
    m.default_fsm(shop);
    auto* acq = m.b.acquired(m.cr_m, m.b.dependency(shop, m.order, 3, "sells"));
    // Set directly and not through a command, so the history stays empty. With this method
    // creating, a change of cr_m to M leaves the two types incompatible.
    acq->set_type('C');
    const std::vector<MM_TRANSITION*> old = transitions_of(m.cr_m);

    COMMAND::make<AM_METHOD_TYPE>(m.evh(), m.cr_m, true, 'M')->execute();
    EXPECT_EQ(m.error().error_type, "The method has an acquired method of incompatible type.");
    // The message is the type that was asked for, while the method itself keeps C.
    EXPECT_EQ(m.error().message, "M");
    EXPECT_EQ(m.cr_m->type, 'C');
    // The refusal has to come before any transition is removed; otherwise the type would be intact
    // but the list would not.
    EXPECT_EQ(transitions_of(m.cr_m), old);
    EXPECT_TRUE(m.history().is_empty());
    EXPECT_EQ(m.log(), std::vector<QString>{kRefusedTag});
}

TEST(ModifyRenameMethodType, MethodNotYetInTheModelGetsOneDefaultTransitionFromItsAdd) {
    // How a new acquired method of another type than modifying is made: its
    // type is set first, then it is added.
    MODEL m;
    auto* shop = m.b.o_type("Shop");
    MM_ROLE_FSM* f = m.default_fsm(shop);
    MM_DEPENDENCY* sells = m.b.dependency(shop, m.order, 3, "sells");
    MM_ACQUIRED_METHOD* fresh = AC_ACQUIRED_METHOD(&m.b.db, &m.b.error).create_acquired_method(0, m.cr_m, sells);

    // false makes the command run without an entry, since undoing a type change makes no sense for
    // a method the user has not yet added.
    COMMAND::make<AM_METHOD_TYPE>(m.evh(), fresh, false, 'C')->execute();
    ASSERT_TRUE(m.error().no_error());
    EXPECT_EQ(fresh->type, 'C');
    // The type change makes no transition for a method outside the model. If it did, the add below
    // would bring a second one and the count of 1 would fail.
    EXPECT_TRUE(fresh->transition_list.is_empty());
    EXPECT_TRUE(m.history().is_empty()) << "not new: no entry";

    COMMAND::make<AA_ACQUIRED_METHOD>(m.evh(), fresh, true)->execute();
    ASSERT_TRUE(m.error().no_error()) << qPrintable(m.error().error_type);
    ASSERT_EQ(fresh->transition_list.count(), 1);
    // Positions 1 and 2 are initial and exists of Shop's own default machine, the path of a
    // creating method. This shows that the add used the type set beforehand.
    EXPECT_EQ(fresh->transition_list.first()->from_state, f->state_list.i_th(1));
    EXPECT_EQ(fresh->transition_list.first()->to_state, f->state_list.i_th(2));
}

// ---------------------------------------------------------------------------
// Renames through MODIFY_NAME_EVENT.

struct RENAME_CASE {
    // Serves three times: as the expected type_name(), as part of the caption and as the end of
    // the log entry. A wrong table row therefore fails at the first assertion.
    const char* kind;
    std::function<MM_ELEMENT*(MODEL&)> element;
    QString new_name;
};

TEST(ModifyRenameName, EveryKindIsRenamedUndoneAndRedone) {
    // The new names are free where they must be unique. The state exists may become open although
    // Life already has a state open, because that one belongs to another machine.
    const std::vector<RENAME_CASE> cases = {
        {"ATTRIBUTE", [](MODEL& m) { return m.number; }, "code"},
        {"PRIMITIVE DATATYPE", [](MODEL& m) { return m.integer; }, "Whole"},
        {"DEPENDENCY", [](MODEL& m) { return m.places; }, "orders"},
        {"COMMENT", [](MODEL& m) { return m.note; }, "check price"},
        {"EVENT", [](MODEL& m) { return m.pay; }, "settle"},
        {"ALIAS", [](MODEL& m) { return m.remit; }, "transfer"},
        {"SPECIALISATION", [](MODEL& m) { return m.rush_pay; }, "express_pay"},
        {"INHERITANCE", [](MODEL& m) { return m.isa; }, "kind_of"},
        {"OBJECT-TYPE", [](MODEL& m) { return m.order; }, "Purchase"},
        {"STATE", [](MODEL& m) { return m.exists; }, "open"},
        {"INITIAL-STATE", [](MODEL& m) { return m.initial; }, "born"},
        {"FINAL-STATE", [](MODEL& m) { return m.ended; }, "closed"},
        {"ROLE-FSM", [](MODEL& m) { return m.order_life; }, "Billing"},
    };
    for (const RENAME_CASE& c : cases) {
        SCOPED_TRACE(c.kind);
        MODEL m;
        MM_ELEMENT* e = c.element(m);
        ASSERT_EQ(e->type_name(), c.kind);
        // Copied before the rename, since both the caption and the undo check need the old name.
        const QString old = e->name();

        m.rename(e, c.new_name);
        EXPECT_TRUE(m.error().no_error()) << qPrintable(m.error().error_type);
        EXPECT_EQ(e->name(), c.new_name);
        ASSERT_EQ(m.history().count(), 1);
        // For the STATE row this gives: Change name of STATE exists to open.
        const QString caption = QStringLiteral("Change name of ") + c.kind + " " + old + " to " + c.new_name;
        EXPECT_EQ(m.history().i_th(1)->description(), caption);
        EXPECT_EQ(m.undo_caption(), "Undo " + caption + "\tCtrl+Z");
        EXPECT_TRUE(m.window().modified);
        EXPECT_EQ(m.log(), std::vector<QString>{"modify:" + QString(c.kind)});

        m.undo();
        EXPECT_EQ(e->name(), old);
        EXPECT_FALSE(m.window().modified);
        m.redo();
        EXPECT_EQ(e->name(), c.new_name);
        EXPECT_EQ(m.history().i_th(1)->description(), caption);
    }
}

struct REFUSED_RENAME {
    const char* label;
    std::function<MM_ELEMENT*(MODEL&)> element;  // may add the element that holds the name
    QString new_name;
    // The heading and the detail of the error are kept apart; the rows for states and state
    // machines expect an empty detail.
    QString error_type;
    QString message;
};

TEST(ModifyRenameName, RefusedNamesLeaveTheNameAndTheHistory) {
    // Several rows differ from the existing name only in case, such as CR_ORDER against cr_Order,
    // since names that differ only in case count as the same. The message repeats the name as it
    // was given, not the one it clashes with.
    const std::vector<REFUSED_RENAME> cases = {
        {"object type, other case", [](MODEL& m) { return m.order; }, "customer",
         "Object type with same name already exists :", "customer"},
        {"object type, datatype name", [](MODEL& m) { return m.order; }, "Integer",
         "Datatype with same name already exists :", "Integer"},
        {"object type, invalid", [](MODEL& m) { return m.order; }, "9lives",
         "Invalid name for object type :", "9lives"},
        {"datatype", [](MODEL& m) { return m.integer; }, "Order", "Datatype with same name already exists :", "Order"},
        {"event", [](MODEL& m) { return m.pay; }, "CR_ORDER", "Event with same name already exists :", "CR_ORDER"},
        {"alias", [](MODEL& m) { return m.remit; }, "pay", "Event with same name already exists :", "pay"},
        {"specialisation", [](MODEL& m) { return m.rush_pay; }, "", "Invalid name for event :", ""},
        // A missing name is an empty name, not "no rename".
        {"object type, no name", [](MODEL& m) { return m.order; }, QString(), "Invalid name for object type :", ""},
        {"event, no name", [](MODEL& m) { return m.pay; }, QString(), "Invalid name for event :", ""},
        {"attribute, no name", [](MODEL& m) { return m.amount; }, QString(), "Invalid name for attribute :", ""},
        {"attribute",
         [](MODEL& m) {
             // The clash must be on the same owner, so total is added to pay, which also owns
             // amount.
             m.b.attribute(m.pay, "total", m.integer);
             return m.amount;
         },
         "TOTAL", "Attribute with same name in same meta model object already exists :", "TOTAL"},
        {"attribute, invalid", [](MODEL& m) { return m.amount; }, "_x", "Invalid name for attribute :", "_x"},
        {"comment",
         [](MODEL& m) {
             // Adds the comment that the new text will clash with; MODEL has only the one that is
             // being renamed.
             m.b.comment("check price");
             return m.note;
         },
         "Check Price", "Comment with the same name already exists :", "Check Price"},
        {"state", [](MODEL& m) { return m.exists; }, "ended", "State with the same name already exists", ""},
        {"state machine", [](MODEL& m) { return m.order_life; }, "default",
         "Object type already has an FSM with that name :", ""},
        {"dependency", [](MODEL& m) { return m.b.dependency(m.customer, m.order, 3, "pays"); }, "PLACES",
         "Dependency with same master and dependent \nand same name already exists :", "PLACES"},
    };
    for (const REFUSED_RENAME& c : cases) {
        SCOPED_TRACE(c.label);
        MODEL m;
        // Must run before the name is read, since it may first add elements. In the dependency row
        // the added element is itself the one to be renamed, to the name of places between the
        // same two object types.
        MM_ELEMENT* e = c.element(m);
        const QString old = e->name();
        m.rename(e, c.new_name);
        EXPECT_EQ(m.error().error_type, c.error_type);
        // Qt treats a null QString and an empty one as equal, so the rows without a name can
        // expect an empty text.
        EXPECT_EQ(m.error().message, c.message);
        EXPECT_EQ(m.error().mm_element, e);
        EXPECT_EQ(e->name(), old);
        EXPECT_TRUE(m.history().is_empty());
        EXPECT_FALSE(m.window().modified);
        EXPECT_EQ(m.log(), std::vector<QString>{kRefusedTag});
    }
}

TEST(ModifyRenameName, KindsWithoutARenameChangeNothing) {
    MODEL m;
    // The methods show the name of their event or alias, and the transition has a text but no
    // rename here, so none of the four may change.
    for (MM_ELEMENT* e : std::vector<MM_ELEMENT*>{m.pay_m, m.pay_acq, m.pay_inh, m.t_default}) {
        SCOPED_TRACE(qPrintable(e->type_name()));
        const QString old = e->name();
        // An error is planted first to show that even a rename that does nothing clears what an
        // earlier command left behind.
        m.error().set_error("left over", nullptr, "x");
        m.rename(e, "other");
        EXPECT_EQ(e->name(), old);
        EXPECT_TRUE(m.error().no_error());
    }
    EXPECT_TRUE(m.history().is_empty());
    // Not even a refusal is reported: for these kinds the request is ignored and not rejected.
    EXPECT_TRUE(m.log().empty());
    MODIFY_NAME_EVENT(m.evh(), nullptr, true, "x").execute(nullptr);  // no crash
}

TEST(ModifyRenameName, InheritanceTakesAnyName) {
    MODEL m;
    // places is already the name of a dependency, and the empty name below is refused for other
    // kinds; an inheritance accepts both, and each makes its own entry.
    m.rename(m.isa, "places");
    EXPECT_TRUE(m.error().no_error());
    EXPECT_EQ(m.isa->name(), "places");
    m.rename(m.isa, "");
    EXPECT_TRUE(m.error().no_error());
    EXPECT_EQ(m.isa->name(), "");
    EXPECT_EQ(m.history().count(), 2);
}

TEST(ModifyRenameName, EventRenameIsSeenByItsMethodsAndNothingElse) {
    MODEL m;
    // An object type and a transition named from the event's very text.
    auto* twin = m.b.o_type(m.pay->name());
    // The methods without an alias read the event's name on demand, so this one rename reaches
    // them. twin and the transition hold texts of their own, which must not change even if they
    // began as shared string data.
    m.rename(m.pay, "settle_up");
    ASSERT_TRUE(m.error().no_error());
    EXPECT_EQ(m.pay_m->name(), "settle_up");
    EXPECT_EQ(m.pay_inh->name(), "settle_up");
    EXPECT_EQ(m.pay_acq->name(), "settle") << "an alias is a name of its own";
    // Done outside the history, so the undo below does not bring settle back; from here on pay_acq
    // follows the event like the other methods.
    m.pay_acq->clear_alias();
    EXPECT_EQ(m.pay_acq->name(), "settle_up");
    EXPECT_EQ(twin->name(), "pay");
    EXPECT_EQ(m.t_default->name(), "pay");
    EXPECT_EQ(m.remit->name(), "remit");

    m.undo();
    EXPECT_EQ(m.pay->name(), "pay");
    EXPECT_EQ(m.pay_m->name(), "pay");
    EXPECT_EQ(m.pay_acq->name(), "pay");
    m.redo();
    EXPECT_EQ(m.pay_inh->name(), "settle_up");
    EXPECT_EQ(twin->name(), "pay");

    // Renaming the object type that shares the text leaves the event alone.
    m.rename(twin, "Payment");
    EXPECT_EQ(m.pay->name(), "settle_up");
}

TEST(ModifyRenameName, SuccessiveRenamesAreSeparateEntries) {
    MODEL m;
    m.rename(m.order, "Purchase");
    m.rename(m.customer, "Client");
    ASSERT_EQ(m.history().count(), 2);
    EXPECT_EQ(m.history().i_th(1)->description(), "Change name of OBJECT-TYPE Order to Purchase");
    EXPECT_EQ(m.history().i_th(2)->description(), "Change name of OBJECT-TYPE Customer to Client");
    // Takes back only the latest rename. Customer has its old name again, Purchase stays, and the
    // undo caption moves on to the first entry.
    m.undo();
    EXPECT_EQ(m.customer->name(), "Customer");
    EXPECT_EQ(m.order->name(), "Purchase");
    EXPECT_EQ(m.undo_caption(), "Undo Change name of OBJECT-TYPE Order to Purchase\tCtrl+Z");
    // Redo tests the name again: a name taken meanwhile refuses it.
    COMMAND::make<AM_NAME_O_TYPE>(m.evh(), m.rush, false, QString("Client"))->execute();
    // The rename of rush ran with false and so made no entry, which leaves the undone rename of
    // Customer waiting to be redone.
    ASSERT_TRUE(m.error().no_error());
    // Redo would turn Customer into Client, but rush now holds that name. The command checks again
    // and refuses, so two object types never end up with one name.
    m.redo();
    EXPECT_EQ(m.error().error_type, "Object type with same name already exists :");
    EXPECT_EQ(m.customer->name(), "Customer");
}

}  // namespace
