#include "dialogs/shown_text.h"

#include "settings/visible_text.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// The character property that marks an ellipsis standing for a hidden part:
// the part's index. A format goes with its character through the field's own
// undo and redo; typed and pasted text never carries it, save text typed
// straight after such an ellipsis, which is why only the first character of
// a marked run counts.
constexpr int hidden_part_property = QTextFormat::UserProperty + 17;

// Whether the text is shown whole: short enough, and each line shown whole.
bool fits(const QString& text) {
    if (text.size() > shown_text_length) return false;
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0) end = text.size();
        if (!is_visible_whole(QStringView(text).sliced(start, end - start))) return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

void SHOWN_TEXT::show(QPlainTextEdit* field, const QString& text) {
    text_ = text;
    hidden_.clear();
    if (fits(text)) {
        field->setPlainText(text);
        as_shown_ = field->toPlainText();
        return;
    }
    // Each line in its visible form, the part of it not shown standing
    // behind its ellipsis, until the field shows as much as it takes; the
    // rest of the lines behind one ellipsis on a line of its own.
    QString shown;
    // Where each ellipsis stands in the field, which takes a carriage return
    // before a line feed for one end of line.
    std::vector<qsizetype> marks;
    qsizetype joined_ends = 0;
    const auto hide = [&](qsizetype start, qsizetype length) {
        marks.push_back(shown.size() - joined_ends);
        hidden_.emplace_back(start, length);
        shown.append(QChar(visible_text_ellipsis));
    };
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0) end = text.size();
        const QStringView line = QStringView(text).sliced(start, end - start);
        const QString visible = visible_text(line);
        const bool whole = visible.size() == line.size() && is_visible_whole(line);
        const qsizetype kept = whole ? line.size() : visible.size() - 1;
        if (shown.size() + kept >= shown_text_length) {
            hide(start, text.size() - start);
            break;
        }
        shown.append(line.first(kept));
        if (!whole) hide(start + kept, line.size() - kept);
        if (end == text.size()) break;
        if (whole && line.endsWith(QLatin1Char('\r'))) ++joined_ends;
        shown.append(QLatin1Char('\n'));
        start = end + 1;
    }
    field->setPlainText(shown);
    // The ellipses are marked outside the field's undo history: undo in the
    // field goes back no further than the text as shown.
    QTextDocument* document = field->document();
    document->setUndoRedoEnabled(false);
    QTextCursor cursor(document);
    for (std::size_t i = 0; i < marks.size(); ++i) {
        QTextCharFormat mark;
        mark.setProperty(hidden_part_property, int(i));
        cursor.setPosition(int(marks[i]));
        cursor.setPosition(int(marks[i]) + 1, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(mark);
    }
    document->setUndoRedoEnabled(true);
    document->setModified(false);
    as_shown_ = field->toPlainText();
    for (const qsizetype at : marks)
        if (document->characterAt(int(at)) != QChar(visible_text_ellipsis)) {
            // (Should the field ever count the text otherwise, it shows the
            // whole text rather than lose any of it.)
            hidden_.clear();
            field->setPlainText(text);
            as_shown_ = field->toPlainText();
            break;
        }
    // What the user types at the start takes no mark.
    field->moveCursor(QTextCursor::Start);
    field->setCurrentCharFormat(QTextCharFormat());
}

QString SHOWN_TEXT::read(const QPlainTextEdit* field) const {
    const QString now = field->toPlainText();
    if (now == as_shown_) return text_;
    if (hidden_.empty()) return now;
    QString whole;
    std::vector<bool> used(hidden_.size(), false);
    const QTextDocument* document = field->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (block != document->begin()) whole.append(QLatin1Char('\n'));
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QString piece = fragment.text();
            const QVariant mark = fragment.charFormat().property(hidden_part_property);
            bool ok = false;
            const int i = mark.toInt(&ok);
            if (mark.isValid() && ok && i >= 0 && std::size_t(i) < hidden_.size() && !used[std::size_t(i)] &&
                piece.startsWith(QChar(visible_text_ellipsis))) {
                used[std::size_t(i)] = true;
                whole.append(QStringView(text_).sliced(hidden_[std::size_t(i)].first, hidden_[std::size_t(i)].second));
                piece.remove(0, 1);
            }
            whole.append(piece);
        }
    }
    return whole;
}
