/*
 * Runs the dialogs that ask for a name, and those for comments, against a small model and checks
 * their prompts, their effect and when they close. A table of cases supplies a maker, the expected
 * texts and a test of the model for each name dialog, so the shared behaviour of Enter, OK, Cancel
 * and refused names is checked in loops over it. Each round of such a loop builds a new fixture
 * and creates its dialog after it, so the dialog is destroyed first. Dialogs that modify an
 * element are also followed through the window table of evh.
 */
#include "dialogs/add_comment_d.h"
#include "dialogs/mod_comment_d.h"
#include "dialogs/name_dialogs.h"
#include "editing/update_evh.h"
#include "model/mm_db.h"
#include "settings/visible_text.h"
#include "tests/dialogs/dialog_fixture.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <functional>
#include <memory>

namespace {

// A model with two object types and an inheritance between them, a
// primitive datatype and a second state machine of the first object type.
struct NAMING : DIALOG_FIXTURE {
    MM_OBJECT_TYPE* order = o_type("Order");
    MM_OBJECT_TYPE* rush = o_type("RushOrder");
    MM_OBJECT_TYPE* parcel = o_type("Parcel");
    MM_INHERITANCE* inheritance = nullptr;
    MM_PRIMITIVE_DATATYPE* text = nullptr;
    MM_ROLE_FSM* second = nullptr;
    NAMING() {
        evh->create_evh->create_inheritance(0, order, rush, "kind");
        // This is the only inheritance so far, so first() finds it. The case that adds another one
        // relies on this too: it expects a count of 2 with the new one last.
        inheritance = db->inheritance_list.first();
        evh->create_evh->add_primitive_datatype(0, "Text");
        // The datatype is looked up by name instead of by position, as the list may hold others. A
        // datatype of another class would leave text null, which the check at the end of the
        // constructor reports.
        for (MM_DATATYPE* d : db->datatype_list)
            if (d->name() == "Text") text = dynamic_cast<MM_PRIMITIVE_DATATYPE*>(d);
        evh->create_evh->create_role_fsm(0, order, "Billing", true);
        second = order->fsm_list.last();
        EXPECT_TRUE(inheritance && text && second && error().no_error());
    }
    // Compares the name exactly, including case, which the test of the reserved name "Calculated"
    // depends on. Returns null when the object type has no such machine.
    MM_ROLE_FSM* fsm_named(MM_OBJECT_TYPE* o, const QString& name) {
        for (MM_ROLE_FSM* f : o->fsm_list)
            if (f->name() == name) return f;
        return nullptr;
    }
};

// One row of the table. The functions take the fixture as a parameter because the table is built
// before the fixtures exist. The dialog comes back as a raw pointer that the caller owns and puts
// into a unique_ptr.
struct NAME_CASE {
    // Not only a label for messages: the test of refused names skips the rows whose text starts
    // with "rename", so a new renaming case needs that prefix.
    const char* what;
    std::function<ASK_STRING_DIALOG*(NAMING&)> make;
    QString title;
    QString label;  // the prompt above the field; empty for none
    QString prefill;  // the text the field starts with
    QString typed;
    // True when the model shows the change.
    std::function<bool(NAMING&)> done;
};

std::vector<NAME_CASE> name_cases() {
    return {
        {"object type", [](NAMING& f) { return new NAME_O_TYPE_D(f.evh.get()); }, "Give name o-type", "Objects' name?",
         "", "Invoice",
         [](NAMING& f) { return f.event("cr_Invoice") && AS_SEARCH_O_TYPE_BY_NAME(f.db.get()).search("Invoice"); }},
        {"inheritance", [](NAMING& f) { return new NAME_INHERITANCE_DIALOG(f.evh.get(), f.order, f.parcel); },
         "Give name inheritance", "", "", "back",
         [](NAMING& f) {
             return f.db->inheritance_list.count() == 2 && f.db->inheritance_list.last()->name() == "back";
         }},
        {"state", [](NAMING& f) { return new NAME_STATE_D(f.evh.get(), nullptr, "state", false, f.second); },
         "Give name state", "State's name?", "", "paid",
         [](NAMING& f) { return f.state(f.second, "paid") != nullptr; }},
        {"final state",
         [](NAMING& f) { return new NAME_STATE_D(f.evh.get(), nullptr, "final_state", false, f.second); },
         "Give name state", "State's name?", "", "closed",
         [](NAMING& f) { return dynamic_cast<MM_FINAL_STATE*>(f.state(f.second, "closed")) != nullptr; }},
        {"rename state",
         [](NAMING& f) {
             // This maker changes the model itself, since a state must exist before it can be
             // renamed. The tests therefore read the model text and step count only after make()
             // has run; read earlier, they would count the added state as the dialog's doing.
             f.evh->create_evh->add_state(0, f.second, "open");
             return new NAME_STATE_D(f.evh.get(), f.state(f.second, "open"), "state", true, f.second);
         },
         "Give name state", "State's name?", "open", "settled",
         [](NAMING& f) { return f.state(f.second, "settled") && !f.state(f.second, "open"); }},
        {"rename state machine", [](NAMING& f) { return new MOD_FSM_D(f.evh.get(), f.second); }, "Name FSM", "",
         "Billing", "Invoicing", [](NAMING& f) { return f.second->name() == "Invoicing"; }},
        {"rename inheritance", [](NAMING& f) { return new MOD_INHERITANCE_D(f.evh.get(), f.inheritance); },
         "Rename Inheritance", "", "kind", "variant", [](NAMING& f) { return f.inheritance->name() == "variant"; }},
        {"rename datatype", [](NAMING& f) { return new NAME_DATATYPE_DIALOG(f.evh.get(), f.text); }, "Name Datatype",
         "", "Text", "Memo", [](NAMING& f) { return f.text->name() == "Memo"; }},
        {"new state machine", [](NAMING& f) { return new ADD_FSM_D(f.evh.get(), f.rush); }, "Name FSM", "FSM's name?",
         "", "Shipping", [](NAMING& f) { return f.fsm_named(f.rush, "Shipping") != nullptr; }},
    };
}

// isVisibleTo(w) tells whether a label would be seen if w were shown. It works on a dialog that is
// not open yet, where isVisible() would be false for all labels, and still leaves out those hidden
// on purpose.
QStringList label_texts(QWidget* w) {
    QStringList out;
    for (QLabel* l : w->findChildren<QLabel*>())
        if (l->isVisibleTo(w)) out << l->text();
    return out;
}

TEST(NameDialogs, TitlesPromptsAndPrefilledNames) {
    for (const NAME_CASE& c : name_cases()) {
        NAMING f;
        std::unique_ptr<ASK_STRING_DIALOG> d(c.make(f));
        EXPECT_EQ(d->windowTitle(), c.title) << c.what;
        EXPECT_EQ(d->ok_b->text(), "Ok");
        EXPECT_EQ(d->cancel_b->text(), "Cancel");
        EXPECT_EQ(d->text_field->text(), c.prefill) << c.what;
        EXPECT_GE(d->text_field->minimumWidth(), 200);
        // An empty label in the table means that no prompt is expected, and then nothing is
        // checked about labels.
        if (!c.label.isEmpty()) {
            EXPECT_TRUE(label_texts(d.get()).contains(c.label)) << c.what;
        }
        d->show();
        // Focus arrives through events, so they have to be handled before hasFocus() can be true.
        QApplication::processEvents();
        EXPECT_TRUE(d->text_field->hasFocus()) << c.what;
        d->on_cancel();
    }
    // The state's name is offered selected, ready to be typed over.
    NAMING f;
    // A state made here, as only the maker of the renaming case would otherwise add it.
    f.evh->create_evh->add_state(0, f.second, "open");
    NAME_STATE_D rename(f.evh.get(), f.state(f.second, "open"), "state", true, f.second);
    EXPECT_EQ(rename.text_field->selectedText(), "open");
}

TEST(NameDialogs, EnterAndOkEachMakeTheChangeOnceAsOneStep) {
    for (bool by_enter : {true, false}) {
        for (const NAME_CASE& c : name_cases()) {
            SCOPED_TRACE(std::string(c.what) + (by_enter ? " by Enter" : " by Ok"));
            NAMING f;
            std::unique_ptr<ASK_STRING_DIALOG> d(c.make(f));
            d->show();
            const QString before = f.model();
            const int steps = f.steps();
            // Return in a line edit can set off both its returnPressed signal and a default
            // button. If OK ran twice, the second run would meet the name it had just created and
            // leave an error, so the clean error state below also proves that the change was made
            // once.
            if (by_enter) {
                type_and_enter(d->text_field, c.typed);
            } else {
                d->text_field->setText(c.typed);
                QTest::mouseClick(d->ok_b, Qt::LeftButton);
            }
            EXPECT_TRUE(f.error().no_error()) << "a second OK would have been refused";
            EXPECT_FALSE(d->isVisible());
            EXPECT_TRUE(c.done(f));
            f.expect_one_step(before, steps);
            EXPECT_EQ(f.evh->open_window_count(), 0) << "a modify dialog leaves the window table";
        }
    }
}

TEST(NameDialogs, CancelChangesNothingAndTheNextRequestMakesANewDialog) {
    for (const NAME_CASE& c : name_cases()) {
        SCOPED_TRACE(c.what);
        NAMING f;
        std::unique_ptr<ASK_STRING_DIALOG> d(c.make(f));
        // Splits the cases in two: the modifying dialogs enter themselves in the window table
        // under their element, the adding ones yield null here and have no element to look up. The
        // table holds the address of the dialog's own entry, so the entry must be gone from it
        // before the dialog is destroyed.
        auto* modify = dynamic_cast<MODIFY_NAME_D*>(d.get());
        if (modify) {
            EXPECT_EQ(f.evh->window_for(modify->element()), &modify->entry);
        }
        d->show();
        const QString before = f.model();
        d->text_field->setText(c.typed);
        QTest::mouseClick(d->cancel_b, Qt::LeftButton);
        EXPECT_FALSE(d->isVisible());
        EXPECT_EQ(f.model(), before);
        // The typed text was in the field, but Cancel must not hand it on as input.
        EXPECT_FALSE(d->input_string.has_value());
        EXPECT_EQ(f.evh->open_window_count(), 0);
    }
    // Escape cancels too.
    NAMING f;
    MOD_INHERITANCE_D d(f.evh.get(), f.inheritance);
    d.show();
    QTest::keyClick(d.text_field, Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
    EXPECT_FALSE(f.evh->has_window(f.inheritance));
}

TEST(NameDialogs, RefusedNameKeepsTheDialogOpenWithTheInput) {
    // The naming check refuses names that start with "bad" (see the fixture).
    for (const NAME_CASE& c : name_cases()) {
        // With start position 0, rfind can match only at the beginning: "rename state" gives 0 and
        // is skipped, "state" gives npos and is tested.
        const bool checked = std::string(c.what).rfind("rename", 0) != 0;  // renames are never checked
        if (!checked) continue;
        SCOPED_TRACE(c.what);
        NAMING f;
        std::unique_ptr<ASK_STRING_DIALOG> d(c.make(f));
        d->show();
        const QString before = f.model();
        type_and_enter(d->text_field, "bad name");
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->text_field->text(), "bad name");
        EXPECT_EQ(f.model(), before);
        // The whole vector is compared, so a second message for the same refusal would fail as
        // well.
        EXPECT_EQ(f.dialogs.errors, std::vector<QString>{"Error|This is incompatible with the codegenerator"});
        EXPECT_EQ(d->cursor().shape(), Qt::ArrowCursor);
        // Corrected, the same dialog goes on.
        type_and_enter(d->text_field, c.typed);
        EXPECT_FALSE(d->isVisible());
        EXPECT_TRUE(c.done(f));
    }
}

// A name longer than a line field keeps by default (32767 characters) and
// than a window shows: given whole (as a paste gives it), the state takes it
// whole; the renaming dialog shows its visible form and, confirmed unchanged,
// keeps the whole name; typed over, the field's text is the new name. A long
// comment likewise.
TEST(NameDialogs, LongNamesAreKeptWhole) {
    NAMING f;
    // 40001 characters, clearly above the default limit of a QLineEdit, which cuts longer text
    // even when it is set by setText.
    const QString long_name = QStringLiteral("S") + QString(40000, QLatin1Char('y'));
    {
        NAME_STATE_D d(f.evh.get(), nullptr, "state", false, f.second);
        d.show();
        d.text_field->setText(long_name);
        QTest::mouseClick(d.ok_b, Qt::LeftButton);
    }
    MM_STATE* state = f.state(f.second, long_name);
    ASSERT_NE(state, nullptr) << "the name was cut";
    {
        NAME_STATE_D d(f.evh.get(), state, "state", true, f.second);
        d.show();
        EXPECT_EQ(d.text_field->text(), visible_text(long_name));
        // The field holds only the visible form here. If OK took the field's text as the new name
        // without asking whether it was edited, this click would replace the full name by the
        // shortened one.
        QTest::mouseClick(d.ok_b, Qt::LeftButton);
        EXPECT_EQ(state->name(), long_name);
    }
    {
        NAME_STATE_D d(f.evh.get(), state, "state", true, f.second);
        d.show();
        type_and_enter(d.text_field, "settled");
        // Renaming changes the state in place, so the pointer found at the start serves for all
        // three dialogs.
        EXPECT_EQ(state->name(), "settled");
    }
    // 6 + 50000 + 4 = 50010 characters in three lines. The line breaks have to survive too, which
    // is why the box is compared with visible_lines.
    const QString long_comment = QStringLiteral("Note:\n") + QString(50000, QLatin1Char('c')) + QStringLiteral("\nend");
    f.evh->create_evh->create_comment(0, long_comment);
    MM_COMMENT* comment = f.db->comment_list.first();
    MOD_COMMENT_D d(f.evh.get(), comment);
    d.show();
    EXPECT_EQ(d.text_box->toPlainText(), visible_lines(long_comment));
    QTest::mouseClick(d.ok_b, Qt::LeftButton);
    EXPECT_EQ(comment->name(), long_comment);
}

TEST(NameDialogs, NamingCheckOnAndOff) {
    struct ROW {
        bool check_on;
        QString typed;
        bool checked;  // the check was asked
        bool stays_open;
    } rows[] = {
        {true, "Invoice", true, false},
        {true, "", true, true},  // the check accepts it; the engine refuses an empty name
        {false, "bad name", false, false},
        {false, "", false, true},  // nothing happens
    };
    for (const ROW& r : rows) {
        SCOPED_TRACE(r.typed.toStdString() + (r.check_on ? " check on" : " check off"));
        NAMING f;
        f.options().set_option_code_gen_compatibility(r.check_on);
        NAME_O_TYPE_D d(f.evh.get());
        d.show();
        const int steps = f.steps();
        type_and_enter(d.text_field, r.typed);
        EXPECT_EQ(!f.checked.isEmpty(), r.checked);
        EXPECT_EQ(d.isVisible(), r.stays_open);
        // Closing and changing the model go together: a dialog that closed added one step, one
        // that stayed open added none. With the check on, the empty name shows that being asked is
        // not enough, as it is checked, refused later and adds nothing.
        EXPECT_EQ(f.steps(), steps + (r.stays_open ? 0 : 1));
    }
}

TEST(NameDialogs, ObjectTypeDerivesItsEventNamesAndChecksAllThree) {
    NAMING f;
    NAME_O_TYPE_D d(f.evh.get());
    // Typed key by key and not set at once, so the two event names have to follow the field while
    // it changes. Clearing it leaves the bare prefixes.
    QTest::keyClicks(d.text_field, "Ship");
    EXPECT_EQ(d.create_event_field->text(), "cr_Ship");
    EXPECT_EQ(d.end_event_field->text(), "end_Ship");
    d.text_field->clear();
    EXPECT_EQ(d.create_event_field->text(), "cr_");
    EXPECT_EQ(d.end_event_field->text(), "end_");

    // A refused creating event alone keeps the object type from being made.
    d.show();
    QTest::keyClicks(d.text_field, "Ship");
    d.create_event_field->setText("bad event");
    QTest::keyClick(d.text_field, Qt::Key_Return);
    // Holds three names in this order, the creating event last. The list also shows that typing
    // alone asks for no check: only Return did, once for each name.
    EXPECT_EQ(f.checked, QStringList({"Ship", "end_Ship", "bad event"}));
    EXPECT_EQ(f.dialogs.errors.size(), 1u);
    EXPECT_EQ(AS_SEARCH_O_TYPE_BY_NAME(f.db.get()).search("Ship"), nullptr);
    EXPECT_TRUE(d.isVisible());
    // An edited event name is used.
    d.create_event_field->setText("launch");
    // The object type's own name is still "Ship", but the creating event was edited to "launch",
    // so that event is made and "cr_Ship" is not.
    QTest::keyClick(d.text_field, Qt::Key_Return);
    EXPECT_NE(f.event("launch"), nullptr);
    EXPECT_EQ(f.event("cr_Ship"), nullptr);

    // Without generated events the event fields are not shown.
    f.options().set_option_default_cr_e_events(false);
    NAME_O_TYPE_D plain(f.evh.get());
    plain.show();
    EXPECT_FALSE(plain.create_event_field->isVisible());
    EXPECT_FALSE(plain.end_event_label->isVisible());
    EXPECT_TRUE(plain.text_label->isVisible());
}

// The two refusals have the same cause, a name already taken, but end differently. The object type
// dialog stays open with the input for another try; the state dialog closes and leaves the model
// as it was.
TEST(NameDialogs, EngineRefusalKeepsMostDialogsOpenButTheStateDialogCloses) {
    NAMING f;
    NAME_O_TYPE_D o(f.evh.get());
    o.show();
    type_and_enter(o.text_field, "Order");  // taken
    EXPECT_FALSE(f.error().no_error());
    EXPECT_TRUE(o.isVisible());
    EXPECT_EQ(o.text_field->text(), "Order");

    f.evh->create_evh->add_state(0, f.second, "open");
    const QString before = f.model();
    NAME_STATE_D s(f.evh.get(), nullptr, "state", false, f.second);
    s.show();
    type_and_enter(s.text_field, "open");  // taken
    EXPECT_FALSE(f.error().no_error());
    EXPECT_FALSE(s.isVisible());
    EXPECT_EQ(f.model(), before);
}

TEST(NameDialogs, ProtectedMachinesReservedNamesAndUnchangedNames) {
    NAMING f;
    // The default machine: the dialog closes, then the message names it.
    MM_ROLE_FSM* def = f.order->fsm_list.first();
    ASSERT_TRUE(def->is_default_fsm);
    MOD_FSM_D d(f.evh.get(), def);
    d.show();
    bool closed_before_message = false;
    f.dialogs.code_gen_rule = [](const QString&) { return true; };
    type_and_enter(d.text_field, "Other");
    closed_before_message = !d.isVisible() && !f.evh->has_window(def);
    EXPECT_TRUE(closed_before_message);
    EXPECT_EQ(f.dialogs.errors,
              std::vector<QString>{"Error|The name of the " + def->name() + " FSM cannot be changed."});
    EXPECT_EQ(def->name(), f.order->fsm_list.first()->name());

    // "Calculated" is kept for the calculated machine, with the check off
    // too; another case is a name like any other.
    f.options().set_option_code_gen_compatibility(false);
    f.dialogs.errors.clear();
    ADD_FSM_D calc(f.evh.get(), f.rush);
    calc.show();
    // "Calculated" is refused by the dialog itself, so it is turned down even though the naming
    // check is off. This dialog closes after the message, unlike one whose name fails the naming
    // check.
    type_and_enter(calc.text_field, "Calculated");
    EXPECT_FALSE(calc.isVisible());
    EXPECT_EQ(f.dialogs.errors, std::vector<QString>{"Error|Calculated is not a valid name."});
    EXPECT_EQ(f.fsm_named(f.rush, "Calculated"), nullptr);
    ADD_FSM_D lower(f.evh.get(), f.rush);
    type_and_enter(lower.text_field, "calculated");
    EXPECT_NE(f.fsm_named(f.rush, "calculated"), nullptr);

    // The default life cycle follows its preference.
    for (bool lifecycle : {true, false}) {
        f.options().set_option_default_lifecycle(lifecycle);
        // Both machines go to the same object type, so they need different names. The option is
        // set before each dialog is made; with it on the new machine starts with states, with it
        // off its state list is empty.
        const QString name = lifecycle ? "WithCycle" : "Empty";
        ADD_FSM_D add(f.evh.get(), f.rush);
        type_and_enter(add.text_field, name);
        ASSERT_NE(f.fsm_named(f.rush, name), nullptr);
        EXPECT_EQ(f.fsm_named(f.rush, name)->state_list.is_empty(), !lifecycle);
    }

    // A datatype keeps its dialog open for its own name or an empty one.
    NAME_DATATYPE_DIALOG dt(f.evh.get(), f.text);
    dt.show();
    const int steps = f.steps();
    // The two inputs leave nothing to change: the name the datatype already has, and no name at
    // all. The dialog waits for another one and no step is added.
    for (const QString& typed : {QString("Text"), QString()}) {
        type_and_enter(dt.text_field, typed);
        EXPECT_TRUE(dt.isVisible());
    }
    EXPECT_EQ(f.steps(), steps);
}

TEST(NameDialogs, ModifyDialogsAreRaisedAndRefreshedThroughTheWindowTable) {
    NAMING f;
    MOD_FSM_D d(f.evh.get(), f.second);
    ELEMENT_WINDOW* entry = f.evh->window_for(f.second);
    ASSERT_EQ(entry, &d.entry);
    // Renames the element past the dialog, as another part of the program could do while it is
    // open. The refresh then replaces the text being typed by the element's current name, so input
    // that was not confirmed is lost.
    f.evh->update_evh->rename_element(f.second, "Renamed");
    d.text_field->setText("typing");
    f.evh->update_open_windows();
    EXPECT_EQ(d.text_field->text(), "Renamed");
    // New and Open close every registered dialog.
    d.show();
    f.evh->close_all_windows();
    EXPECT_FALSE(d.isVisible());
}

TEST(CommentDialog, CreatesTheTextAsItIsOrNothingWhenEmpty) {
    DIALOG_FIXTURE f;
    ADD_COMMENT_D d(f.evh.get());
    EXPECT_EQ(d.windowTitle(), "Give comment");
    EXPECT_EQ(d.ok_b->text(), "Ok");
    EXPECT_EQ(d.cancel_b->text(), "Cancel");
    EXPECT_GE(d.text_box->minimumWidth(), 200);
    EXPECT_GE(d.text_box->minimumHeight(), 50);
    d.show();
    const int steps = f.steps();
    // OK on an empty box makes no comment and no step and leaves the dialog open. The count in
    // steps therefore still holds for the real comment below.
    QTest::mouseClick(d.ok_b, Qt::LeftButton);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(f.steps(), steps);

    const QString before = f.model();
    // Blanks at both ends and a line break are there on purpose: the comment must come out exactly
    // as typed, not trimmed or joined.
    d.text_box->setPlainText("  Paid in advance,\nalways.  ");
    QTest::mouseClick(d.ok_b, Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
    ASSERT_EQ(f.db->comment_list.count(), 1);
    EXPECT_EQ(f.db->comment_list.first()->name(), "  Paid in advance,\nalways.  ");
    f.expect_one_step(before, steps);

    ADD_COMMENT_D cancelled(f.evh.get());
    cancelled.show();
    cancelled.text_box->setPlainText("never");
    QTest::mouseClick(cancelled.cancel_b, Qt::LeftButton);
    EXPECT_FALSE(cancelled.isVisible());
    // Still only the comment from the first dialog.
    EXPECT_EQ(f.db->comment_list.count(), 1);
}

}  // namespace
