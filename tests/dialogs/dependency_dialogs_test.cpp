/*
 * Runs the dialogs that create and modify a dependency, and the learning reports that put one into
 * words. A dialog turns its radio buttons into a cardinality code from 1 to 4 and passes it to the
 * engine with the name; the same code selects the report's cardinality sentence. Changes to the
 * model are compared with its earlier state and with the count of history steps. Modal reports are
 * answered by a function set up before the key press that opens them.
 */
#include "dialogs/dependency_d.h"
#include "reports/learning_d.h"
#include "reports/torvale_reports.h"
#include "tests/dialogs/dialog_fixture.h"
#include "tests/support/modal_answers.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

struct DEPENDENCIES : DIALOG_FIXTURE {
    // Created in this order once the base fixture is complete, which is also the order of their
    // sections in the model report.
    MM_OBJECT_TYPE* customer = o_type("Customer");
    MM_OBJECT_TYPE* order = o_type("Order");
};

// The captions of the form's widgets from top to bottom.
QStringList captions(DEPENDENCY_D& d) {
    QStringList out;
    for (QWidget* w : d.findChildren<QWidget*>()) {
        // Asks whether the widget would show if the dialog did, so parts hidden on purpose are
        // left out.
        if (!w->isVisibleTo(&d)) continue;
        QString text;
        if (auto* r = qobject_cast<QRadioButton*>(w))
            text = r->text();
        else if (auto* l = qobject_cast<QLabel*>(w))
            text = l->text();
        else if (auto* b = qobject_cast<QPushButton*>(w))
            text = b->text();
        else if (qobject_cast<QLineEdit*>(w))
            text = "[name]";
        else
            continue;
        // The position serves as a sort key: y and then x, each padded to five digits so that text
        // order equals number order. A button at y 40, x 7 gives "0004000007Ok". Unpadded, 100
        // would sort before 40.
        out << QString::number(w->y()).rightJustified(5, '0') + QString::number(w->x()).rightJustified(5, '0') + text;
    }
    out.sort();
    // Cuts off the ten digits of the key and leaves the caption.
    for (QString& s : out) s = s.mid(10);
    return out;
}

TEST(DependencyDialogs, NewDialogShowsItsChoicesAndCreatesWithTheChosenCode) {
    struct ROW {
        // Pointers to members, so that a row can name its buttons before any dialog exists; they
        // are applied to each row's own dialog.
        std::vector<QRadioButton * DEPENDENCY_D::*> clicks;
        // 1 is optional with one, 2 optional with many, 3 mandatory with one, 4 mandatory with
        // many. The row without clicks checks the preset 2, and the row with two clicks shows that
        // the last one counts.
        int code;
    } rows[] = {
        {{}, 2},
        {{&DEPENDENCY_D::m_1, &DEPENDENCY_D::o_1}, 1},
        {{&DEPENDENCY_D::m_1}, 3},
        {{&DEPENDENCY_D::m_n}, 4},
    };
    for (const ROW& r : rows) {
        SCOPED_TRACE(r.code);
        DEPENDENCIES f;
        NEW_DEPENDENCY_D d(f.evh.get(), f.customer, f.order);
        // A fixed size and a round of events let the layout settle, because captions reads the
        // widgets' positions.
        d.resize(300, 300);
        d.show();
        QApplication::processEvents();
        EXPECT_EQ(d.windowTitle(), "New Dependency");
        EXPECT_EQ(captions(d), QStringList({"optional_n", "optional_1", "mandatory_n", "mandatory_1",
                                            "Name :", "[name]", "Ok", "Cancel"}));
        EXPECT_TRUE(d.o_n->isChecked());
        EXPECT_EQ(d.dependency_type, 2);
        for (auto button : r.clicks) pick(d.*button);
        EXPECT_EQ(d.dependency_type, r.code);
        const QString before = f.model();
        const int steps = f.steps();
        // Enter in the name field accepts the dialog just as Ok does.
        type_and_enter(d.text_field, "places");
        EXPECT_FALSE(d.isVisible());
        ASSERT_EQ(f.db->dependency_list.count(), 1);
        MM_DEPENDENCY* made = f.db->dependency_list.first();
        EXPECT_EQ(made->cardinality(), r.code);
        EXPECT_EQ(made->master, f.customer);
        EXPECT_EQ(made->dependent, f.order);
        EXPECT_EQ(made->name(), "places");
        f.expect_one_step(before, steps);
    }
}

TEST(DependencyDialogs, NewDialogRefusalsKeepItOpen) {
    DEPENDENCIES f;
    NEW_DEPENDENCY_D d(f.evh.get(), f.customer, f.order);
    d.show();
    pick(d.m_n);
    // The fixture's naming rule refuses names that begin with "bad". The dialog must then keep the
    // chosen cardinality and restore the normal cursor, so the user can correct the name.
    type_and_enter(d.text_field, "bad name");
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(d.m_n->isChecked());
    EXPECT_EQ(d.cursor().shape(), Qt::ArrowCursor);
    EXPECT_TRUE(f.db->dependency_list.is_empty());
    // With the check off an empty name does nothing.
    f.options().set_option_code_gen_compatibility(false);
    type_and_enter(d.text_field, "");
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(f.db->dependency_list.is_empty());
    // Cancel leaves the model as it was.
    QTest::mouseClick(d.cancel_b, Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(f.db->dependency_list.is_empty());
}

TEST(DependencyDialogs, ModifyDialogChangesCardinalityAndNameAsSeparateSteps) {
    DEPENDENCIES f;
    // Code 4 is mandatory with many, hence optional is false and many is true below.
    f.evh->create_evh->create_dependency(0, f.customer, f.order, 4, "places");
    MM_DEPENDENCY* dep = f.db->dependency_list.first();
    ASSERT_FALSE(dep->optional);
    ASSERT_TRUE(dep->many);
    {
        // Lives in a block of its own, so it is gone before a second dialog is opened for the same
        // dependency.
        MOD_DEPENDENCY_D d(f.evh.get(), dep);
        d.resize(300, 400);
        d.show();
        QApplication::processEvents();
        EXPECT_EQ(d.windowTitle(), "Modify Dependency");
        // Only the first four captions are compared, the ones that name the two object types.
        EXPECT_EQ(captions(d).mid(0, 4), QStringList({"Master :", "Customer", "Dependent :", "Order"}));
        EXPECT_TRUE(d.m_n->isChecked());
        EXPECT_EQ(d.text_field->text(), "places");
        // The engine knows the dialog by its entry, which is how a later update of the open
        // windows reaches it.
        EXPECT_EQ(f.evh->window_for(dep), &d.entry);

        // Only the cardinality: changed, and the dialog stays open.
        pick(d.o_1);
        QString before = f.model();
        int steps = f.steps();
        QTest::mouseClick(d.ok_b, Qt::LeftButton);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(dep->cardinality(), 1);
        f.expect_one_step(before, steps);
        // The second Ok finds nothing changed and must add no step, so this count also holds as
        // the starting point for the renaming below.
        steps = f.steps();
        QTest::mouseClick(d.ok_b, Qt::LeftButton);
        EXPECT_EQ(f.steps(), steps) << "a second Ok changes nothing more";

        // The name as a step of its own; the dialog then closes.
        before = f.model();
        type_and_enter(d.text_field, "orders");
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(dep->name(), "orders");
        f.expect_one_step(before, steps);
        EXPECT_FALSE(f.evh->has_window(dep));
    }
    // A refreshed dialog shows the object types' new names and keeps the
    // user's choices.
    MOD_DEPENDENCY_D d(f.evh.get(), dep);
    // Differs from the stored cardinality, which is now 1, and the typed text differs from the
    // stored name. A refresh that reloaded the fields would therefore be noticed.
    pick(d.m_1);
    d.text_field->setText("typed");
    f.evh->update_evh->rename_element(f.customer, "Client");
    // The labels follow the model while the fields that the user has edited are left alone.
    f.evh->update_open_windows();
    EXPECT_EQ(d.master_label->text(), "Client");
    EXPECT_EQ(d.text_field->text(), "typed");
    EXPECT_TRUE(d.m_1->isChecked());
    d.on_cancel();
    EXPECT_FALSE(f.evh->has_window(dep));
}

TEST(DependencyDialogs, LearningReportFollowsANewDependencyWhileItsPreferenceIsOn) {
    TORVALE_REPORTS reports;
    for (bool tick : {true, false}) {
        SCOPED_TRACE(tick);
        DEPENDENCIES f;
        f.options().set_option_show_learning_dependency(true);
        NEW_DEPENDENCY_D d(f.evh.get(), f.customer, f.order);
        // The dialog is given its reports by hand here; the other tests leave this unset.
        d.reports = &reports;
        d.show();
        pick(d.m_1);
        QString shown;
        bool dialog_still_up = false;
        answer_next_modal<LEARNING_DEPENDENCY_D>([&](LEARNING_DEPENDENCY_D* report) {
            shown = report->report_text->toPlainText();
            // Read while the report is open, to show that it appears before the dependency dialog
            // closes.
            dialog_still_up = d.isVisible();
            EXPECT_EQ(report->check_button->text(), "Don't show this dialog again.");
            report->check_button->setChecked(tick);
            QTest::mouseClick(report->ok_button, Qt::LeftButton);
        });
        type_and_enter(d.text_field, "places");
        EXPECT_TRUE(dialog_still_up);
        EXPECT_FALSE(d.isVisible());
        EXPECT_TRUE(shown.startsWith("This dependency expresses the following specifications:\nA Customer object must "
                                     "have a 1 dependent object of type Order.\n"))
            << shown.toStdString();
        // Ticking the box turns the preference off and leaving it unticked keeps it on, so the
        // option ends as the opposite of tick.
        EXPECT_EQ(f.options().option_show_learning_dependency().value(), !tick);
    }
}

TEST(LearningReports, DependencyReportSentences) {
    DEPENDENCIES f;
    // Lower case on purpose: the expected lines say "An item" but "A Order", so this name covers
    // the other article.
    MM_OBJECT_TYPE* item = f.o_type("item");
    struct ROW {
        MM_OBJECT_TYPE* master;
        MM_OBJECT_TYPE* dependent;
        int type;
        // Written out in full, articles included, whereas the remaining sentences take theirs from
        // article_for. Code 9 drops this line only, and the other sentences still appear.
        QString line;  // the cardinality line; none for an unknown code
    } rows[] = {
        {f.customer, f.order, 1, "A Customer object can have 0 or 1 dependent objects of type Order.\n"},
        {f.customer, f.order, 2, "A Customer object can have 0 or n dependent objects of type Order.\n"},
        {f.order, f.customer, 3, "A Order object must have a 1 dependent object of type Customer.\n"},
        {item, f.order, 4, "An item object must have a 1 or n dependent objects of type Order.\n"},
        {f.customer, f.order, 9, ""},
    };
    for (const ROW& r : rows) {
        // Needs no dependency in the model: the two object types and the code are enough.
        LEARNING_DEPENDENCY_D report(r.master, r.dependent, r.type, f.evh.get());
        EXPECT_EQ(report.windowTitle(), "Learning report");
        const QString m = r.master->name(), d = r.dependent->name();
        const QString expected =
            "This dependency expresses the following specifications:\n" + r.line + DEP_CST::article_for(m) + m +
            " object cannot be ended as long as it has dependent " + d + " objects.\n" + DEP_CST::article_for(d) + d +
            " object can only exist in the context of exactly 1 object of type " + m +
            ": it refers to one and always the same " + m + ".\n" + DEP_CST::article_for(d) + d +
            " object can only be created after the " + m + " object it refers to has been created.\n";
        EXPECT_EQ(report.report_text->toPlainText(), expected) << r.type;
    }
}

TEST(LearningReports, ModelReportExplainsEveryObjectType) {
    DEPENDENCIES f;
    // Has no dependencies at all, yet still gets both headings, each with nothing beneath it.
    MM_OBJECT_TYPE* alone = f.o_type("Alone");
    f.evh->create_evh->create_dependency(0, f.customer, f.order, 3, "places");
    LEARNING_D report(f.evh.get());
    EXPECT_EQ(report.windowTitle(), "Learning report");
    (void)alone;
    const QString text = report.report_text->toPlainText();
    const QString expected =
        "Customer exists as a master in the following relationships:.\n"
        "A Customer object must have a 1 dependent object of type Order.\n"
        "A Customer object cannot be ended as long as it has dependent Order objects.\n"
        "\nCustomer exists as a dependent in the following relationships:\n"
        "\n"
        "Order exists as a master in the following relationships:.\n"
        "\nOrder exists as a dependent in the following relationships:\n"
        "A Order object can only exist in the context of exactly 1 object of type Customer: it refers to one and "
        "always the same Customer.\n"
        "A Order object can only be created after the Customer object it refers to has been created.\n"
        "\n"
        "Alone exists as a master in the following relationships:.\n"
        "\nAlone exists as a dependent in the following relationships:\n"
        "\n";
    EXPECT_EQ(text, expected);
    // The header lines are bold.
    QTextCursor c(report.report_text->document());
    c.movePosition(QTextCursor::NextCharacter);
    EXPECT_TRUE(c.charFormat().font().bold());
}

}  // namespace
