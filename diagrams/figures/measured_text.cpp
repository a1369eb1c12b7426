#include "diagrams/figures/measured_text.h"

#include <QFontMetrics>

#include <algorithm>


namespace {

// Short enough that its advance cannot overflow the engine's fixed-point sums.
constexpr qsizetype piece_length = 4096;

}  // namespace

int text_width(const QFontMetrics& metrics, const QString& text) {
    if (text.size() <= piece_length) return std::clamp(metrics.horizontalAdvance(text), 0, max_text_width);
    qint64 width = 0;
    qsizetype start = 0;
    while (start < text.size() && width <= max_text_width) {
        qsizetype length = std::min(piece_length, text.size() - start);
        // Never split a surrogate pair between two pieces.
        if (start + length < text.size() && text.at(start + length).isLowSurrogate()) --length;
        width += std::max(0, metrics.horizontalAdvance(QStringView(text).mid(start, length).toString()));
        start += length;
    }
    return static_cast<int>(std::min<qint64>(width, max_text_width));
}

int TEXT_ADVANCES::advance(const QString& text) {
    // Only a text with characters of its own counts (its room is its own): one
    // on raw data could see them go or change.
    const bool owned = text.capacity() > 0;
    RECENT& recent = recent_[(reinterpret_cast<std::uintptr_t>(text.constData()) >> 4) % recent_count];
    if (owned && recent.text.constData() == text.constData() && recent.text.size() == text.size())
        return recent.advance;
    int measured = 0;
    if (const auto found = advances_.constFind(text); found != advances_.constEnd()) {
        measured = found.value();
    } else {
        if (advances_.size() >= max_texts) advances_.clear();
        measured = metrics_.horizontalAdvance(text);
        advances_.insert(text, measured);
    }
    if (owned) recent = {text, measured};
    return measured;
}

int TEXT_ADVANCES::width(const QString& text) {
    // Long texts are measured in pieces, and rarely twice.
    if (text.size() > piece_length) return text_width(metrics_, text);
    return std::clamp(advance(text), 0, max_text_width);
}

const QString& MEASURED_TEXT::shown(const QString& text) const {
    const bool same = made_ && text.size() == text_.size() && (text.constData() == text_.constData() || text == text_);
    if (!same) {
        shown_ = visible_text(text);
        made_ = true;
        measured_ = false;
    }
    // Keeping the text given shares its data, so the next look is one compare.
    text_ = text;
    return shown_;
}

int MEASURED_TEXT::width(TEXT_ADVANCES& advances, const QString& text) const {
    const QString& s = shown(text);
    if (!measured_) {
        width_ = advances.width(s);
        measured_ = true;
    }
    return width_;
}

int MEASURED_TEXT::width(const QFontMetrics& metrics, const QString& text) const {
    const QString& s = shown(text);
    if (!measured_) {
        width_ = text_width(metrics, s);
        measured_ = true;
    }
    return width_;
}
