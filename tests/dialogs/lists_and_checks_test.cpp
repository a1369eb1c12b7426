/*
 * Checks the naming rules, the lists that show model elements, and the dialog that confirms a
 * deletion. A small model with two dependencies, one of them unnamed, supplies the rows; tests
 * compare the texts shown and use simulated clicks to follow a selection to the window it opens.
 * In the list tests the fixture's own dialogs object records the windows asked for, whereas the
 * deletion test puts the real dialogs in its place for the length of one answer.
 */
#include "dialogs/delete_w.h"
#include "dialogs/scroll_list_mm_element.h"
#include "dialogs/torvale_dialogs.h"
#include "editing/delete_evh.h"
#include "tests/dialogs/dialog_fixture.h"
#include "tests/support/modal_answers.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>

namespace {

// The installation folder of the source tree, set before anything asks.
const bool home_set = [] {
    // A folder given from outside wins. As the initialiser of a namespace constant this runs
    // before the tests do, so the variable is in place when the list is first looked for.
    if (!qEnvironmentVariableIsSet("TORVALE_HOME")) qputenv("TORVALE_HOME", TORVALE_TEST_HOME);
    return true;
}();

TEST(NamingRules, InstalledListIsReadForEveryCheckThroughTheDialogs) {
    ASSERT_TRUE(home_set);
    // The installation's own list holds the keywords of the target languages.
    TORVALE_DIALOGS dialogs;
    // Refused although it is written with a capital; the next name is refused for its space.
    EXPECT_FALSE(dialogs.check_code_gen_name("Class"));
    EXPECT_FALSE(dialogs.check_code_gen_name("my name"));
    EXPECT_TRUE(dialogs.check_code_gen_name("Customer"));
}

// Adds a named and an unnamed dependency to the fixture's model, because the lists write the two
// differently. Each pointer is taken with last() straight after its creation, before another
// dependency can follow.
struct LISTED : DIALOG_FIXTURE {
    MM_OBJECT_TYPE* customer = o_type("Customer");
    MM_OBJECT_TYPE* order = o_type("Order");
    MM_DEPENDENCY* places = nullptr;
    MM_DEPENDENCY* unnamed = nullptr;
    LISTED() {
        evh->create_evh->create_dependency(0, customer, order, 2, "places");
        places = db->dependency_list.last();
        MM_OBJECT_TYPE* line = o_type("Line");
        evh->create_evh->create_dependency(0, order, line, 2, "");
        unnamed = db->dependency_list.last();
    }
    MM_METHOD* method(MM_OBJECT_TYPE* o, const QString& event) {
        for (MM_METHOD* m : o->method_list)
            if (m->event_name() == event) return m;
        // Null when the object type has no method for the event, so callers check before use.
        return nullptr;
    }
};

TEST(ElementLists, PlainExtendedAndKindTexts) {
    LISTED f;
    MM_METHOD* created = f.method(f.customer, "cr_Customer");
    ASSERT_NE(created, nullptr);
    SCROLL_LIST_MM_ELEMENT list(f.evh.get());
    const std::vector<MM_ELEMENT*> elements{created, f.places, f.unnamed, f.customer};
    list.add_elements(elements);
    // Reads the rows anew on each call, so the same helper serves before and after the texts are
    // switched.
    auto texts = [&] {
        QStringList out;
        for (int i = 0; i < list.count(); ++i) out << list.item(i)->text();
        return out;
    };
    // A method shows its event and its kind, a dependency its two object types and its name.
    // Without a name the colon stays, with nothing after it.
    EXPECT_EQ(texts(), QStringList({"cr_Customer: O/C", "Customer-Order:places", "Order-Line:", "Customer"}));
    list.show_extended_texts();
    // The long form turns the dependency round: "Customer-Order:places" becomes "places:
    // Order-->Customer". An unnamed one drops the colon along with the name.
    EXPECT_EQ(texts(), QStringList({"O/C in Customer", "places: Order-->Customer", "Line-->Order", "Customer"}));
    // Switching the texts must leave the elements behind the rows and their order as they were.
    EXPECT_EQ(list.elements(), elements);

    // This list puts the kind in capitals before the plain text, which goes into square brackets.
    DELETE_LIST_MM_ELEMENT kinds(f.evh.get());
    kinds.add_elements(std::vector<MM_ELEMENT*>{f.customer, f.event("cr_Customer"), f.places});
    EXPECT_EQ(kinds.item(0)->text(), "OBJECT-TYPE [Customer]");
    EXPECT_EQ(kinds.item(1)->text(), "EVENT [cr_Customer]");
    EXPECT_EQ(kinds.item(2)->text(), "DEPENDENCY [Customer-Order:places]");
}

// What the toolkit delivers for a double click on the row.
void double_click(QListWidget& list, int row) {
    // The rectangle is in viewport coordinates, so the clicks go to the viewport and not to the
    // list itself. A real double click starts with a single one, which is sent first and selects
    // the row.
    const QPoint p = list.visualItemRect(list.item(row)).center();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, p);
}

TEST(ElementLists, SelectionIsRememberedAndADoubleClickOpensItsElement) {
    LISTED f;
    SCROLL_LIST_MM_ELEMENT list(f.evh.get());
    list.add_elements(std::vector<MM_ELEMENT*>{f.customer, f.places});
    list.show();
    double_click(list, 1);
    ASSERT_NE(list.last_selected_item, nullptr);
    EXPECT_EQ(list.selected_element<MM_DEPENDENCY>(), f.places);
    // The fixture's dialogs object notes the request, which gives the kind of window and the
    // element without a real window.
    ASSERT_EQ(f.dialogs.element_windows.size(), 1u);
    EXPECT_EQ(f.dialogs.element_windows[0]->kind, ELEMENT_WINDOW_KIND::dependency_d);
    EXPECT_EQ(f.dialogs.element_windows[0]->element, f.places);

    list.wipe_out();
    EXPECT_EQ(list.last_selected_item, nullptr);
    EXPECT_EQ(list.count(), 0);
    // Called directly, since an emptied list has no row to click; it must cope with a null
    // remembered item.
    list.on_double_click();
    EXPECT_EQ(f.dialogs.element_windows.size(), 1u) << "nothing remembered, nothing opened";

    // The deletion list opens nothing.
    DELETE_LIST_MM_ELEMENT kinds(f.evh.get());
    kinds.add_element(f.customer);
    kinds.show();
    double_click(kinds, 0);
    // The click is still remembered here, only the opening is left out, so the count stays at one.
    EXPECT_NE(kinds.last_selected_item, nullptr);
    EXPECT_EQ(f.dialogs.element_windows.size(), 1u);
}

TEST(DeleteConfirmation, ListsWhatGoesAndIsAnsweredEachWay) {
    for (bool yes : {true, false}) {
        SCOPED_TRACE(yes);
        LISTED f;
        TORVALE_DIALOGS real;
        real.handler = f.evh.get();
        // The real port opens the dialog that this test is about, in place of the one that only
        // takes notes.
        f.evh->dialogs = &real;
        QStringList listed, labels;
        QPoint position;
        int width = 0, list_height = 0;
        // Everything to be compared is copied out while the dialog is up, as it need not exist
        // after the click that answers it.
        answer_next_modal<DELETE_W>([&](DELETE_W* d) {
            EXPECT_EQ(d->windowTitle(), "Delete meta-model item");
            for (int i = 0; i < d->delete_list->count(); ++i) listed << d->delete_list->item(i)->text();
            labels << d->label_1->text() << d->label_2->text() << d->ok_button->text() << d->cancel_button->text();
            position = d->pos();
            width = d->minimumWidth();
            list_height = d->delete_list->minimumHeight();
            QTest::mouseClick(yes ? d->ok_button : d->cancel_button, Qt::LeftButton);
        });
        // Taken right before the deletion, so the difference is that of the deletion alone: one
        // step when confirmed, none when declined.
        const QString before = f.model();
        const int steps = f.steps();
        f.evh->delete_evh->delete_element(f.order, false, true);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(labels,
                  QStringList({"This will delete the following meta-model items:", "Are you sure ?", "Yes", "No"}));
        EXPECT_EQ(position, QPoint(200, 200));
        EXPECT_GE(width, 250);
        EXPECT_GE(list_height, 100);
        // What goes with the order: its dependencies, and what they brought.
        EXPECT_TRUE(listed.contains("OBJECT-TYPE [Order]")) << listed.join(", ").toStdString();
        EXPECT_TRUE(listed.contains("DEPENDENCY [Customer-Order:places]"));
        EXPECT_TRUE(listed.contains("DEPENDENCY [Order-Line:]"));
        if (yes) {
            EXPECT_EQ(AS_SEARCH_O_TYPE_BY_NAME(f.db.get()).search("Order"), nullptr);
            f.expect_one_step(before, steps);
        } else {
            EXPECT_EQ(f.model(), before);
            EXPECT_EQ(f.steps(), steps);
        }
        // The real port is declared after the fixture and so destroyed before it; without this
        // line the handler would be left pointing at a dead object while it is torn down.
        f.evh->dialogs = &f.dialogs;
    }
}

}  // namespace
