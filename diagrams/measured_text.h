#pragma once

#include <QString>

class QFontMetrics;


// The widest a text is taken to be, in pixels: far wider than any diagram
// shows, and small enough that positions after it stay well inside the
// coordinates a project file holds.
constexpr int max_text_width = 10000000;

// The text's advance in the font, at most max_text_width. A long text is
// measured piece by piece (the font engine's sums overflow on very long
// runs), and only until it is known to pass the limit.
int text_width(const QFontMetrics& metrics, const QString& text);

// A figure's measure of one of its texts: measured again only when the text
// has changed since the last measure. Seeing that it has not costs nothing
// when the figure is handed the same shared text as before (what an
// element's name() gives until the name is set again).
class MEASURED_TEXT {
public:
    int width(const QFontMetrics& metrics, const QString& text) const;

private:
    mutable QString text_;
    mutable int width_ = 0;
    mutable bool measured_ = false;
};
