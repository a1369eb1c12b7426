/*
 * Drives real widgets to check the bases that windows and dialogs are built on, the message boxes,
 * the dialogs port and the preferences window. Calls that block on a modal dialog are answered by
 * a handler registered just before them, which notes what it sees or presses a button; the checks
 * follow once the call has returned. The preferences test follows a value from its check box
 * through apply() into a file, and reads it back with a second OPTIONS object on the same file.
 */
#include "dialogs/any_d.h"
#include "dialogs/any_w.h"
#include "dialogs/message_dialogs.h"
#include "dialogs/options_d.h"
#include "dialogs/torvale_dialogs.h"
#include "settings/options.h"
#include "tests/support/modal_answers.h"
#include "tests/support/qt_print.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class STEPS_W : public ANY_W {
public:
    // The base builds the window by calling the virtual steps from make_with_title. Called from
    // this constructor body, they reach the overrides below, and the list they append to is
    // already initialised although it is declared after the constructor.
    STEPS_W() { make_with_title("Steps"); }
    QStringList steps;
    void build_widgets() override { steps << "widgets"; }
    void build_layout() override { steps << "layout"; }
    void fill() override { steps << "fill"; }
    void set_actions() override {
        // The base's own actions are kept, and the step is noted after them.
        ANY_W::set_actions();
        steps << "actions";
    }
};

// The dialog counterpart of STEPS_W, which notes the same four steps and also passes a null
// parent.
class STEPS_D : public ANY_D {
public:
    STEPS_D() { make_with_title("Dialog", nullptr); }
    QStringList steps;
    void build_widgets() override { steps << "widgets"; }
    void build_layout() override { steps << "layout"; }
    void fill() override { steps << "fill"; }
    void set_actions() override { steps << "actions"; }
};

TEST(WindowBases, FourStepsInOrderAndTheCloseBoxHides) {
    STEPS_W w;
    EXPECT_EQ(w.steps, QStringList({"widgets", "layout", "fill", "actions"}));
    EXPECT_EQ(w.windowTitle(), "Steps");
    EXPECT_FALSE(w.windowIcon().isNull());
    w.show();
    // Closing must leave the object alive, as w is a local variable that is shown again below.
    w.close();
    EXPECT_FALSE(w.isVisible());
    w.show();  // hidden, not destroyed: it can be shown again
    EXPECT_TRUE(w.isVisible());

    STEPS_D d;
    EXPECT_EQ(d.steps, QStringList({"widgets", "layout", "fill", "actions"}));
    // The dialog opens with its corner at the mouse pointer, so the position is compared with the
    // cursor's.
    d.place_and_show();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.pos(), QCursor::pos());
}

TEST(WindowBases, LockingUsesModalityAndKeepsOtherStatesAsTheyWere) {
    QWidget main, property, greyed;
    // Disabled beforehand, to show that opening and closing a message does not enable it again.
    greyed.setEnabled(false);
    for (QWidget* w : {&main, &property, &greyed}) w->show();
    Qt::WindowModality modality = Qt::NonModal;
    bool main_enabled_meanwhile = false;
    // The modality and the state of the main window matter only while the box is up, so the
    // handler copies them out and then ends the box with OK.
    answer_next_modal<QMessageBox>([&](QMessageBox* box) {
        modality = box->windowModality();
        main_enabled_meanwhile = main.isEnabled();
        box->button(QMessageBox::Ok)->click();
    });
    TORVALE_DIALOGS dialogs;
    dialogs.show_error(&main, QStringLiteral("Error"), QStringLiteral("Name taken"));
    EXPECT_EQ(modality, Qt::ApplicationModal);
    EXPECT_TRUE(main_enabled_meanwhile);  // blocked by the modality, not disabled
    EXPECT_FALSE(greyed.isEnabled());  // what other code greyed stays greyed
    EXPECT_TRUE(property.isEnabled());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Both kinds carry the title "Information", the error box too; the icon is what tells them apart.
TEST(MessageDialogs, TitleIconTextAndButton) {
    const struct {
        bool error;
        QMessageBox::Icon icon;
    } kinds[] = {{true, QMessageBox::Critical}, {false, QMessageBox::Information}};
    for (const auto& k : kinds) {
        // Held through the common base class, so that one set of checks serves both kinds.
        std::unique_ptr<QMessageBox> box;
        if (k.error)
            box = std::make_unique<ERROR_DIALOG>("first\nsecond <b>x</b>");
        else
            box = std::make_unique<WARNING_DIALOG>("first\nsecond <b>x</b>");
        EXPECT_EQ(box->windowTitle(), "Information");
        EXPECT_EQ(box->icon(), k.icon);
        EXPECT_EQ(box->text(), "first\nsecond <b>x</b>");
        // As plain text the tags are shown as typed and the line feed stays a line break, so
        // quoted names cannot turn into markup.
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        ASSERT_EQ(box->buttons().size(), 1);
        EXPECT_EQ(box->buttons()[0]->text(), "OK");
        // Return and Escape must each dismiss the box. The same object is shown again for the
        // second key, so the first must only have hidden it.
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
            box->show();
            QTest::keyClick(box.get(), key);
            EXPECT_FALSE(box->isVisible()) << key;
        }
    }
}

TEST(MessageDialogs, EnginePortAnswersWithCaptionsAndCancelledDialogsAnswerNothing) {
    TORVALE_DIALOGS dialogs;
    // Registered before the question is asked, because the call returns only after the box is
    // answered. The answer is the caption of the button pressed, here "Yes".
    answer_next_modal<QMessageBox>([](QMessageBox* box) {
        for (QAbstractButton* b : box->buttons())
            if (b->text() == "Yes") b->click();
    });
    EXPECT_EQ(dialogs.ask_question(nullptr, "Are you sure you want to delete this transition?"), "Yes");
    // A cancelled input and a declined deletion answer nothing.
    answer_next_modal<QDialog>([](QDialog* d) { d->reject(); });
    // No value at all, which differs from an empty string that was entered and confirmed.
    EXPECT_FALSE(dialogs.ask_string(nullptr, "Name", "x").has_value());
    answer_next_modal<QDialog>([](QDialog* d) { d->reject(); });
    EXPECT_FALSE(dialogs.confirm_deletion(nullptr, {}));
    // An ordinary name obeys the naming rules.
    EXPECT_TRUE(dialogs.check_code_gen_name("anything"));
}

TEST(OptionsWindow, ShowsThePreferencesAndStoresChanges) {
    // A store of its own in a temporary folder keeps the test away from the preferences of whoever
    // runs it, and starts it from the defaults.
    QTemporaryDir dir;
    const QString store = dir.filePath("stored_preferences.xml");
    OPTIONS options(store);
    OPTIONS_D* window = OPTIONS_D::make(&options, nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isModal());
    // Every preference but the hidden one.
    for (const char* key :
         {"General.Start maximised", "General.Show start-up screen", "General.Progressbar in verbose mode",
          "Model.Consistency.Propagate methods automatically", "Model.Learning Facilities.Group undo/redo actions",
          "General.EDG notation: true=Vorane, false=UML"})
        EXPECT_NE(window->box(key), nullptr) << key;
    // The hidden preference has no field, so the lookup gives null.
    EXPECT_EQ(window->field("General.Directory extention"), nullptr);
    EXPECT_TRUE(window->box("General.Start maximised")->isChecked());
    // The caption is the part of the key after its last dot; the parts before it do not appear in
    // it.
    EXPECT_EQ(window->box("Model.Consistency.Propagate methods automatically")->text(),
              "Propagate methods automatically");

    // A second request brings the same window forward.
    EXPECT_EQ(OPTIONS_D::make(&options, nullptr), window);

    // Both boxes are set against their defaults, so a value that was not written would show up as
    // the default below.
    window->box("General.Start maximised")->setChecked(false);
    window->box("Model.Consistency.Propagate methods automatically")->setChecked(true);
    ASSERT_TRUE(window->apply());
    // A new object reads the file, so these checks cover what was stored and not what the first
    // object holds in memory.
    OPTIONS reread(store);
    EXPECT_FALSE(reread.option_start_maximised().value());
    EXPECT_TRUE(reread.option_auto_propagation().value());
    // A preference without a field in the window still has its value after apply().
    EXPECT_EQ(reread.option_directory_extention().value(), "_TORVALE_IMAGES");

    // Changes what the boxes show and stores nothing; that takes apply(), which is not called
    // again before the window closes.
    window->restore_defaults();
    EXPECT_TRUE(window->box("General.Start maximised")->isChecked());
    EXPECT_FALSE(window->box("Model.Consistency.Propagate methods automatically")->isChecked());
    window->close();
    QApplication::processEvents();
    // The closed window is destroyed by a deferred delete, and only after that does open_window()
    // give null.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(OPTIONS_D::open_window(), nullptr);
    // Nothing was applied after the defaults were shown.
    OPTIONS after(store);
    EXPECT_TRUE(after.option_auto_propagation().value());
}

}  // namespace
