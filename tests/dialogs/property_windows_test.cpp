// The property windows of object types, attributes, methods and events, the
// comment dialog and the attribute dialogs, on a real engine: each changed
// field is one undoable step; stale and deleted elements are left alone.
#include "dialogs/add_attribute_w.h"
#include "dialogs/attribute_w.h"
#include "dialogs/element_dialogs.h"
#include "dialogs/event_w.h"
#include "dialogs/method_w.h"
#include "dialogs/mod_comment_d.h"
#include "dialogs/o_type_w.h"
#include "dialogs/scroll_list_mm_element.h"
#include "editing/delete_evh.h"
#include "tests/dialogs/dialog_fixture.h"
#include "tests/support/modal_answers.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include <functional>

namespace {

// The engine's dialog port with the real property windows.
class WINDOW_PORT : public FAKE_DIALOGS {
public:
    // The QObject argument is dropped and null is passed on in its place. The tests find the
    // resulting windows through QApplication::topLevelWidgets(), not through a parent.
    void open_element_window(ELEMENT_WINDOW_KIND kind, QObject*, MM_ELEMENT* element, MAIN_EVH* handler) override {
        ELEMENT_DIALOGS::open_window(kind, nullptr, element, handler);
    }
};

// Customer -> Order, Customer has the attribute "age" of datatype "int",
// Order's event "cr_Order" has "when", its creating method has "how".
struct WINDOWS_FIXTURE : DIALOG_FIXTURE {
    // The handler is given the plain address of this member. The destructor body therefore closes
    // the windows itself, at a point where the port is still alive.
    WINDOW_PORT port;
    // These initialisers call helpers of the base class, which is complete by then, and run in
    // declaration order. Both object types thus exist before the constructor body links them.
    MM_OBJECT_TYPE* customer = o_type("Customer");
    MM_OBJECT_TYPE* order = o_type("Order");
    MM_PRIMITIVE_DATATYPE* integer = nullptr;
    MM_ATTRIBUTE* age = nullptr;
    MM_ATTRIBUTE* when = nullptr;
    MM_ATTRIBUTE* how = nullptr;
    MM_METHOD* create_order = nullptr;

    WINDOWS_FIXTURE() {
        // Set before the dependency is made, so that it is in force for all the steps below.
        // WindowsShowTheirElement relies on Customer holding an acquired method, one whose kind
        // letter is A.
        options().set_option_auto_propagation(true);
        // The port replaces the fixture's own dialogs, so their naming rule is carried over.
        // RefusedChangesKeepTheWindowOpenWithTheTypedText needs it to have the name "bad" refused.
        port.code_gen_rule = dialogs.code_gen_rule;
        evh->dialogs = &port;
        evh->create_evh->create_dependency(0, customer, order, 3, "places");
        evh->create_evh->add_primitive_datatype(0, "int");
        // The datatype just added is the last in the list. The three attributes below are built on
        // this pointer, so the lookup has to come before them.
        integer = dynamic_cast<MM_PRIMITIVE_DATATYPE*>(db->datatype_list.last());
        age = evh->create_evh->add_attribute(0, "age", integer, customer);
        // Neither the event cr_Order nor Order's method is created by a call of its own here. Both
        // come along with the earlier steps, so this line and the next cannot move above them.
        when = evh->create_evh->add_attribute(0, "when", integer, event("cr_Order"));
        // Order's first method serves as its creating one; the tests expect its type to be 'C'
        // until they change it.
        create_order = order->method_list.first();
        how = evh->create_evh->add_attribute(0, "how", integer, create_order);
    }
    // Widgets released with deleteLater stay alive until their deferred delete event is delivered,
    // so those events are sent by hand. Otherwise windows of one table row could still be among
    // the top-level widgets when the next row builds its own fixture.
    ~WINDOWS_FIXTURE() {
        evh->close_all_windows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The open window of the element, opened as the tree and the diagrams
    // open it.
    template <class W>
    W* open(MM_ELEMENT* e) {
        // The handler's result is not used; the window is searched for by its element instead. The
        // pointer returned is null when no window opened or when it is not of class W.
        evh->open_element_window(nullptr, e);
        return window_of<W>(e);
    }
    template <class W>
    W* window_of(MM_ELEMENT* e) {
        // qobject_cast also accepts derived classes, so W may be the common base MM_ELEMENT_W when
        // a test does not care about the kind of window. Windows already closing are passed over,
        // because they can stay among the top-level widgets until they are destroyed.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* x = qobject_cast<W*>(w); x && x->element() == e && !x->is_closing()) return x;
        return nullptr;
    }
    // The number of captions counted before an action is the index of the first new one: with 7
    // captions before and 8 after, new_captions(7) holds just the last.
    QStringList new_captions(int from) { return captions().mid(from); }
    // This runs the events already posted. Tests that must also see deferred deletions carried out
    // send those separately, right after this call.
    void settle() { QApplication::processEvents(); }
};

// The two overloads let a test fill either kind of field the same way. They replace the whole text
// in code: QLineEdit then emits textChanged but not textEdited, so a window listening for
// textEdited alone would miss the edit.
void set_text(QPlainTextEdit* t, const QString& s) { t->setPlainText(s); }
void set_text(QLineEdit* t, const QString& s) { t->setText(s); }

QStringList items(const QListWidget* l) {
    QStringList out;
    for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
    return out;
}

void select_item(QListWidget* l, const QString& text) {
    const auto found = l->findItems(text, Qt::MatchExactly);
    // A failed ASSERT leaves only this helper, not the test that called it. It still has to stand
    // here, because first() must not be called on an empty list.
    ASSERT_FALSE(found.isEmpty()) << text.toStdString();
    l->setCurrentItem(found.first());
    // The selection is set explicitly as well, so that the buttons and selected_element() find the
    // item selected and not merely current.
    found.first()->setSelected(true);
}

}  // namespace

// One row per editable field: the window, the edit, the caption of the one
// step it gives, and the value the element then holds.
TEST(PropertyWindows, EachChangedFieldIsOneStepWithItsCaption) {
    struct ROW {
        const char* label;
        std::function<QWidget*(WINDOWS_FIXTURE&)> edit;  // opens, edits, returns the OK button
        // Compared with startsWith, so a row may give just the beginning of a caption, as the
        // method rows do with "Change precondition of".
        const char* caption;
        std::function<QString(WINDOWS_FIXTURE&)> value;
        const char* expected;
    };
    const std::vector<ROW> rows = {
        {"o-type description",
         [](WINDOWS_FIXTURE& f) {
             auto* w = f.open<O_TYPE_W>(f.customer);
             set_text(w->description, "buys");
             return w->ok_button;
         },
         "Change description of OBJECT-TYPE Customer", [](WINDOWS_FIXTURE& f) { return f.customer->description; },
         "buys"},
        {"o-type constraints",
         [](WINDOWS_FIXTURE& f) {
             auto* w = f.open<O_TYPE_W>(f.customer);
             set_text(w->constraints, "adult");
             return w->ok_button;
         },
         "Change constraints of OBJECT-TYPE Customer", [](WINDOWS_FIXTURE& f) { return f.customer->constraints; },
         "adult"},
        {"o-type name",
         [](WINDOWS_FIXTURE& f) {
             auto* w = f.open<O_TYPE_W>(f.customer);
             set_text(w->name_field, "Client");
             return w->ok_button;
         },
         "Change name of OBJECT-TYPE Customer to Client", [](WINDOWS_FIXTURE& f) { return f.customer->name(); },
         "Client"},
        {"o-type total",
         [](WINDOWS_FIXTURE& f) {
             auto* w = f.open<O_TYPE_W>(f.customer);
             // setChecked emits toggled but not clicked, so this row passes only if the window
             // notices the new state without a real click.
             w->total_b->setChecked(true);
             return w->ok_button;
         },
         "Change type of OBJECT-TYPE Customer",
         [](WINDOWS_FIXTURE& f) { return QString(f.customer->specialisation_total ? "total" : "partial"); }, "total"},
        {"attribute name",
         [](WINDOWS_FIXTURE& f) {
             auto* w = f.open<ATTRIBUTE_W>(f.age);
             set_text(w->name_field, "years");
             return w->ok_button;
         },
         "Change name of ATTRIBUTE age to years", [](WINDOWS_FIXTURE& f) { return f.age->name(); }, "years"},
        {"attribute description",
         [](WINDOWS_FIXTURE& f) {
             auto* w = f.open<ATTRIBUTE_W>(f.age);
             set_text(w->description, "in years");
             return w->ok_button;
         },
         "Change description of ATTRIBUTE", [](WINDOWS_FIXTURE& f) { return f.age->description; }, "in years"},
        {"attribute rule",
         [](WINDOWS_FIXTURE& f) {
             auto* w = f.open<ATTRIBUTE_W>(f.age);
             set_text(w->validation_rule, ">= 18");
             return w->ok_button;
         },
         "Change validation rule of ATTRIBUTE", [](WINDOWS_FIXTURE& f) { return f.age->validation_rule; }, ">= 18"},
        {"attribute implementation",
         [](WINDOWS_FIXTURE& f) {
             // The implementation is read back through a cast to MM_OBJECT_TYPE_ATTRIBUTE, which
             // works for age because it belongs to Customer. For an event's attribute the same
             // field is disabled.
             auto* w = f.open<ATTRIBUTE_W>(f.age);
             set_text(w->implement, "now - born");
             return w->ok_button;
         },
         "Change implementation of ATTRIBUTE",
         [](WINDOWS_FIXTURE& f) { return dynamic_cast<MM_OBJECT_TYPE_ATTRIBUTE*>(f.age)->implementation; },
         "now - born"},
        {"method precondition",
         [](WINDOWS_FIXTURE& f) {
             auto* w = f.open<METHOD_W>(f.create_order);
             set_text(w->precondition, "p");
             return w->ok_button;
         },
         "Change precondition of", [](WINDOWS_FIXTURE& f) { return f.create_order->precondition; }, "p"},
        {"method implementation",
         [](WINDOWS_FIXTURE& f) {
             auto* w = f.open<METHOD_W>(f.create_order);
             set_text(w->implement, "i");
             return w->ok_button;
         },
         "Change implementation of", [](WINDOWS_FIXTURE& f) { return f.create_order->implementation; }, "i"},
        {"method postcondition",
         [](WINDOWS_FIXTURE& f) {
             auto* w = f.open<METHOD_W>(f.create_order);
             set_text(w->postcondition, "q");
             return w->ok_button;
         },
         "Change postcondition of", [](WINDOWS_FIXTURE& f) { return f.create_order->postcondition; }, "q"},
        {"event description",
         [](WINDOWS_FIXTURE& f) {
             auto* w = f.open<EVENT_W>(f.event("cr_Order"));
             set_text(w->description, "placed");
             return w->ok_button;
         },
         "Change description of EVENT cr_Order", [](WINDOWS_FIXTURE& f) { return f.event("cr_Order")->description; },
         "placed"},
        {"event name",
         [](WINDOWS_FIXTURE& f) {
             // After the rename the event must be looked up under its new name. The value is
             // therefore "found" when the model has an event called place, and "-" when it has
             // none.
             auto* w = f.open<EVENT_W>(f.event("cr_Order"));
             set_text(w->name_field, "place");
             return w->ok_button;
         },
         "Change name of EVENT cr_Order to place",
         [](WINDOWS_FIXTURE& f) { return QString(f.event("place") ? "found" : "-"); }, "found"},
    };
    for (const ROW& r : rows) {
        SCOPED_TRACE(r.label);
        // A new fixture for each row gives every edit the same starting model, so the renames of
        // Customer, age and cr_Order cannot disturb the rows after them.
        WINDOWS_FIXTURE f;
        const QString before = f.model();
        const int steps = f.steps();
        const int entries = f.captions().size();
        QWidget* ok = r.edit(f);
        ASSERT_NE(ok, nullptr);
        // The window is taken from the button before the click, because OK may destroy both. The
        // QPointer turns null in that case, and the visibility check below accepts a destroyed
        // window as well as a hidden one.
        QPointer<QWidget> window = ok->window();
        QTest::mouseClick(ok, Qt::LeftButton);
        EXPECT_EQ(r.value(f), r.expected);
        const QStringList made = f.new_captions(entries);
        // This has to be an ASSERT: with no new caption, reading made[0] below would be out of
        // range. More than one caption would mean that the window also wrote a field nobody
        // touched.
        ASSERT_EQ(made.size(), 1) << made.join(" | ").toStdString();
        EXPECT_TRUE(made[0].startsWith(r.caption)) << made[0].toStdString();
        EXPECT_FALSE(window && window->isVisible()) << "a successful OK closes the window";
        EXPECT_EQ(f.evh->open_window_count(), 0);
        f.expect_one_step(before, steps);
    }
}

TEST(PropertyWindows, SeveralFieldsGiveSeparateStepsInTheWindowsOrder) {
    WINDOWS_FIXTURE f;
    auto* w = f.open<O_TYPE_W>(f.customer);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Object-type Window");
    const QString before = f.model();
    const int entries = f.captions().size();
    // The fields are filled in as name, constraints, description, while the steps are expected as
    // description, constraints, name. The order therefore comes from the window and not from the
    // order of typing.
    set_text(w->name_field, "Client");
    set_text(w->constraints, "adult");
    set_text(w->description, "buys");
    QTest::mouseClick(w->ok_button, Qt::LeftButton);
    const QStringList made = f.new_captions(entries);
    ASSERT_EQ(made.size(), 3);
    EXPECT_TRUE(made[0].startsWith("Change description of"));
    EXPECT_TRUE(made[1].startsWith("Change constraints of"));
    EXPECT_TRUE(made[2].startsWith("Change name of OBJECT-TYPE"));
    // Each of the three steps must be undoable by itself, and together they must lead back to
    // exactly the model saved before the edits.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(f.evh->history->undo());
    EXPECT_EQ(f.model(), before);
}

TEST(PropertyWindows, WindowsShowTheirElement) {
    WINDOWS_FIXTURE f;
    auto* o = f.open<O_TYPE_W>(f.customer);
    EXPECT_EQ(o->name_field->text(), "Customer");
    // The dependency runs from Customer to Order, so Customer is the master in Order's window and
    // Order the dependent in Customer's. Both windows are open at once here, and o stays usable
    // after the second one opens.
    EXPECT_EQ(f.open<O_TYPE_W>(f.order)->master_list->elements(), std::vector<MM_ELEMENT*>{f.customer});
    EXPECT_EQ(o->dependent_list->elements(), std::vector<MM_ELEMENT*>{f.order});
    EXPECT_EQ(o->attribute_list->elements(), std::vector<MM_ELEMENT*>{f.age});
    EXPECT_EQ(o->method_list->count(), f.customer->method_list.count());

    auto* a = f.open<ATTRIBUTE_W>(f.age);
    EXPECT_EQ(a->windowTitle(), "Attribute Window");
    EXPECT_EQ(a->datatype_name->text(), "int");
    EXPECT_EQ(a->in_mm_element_name->text(), "age: int");
    // An attribute of an object type can be calculated, so its implementation can be edited. For
    // the event's attribute, checked next, the field is disabled and shows a fixed text instead.
    EXPECT_TRUE(a->implement->isEnabled());
    auto* e = f.open<ATTRIBUTE_W>(f.when);
    EXPECT_EQ(e->implement->toPlainText(), "Not a calculated attribute");
    EXPECT_FALSE(e->implement->isEnabled());

    auto* m = f.open<METHOD_W>(f.create_order);
    EXPECT_EQ(m->windowTitle(), "C/E Participation");
    EXPECT_EQ(m->o_type_name->text(), "Order");
    EXPECT_EQ(m->event_name->text(), "cr_Order");
    EXPECT_EQ(m->prov_name->text(), "O");
    EXPECT_TRUE(m->create_b->isChecked());
    EXPECT_TRUE(m->create_b->isEnabled());
    // isHidden() is true only for a widget that is itself hidden, whereas isVisible() would also
    // be false for buttons inside a parent that is not shown.
    EXPECT_TRUE(m->special_b->isHidden() && m->remove_special_b->isHidden() && m->remove_alias_b->isHidden());
    // The path field does not exist at all for a method that is Order's own. Code that uses
    // path_text must check for null; the acquired method below does have one.
    EXPECT_EQ(m->path_text, nullptr);
    // Customer acquired Order's creating method along "places".
    MM_METHOD* acquired = nullptr;
    // Both conditions are needed, since Customer can have other methods, and acquired ones for
    // other events. There is no break, so the last match would win if there were several.
    for (MM_METHOD* x : f.customer->method_list)
        if (x->kind_letter() == 'A' && x->for_event() == f.event("cr_Order")) acquired = x;
    ASSERT_NE(acquired, nullptr);
    auto* am = f.open<METHOD_W>(acquired);
    EXPECT_EQ(am->prov_name->text(), "A");
    ASSERT_NE(am->path_text, nullptr);
    EXPECT_EQ(am->path_text->toPlainText(), "Customer -[places]> Order");

    auto* ev = f.open<EVENT_W>(f.event("cr_Order"));
    EXPECT_EQ(ev->windowTitle(), "Event Window");
    EXPECT_EQ(ev->attribute_list->elements(), std::vector<MM_ELEMENT*>{f.when});
    // The elements behind this list are object types and not methods. Only Order is expected,
    // although Customer's acquired method belongs to the same event.
    EXPECT_EQ(ev->method_list->elements(), std::vector<MM_ELEMENT*>{f.order});
}

TEST(PropertyWindows, OneWindowPerElementWhoseListsFollowTheModel) {
    WINDOWS_FIXTURE f;
    auto* w = f.open<O_TYPE_W>(f.customer);
    ASSERT_NE(w, nullptr);
    // The handler is called directly here, so that the count below measures what a second opening
    // does. Customer's is the only object type window in this test, which makes 1 the right total.
    f.evh->open_element_window(nullptr, f.customer);
    int shown = 0;
    for (QWidget* x : QApplication::topLevelWidgets())
        if (qobject_cast<O_TYPE_W*>(x) && x->isVisible()) ++shown;
    EXPECT_EQ(shown, 1) << "opening again raises the same window";
    EXPECT_EQ(f.window_of<O_TYPE_W>(f.customer), w);

    // A change made elsewhere shows in the lists; the typed text stays.
    set_text(w->description, "typed");
    // One change adds a line and the next renames an existing one. In the expected list the
    // renamed attribute keeps its place, so "years: int" still comes before "born: int".
    MM_ATTRIBUTE* born = f.evh->create_evh->add_attribute(0, "born", f.integer, f.customer);
    f.evh->update_evh->rename_element(f.age, "years");
    f.settle();
    EXPECT_EQ(items(w->attribute_list), QStringList({"years: int", "born: int"}));
    EXPECT_EQ(w->description->toPlainText(), "typed");

    // Deleting the element leaves its window open as it was, while the
    // owner's list follows.
    auto* a = f.open<ATTRIBUTE_W>(born);
    ASSERT_NE(a, nullptr);
    set_text(a->description, "kept");
    const QPointer<ATTRIBUTE_W> kept = a;
    f.evh->delete_evh->delete_element(born, true, true);
    f.settle();
    // If the deletion had scheduled the window for destruction, this would carry it out, and the
    // check of the QPointer would fail. Without it a doomed window could still look alive.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(kept);
    EXPECT_EQ(f.window_of<ATTRIBUTE_W>(born), a);
    EXPECT_TRUE(f.evh->has_window(born));
    EXPECT_TRUE(a->isVisible());
    EXPECT_EQ(a->description->toPlainText(), "kept");
    EXPECT_EQ(a->in_mm_element_name->text(), "born: int");
    EXPECT_EQ(items(w->attribute_list), QStringList({"years: int"}));
    EXPECT_TRUE(f.evh->has_window(f.customer));
}

// What the user typed and chose in the windows, and the item selected in
// their lists, outlive every change made elsewhere; OK then applies just
// what the user changed.
TEST(PropertyWindows, ChangesElsewhereKeepWhatTheUserTypedAndChose) {
    struct ROW {
        const char* label;
        std::function<void(WINDOWS_FIXTURE&)> change_elsewhere;
    };
    const ROW rows[] = {
        {"attributes added",
         [](WINDOWS_FIXTURE& f) {
             f.evh->create_evh->add_attribute(0, "born", f.integer, f.customer);
             f.evh->create_evh->add_attribute(0, "why", f.integer, f.create_order);
         }},
        {"the method changed",
         [](WINDOWS_FIXTURE& f) { f.evh->update_evh->modify_precondition(f.create_order, "elsewhere"); }},
        {"the method's type changed",
         [](WINDOWS_FIXTURE& f) {
             // The model goes to 'E' while the window has 'M' chosen. The choice must survive the
             // refresh, and OK must then take the type from 'E' to 'M'.
             f.evh->update_evh->modify_method_type(f.create_order, 'E', true);
             ASSERT_EQ(f.create_order->type, 'E');
         }},
        {"an attribute window's OK",
         [](WINDOWS_FIXTURE& f) {
             // Here a second property window makes the change. Its OK renames when to "at", so the
             // selected line in the event window changes its text while it is selected.
             f.evh->open_element_window(nullptr, f.when);
             auto* a = f.window_of<ATTRIBUTE_W>(f.when);
             ASSERT_NE(a, nullptr);
             set_text(a->name_field, "at");
             QTest::mouseClick(a->ok_button, Qt::LeftButton);
             ASSERT_EQ(f.when->name(), "at");
         }},
        {"undo", [](WINDOWS_FIXTURE& f) { ASSERT_TRUE(f.evh->history->undo()); }},
    };
    for (const ROW& r : rows) {
        SCOPED_TRACE(r.label);
        WINDOWS_FIXTURE f;
        // The undo row takes back a step that none of the windows shows.
        f.evh->create_evh->add_event(0, "Pay", true);
        // Changing a method's type asks a question first. Without this answer the OK on the method
        // window would leave the type as it was, and the count of steps below would come out too
        // low.
        f.port.question_rule = [](const QString&) { return QStringLiteral("Yes"); };
        auto* o = f.open<O_TYPE_W>(f.customer);
        auto* m = f.open<METHOD_W>(f.create_order);
        auto* e = f.open<EVENT_W>(f.event("cr_Order"));
        ASSERT_TRUE(o && m && e);
        set_text(o->description, "typed");
        pick(o->total_b);
        select_item(o->attribute_list, "age: int");
        pick(m->modify_b);
        set_text(m->precondition, "p");
        select_item(m->attribute_list, "how: int");
        set_text(e->description, "d");
        select_item(e->attribute_list, "when: int");

        r.change_elsewhere(f);
        f.settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // The three windows have different classes, so the list is spelled out with their common
        // base. window_of with that base then finds each again by its element and shows that it
        // was not replaced by a new window.
        for (MM_ELEMENT_W* w : std::initializer_list<MM_ELEMENT_W*>{o, m, e}) {
            EXPECT_EQ(f.window_of<MM_ELEMENT_W>(w->element()), w);
            EXPECT_TRUE(w->isVisible());
        }
        EXPECT_EQ(o->description->toPlainText(), "typed");
        EXPECT_TRUE(o->total_b->isChecked());
        // The selection is compared by element and not by text, because a change elsewhere may
        // rename the selected line, as the attribute window's row turns "when: int" into "at:
        // int".
        EXPECT_EQ(o->attribute_list->selected_element<MM_ATTRIBUTE>(), f.age);
        EXPECT_TRUE(m->modify_b->isChecked());
        EXPECT_EQ(m->selected_type, 'M');
        EXPECT_EQ(m->precondition->toPlainText(), "p");
        EXPECT_EQ(m->attribute_list->selected_element<MM_ATTRIBUTE>(), f.how);
        EXPECT_EQ(e->description->toPlainText(), "d");
        EXPECT_EQ(e->attribute_list->selected_element<MM_ATTRIBUTE>(), f.when);
        // The lists follow the model.
        EXPECT_EQ(o->attribute_list->count(), f.customer->has_attributes.count());
        EXPECT_EQ(m->attribute_list->count(), f.create_order->has_attributes.count());
        // The expected line is built from the attribute's current name, since one of the rows
        // renames it.
        EXPECT_EQ(items(e->attribute_list), QStringList({f.when->display_name()}));

        // OK applies the user's choices, each once.
        const int steps = f.evh->history->position();
        QTest::mouseClick(m->ok_button, Qt::LeftButton);
        EXPECT_EQ(f.create_order->type, 'M');
        EXPECT_EQ(f.create_order->precondition, "p");
        QTest::mouseClick(o->ok_button, Qt::LeftButton);
        EXPECT_EQ(f.customer->description, "typed");
        EXPECT_TRUE(f.customer->specialisation_total);
        // The four steps are the method's type and precondition, then the object type's
        // description and its total setting. The event window never gets an OK, so its typed "d"
        // adds none and the window is left for the fixture to close.
        EXPECT_EQ(f.evh->history->position(), steps + 4) << f.new_captions(steps).join(" | ").toStdString();
        EXPECT_FALSE(f.evh->has_window(f.customer));
        EXPECT_FALSE(f.evh->has_window(f.create_order));
    }
}

// A window whose element leaves the model stays open with the user's edits;
// once Undo brings the element back, its OK applies them.
TEST(PropertyWindows, AWindowOutlivesItsElementsDeletionAndWorksAgainAfterUndo) {
    struct ROW {
        const char* label;
        std::function<MM_ELEMENT*(WINDOWS_FIXTURE&)> element;
        // What is deleted can differ from what the window shows. The method's row deletes Order,
        // and the method has to leave the model along with its owner.
        std::function<MM_ELEMENT*(WINDOWS_FIXTURE&)> deleted;
        std::function<QPlainTextEdit*(QWidget*)> field;
        std::function<QString(WINDOWS_FIXTURE&)> applied;
    };
    const std::vector<ROW> rows = {
        {"attribute", [](WINDOWS_FIXTURE& f) { return f.age; }, [](WINDOWS_FIXTURE& f) { return f.age; },
         [](QWidget* w) { return qobject_cast<ATTRIBUTE_W*>(w)->description; },
         [](WINDOWS_FIXTURE& f) { return f.age->description; }},
        {"event", [](WINDOWS_FIXTURE& f) { return f.evh->create_evh->add_event(0, "Pay", true); },
         [](WINDOWS_FIXTURE& f) { return f.event("Pay"); },
         [](QWidget* w) { return qobject_cast<EVENT_W*>(w)->description; },
         [](WINDOWS_FIXTURE& f) { return f.event("Pay")->description; }},
        {"method, with its object type", [](WINDOWS_FIXTURE& f) { return f.create_order; },
         [](WINDOWS_FIXTURE& f) { return f.order; },
         [](QWidget* w) { return qobject_cast<METHOD_W*>(w)->precondition; },
         [](WINDOWS_FIXTURE& f) { return f.create_order->precondition; }},
        {"object type", [](WINDOWS_FIXTURE& f) { return f.order; }, [](WINDOWS_FIXTURE& f) { return f.order; },
         [](QWidget* w) { return qobject_cast<O_TYPE_W*>(w)->description; },
         [](WINDOWS_FIXTURE& f) { return f.order->description; }},
    };
    for (const ROW& r : rows) {
        SCOPED_TRACE(r.label);
        WINDOWS_FIXTURE f;
        // Called only once, because the event row creates its event Pay inside this function. The
        // later steps reuse the pointer e.
        MM_ELEMENT* e = r.element(f);
        ASSERT_NE(e, nullptr);
        auto* w = f.open<MM_ELEMENT_W>(e);
        ASSERT_NE(w, nullptr);
        set_text(r.field(w), "typed");
        const QPointer<MM_ELEMENT_W> kept = w;
        f.evh->delete_evh->delete_element(r.deleted(f), true, true);
        // Already false before any event is processed, so the window can tell at once that its
        // element is gone, without waiting for a refresh.
        ASSERT_FALSE(w->element_alive());
        f.settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(kept);
        EXPECT_EQ(f.window_of<MM_ELEMENT_W>(e), w);
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(f.evh->has_window(e));
        EXPECT_EQ(r.field(w)->toPlainText(), "typed");

        // A single undo must bring everything back, also where the method went together with its
        // object type. The window still holds its old pointer, so it comes alive again without
        // being reopened only if Undo restores the same object.
        ASSERT_TRUE(f.evh->history->undo());
        f.settle();
        ASSERT_TRUE(w->element_alive());
        EXPECT_EQ(r.field(w)->toPlainText(), "typed");
        const int steps = f.evh->history->position();
        w->ok_button->click();
        EXPECT_EQ(r.applied(f), "typed");
        // Just the typed field is written, as one step. Neither the deletion nor the undo in
        // between counts as a change made by the user.
        EXPECT_EQ(f.evh->history->position(), steps + 1);
        EXPECT_FALSE(f.evh->has_window(e));
    }
}

TEST(PropertyWindows, RefusedChangesKeepTheWindowOpenWithTheTypedText) {
    WINDOWS_FIXTURE f;
    // The engine refuses a second attribute "age" of Customer.
    MM_ATTRIBUTE* born = f.evh->create_evh->add_attribute(0, "born", f.integer, f.customer);
    auto* a = f.open<ATTRIBUTE_W>(born);
    const int steps = f.steps();
    set_text(a->name_field, "age");
    QTest::mouseClick(a->ok_button, Qt::LeftButton);
    EXPECT_FALSE(f.error().no_error());
    EXPECT_TRUE(a->isVisible());
    EXPECT_EQ(a->name_field->text(), "age");
    EXPECT_EQ(born->name(), "born");
    // A refused rename must leave nothing behind that could be undone, so the number of steps
    // stays the same.
    EXPECT_EQ(f.steps(), steps);
    // Cancel leaves it as it is.
    QTest::mouseClick(a->cancel_button, Qt::LeftButton);
    EXPECT_FALSE(f.evh->has_window(born));

    // The naming rules refuse "bad": the message, the old name, the other
    // fields still applied.
    auto* o = f.open<O_TYPE_W>(f.customer);
    // Cleared so that the comparison with a list of exactly one message sees only what this OK
    // reports.
    f.port.errors.clear();
    set_text(o->name_field, "bad");
    set_text(o->description, "buys");
    QTest::mouseClick(o->ok_button, Qt::LeftButton);
    EXPECT_EQ(f.port.errors, std::vector<QString>{"Error|This is incompatible with the codegenerator"});
    EXPECT_EQ(f.customer->name(), "Customer");
    EXPECT_EQ(f.customer->description, "buys");
    // With the rules off an empty name is ignored silently.
    f.options().set_option_code_gen_compatibility(false);
    auto* o2 = f.open<O_TYPE_W>(f.customer);
    set_text(o2->name_field, "");
    // The empty name is dropped without keeping the window open, unlike the duplicate name above,
    // which the engine refuses.
    QTest::mouseClick(o2->ok_button, Qt::LeftButton);
    EXPECT_EQ(f.customer->name(), "Customer");
    EXPECT_FALSE(f.evh->has_window(f.customer));
}

// A window opened before another window, a diagram or Undo changed its
// element applies only what the user changed in it.
TEST(PropertyWindows, StaleWindowWritesOnlyTheFieldsTheUserChanged) {
    struct ROW {
        const char* label;
        std::function<void(WINDOWS_FIXTURE&)> change_elsewhere;
        const char* description_after;
    } rows[] = {
        {"another window",
         [](WINDOWS_FIXTURE& f) { f.evh->update_evh->modify_o_type_description(f.customer, "newer"); }, "newer"},
        {"undo",
         [](WINDOWS_FIXTURE& f) {
             // The description the window showed is taken back.
             ASSERT_TRUE(f.evh->history->undo());
         },
         ""},
    };
    for (const ROW& r : rows) {
        SCOPED_TRACE(r.label);
        WINDOWS_FIXTURE f;
        // Done before the window opens, so it is the latest step and the undo row takes back
        // exactly this text. The window goes on showing "shown" while the model holds "newer" in
        // one row and an empty text in the other.
        f.evh->update_evh->modify_o_type_description(f.customer, "shown");
        auto* w = f.open<O_TYPE_W>(f.customer);
        ASSERT_EQ(w->description->toPlainText(), "shown");
        r.change_elsewhere(f);
        const int position = f.evh->history->position();
        // Only the constraints are edited, though the description on screen also differs from the
        // model by now. A window that compared its fields with the model on OK would write "shown"
        // back and make two steps; it has to compare with what it first showed.
        set_text(w->constraints, "adult");
        QTest::mouseClick(w->ok_button, Qt::LeftButton);
        EXPECT_EQ(f.customer->description, r.description_after);
        EXPECT_EQ(f.customer->constraints, "adult");
        EXPECT_EQ(f.evh->history->position(), position + 1) << f.captions().join(" | ").toStdString();
        EXPECT_TRUE(f.captions().last().startsWith("Change constraints of"));
    }
}

// OK on a window whose element left the model applies nothing and closes.
TEST(PropertyWindows, OkOnADeletedElementAppliesNothingAndCloses) {
    struct ROW {
        const char* label;
        std::function<MM_ELEMENT*(WINDOWS_FIXTURE&)> element;
        // Editing and pressing OK are one function because both happen after the removal, with no
        // event processing in between.
        std::function<void(WINDOWS_FIXTURE&, QWidget*)> edit_and_ok;
        std::function<void(WINDOWS_FIXTURE&, MM_ELEMENT*)> remove;
    };
    // Shared by the rows that delete the very element the window shows. The other two remove it
    // indirectly, by an undo or by deleting the method's owner.
    auto delete_it = [](WINDOWS_FIXTURE& f, MM_ELEMENT* e) { f.evh->delete_evh->delete_element(e, true, true); };
    const std::vector<ROW> rows = {
        {"attribute deleted", [](WINDOWS_FIXTURE& f) { return f.age; },
         [](WINDOWS_FIXTURE&, QWidget* w) {
             auto* a = qobject_cast<ATTRIBUTE_W*>(w);
             set_text(a->description, "d");
             set_text(a->name_field, "years");
             a->ok_button->click();
         },
         delete_it},
        {"attribute undone away",
         [](WINDOWS_FIXTURE& f) { return f.evh->create_evh->add_attribute(0, "born", f.integer, f.customer); },
         [](WINDOWS_FIXTURE&, QWidget* w) {
             auto* a = qobject_cast<ATTRIBUTE_W*>(w);
             set_text(a->validation_rule, "r");
             a->ok_button->click();
         },
         [](WINDOWS_FIXTURE& f, MM_ELEMENT*) { ASSERT_TRUE(f.evh->history->undo()); }},
        {"event deleted", [](WINDOWS_FIXTURE& f) { return f.evh->create_evh->add_event(0, "Pay", true); },
         [](WINDOWS_FIXTURE&, QWidget* w) {
             auto* e = qobject_cast<EVENT_W*>(w);
             set_text(e->description, "d");
             e->ok_button->click();
         },
         delete_it},
        {"method's owner deleted", [](WINDOWS_FIXTURE& f) { return f.create_order; },
         [](WINDOWS_FIXTURE&, QWidget* w) {
             auto* m = qobject_cast<METHOD_W*>(w);
             set_text(m->precondition, "p");
             m->ok_button->click();
         },
         [](WINDOWS_FIXTURE& f, MM_ELEMENT*) { f.evh->delete_evh->delete_element(f.order, true, true); }},
        {"object type deleted", [](WINDOWS_FIXTURE& f) { return f.order; },
         [](WINDOWS_FIXTURE&, QWidget* w) {
             auto* o = qobject_cast<O_TYPE_W*>(w);
             set_text(o->description, "d");
             o->ok_button->click();
         },
         delete_it},
    };
    for (const ROW& r : rows) {
        SCOPED_TRACE(r.label);
        WINDOWS_FIXTURE f;
        MM_ELEMENT* e = r.element(f);
        ASSERT_NE(e, nullptr);
        f.evh->open_element_window(nullptr, e);
        QWidget* w = nullptr;
        for (QWidget* x : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<MM_ELEMENT_W*>(x); p && p->element() == e && !p->is_closing()) w = p;
        ASSERT_NE(w, nullptr);
        QPointer<QWidget> window = w;
        // Removed, and OK pressed before the window heard of it.
        r.remove(f, e);
        // Saved after the removal, so the comparison covers the OK alone. The removal itself
        // changes the model and is not what is measured here.
        const QString before = f.model();
        const int steps = f.steps();
        r.edit_and_ok(f, w);
        EXPECT_EQ(f.model(), before);
        EXPECT_EQ(f.steps(), steps);
        EXPECT_FALSE(window && window->isVisible());
        EXPECT_FALSE(f.evh->has_window(e));
    }
}

TEST(PropertyWindows, AttributeButtonsAddOpenAndRemove) {
    WINDOWS_FIXTURE f;
    auto* w = f.open<EVENT_W>(f.event("cr_Order"));
    // The answer must be registered before the click on the add button, because a modal dialog
    // holds up the click that opens it until it is closed. The checks inside therefore run while
    // that mouseClick is still under way.
    answer_next_modal<ADD_EVENT_ATTRIBUTE_W>([](ADD_EVENT_ATTRIBUTE_W* d) {
        EXPECT_EQ(d->windowTitle(), "Add attribute to event cr_Order");
        // Every other window is out of reach while it is up.
        EXPECT_EQ(d->windowModality(), Qt::ApplicationModal);
        // Object types are offered for an event's attribute.
        const auto offered = d->datatype_list->elements();
        // Three choices: the object types Customer and Order and the datatype int. The object type
        // variant further down offers int alone.
        EXPECT_EQ(offered.size(), 3u);
        d->name_field->setText("amount");
        select_item(d->datatype_list, "int");
        QTest::mouseClick(d->add_button, Qt::LeftButton);
    });
    const QString before = f.model();
    const int steps = f.steps();
    QTest::mouseClick(w->add_attribute_b, Qt::LeftButton);
    EXPECT_EQ(items(w->attribute_list), QStringList({"when: int", "amount: int"}));
    f.expect_one_step(before, steps);

    // Modify opens the selected attribute's window.
    f.settle();
    select_item(w->attribute_list, "when: int");
    QTest::mouseClick(w->mod_attribute_b, Qt::LeftButton);
    EXPECT_NE(f.window_of<ATTRIBUTE_W>(f.when), nullptr);
    // Remove deletes it as one step.
    const QString kept = f.model();
    const int kept_steps = f.steps();
    select_item(w->attribute_list, "when: int");
    QTest::mouseClick(w->remove_attribute_b, Qt::LeftButton);
    EXPECT_EQ(items(w->attribute_list), QStringList({"amount: int"}));
    f.expect_one_step(kept, kept_steps);

    // The object-type variant offers no object types and keeps the naming
    // rule; with it off an empty name creates nothing but still closes.
    auto* o = f.open<O_TYPE_W>(f.customer);
    f.options().set_option_code_gen_compatibility(false);
    // If the dialog never opened, the attribute count would stay the same too. The flag makes sure
    // that the answer really ran.
    bool answered = false;
    answer_next_modal<ADD_O_TYPE_ATTRIBUTE_W>([&answered](ADD_O_TYPE_ATTRIBUTE_W* d) {
        answered = true;
        EXPECT_EQ(d->windowTitle(), "Add attribute to object-type Customer");
        EXPECT_EQ(d->windowModality(), Qt::ApplicationModal);
        EXPECT_EQ(items(d->datatype_list), QStringList({"int"}));
        // Only the datatype is chosen and the name is left empty, which is the case that must
        // create nothing.
        select_item(d->datatype_list, "int");
        QTest::mouseClick(d->add_button, Qt::LeftButton);
        EXPECT_FALSE(d->isVisible());
    });
    const int before_count = f.customer->has_attributes.count();
    QTest::mouseClick(o->add_attribute_b, Qt::LeftButton);
    EXPECT_TRUE(answered);
    EXPECT_EQ(f.customer->has_attributes.count(), before_count);
}

TEST(PropertyWindows, MethodTypeAsksAndNonOwnedMethodsKeepTheirType) {
    WINDOWS_FIXTURE f;
    auto* m = f.open<METHOD_W>(f.create_order);
    pick(m->modify_b);
    set_text(m->postcondition, "q");
    // Declined: the type stays, the text is applied, the window closes.
    QTest::mouseClick(m->ok_button, Qt::LeftButton);
    // Exactly one question is expected, asked when OK is pressed. No rule for answers has been set
    // yet, and the default counts as a refusal, which holds back the type but not the
    // postcondition.
    ASSERT_EQ(f.port.questions.size(), 1u);
    EXPECT_EQ(f.port.questions[0], UPDATE_EVH::method_type_question());
    EXPECT_EQ(f.create_order->type, 'C');
    EXPECT_EQ(f.create_order->postcondition, "q");
    EXPECT_FALSE(f.evh->has_window(f.create_order));
    // Confirmed: the type changes as one step.
    f.port.question_rule = [](const QString&) { return QStringLiteral("Yes"); };
    // The first window closed with its OK, so its pointer must not be used any more. The window is
    // opened again and the choice made anew.
    m = f.open<METHOD_W>(f.create_order);
    pick(m->modify_b);
    const QString before = f.model();
    const int steps = f.steps();
    QTest::mouseClick(m->ok_button, Qt::LeftButton);
    EXPECT_EQ(f.create_order->type, 'M');
    f.expect_one_step(before, steps);
}

TEST(PropertyWindows, CommentDialogChangesTheTextAsOneStep) {
    WINDOWS_FIXTURE f;
    f.evh->create_evh->create_comment(0, "first line");
    MM_COMMENT* c = f.db->comment_list.first();
    // The dialog is shown with show() and not run as a modal loop, so the test can drive it step
    // by step from here.
    MOD_COMMENT_D d(f.evh.get(), c);
    d.show();
    EXPECT_EQ(d.windowTitle(), "Change comment");
    // The whole text is selected on opening, so the first key typed replaces the old comment.
    EXPECT_EQ(d.text_box->textCursor().selectedText(), "first line");
    // Empty: nothing, still open.
    d.text_box->clear();
    QTest::mouseClick(d.ok_b, Qt::LeftButton);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(c->name(), "first line");
    // Several lines, Enter makes a line break.
    QTest::keyClicks(d.text_box, "one");
    // Return has to reach the text box as a line break. If it pressed the OK button instead, the
    // dialog would close with only "one", which the visibility check below would catch.
    QTest::keyClick(d.text_box, Qt::Key_Return);
    QTest::keyClicks(d.text_box, "two");
    EXPECT_TRUE(d.isVisible());
    const QString before = f.model();
    const int steps = f.steps();
    QTest::mouseClick(d.ok_b, Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(c->name(), "one\ntwo");
    f.expect_one_step(before, steps);
    EXPECT_FALSE(f.evh->has_window(c));
}
