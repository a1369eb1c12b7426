/*
 * Drives two method dialogs with simulated clicks and checks both what they offer and what they
 * leave in the model. The fixtures build a small model through create_evh in their constructors; a
 * test then opens a dialog on it, chooses rows or buttons, clicks, and reads the result from the
 * lists, the transitions or an object type's methods. Where one step is expected, the model text
 * and the step count must be read before OK is clicked, since expect_one_step compares against
 * both. The dialogs get raw pointers into the fixture, so the fixture is declared first and
 * outlives them.
 */
#include "dialogs/add_method_d.h"
#include "dialogs/add_method_to_transition_d.h"
#include "tests/dialogs/dialog_fixture.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Keeps the row order, so comparing the result checks the order of the rows as well as their
// texts. An empty list gives an empty QStringList.
QStringList texts(QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

// The counterpart of texts() for the pointer vectors the dialog keeps beside its list widgets.
// Comparing both results with the same names shows that row i and entry i still mean the same
// method.
QStringList event_names(const std::vector<MM_METHOD*>& methods) {
    QStringList out;
    for (MM_METHOD* m : methods) out << m->event_name();
    return out;
}

// Order with its creating and ending methods, three modifying ones and a
// machine "Billing" of its own whose states have no transitions yet.
struct MACHINE : DIALOG_FIXTURE {
    MM_OBJECT_TYPE* order = o_type("Order");
    MM_ROLE_FSM* billing = nullptr;
    MM_STATE *start = nullptr, *open = nullptr, *paid = nullptr, *closed = nullptr;
    MACHINE() {
        for (const char* e : {"pay", "ship", "audit"}) {
            // The event has to exist before event(e) can look it up for the method. The loop order
            // matters too: the tests expect the offered methods as pay, ship, audit.
            evh->create_evh->add_event(0, e, true);
            evh->create_evh->create_owned_method(0, 'M', event(e), order);
        }
        evh->create_evh->create_role_fsm(0, order, "Billing", false);
        // The new machine is picked up as the last one in the list, which holds only directly
        // after create_role_fsm; another machine appended in between would be taken instead.
        billing = order->fsm_list.last();
        evh->create_evh->add_initial_state(0, billing, "start");
        evh->create_evh->add_state(0, billing, "open");
        evh->create_evh->add_state(0, billing, "paid");
        evh->create_evh->add_final_state(0, billing, "closed");
        start = state(billing, "start");
        open = state(billing, "open");
        paid = state(billing, "paid");
        closed = state(billing, "closed");
        // An ASSERT macro returns from its function and so cannot stand in a constructor. A failed
        // set-up is therefore only recorded, and the test body still runs, possibly with null
        // states.
        EXPECT_TRUE(start && open && paid && closed && error().no_error());
    }
    // Returns the first method of Order with this event name, or null. Most callers hand the
    // result straight to add_transition, so the name must be one the constructor made.
    MM_METHOD* method(const QString& event_name) {
        for (MM_METHOD* m : order->method_list)
            if (m->event_name() == event_name) return m;
        return nullptr;
    }
    // Tells apart parallel transitions between the same two states by the event of their method;
    // transitions without a method are skipped before the name is read. The tests compare the
    // returned pointer to see whether a transition was kept or replaced by an equal one.
    MM_TRANSITION* transition(MM_STATE* from, MM_STATE* to, const QString& event_name) {
        for (MM_TRANSITION* t : from->outgoing_transitions())
            if (t->to_state == to && t->method && t->method->event_name() == event_name) return t;
        return nullptr;
    }
    // Clears the old selection first, so that exactly the named rows end up selected. Names that
    // are not in the list are skipped silently, and selecting several rows needs a list whose
    // selection mode allows it.
    void select(QListWidget* list, const QStringList& names) {
        list->clearSelection();
        for (int i = 0; i < list->count(); ++i)
            if (names.contains(list->item(i)->text())) list->item(i)->setSelected(true);
    }
};

// The two end states decide the offer: out of the initial state only the creating method, into the
// final state only the ending one, between ordinary states the three modifying ones. From initial
// straight to final nothing fits, so both lists are empty.
TEST(TransitionMethods, OffersTheMethodsOfTheTransitionsKind) {
    MACHINE f;
    struct ROW {
        MM_STATE* MACHINE::*from;
        MM_STATE* MACHINE::*to;
        QStringList offered;
    } rows[] = {
        {&MACHINE::start, &MACHINE::open, {"cr_Order"}},
        {&MACHINE::open, &MACHINE::paid, {"pay", "ship", "audit"}},
        {&MACHINE::paid, &MACHINE::closed, {"end_Order"}},
        {&MACHINE::start, &MACHINE::closed, {}},
    };
    // The dialogs of this loop are never confirmed, so no transition appears in the model. That is
    // why one fixture serves all rows and the right list has to be empty each time.
    for (const ROW& r : rows) {
        ADD_METHOD_TO_TRANSITION_D d(f.order, f.*r.from, f.*r.to, f.evh.get());
        EXPECT_EQ(d.windowTitle(), "Add methods to transitions");
        EXPECT_EQ(texts(d.add_method_list), r.offered);
        EXPECT_EQ(event_names(d.add_mm_list), r.offered);
        EXPECT_TRUE(texts(d.has_method_list).isEmpty());
    }
    // The methods already on the transitions are on the right, not offered.
    f.evh->create_evh->add_transition(0, f.open, f.paid, f.method("ship"));
    ADD_METHOD_TO_TRANSITION_D d(f.order, f.open, f.paid, f.evh.get());
    EXPECT_EQ(texts(d.add_method_list), QStringList({"pay", "audit"}));
    EXPECT_EQ(texts(d.has_method_list), QStringList({"ship"}));
    EXPECT_EQ(d.label_add->text(), "Choose methods:");
    EXPECT_EQ(d.label_has->text(), "Methods of transition:");
    EXPECT_EQ(d.ok_button->text(), "OK");
}

TEST(TransitionMethods, MovingSeveralKeepsEachItemWithItsMethod) {
    MACHINE f;
    ADD_METHOD_TO_TRANSITION_D d(f.order, f.open, f.paid, f.evh.get());
    // The two chosen rows are not neighbours: pay is row 0, audit row 2, with ship between them.
    // Once pay is taken out, audit sits at row 1, so a move working with stale row numbers would
    // pair a text with the wrong method. The widget texts and the pointer vectors are both
    // compared to catch this.
    f.select(d.add_method_list, {"pay", "audit"});
    QTest::mouseClick(d.move_right_button, Qt::LeftButton);
    EXPECT_EQ(texts(d.add_method_list), QStringList({"ship"}));
    EXPECT_EQ(event_names(d.add_mm_list), QStringList({"ship"}));
    EXPECT_EQ(texts(d.has_method_list), QStringList({"pay", "audit"}));
    EXPECT_EQ(event_names(d.has_mm_list), QStringList({"pay", "audit"}));
    // A method moved back is appended, not put in its old place: pay was first at the start and
    // now follows ship.
    f.select(d.has_method_list, {"pay"});
    QTest::mouseClick(d.move_left_button, Qt::LeftButton);
    EXPECT_EQ(event_names(d.add_mm_list), QStringList({"ship", "pay"}));
    EXPECT_EQ(event_names(d.has_mm_list), QStringList({"audit"}));
    // Nothing selected: nothing moves.
    d.add_method_list->clearSelection();
    QTest::mouseClick(d.move_right_button, Qt::LeftButton);
    EXPECT_EQ(event_names(d.has_mm_list), QStringList({"audit"}));
}

TEST(TransitionMethods, OkAppliesOnlyTheDifferenceAsOneStep) {
    // Applying the dialog has to count as one step with the grouping option on and off. Each round
    // builds its own fixture, so the step counts of the two settings do not mix.
    for (bool grouping : {true, false}) {
        SCOPED_TRACE(grouping);
        MACHINE f;
        f.options().set_option_group_undo_redo(grouping);
        f.evh->create_evh->add_transition(0, f.open, f.paid, f.method("pay"));
        f.evh->create_evh->add_transition(0, f.open, f.paid, f.method("ship"));
        // The address is kept to prove identity later. A dialog that deleted and remade all
        // transitions would leave an equal "pay", but at another object.
        MM_TRANSITION* pay = f.transition(f.open, f.paid, "pay");
        ASSERT_NE(pay, nullptr);

        // Unchanged: nothing is deleted or made again, no step is added.
        const int steps_before = f.steps();
        {
            ADD_METHOD_TO_TRANSITION_D d(f.order, f.open, f.paid, f.evh.get());
            d.show();
            QTest::mouseClick(d.ok_button, Qt::LeftButton);
            EXPECT_FALSE(d.isVisible());
        }
        EXPECT_EQ(f.steps(), steps_before);
        EXPECT_EQ(f.transition(f.open, f.paid, "pay"), pay);

        // ship out, audit in: pay stays the very same transition.
        const QString before = f.model();
        ADD_METHOD_TO_TRANSITION_D d(f.order, f.open, f.paid, f.evh.get());
        f.select(d.has_method_list, {"ship"});
        QTest::mouseClick(d.move_left_button, Qt::LeftButton);
        f.select(d.add_method_list, {"audit"});
        QTest::mouseClick(d.move_right_button, Qt::LeftButton);
        QTest::mouseClick(d.ok_button, Qt::LeftButton);
        EXPECT_TRUE(f.error().no_error());
        EXPECT_EQ(f.transition(f.open, f.paid, "pay"), pay);
        EXPECT_EQ(f.transition(f.open, f.paid, "ship"), nullptr);
        EXPECT_NE(f.transition(f.open, f.paid, "audit"), nullptr);
        // The unchanged OK above added no step, so steps_before is still the count from before
        // this change, which removes one transition and adds another.
        f.expect_one_step(before, steps_before);
        EXPECT_EQ(f.transition(f.open, f.paid, "pay"), pay);

        // An empty right list removes every transition it showed.
        ADD_METHOD_TO_TRANSITION_D all(f.order, f.open, f.paid, f.evh.get());
        f.select(all.has_method_list, {"pay", "audit"});
        QTest::mouseClick(all.move_left_button, Qt::LeftButton);
        const QString before_all = f.model();
        QTest::mouseClick(all.ok_button, Qt::LeftButton);
        EXPECT_TRUE(all.transitions().empty());
        // The exchange of ship and audit added one step, so the count before this removal is
        // steps_before + 1. Taking away both pay and audit must again count as a single step.
        f.expect_one_step(before_all, steps_before + 1);
    }
}

TEST(TransitionMethods, TransitionOfAnAliasedAcquiredMethodIsNeitherShownNorTouched) {
    MACHINE f;
    MM_OBJECT_TYPE* line = f.o_type("Line");
    f.evh->create_evh->create_dependency(0, f.order, line, 2, "has");
    MM_DEPENDENCY* has = f.db->dependency_list.last();
    f.evh->create_evh->add_event(0, "count", true);
    MM_OWNED_METHOD* count = f.evh->create_evh->create_owned_method(0, 'M', f.event("count"), line);
    // The method belongs to Line and reaches Order only through the dependency "has". It is a
    // modifying one, so without an alias it would be of the right kind for a transition from open
    // to paid.
    MM_ACQUIRED_METHOD* acquired = f.evh->create_evh->add_acquired_method(0, count, has, 'M');
    ASSERT_NE(acquired, nullptr);
    f.evh->create_evh->add_transition(0, f.open, f.paid, acquired);
    MM_TRANSITION* kept = f.transition(f.open, f.paid, "count");
    ASSERT_NE(kept, nullptr);
    // The acquired method has an alias.
    auto* alias = f.db->keep(std::make_unique<MM_ALIAS>(0, "tally", f.event("count")));
    // The alias is attached after the transition was made and found. The event name of the method
    // stays "count", which is why the lookup at the end can still find the transition under that
    // name. Both new objects are handed over to the db through keep().
    acquired->set_aliased_method(f.db->keep(std::make_unique<MM_ALIASED_METHOD>(0, alias, acquired)));

    ADD_METHOD_TO_TRANSITION_D d(f.order, f.open, f.paid, f.evh.get());
    EXPECT_FALSE(texts(d.has_method_list).contains("count"));
    EXPECT_FALSE(texts(d.add_method_list).contains("count"));
    // Moving pay gives OK a real difference to apply. An unchanged dialog would leave the hidden
    // transition alone anyway and prove little.
    f.select(d.add_method_list, {"pay"});
    QTest::mouseClick(d.move_right_button, Qt::LeftButton);
    QTest::mouseClick(d.ok_button, Qt::LeftButton);
    EXPECT_EQ(f.transition(f.open, f.paid, "count"), kept);
    EXPECT_NE(f.transition(f.open, f.paid, "pay"), nullptr);
    acquired->clear_aliased_method();
}

TEST(TransitionMethods, CancelChangesNothing) {
    MACHINE f;
    ADD_METHOD_TO_TRANSITION_D d(f.order, f.open, f.paid, f.evh.get());
    d.show();
    f.select(d.add_method_list, {"pay"});
    QTest::mouseClick(d.move_right_button, Qt::LeftButton);
    // Read after the move and before the click, so the comparison covers Cancel alone.
    const QString before = f.model();
    QTest::mouseClick(d.cancel_button, Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(f.model(), before);
}

// Customer is the master of Order, Order the sub type of Document; the event
// "check" has methods in Order and Archive.
struct ADDING : DIALOG_FIXTURE {
    MM_OBJECT_TYPE* customer = o_type("Customer");
    MM_OBJECT_TYPE* order = o_type("Order");
    MM_OBJECT_TYPE* document = o_type("Document");
    MM_OBJECT_TYPE* archive = o_type("Archive");
    MM_EVENT* check = nullptr;
    ADDING() {
        // The order of the arguments carries the roles: the master comes before the dependent, and
        // below the super type before the sub type. The dialog's row texts show them as "places:
        // Order-->Customer" and "Document-Order:kind".
        evh->create_evh->create_dependency(0, customer, order, 2, "places");
        evh->create_evh->create_inheritance(0, document, order, "kind");
        evh->create_evh->add_event(0, "check", true);
        check = event("check");
        evh->create_evh->create_owned_method(0, 'M', check, order);
        evh->create_evh->create_owned_method(0, 'E', check, archive);
        EXPECT_TRUE(error().no_error()) << error().error_type.toStdString();
    }
    // Compares the event by pointer, not by name, and returns the first match or null. The tests
    // assert on the result before they read its kind and type.
    MM_METHOD* method_of(MM_OBJECT_TYPE* o, MM_EVENT* e) {
        for (MM_METHOD* m : o->method_list)
            if (m->for_event() == e) return m;
        return nullptr;
    }
};

TEST(AddMethodDialog, OpensOwnedCreateAndMakesThatMethodInOneStep) {
    ADDING f;
    f.evh->create_evh->add_event(0, "open", true);
    ADD_METHOD_D d(f.evh.get(), f.event("open"), f.customer);
    EXPECT_EQ(d.windowTitle(), "Add method");
    EXPECT_EQ(d.o_type_label->text(), "Customer");
    EXPECT_EQ(d.event_label->text(), "open");
    EXPECT_TRUE(d.o_p_owned->isChecked());
    EXPECT_TRUE(d.o_t_create->isChecked());
    d.show();
    const QString before = f.model();
    const int steps = f.steps();
    // No radio button is touched before this click, so the method is made from the opening choices
    // alone: owned gives kind 'O' and create gives type 'C'.
    QTest::mouseClick(d.ok_b, Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
    MM_METHOD* m = f.method_of(f.customer, f.event("open"));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->kind_letter(), 'O');
    EXPECT_EQ(m->type, 'C');
    f.expect_one_step(before, steps);
}

TEST(AddMethodDialog, ProvenanceDecidesTheTypeButtons) {
    ADDING f;
    ADD_METHOD_D d(f.evh.get(), f.check, f.customer);
    d.show();
    pick(d.o_p_acquired);
    EXPECT_EQ(d.provenance, ADD_METHOD_D::acquired);
    EXPECT_TRUE(d.o_t_modify->isChecked());
    EXPECT_EQ(d.type, 'M');
    pick(d.o_t_end);
    EXPECT_EQ(d.type, 'E');
    for (QRadioButton* b : {d.o_t_create, d.o_t_modify, d.o_t_end}) EXPECT_TRUE(b->isEnabled());
    pick(d.o_p_inherited);
    for (QRadioButton* b : {d.o_t_create, d.o_t_modify, d.o_t_end}) EXPECT_FALSE(b->isEnabled());
    // Going back to owned resets the type to 'C', although 'E' was picked under acquired; the
    // earlier choice is not remembered. The buttons that inherited had disabled can be used again.
    pick(d.o_p_owned);
    for (QRadioButton* b : {d.o_t_create, d.o_t_modify, d.o_t_end}) EXPECT_TRUE(b->isEnabled());
    EXPECT_EQ(d.type, 'C');
    EXPECT_TRUE(d.o_t_create->isChecked());

    // Candidates: the event's methods elsewhere, the dependencies below, the
    // inheritances above, with the texts that say where they are.
    EXPECT_EQ(texts(d.method_list), QStringList({"O/M in Order", "O/E in Archive"}));
    EXPECT_EQ(texts(d.method_list_inh), texts(d.method_list));
    EXPECT_EQ(texts(d.dependent_list), QStringList({"places: Order-->Customer"}));
    // Customer is the sub type in no inheritance, so there is nothing to inherit through.
    EXPECT_TRUE(texts(d.inheritance_list).isEmpty());
    // Picking a dependency chooses the acquired provenance.
    QTest::mouseClick(d.dependent_list->viewport(), Qt::LeftButton, {},
                      d.dependent_list->visualItemRect(d.dependent_list->item(0)).center());
    EXPECT_TRUE(d.o_p_acquired->isChecked());
    EXPECT_EQ(d.provenance, ADD_METHOD_D::acquired);
}

TEST(AddMethodDialog, AcquiredAndInheritedChoices) {
    ADDING f;
    // Acquired from the dependent's method through the dependency.
    {
        ADD_METHOD_D d(f.evh.get(), f.check, f.customer);
        d.show();
        // Item views take mouse events on their viewport, and visualItemRect gives the row in
        // viewport coordinates, so the click goes there and not to the list widget itself.
        auto click_row = [](SCROLL_LIST_MM_ELEMENT* list, int row) {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
        };
        // Nothing happens without both choices.
        pick(d.o_p_acquired);
        QTest::mouseClick(d.ok_b, Qt::LeftButton);
        EXPECT_TRUE(d.isVisible());
        // The archive's method is not in the dependency's dependent.
        click_row(d.method_list, 1);
        click_row(d.dependent_list, 0);
        const QString before = f.model();
        QTest::mouseClick(d.ok_b, Qt::LeftButton);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(f.dialogs.errors,
                  std::vector<QString>{
                      "Error|The selected method does not exist\nin the dependent of the selected dependency"});
        EXPECT_EQ(f.model(), before);
        // Only the method is chosen again; the dependency stays selected from before the refusal.
        // Row 0 is the method in Order, which is the dependent of "places", so this OK goes
        // through. The refusal left the model as it was, so the text in before is still the right
        // starting point.
        click_row(d.method_list, 0);
        const int steps = f.steps();
        QTest::mouseClick(d.ok_b, Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
        MM_METHOD* m = f.method_of(f.customer, f.check);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->kind_letter(), 'A');
        EXPECT_EQ(m->type, 'M');
        f.expect_one_step(before, steps);
    }
    // Inherited from the super type's method through the inheritance.
    {
        f.evh->create_evh->add_event(0, "archive", true);
        f.evh->create_evh->create_owned_method(0, 'M', f.event("archive"), f.document);
        ADD_METHOD_D d(f.evh.get(), f.event("archive"), f.order);
        d.show();
        EXPECT_EQ(texts(d.inheritance_list), QStringList({"Document-Order:kind"}));
        // Both choices are needed here as well: the method in Document and the inheritance leading
        // to it. The clicks also switch the provenance to inherited, without the radio button
        // being touched.
        for (SCROLL_LIST_MM_ELEMENT* list : {d.method_list_inh, d.inheritance_list})
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        EXPECT_TRUE(d.o_p_inherited->isChecked());
        const QString before = f.model();
        const int steps = f.steps();
        QTest::mouseClick(d.ok_b, Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
        MM_METHOD* m = f.method_of(f.order, f.event("archive"));
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->kind_letter(), 'I');
        f.expect_one_step(before, steps);
    }
}

}  // namespace
