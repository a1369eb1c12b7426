#pragma once

#include "settings/visible_text.h"

#include <QFontMetrics>
#include <QHash>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>


// The widest a text is taken to be, in pixels: far wider than any diagram
// shows, and small enough that positions after it stay well inside the
// coordinates a project file holds.
constexpr int max_text_width = 10000000;

// The text's advance in the font, at most max_text_width. A long text is
// measured piece by piece (the font engine's sums overflow on very long
// runs), and only until it is known to pass the limit.
int text_width(const QFontMetrics& metrics, const QString& text);

// The advances of the texts shown in one font, each text shaped once: many
// figures show the same texts (state names, the method names of a life
// cycle and of the masters that acquire its methods), and shaping a text
// costs far more than finding it again. Holds at most max_texts texts; past
// that it starts afresh.
class TEXT_ADVANCES {
public:
    static constexpr qsizetype max_texts = 1 << 17;

    explicit TEXT_ADVANCES(const QFont& font) : metrics_(font) {}
    TEXT_ADVANCES(const TEXT_ADVANCES&) = delete;
    TEXT_ADVANCES& operator=(const TEXT_ADVANCES&) = delete;

    const QFontMetrics& metrics() const { return metrics_; }
    // Exactly metrics().horizontalAdvance(text).
    int advance(const QString& text);
    // Exactly text_width(metrics(), text).
    int width(const QString& text);

private:
    QFontMetrics metrics_;
    QHash<QString, int> advances_;
    // The texts measured last, by where their characters lie: the figures of
    // a machine hand the same shared names in turn, found here by address
    // without hashing them. Each keeps its text, so its characters neither
    // go nor change while it is here.
    struct RECENT {
        QString text;
        int advance = 0;
    };
    static constexpr std::size_t recent_count = 64;
    std::array<RECENT, recent_count> recent_;
};

// A figure's text as it shows it (visible_text) and the measure of that:
// made again only when the text has changed since the last look. Seeing that
// it has not costs nothing when the figure is handed the same shared text as
// before (what an element's name() gives until the name is set again).
class MEASURED_TEXT {
public:
    // The text as the figure draws it.
    const QString& shown(const QString& text) const;
    // The width of shown(text) in the font of the metrics.
    int width(const QFontMetrics& metrics, const QString& text) const;
    // The same measure, a new text taken from the shared advances.
    int width(TEXT_ADVANCES& advances, const QString& text) const;

private:
    mutable QString text_;
    mutable QString shown_;
    mutable int width_ = 0;
    mutable bool made_ = false;
    mutable bool measured_ = false;
};
