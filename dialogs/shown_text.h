// Texts of several lines (descriptions, constraints, conditions) in the
// property windows' text fields: shown at the cost of what the field can
// show, kept whole. A text too long to lay out at once is shown with each
// line in its visible form (settings/visible_text.h) and at most
// shown_text_length characters; each ellipsis put in for a hidden part
// stands for that part. An unchanged field reads as the whole text; in an
// edited field the hidden parts stay where their ellipses are, and go with
// an ellipsis the user deletes.
#pragma once

#include <QString>

#include <utility>
#include <vector>

class QPlainTextEdit;

// The most characters of a text that a text field shows (several screens
// full of its lines); a longer text shows this much of it.
inline constexpr qsizetype shown_text_length = 100000;

// The text a field shows and the text it stands for.
class SHOWN_TEXT {
public:
    // Fills the field with the text: whole when each of its lines is shown
    // whole and it is no longer than shown_text_length, else as said above.
    void show(QPlainTextEdit* field, const QString& text);
    // The text the field stands for now: the text shown while the field
    // still shows it as it was shown (line ends and spaces as they were),
    // else its text, with each ellipsis put in for a hidden part that is
    // still there replaced by that part.
    QString read(const QPlainTextEdit* field) const;
    // Whether the field shows less than the whole text.
    bool shortened() const { return !hidden_.empty(); }

private:
    QString text_;
    // The field's text as it was shown.
    QString as_shown_;
    // The parts of text_ (start, length) that the ellipses stand for, in
    // the order of the ellipses.
    std::vector<std::pair<qsizetype, qsizetype>> hidden_;
};
