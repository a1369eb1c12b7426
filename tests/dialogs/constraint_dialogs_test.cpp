// The two-step constraint dialogs and the specialisation dialogs on a real
// engine, answered as a user would.
#include "dialogs/add_mpc_d.h"
#include "dialogs/element_dialogs.h"
#include "dialogs/method_w.h"
#include "dialogs/o_type_w.h"
#include "dialogs/scroll_list_mm_element.h"
#include "dialogs/specialisation_d.h"
#include "tests/dialogs/dialog_fixture.h"
#include "tests/support/modal_answers.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include <functional>

namespace {

// Opens real element windows, while the rest of the port stays the scripted fake that records
// error messages. The QObject argument is dropped and nullptr is passed on, so an opened window
// gets no parent from the caller and can be found among the top-level widgets.
class WINDOW_PORT : public FAKE_DIALOGS {
public:
    void open_element_window(ELEMENT_WINDOW_KIND kind, QObject*, MM_ELEMENT* element, MAIN_EVH* handler) override {
        ELEMENT_DIALOGS::open_window(kind, nullptr, element, handler);
    }
};

// Alpha -> Beta -> Delta and Alpha -> Gamma -> Delta, no names on the
// dependencies; Delta's methods reach Alpha along both.
struct DIAMOND : DIALOG_FIXTURE {
    // Replaces the fixture's own dialog port once the constructor has run, so tests read errors
    // from here. The naming rule that DIALOG_FIXTURE installs sits on the other port and does not
    // apply to this one.
    WINDOW_PORT port;
    MM_OBJECT_TYPE* alpha = nullptr;
    MM_OBJECT_TYPE* beta = nullptr;
    MM_OBJECT_TYPE* gamma = nullptr;
    MM_OBJECT_TYPE* delta = nullptr;
    DIAMOND() {
        options().set_option_auto_propagation(true);
        evh->dialogs = &port;
        alpha = o_type("Alpha");
        beta = o_type("Beta");
        gamma = o_type("Gamma");
        delta = o_type("Delta");
        // The first pair spells out its type because the other braced pairs take theirs from it.
        // The order matters to the tests: the branch through Beta is created before the one
        // through Gamma, and the dialogs list the paths in that order.
        for (auto [m, d] : {std::pair{alpha, beta}, {beta, delta}, {alpha, gamma}, {gamma, delta}})
            evh->create_evh->create_dependency(0, m, d, 3, "");
    }
    // Runs while the port and the engine still exist, so closing windows can use both. Closing may
    // only schedule a deletion, and no event loop runs here to carry it out, so the pending
    // deletions are delivered by hand. Otherwise a leftover window could turn up in the next
    // test's search of the top-level widgets.
    ~DIAMOND() {
        evh->close_all_windows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    template <class T>
    static bool exists() {
        // Hidden widgets are in this list too, so a false result means that the dialog has been
        // destroyed and not merely closed.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<T*>(w)) return true;
        return false;
    }
};

QStringList items(const QListWidget* l) {
    QStringList out;
    for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
    return out;
}

void select_row(QListWidget* l, int row) {
    // The current row and the selection are separate things in a list widget, and whether the
    // first brings the second depends on the selection mode, so both are set. The row must exist,
    // as item() gives null for one out of range.
    l->setCurrentRow(row);
    l->item(row)->setSelected(true);
}

}  // namespace

TEST(ConstraintDialogs, DiamondConstraintFromTheObjectTypeWindow) {
    DIAMOND f;
    f.evh->open_element_window(nullptr, f.delta);
    O_TYPE_W* w = nullptr;
    // Opening hands back no pointer here, so the window is looked up by its type. With a single
    // object-type window open the match is unambiguous.
    for (QWidget* x : QApplication::topLevelWidgets())
        if (auto* o = qobject_cast<O_TYPE_W*>(x)) w = o;
    ASSERT_NE(w, nullptr);

    bool step1_seen = false, step2_seen = false, confirmed = false;
    // Both answers are set up before the button is clicked, because a modal dialog holds up the
    // click until it ends. The flags prove afterwards that each answer really ran, since
    // expectations inside an answer that never runs would pass unnoticed.
    answer_next_modal<ADD_MPC_O_TYPE_D>([&](ADD_MPC_O_TYPE_D* d) {
        step1_seen = true;
        EXPECT_EQ(d->windowTitle(), "Add MPC - STEP1: Select Object you want to constrain");
        EXPECT_EQ(d->propagation_sink_title->text(), "Object that holds the constraint: Delta");
        // Alpha is listed once although two paths lead to it, directly after Beta, through which
        // it is first reached. Row 1, chosen below, is therefore Alpha.
        EXPECT_EQ(items(d->o_type_list), QStringList({"Beta", "Alpha", "Gamma"}));
        // Without a choice OK does nothing.
        QTest::mouseClick(d->ok_button, Qt::LeftButton);
        EXPECT_TRUE(d->isVisible());
        select_row(d->o_type_list, 1);
        QTest::mouseClick(d->ok_button, Qt::LeftButton);
    });
    answer_next_modal<ADD_MPC_PATH_D>([&](ADD_MPC_PATH_D* d) {
        step2_seen = true;
        // Step 1 is gone, its event loop over, before step 2 shows.
        EXPECT_FALSE(DIAMOND::exists<ADD_MPC_O_TYPE_D>());
        EXPECT_EQ(d->windowTitle(), "Add MPC - STEP2: Select paths where object should be equal");
        const QStringList paths{"Alpha -> Beta -> Delta", "Alpha -> Gamma -> Delta"};
        EXPECT_EQ(items(d->primary_paths), paths);
        EXPECT_EQ(items(d->alternative_paths), paths);
        // The three clicks on OK cover the three refusals in turn: no path chosen, only the
        // primary path chosen, and the same path chosen in both lists. Each adds one message and
        // leaves the dialog open.
        QTest::mouseClick(d->ok_button, Qt::LeftButton);
        select_row(d->primary_paths, 0);
        QTest::mouseClick(d->ok_button, Qt::LeftButton);
        select_row(d->alternative_paths, 0);
        QTest::mouseClick(d->ok_button, Qt::LeftButton);
        EXPECT_EQ(f.port.errors, (std::vector<QString>{"Error|You didn't select 2 paths yet. Try Again ...",
                                                       "Error|You didn't select 2 paths yet. Try Again ...",
                                                       "Error|You selected the same path twice. Try Again ..."}));
        EXPECT_TRUE(d->isVisible());
        select_row(d->alternative_paths, 1);
        // This answer is set up inside the running one because the confirmation box opens from the
        // OK click below, and that click does not return until the box is closed.
        answer_next_modal<QMessageBox>([&](QMessageBox* box) {
            confirmed = true;
            EXPECT_EQ(box->windowTitle(), "Multiple Propagation Constraint");
            // The constraint reads each path from the dependent upwards, with lower-case names:
            // "Alpha -> Beta -> Delta" starts at Delta as self and becomes self.beta.alpha.
            EXPECT_EQ(box->text(), "\nAdding the following constraint in Object-Type Delta:\n\n"
                                   "self.beta.alpha = self.gamma.alpha");
            box->button(QMessageBox::Ok)->click();
        });
        QTest::mouseClick(d->ok_button, Qt::LeftButton);
    });
    // Taken before the click, so that the whole exchange of two dialogs and a confirmation can be
    // checked as a single step of the history.
    const QString before = f.model();
    const int steps = f.steps();
    // Returns only when both dialogs have ended, so the results can be checked straight away.
    QTest::mouseClick(w->add_constraint_b, Qt::LeftButton);
    EXPECT_TRUE(step1_seen && step2_seen && confirmed);
    EXPECT_TRUE(f.evh->has_window(f.delta)) << "the window stays open after the dialogs";
    EXPECT_EQ(items(w->multiple_propagation_constraint), QStringList({"self.beta.alpha = self.gamma.alpha"}));

    ASSERT_EQ(f.delta->has_constraints.count(), 1);
    auto* c = dynamic_cast<MM_MULTIPLE_PROPAGATION_CONSTRAINT*>(f.delta->has_constraints.first());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->item_text, "self.beta.alpha = self.gamma.alpha");
    EXPECT_EQ(c->primary_path.text(), "Alpha -> Beta -> Delta");
    EXPECT_EQ(c->alternate_path.text(), "Alpha -> Gamma -> Delta");
    // It disables Alpha's methods for Delta's events that came through Gamma.
    QStringList disabled;
    // The primary path stays active and only the alternate one is disabled. Delta was created with
    // a creating and an ending event, so two of Alpha's acquired methods are affected, one for
    // each.
    for (MM_ACQUIRED_METHOD* m : c->method_list) {
        EXPECT_EQ(m->in_o_type(), f.alpha);
        EXPECT_EQ(m->new_path().text(), "Alpha -> Gamma -> Delta");
        disabled << m->for_event()->name();
    }
    EXPECT_EQ(disabled, QStringList({"cr_Delta", "end_Delta"}));
    // The helper undoes and then redoes the change, so the constraint is in force again for the
    // checks that follow.
    f.expect_one_step(before, steps);

    // The path through Gamma is disabled now, also from a master above the
    // branch: no second constraint can disable it again.
    f.port.errors.clear();
    // Two paths join Delta and Alpha, but one is disabled, which leaves one where two are needed.
    // No answer is set up, because the dialog must not open.
    ADD_MPC_PATH_D::run(f.delta, f.alpha, f.evh.get(), nullptr);
    MM_OBJECT_TYPE* top = f.o_type("Top");
    // Top reaches Delta through Alpha and then both branches, so it also has two paths on paper.
    // The disabled branch through Gamma leaves it with one active path as well.
    f.evh->create_evh->create_dependency(0, top, f.alpha, 3, "");
    ADD_MPC_PATH_D::run(f.delta, top, f.evh.get(), nullptr);
    EXPECT_EQ(f.port.errors, (std::vector<QString>{"Error|not enough active paths between Delta and Alpha",
                                                   "Error|not enough active paths between Delta and Top"}));
    EXPECT_FALSE(DIAMOND::exists<ADD_MPC_PATH_D>());

    // "Remove" under the list deletes the selected constraint as one step.
    f.evh->open_element_window(nullptr, f.delta);
    O_TYPE_W* again = nullptr;
    // A window that is closing can still be among the top-level widgets until it is deleted, so
    // such windows are passed over.
    for (QWidget* x : QApplication::topLevelWidgets())
        if (auto* o = qobject_cast<O_TYPE_W*>(x); o && !o->is_closing()) again = o;
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(items(again->multiple_propagation_constraint), QStringList({"self.beta.alpha = self.gamma.alpha"}));
    // Serves twice: the click without a selection must leave the count at this value, and the real
    // removal must raise it by exactly one.
    const int kept = f.steps();
    QTest::mouseClick(again->remove_constraint_b, Qt::LeftButton);
    EXPECT_EQ(f.steps(), kept) << "nothing selected, nothing removed";
    select_row(again->multiple_propagation_constraint, 0);
    const QString with = f.model();
    QTest::mouseClick(again->remove_constraint_b, Qt::LeftButton);
    EXPECT_TRUE(f.delta->has_constraints.is_empty());
    EXPECT_EQ(again->multiple_propagation_constraint->count(), 0);
    f.expect_one_step(with, kept);
}

// Whatever the constraint dialogs end with, the object-type window stays
// open with what the user typed, its list showing the constraints; its OK
// applies the typed text afterwards.
TEST(ConstraintDialogs, AddKeepsTheObjectTypeWindowOpenWithTheUsersEdits) {
    struct ROW {
        const char* label;
        bool at_alpha;  // Alpha has no masters; the others are in Delta's window
        // Sets up the answers to the dialogs this row expects, and is called before the click that
        // opens them. It is empty where only a message should appear.
        std::function<void(DIAMOND&)> answer;
        std::vector<QString> errors;
        QStringList constraints;
    };
    const ROW rows[] = {
        {"no masters", true, [](DIAMOND&) {}, {"Error|no master objects found for Alpha"}, {}},
        {"cancelled",
         false,
         [](DIAMOND&) { answer_next_modal<ADD_MPC_O_TYPE_D>([](ADD_MPC_O_TYPE_D* d) { d->cancel_button->click(); }); },
         {},
         {}},
        {"not enough paths",
         false,
         [](DIAMOND&) {
             // Beta joins Delta along one path only.
             answer_next_modal<ADD_MPC_O_TYPE_D>([](ADD_MPC_O_TYPE_D* d) {
                 // Row 0 is Beta. Step 1 accepts it, but the single path "Beta -> Delta" is too
                 // few for step 2, so no answer for a second dialog is set up.
                 select_row(d->o_type_list, 0);
                 d->ok_button->click();
             });
         },
         {"Error|not enough active paths between Delta and Beta"},
         {}},
        {"added",
         false,
         [](DIAMOND&) {
             answer_next_modal<ADD_MPC_O_TYPE_D>([](ADD_MPC_O_TYPE_D* d) {
                 select_row(d->o_type_list, 1);
                 d->ok_button->click();
             });
             answer_next_modal<ADD_MPC_PATH_D>([](ADD_MPC_PATH_D* d) {
                 // Rows 0 and 1 are the paths through Beta and through Gamma. They must differ, or
                 // OK would report the same path twice.
                 select_row(d->primary_paths, 0);
                 select_row(d->alternative_paths, 1);
                 answer_next_modal<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Ok)->click(); });
                 d->ok_button->click();
             });
         },
         {},
         {"self.beta.alpha = self.gamma.alpha"}},
    };
    for (const ROW& r : rows) {
        SCOPED_TRACE(r.label);
        // A fresh model and port for each row, so neither errors nor constraints carry over from
        // the row before.
        DIAMOND f;
        MM_OBJECT_TYPE* o = r.at_alpha ? f.alpha : f.delta;
        f.evh->open_element_window(nullptr, o);
        O_TYPE_W* w = nullptr;
        for (QWidget* x : QApplication::topLevelWidgets())
            if (auto* t = qobject_cast<O_TYPE_W*>(x); t && t->o_type == o && !t->is_closing()) w = t;
        ASSERT_NE(w, nullptr);
        // Typed before the constraint dialogs open, so that a reload of the window from the model
        // would show up as lost text.
        w->description->setPlainText("typed");
        w->name_field->setText("Renamed");
        r.answer(f);
        // Becomes null if the window is destroyed, which the plain pointer cannot tell. It is
        // asserted before w is used again.
        const QPointer<O_TYPE_W> kept = w;
        QTest::mouseClick(w->add_constraint_b, Qt::LeftButton);
        // Carries out anything the click has left pending, deletions included, so that a window on
        // its way out is really gone before the checks.
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(f.port.errors, r.errors);
        EXPECT_TRUE(f.evh->has_window(o));
        ASSERT_TRUE(kept);
        EXPECT_TRUE(w->isVisible());
        EXPECT_FALSE(w->is_closing());
        EXPECT_EQ(w->description->toPlainText(), "typed");
        EXPECT_EQ(w->name_field->text(), "Renamed");
        EXPECT_EQ(items(w->multiple_propagation_constraint), r.constraints);
        // The model still has the old description at this point: adding a constraint must not
        // apply the window's other edits.
        EXPECT_EQ(o->description, "");
        // Applies both typed values to the model and then closes the window.
        QTest::mouseClick(w->ok_button, Qt::LeftButton);
        EXPECT_EQ(o->description, "typed");
        EXPECT_EQ(o->name(), "Renamed");
        EXPECT_FALSE(f.evh->has_window(o));
    }
}

TEST(ConstraintDialogs, NothingToOfferShowsOnlyTheMessage) {
    DIAMOND f;
    // Called directly, without a window. With nothing to offer, run records its message and
    // returns, so no modal answer is needed.
    ADD_MPC_O_TYPE_D::run(f.alpha, f.evh.get(), nullptr);
    // Beta has one master joined by one path.
    ADD_MPC_PATH_D::run(f.beta, f.alpha, f.evh.get(), nullptr);
    EXPECT_EQ(f.port.errors, (std::vector<QString>{"Error|no master objects found for Alpha",
                                                   "Error|not enough active paths between Beta and Alpha"}));
    EXPECT_FALSE(DIAMOND::exists<ADD_MPC_O_TYPE_D>());
    EXPECT_FALSE(DIAMOND::exists<ADD_MPC_PATH_D>());
}

// Super owns Pay; Sub inherits it through "isa".
struct SPECIALISING : DIAMOND {
    // These initialisers run after DIAMOND's constructor, so the engine and its port are ready
    // when the two object types are created.
    MM_OBJECT_TYPE* super = o_type("Super");
    MM_OBJECT_TYPE* sub = o_type("Sub");
    MM_EVENT* pay = nullptr;
    MM_INHERITANCE* isa = nullptr;
    SPECIALISING() {
        pay = evh->create_evh->add_event(0, "Pay", true);
        evh->create_evh->create_owned_method(0, 'M', pay, super);
        evh->create_evh->create_inheritance(0, super, sub, "isa");
        // A new inheritance goes to the end of the list, so this has to be read right after it is
        // created. An inheritance added later comes behind it, which makes this one row 0 in the
        // dialog.
        isa = db->inheritance_list.last();
    }
    // Searches anew at each call and gives null if nothing matches. The event is compared because
    // Sub can inherit other methods of Super as well.
    MM_INHERITED_METHOD* inherited() {
        for (MM_METHOD* m : sub->method_list)
            if (auto* i = dynamic_cast<MM_INHERITED_METHOD*>(m); i && i->for_event() == pay) return i;
        return nullptr;
    }
};

TEST(SpecialisationDialogs, AddSpecialisationThenSpecialiseTheInheritedMethod) {
    SPECIALISING f;
    ASSERT_NE(f.isa, nullptr);
    ASSERT_NE(f.inherited(), nullptr);
    // Has nothing to do with Pay. It is there to show that the dialog offers it all the same.
    f.evh->create_evh->create_inheritance(0, f.alpha, f.beta, "other");
    // The tree's "Add Specialisation" reaches the dialog through the
    // engine's dialog kinds; Cancel changes nothing.
    bool offered = false;
    // Stays false if the dialog never opens, or opens without the event, so the check below covers
    // both.
    answer_next_modal<ADD_SPECIALISATION_D>([&offered](ADD_SPECIALISATION_D* d) {
        offered = d->event != nullptr;
        QTest::mouseClick(d->cancel_b, Qt::LeftButton);
    });
    const QString untouched = f.model();
    ELEMENT_DIALOGS::open(ELEMENT_DIALOG::add_specialisation, nullptr, f.pay, nullptr, f.evh.get());
    EXPECT_TRUE(offered);
    EXPECT_EQ(f.model(), untouched);
    {
        // Shown without a modal loop, so the test can click and check step by step without setting
        // up an answer.
        ADD_SPECIALISATION_D d(f.evh.get(), f.pay);
        d.show();
        EXPECT_EQ(d.windowTitle(), "Add specialisation");
        // Every inheritance of the model, related to the event or not.
        EXPECT_EQ(d.inheritance_list->count(), 2);
        // The name alone is not enough: the first OK must leave the dialog open until an
        // inheritance is selected.
        d.spec_text->setText("PayCash");
        QTest::mouseClick(d.ok_b, Qt::LeftButton);
        EXPECT_TRUE(d.isVisible()) << "no inheritance chosen";
        d.inheritance_list->setCurrentRow(0);
        d.inheritance_list->item(0)->setSelected(true);
        const QString before = f.model();
        const int steps = f.steps();
        QTest::mouseClick(d.ok_b, Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
        f.expect_one_step(before, steps);
    }
    ASSERT_EQ(f.pay->specialisations.count(), 1);
    // Fetched after the undo and redo of the step check, so it is the object that the model holds
    // now.
    MM_SPECIALISATION* cash = f.pay->specialisations.first();
    EXPECT_EQ(cash->name(), "PayCash");
    EXPECT_EQ(cash->inheritance, f.isa);

    // From the inherited method's window.
    f.evh->open_element_window(nullptr, f.inherited());
    METHOD_W* w = nullptr;
    for (QWidget* x : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<METHOD_W*>(x); m && !m->is_closing()) w = m;
    ASSERT_NE(w, nullptr);
    // isHidden tells whether the button itself was hidden, whatever the state of its parents,
    // which suits a check on what the window chose to offer.
    EXPECT_FALSE(w->special_b->isHidden());
    EXPECT_FALSE(w->create_b->isEnabled());
    bool answered = false;
    answer_next_modal<SELECT_SPECIALISATION_D>([&](SELECT_SPECIALISATION_D* d) {
        answered = true;
        EXPECT_EQ(d->windowTitle(), "Specialise inherited method");
        // Pay's one specialisation is the only choice, so row 0 is PayCash.
        EXPECT_EQ(d->spec_list->elements(), std::vector<MM_ELEMENT*>{cash});
        d->spec_list->setCurrentRow(0);
        d->spec_list->item(0)->setSelected(true);
        QTest::mouseClick(d->ok_b, Qt::LeftButton);
    });
    const QString before = f.model();
    const int steps = f.steps();
    QTest::mouseClick(w->special_b, Qt::LeftButton);
    EXPECT_TRUE(answered);
    ASSERT_TRUE(f.inherited()->is_specialised());
    EXPECT_EQ(f.inherited()->specialised_method->specialisation(), cash);
    // The window stays open and has to follow the change, withdrawing the button without being
    // opened again.
    EXPECT_TRUE(w->special_b->isHidden()) << "specialised: nothing more to specialise";
    f.expect_one_step(before, steps);

    // The specialised method's window removes it as one step and closes.
    MM_SPECIALISED_METHOD* s = f.inherited()->specialised_method;
    f.evh->open_element_window(nullptr, s);
    METHOD_W* sw = nullptr;
    // The inherited method's window may still be open and has the same type, so the method is
    // compared too.
    for (QWidget* x : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<METHOD_W*>(x); m && m->method == s && !m->is_closing()) sw = m;
    ASSERT_NE(sw, nullptr);
    EXPECT_FALSE(sw->remove_special_b->isHidden());
    EXPECT_TRUE(sw->special_b->isHidden());
    EXPECT_EQ(sw->prov_name->text(), "S");
    const QString with = f.model();
    const int with_steps = f.steps();
    f.port.deletion_answers = {true};  // its transitions go with it
    QTest::mouseClick(sw->remove_special_b, Qt::LeftButton);
    EXPECT_FALSE(f.inherited()->is_specialised());
    EXPECT_FALSE(f.evh->has_window(s));
    f.expect_one_step(with, with_steps);
}
