#include "settings/visible_text.h"

#include <QTextBoundaryFinder>

#include <algorithm>


namespace {

// Below this no character joins the one before it into a cluster (but a
// line feed after a carriage return).
constexpr char16_t first_joining = 0x0300;

// The place at or before at that splits no surrogate pair.
qsizetype pair_kept(QStringView text, qsizetype at) {
    if (at > 0 && at < text.size() && text.at(at).isLowSurrogate() && text.at(at - 1).isHighSurrogate()) return at - 1;
    return at;
}

// Where the visible form of the text ends: the text's length when it is
// shown whole. Only the characters up to the length are read.
qsizetype visible_end(QStringView text) {
    const QStringView scanned = text.first(std::min(text.size(), visible_text_length + 1));
    const bool simple =
        std::all_of(scanned.begin(), scanned.end(), [](QChar c) { return c.unicode() < first_joining; });
    if (simple) return std::min(text.size(), visible_text_length);
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, scanned);
    qsizetype start = 0;
    for (qsizetype end = clusters.toNextBoundary(); end > 0; end = clusters.toNextBoundary()) {
        if (end - start > visible_cluster_length) return pair_kept(text, start + visible_cluster_length);
        if (end > visible_text_length) return start;
        start = end;
    }
    return text.size();
}

}  // namespace

bool is_visible_whole(QStringView text) { return visible_end(text) == text.size(); }

QString visible_text(const QString& text) {
    const qsizetype end = visible_end(text);
    if (end == text.size()) return text;
    QString shown;
    shown.reserve(end + 1);
    shown.append(QStringView(text).first(end));
    shown.append(QChar(visible_text_ellipsis));
    return shown;
}

QString visible_text(QStringView text) {
    const qsizetype end = visible_end(text);
    if (end == text.size()) return text.toString();
    QString shown;
    shown.reserve(end + 1);
    shown.append(text.first(end));
    shown.append(QChar(visible_text_ellipsis));
    return shown;
}

QString visible_join(std::span<const QString> pieces) {
    if (pieces.size() == 1) return visible_text(pieces.front());
    // One character past the length decides what is shown.
    const qsizetype wanted = visible_text_length + 1;
    QString joined;
    for (const QString& piece : pieces) {
        joined.append(QStringView(piece).first(std::min(piece.size(), wanted - joined.size())));
        if (joined.size() == wanted) break;
    }
    return visible_text(joined);
}

QString visible_lines(const QString& text) {
    if (text.size() <= visible_text_length && is_visible_whole(text)) return text;
    QString shown;
    qsizetype start = 0;
    qsizetype lines = 0;
    while (start <= text.size()) {
        if (start > 0) shown.append(QLatin1Char('\n'));
        if (lines == visible_line_count) {
            if (start < text.size()) shown.append(QChar(visible_text_ellipsis));
            break;
        }
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0) end = text.size();
        shown.append(visible_text(QStringView(text).sliced(start, end - start)));
        ++lines;
        start = end + 1;
    }
    return shown;
}

const QString& VISIBLE_TEXT::of(const QString& text) {
    const bool same = made_ && text.size() == text_.size() && (text.constData() == text_.constData() || text == text_);
    if (!same) {
        shown_ = visible_text(text);
        made_ = true;
    }
    // Keeping the text given shares its data, so the next look is one compare.
    text_ = text;
    return shown_;
}
