// Descriptions far longer than a text field can lay out at once, in the real
// object-type window: the window opens at the cost of what its field shows,
// an unchanged OK leaves the model and its history alone, and an edit keeps
// the whole text, the parts not shown where their ellipses are.
#include "dialogs/attribute_w.h"
#include "dialogs/element_dialogs.h"
#include "dialogs/event_w.h"
#include "dialogs/method_w.h"
#include "dialogs/mod_comment_d.h"
#include "dialogs/o_type_w.h"
#include "dialogs/shown_text.h"
#include "settings/visible_text.h"
#include "tests/dialogs/dialog_fixture.h"
#include "tests/support/deadlines.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

#include <functional>

namespace {

// The mark that stands in a field for text it does not show. The tests build expected texts with
// it and search for it to find a shortened place.
const QChar ellipsis(visible_text_ellipsis);

// The open property window of the element.
template <class W>
W* window_of(const MM_ELEMENT* e) {
    // A window that is closing can stay among the top-level widgets until its deferred delete is
    // handled, so such windows are passed over. Null when the element has no open window of the
    // type W.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* x = qobject_cast<W*>(top); x && x->element() == e && !x->is_closing()) return x;
    return nullptr;
}

// n lines of the given length, each of one letter.
QString lines_of(int n, int length) {
    QStringList lines;
    for (int i = 0; i < n; ++i) lines << QString(length, QChar(u'a' + i % 26));
    return lines.join(QLatin1Char('\n'));
}

// Puts the field's cursor at the position, selecting the given count of
// characters after it.
void select(QPlainTextEdit* field, qsizetype at, qsizetype count = 0) {
    // The first call sets both cursor and anchor, the second moves the cursor alone and so spans
    // the selection; a count of 0 selects nothing. Positions count the characters shown in the
    // field, not those of the whole text.
    QTextCursor c = field->textCursor();
    c.setPosition(int(at));
    c.setPosition(int(at + count), QTextCursor::KeepAnchor);
    field->setTextCursor(c);
}

// The edits; each returns the text the field should then stand for.
using EDIT = std::function<QString(QPlainTextEdit*, const QString&)>;

// Serves the rows where OK is pressed on an untouched field, which must give back the text
// exactly, hidden parts included.
const EDIT no_edit = [](QPlainTextEdit*, const QString& text) { return text; };
const EDIT type_at_start = [](QPlainTextEdit* field, const QString& text) {
    select(field, 0);
    QTest::keyClicks(field, "New ");
    return "New " + text;
};
// The keys land behind the last character shown, which may be an ellipsis; the words must
// nevertheless end up behind the whole text.
const EDIT type_at_end = [](QPlainTextEdit* field, const QString& text) {
    field->moveCursor(QTextCursor::End);
    QTest::keyClicks(field, " end");
    return text + " end";
};
// Deletes the first ellipsis shown, and with it the part it stands for: the
// rest of the first line shortened.
const EDIT delete_first_ellipsis = [](QPlainTextEdit* field, const QString& text) {
    // Up to the first ellipsis the field shows the text itself, so the same position holds in
    // both, provided no CR LF was shortened to a line feed before it.
    const qsizetype at = field->toPlainText().indexOf(ellipsis);
    select(field, at, 1);
    QTest::keyClick(field, Qt::Key_Delete);
    // The hidden part runs to the end of its line, or of the text when there is no line feed. For
    // 300 lines of 5000 letters, end is 5000: the first line is cut to what was shown and the
    // other 299 stay whole. For a single word only the part shown remains.
    qsizetype end = text.indexOf(QLatin1Char('\n'));
    if (end < 0) end = text.size();
    return text.left(at) + text.mid(end);
};
// Deletes the first ellipsis, then takes that back with the field's own undo.
const EDIT delete_and_undo = [](QPlainTextEdit* field, const QString& text) {
    // Called for its keystrokes alone; the shortened text it returns is dropped, because after the
    // undo the field stands for the whole text again.
    delete_first_ellipsis(field, text);
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    return text;
};

}  // namespace

TEST(LongTexts, ShownAtTheCostOfWhatIsShownAndKeptWholeOnOk) {
    // One run of the window: the description given, what the field must show of it, and the edit
    // made before OK.
    struct ROW {
        const char* label;
        QString text;
        QString shown;  // what the field shows
        EDIT edit;
    };
    const QString word(10000000, QLatin1Char('w'));  // the longest text a file holds
    const QString word_shown = word.left(visible_text_length) + ellipsis;
    // 300 * 5000 letters and 299 line feeds, 1,500,299 characters in all, so both limits come into
    // play: the one on a line and the one on the whole field.
    const QString lines = lines_of(300, 5000);
    // Each line shortened, until the field shows as much as it takes.
    QStringList shown_lines;
    // Each shown line takes visible_text_length letters, an ellipsis and a line feed, hence the +
    // 2. A further line is added only while the lines so far leave room for another
    // visible_text_length within shown_text_length.
    for (int i = 0; i < 300 && shown_lines.size() * (visible_text_length + 2) + visible_text_length < shown_text_length;
         ++i)
        shown_lines << QString(visible_text_length, QChar(u'a' + i % 26)) + ellipsis;
    // A last ellipsis on a line of its own stands for the lines left out altogether.
    const QString lines_shown = shown_lines.join(QLatin1Char('\n')) + QLatin1Char('\n') + ellipsis;
    const QString short_lines = lines_of(5, 40);
    // No line here is long enough to be shortened, so only the limit on the whole field applies:
    // that many line feeds are shown, then one ellipsis.
    const QString empty_lines(1000000, QLatin1Char('\n'));
    // The field ends the lines it shows with line feeds alone.
    const QString cr_lf = "short\r\n" + QString(5000, QLatin1Char('b')) + "\r\nend";
    const QString cr_lf_shown = "short\n" + QString(visible_text_length, QLatin1Char('b')) + ellipsis + "\nend";
    // After an edit a line break that was shown comes back as a line feed alone: the 7 characters
    // of "short\r\n" become the 6 of "short\n". The second CR LF follows the shortened line, its
    // CR belongs to the part not shown, and so it is kept. From 5012 characters the text goes to
    // 5011, and to 5015 with " end".
    const EDIT cr_lf_typed = [](QPlainTextEdit* field, const QString& text) {
        type_at_end(field, text);
        return QString(text).replace(0, 7, "short\n") + " end";
    };
    const std::vector<ROW> rows = {
        {"short lines, unchanged", short_lines, short_lines, no_edit},
        {"short lines, typed into", short_lines, short_lines, type_at_end},
        {"many long lines, unchanged", lines, lines_shown, no_edit},
        {"many long lines, typed after", lines, lines_shown, type_at_end},
        {"many long lines, first shortened", lines, lines_shown, delete_first_ellipsis},
        {"one long word, unchanged", word, word_shown, no_edit},
        {"one long word, typed before", word, word_shown, type_at_start},
        {"one long word, typed after", word, word_shown, type_at_end},
        {"one long word, shortened", word, word_shown, delete_first_ellipsis},
        {"one long word, shortened and undone", word, word_shown, delete_and_undo},
        {"short lines ended by CR LF, unchanged", "one\r\ntwo", "one\ntwo", no_edit},
        {"lines ended by CR LF, unchanged", cr_lf, cr_lf_shown, no_edit},
        {"lines ended by CR LF, typed after", cr_lf, cr_lf_shown, cr_lf_typed},
        {"a million empty lines, typed before", empty_lines, QString(shown_text_length, QLatin1Char('\n')) + ellipsis,
         type_at_start},
    };
    for (const ROW& row : rows) {
        SCOPED_TRACE(row.label);
        // A new model for each row, so one row's edits and history cannot reach the next.
        DIALOG_FIXTURE f;
        MM_OBJECT_TYPE* o = f.o_type("Customer");
        f.evh->update_evh->modify_o_type_description(o, row.text);
        // Taken after the description is set, so that setting it does not count as a step of the
        // window.
        const QString before = f.model();
        const int steps = f.steps();

        QElapsedTimer clock;
        clock.start();
        ELEMENT_DIALOGS::open_window(ELEMENT_WINDOW_KIND::o_type_w, nullptr, o, f.evh.get());
        O_TYPE_W* w = window_of<O_TYPE_W>(o);
        ASSERT_NE(w, nullptr);
        QApplication::processEvents();
        // Opening is timed up to here, with the pending events included, since the first layout
        // and painting of the field may happen in them.
        EXPECT_LT(clock.elapsed(), test::hang_ms);
        const QString shown = w->description->toPlainText();
        // Compared with == inside ASSERT_TRUE because ASSERT_EQ would print both texts on failure,
        // and they can run to millions of characters; the sizes are given instead.
        ASSERT_TRUE(shown == row.shown) << "the field shows " << shown.size() << " characters, not "
                                        << row.shown.size();

        // Makes the edit in the field and returns what the model should hold after OK.
        const QString expected = row.edit(w->description, row.text);
        w->ok_button->click();
        // The clock has not been restarted, so the limit covers opening, editing and confirming
        // together.
        EXPECT_LT(clock.elapsed(), test::hang_ms);
        // The sizes come first, as a difference there gives a short and readable message.
        ASSERT_EQ(o->description.size(), expected.size());
        EXPECT_TRUE(o->description == expected);
        // Also true for the edit that was undone and for the untouched CR LF rows, where the field
        // shows other line ends than the model has; neither may leave a step in the history.
        if (expected == row.text) {
            EXPECT_EQ(f.steps(), steps);
            EXPECT_TRUE(f.model() == before);
        } else {
            f.expect_one_step(before, steps);
        }
        // The window must be gone before the fixture it works on is destroyed at the end of this
        // round.
        f.evh->close_all_windows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The other text fields of the windows, and the comment dialog, each with
// one word far longer than a field lays out at once, typed into at its start.
TEST(LongTexts, EveryTextFieldKeepsTheWholeText) {
    // Each row has its own way to reach a field, to press OK and to read the value back. The last
    // two get only the fixture, so they look the element up again in its model and need no pointer
    // kept from open.
    struct ROW {
        const char* label;
        // Gives the element the text, opens its window and returns the field.
        std::function<QPlainTextEdit*(DIALOG_FIXTURE&, const QString&)> open;
        std::function<void(DIALOG_FIXTURE&)> ok;
        std::function<QString(DIALOG_FIXTURE&)> value;
    };
    const auto o_type = [](DIALOG_FIXTURE& f) { return f.o_type("Customer"); };
    const auto attribute = [o_type](DIALOG_FIXTURE& f) {
        MM_OBJECT_TYPE* o = o_type(f);
        f.evh->create_evh->add_primitive_datatype(0, "int");
        // Passes the datatype just added, which is the last in the list.
        return f.evh->create_evh->add_attribute(0, "age", f.db->datatype_list.last(), o);
    };
    const auto method = [o_type](DIALOG_FIXTURE& f) { return o_type(f)->method_list.first(); };
    // The comment dialog is made directly and not through open_window, so the test has to own it.
    // It lives outside the rows, whose functions capture it by reference, because it must outlast
    // the call that opens it.
    std::unique_ptr<MOD_COMMENT_D> comment;
    const std::vector<ROW> rows = {
        {"o-type constraints",
         [o_type](DIALOG_FIXTURE& f, const QString& text) {
             MM_OBJECT_TYPE* o = o_type(f);
             f.evh->update_evh->modify_o_type_constraints(o, text);
             ELEMENT_DIALOGS::open_window(ELEMENT_WINDOW_KIND::o_type_w, nullptr, o, f.evh.get());
             return window_of<O_TYPE_W>(o)->constraints;
         },
         [](DIALOG_FIXTURE& f) { window_of<O_TYPE_W>(f.db->o_type_list.first())->ok_button->click(); },
         [](DIALOG_FIXTURE& f) { return f.db->o_type_list.first()->constraints; }},
        {"attribute validation rule",
         [attribute](DIALOG_FIXTURE& f, const QString& text) {
             MM_ATTRIBUTE* a = attribute(f);
             f.evh->update_evh->modify_attribute_value_rule(a, text);
             ELEMENT_DIALOGS::open_window(ELEMENT_WINDOW_KIND::attribute_w, nullptr, a, f.evh.get());
             return window_of<ATTRIBUTE_W>(a)->validation_rule;
         },
         [](DIALOG_FIXTURE& f) {
             window_of<ATTRIBUTE_W>(f.db->o_type_list.first()->attribute_list().first())->ok_button->click();
         },
         [](DIALOG_FIXTURE& f) { return f.db->o_type_list.first()->attribute_list().first()->validation_rule; }},
        {"method precondition",
         [method](DIALOG_FIXTURE& f, const QString& text) {
             MM_METHOD* m = method(f);
             f.evh->update_evh->modify_precondition(m, text);
             ELEMENT_DIALOGS::open_window(ELEMENT_WINDOW_KIND::method_w, nullptr, m, f.evh.get());
             return window_of<METHOD_W>(m)->precondition;
         },
         [](DIALOG_FIXTURE& f) {
             window_of<METHOD_W>(f.db->o_type_list.first()->method_list.first())->ok_button->click();
         },
         [](DIALOG_FIXTURE& f) { return f.db->o_type_list.first()->method_list.first()->precondition; }},
        {"event description",
         [o_type](DIALOG_FIXTURE& f, const QString& text) {
             // Called for its effect and not its result: the event looked up on the next line
             // comes into the model with the object type.
             o_type(f);
             MM_EVENT* e = f.event("cr_Customer");
             f.evh->update_evh->modify_event_description(e, text);
             ELEMENT_DIALOGS::open_window(ELEMENT_WINDOW_KIND::event_w, nullptr, e, f.evh.get());
             return window_of<EVENT_W>(e)->description;
         },
         [](DIALOG_FIXTURE& f) { window_of<EVENT_W>(f.event("cr_Customer"))->ok_button->click(); },
         [](DIALOG_FIXTURE& f) { return f.event("cr_Customer")->description; }},
        {"comment",
         [&comment](DIALOG_FIXTURE& f, const QString& text) {
             f.evh->create_evh->create_comment(0, text);
             comment = std::make_unique<MOD_COMMENT_D>(f.evh.get(), f.db->comment_list.first());
             // show() returns at once, unlike exec(), so the test can type into the field and
             // press OK itself.
             comment->show();
             return comment->text_box;
         },
         [&comment](DIALOG_FIXTURE&) { comment->ok_b->click(); },
         [](DIALOG_FIXTURE& f) { return f.db->comment_list.first()->name(); }},
    };
    const QString word(50000, QLatin1Char('w'));
    for (const ROW& row : rows) {
        SCOPED_TRACE(row.label);
        DIALOG_FIXTURE f;
        QElapsedTimer clock;
        clock.start();
        QPlainTextEdit* field = row.open(f, word);
        ASSERT_NE(field, nullptr);
        QApplication::processEvents();
        EXPECT_LT(clock.elapsed(), test::hang_ms);
        // One word has no line breaks, so it is shortened once and the field shows a single
        // ellipsis at its end.
        ASSERT_TRUE(field->toPlainText() == word.left(visible_text_length) + ellipsis);
        // Typing in front must keep the hidden end: the 50,000 letters become 50,004 characters
        // with "New ".
        const QString expected = type_at_start(field, word);
        row.ok(f);
        EXPECT_LT(clock.elapsed(), test::hang_ms);
        ASSERT_EQ(row.value(f).size(), expected.size());
        EXPECT_TRUE(row.value(f) == expected);
        // The dialog was given this round's handler, so it is destroyed before the fixture; for
        // the rows without it, this does nothing.
        comment.reset();
        f.evh->close_all_windows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
