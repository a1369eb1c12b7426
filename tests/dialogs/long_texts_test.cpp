// Descriptions far longer than a text field can lay out at once, in the real
// object-type window: the window opens at the cost of what its field shows,
// an unchanged OK leaves the model and its history alone, and an edit keeps
// the whole text, the parts not shown where their ellipses are.
#include "dialogs/element_dialogs.h"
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

const QChar ellipsis(visible_text_ellipsis);

// n lines of the given length, each of one letter.
QString lines_of(int n, int length) {
    QStringList lines;
    for (int i = 0; i < n; ++i) lines << QString(length, QChar(u'a' + i % 26));
    return lines.join(QLatin1Char('\n'));
}

// Puts the field's cursor at the position, selecting the given count of
// characters after it.
void select(QPlainTextEdit* field, qsizetype at, qsizetype count = 0) {
    QTextCursor c = field->textCursor();
    c.setPosition(int(at));
    c.setPosition(int(at + count), QTextCursor::KeepAnchor);
    field->setTextCursor(c);
}

// The edits; each returns the text the field should then stand for.
using EDIT = std::function<QString(QPlainTextEdit*, const QString&)>;

const EDIT no_edit = [](QPlainTextEdit*, const QString& text) { return text; };
const EDIT type_at_start = [](QPlainTextEdit* field, const QString& text) {
    select(field, 0);
    QTest::keyClicks(field, "New ");
    return "New " + text;
};
const EDIT type_at_end = [](QPlainTextEdit* field, const QString& text) {
    field->moveCursor(QTextCursor::End);
    QTest::keyClicks(field, " end");
    return text + " end";
};
// Deletes the first ellipsis shown, and with it the part it stands for: the
// rest of the first line shortened.
const EDIT delete_first_ellipsis = [](QPlainTextEdit* field, const QString& text) {
    const qsizetype at = field->toPlainText().indexOf(ellipsis);
    select(field, at, 1);
    QTest::keyClick(field, Qt::Key_Delete);
    qsizetype end = text.indexOf(QLatin1Char('\n'));
    if (end < 0) end = text.size();
    return text.left(at) + text.mid(end);
};
// Deletes the first ellipsis, then takes that back with the field's own undo.
const EDIT delete_and_undo = [](QPlainTextEdit* field, const QString& text) {
    delete_first_ellipsis(field, text);
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    return text;
};

}  // namespace

TEST(LongTexts, ShownAtTheCostOfWhatIsShownAndKeptWholeOnOk) {
    struct ROW {
        const char* label;
        QString text;
        QString shown;  // what the field shows
        EDIT edit;
    };
    const QString word(10000000, QLatin1Char('w'));  // the longest text a file holds
    const QString word_shown = word.left(visible_text_length) + ellipsis;
    const QString lines = lines_of(300, 5000);
    // Each line shortened, until the field shows as much as it takes.
    QStringList shown_lines;
    for (int i = 0; i < 300 && shown_lines.size() * (visible_text_length + 2) + visible_text_length < shown_text_length; ++i)
        shown_lines << QString(visible_text_length, QChar(u'a' + i % 26)) + ellipsis;
    const QString lines_shown = shown_lines.join(QLatin1Char('\n')) + QLatin1Char('\n') + ellipsis;
    const QString short_lines = lines_of(5, 40);
    const QString empty_lines(1000000, QLatin1Char('\n'));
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
        {"a million empty lines, typed before", empty_lines,
         QString(shown_text_length, QLatin1Char('\n')) + ellipsis, type_at_start},
    };
    for (const ROW& row : rows) {
        SCOPED_TRACE(row.label);
        DIALOG_FIXTURE f;
        MM_OBJECT_TYPE* o = f.o_type("Customer");
        f.evh->update_evh->modify_o_type_description(o, row.text);
        const QString before = f.model();
        const int steps = f.steps();

        QElapsedTimer clock;
        clock.start();
        ELEMENT_DIALOGS::open_window(ELEMENT_WINDOW_KIND::o_type_w, nullptr, o, f.evh.get());
        O_TYPE_W* w = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* x = qobject_cast<O_TYPE_W*>(top); x && x->element() == o) w = x;
        ASSERT_NE(w, nullptr);
        QApplication::processEvents();
        EXPECT_LT(clock.elapsed(), test::hang_ms);
        ASSERT_EQ(w->description->toPlainText(), row.shown);

        const QString expected = row.edit(w->description, row.text);
        w->ok_button->click();
        EXPECT_LT(clock.elapsed(), test::hang_ms);
        ASSERT_EQ(o->description.size(), expected.size());
        EXPECT_TRUE(o->description == expected);
        if (expected == row.text) {
            EXPECT_EQ(f.steps(), steps);
            EXPECT_TRUE(f.model() == before);
        } else {
            f.expect_one_step(before, steps);
        }
        f.evh->close_all_windows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
