#pragma once

// The form in which windows and figures show a text: a name (or a line of a
// message) of any length costs them no more than what fits on a screen.

#include <QString>
#include <QStringView>

#include <iterator>
#include <span>


// The most characters (UTF-16 code units) of one line of text that a window
// or a figure shows: several screen widths in the smallest font, so that any
// name a user gives is shown whole.
inline constexpr qsizetype visible_text_length = 1000;

// The most characters of one character as drawn (a letter with its accents,
// an emoji sequence): far more than any script stacks, while the font
// engine's cost grows with the square of a cluster's length.
inline constexpr qsizetype visible_cluster_length = 32;

// The ellipsis that ends a shortened text.
inline constexpr char16_t visible_text_ellipsis = u'\u2026';

// The most lines visible_lines shows of a text; a line of the ellipsis alone
// stands for the lines after them.
inline constexpr qsizetype visible_line_count = 10000;

// Whether visible_text shows the text as it is: at most visible_text_length
// characters, none of its clusters longer than visible_cluster_length.
bool is_visible_whole(QStringView text);

// The text as windows and figures show it: the text itself when it is shown
// whole, else the part before the first place that is not (the cluster that
// crosses the length, or the characters of an overlong cluster after its
// first visible_cluster_length; a surrogate pair is never split), and an
// ellipsis. A text shown whole is handed back shared, without a copy.
QString visible_text(const QString& text);
QString visible_text(QStringView text);

// The visible form of the pieces joined, made from no more of them than it
// shows (a list of them, such as an element's display pieces, too).
QString visible_join(std::span<const QString> pieces);
template <class PIECES>
QString visible_join(const PIECES& pieces) {
    return visible_join(std::span<const QString>(std::data(pieces), std::size_t(std::size(pieces))));
}

// The text with each of its lines shown as visible_text shows one line: for
// the messages and reports that quote names.
QString visible_lines(const QString& text);

// The visible form of one text that a figure or a list item keeps: made again
// only when the text has changed. Handed the same shared text as before
// (what an element's name() gives until the name is set again), seeing that
// it has not changed costs one comparison of two pointers.
class VISIBLE_TEXT {
public:
    const QString& of(const QString& text);

private:
    QString text_;
    QString shown_;
    bool made_ = false;
};
