#include "diagrams/figures/edg_comment.h"

#include <QFontMetrics>
#include <QGuiApplication>

namespace {

const QFontMetrics& comment_metrics() {
    static const QFontMetrics metrics(EDG_COMMENT::font());
    return metrics;
}

}  // namespace

const QFont& EDG_COMMENT::font() {
    static const QFont font = QGuiApplication::font();
    return font;
}

EDG_COMMENT::WRAPPED EDG_COMMENT::wrap(const QString& text) {
    WRAPPED out;
    // The lines are cut from the text where they lie, each character read
    // once whatever the length.
    const QStringView whole(text);
    qsizetype start = 0;
    while (whole.size() - start > line_length) {
        const QStringView rest = whole.sliced(start);
        int cut = line_length;
        if (rest.at(line_length - 1) != QLatin1Char(' ')) {
            const qsizetype blank = rest.first(line_length - 1).lastIndexOf(QLatin1Char(' '));
            // No blank among the first 50 characters: a hard cut, so the loop
            // always shortens the text.
            cut = blank >= 0 ? int(blank) + 1 : line_length;
        }
        out.lines << rest.first(cut).toString();
        out.longest_cut = std::max(out.longest_cut, cut);
        start += cut;
    }
    out.lines << whole.sliced(start).toString();
    return out;
}

int EDG_COMMENT::width() const {
    const QString t = text();
    if (t.size() <= line_length) return comment_metrics().horizontalAdvance(t);
    return comment_metrics().horizontalAdvance(wrap(t).lines.first());
}

int EDG_COMMENT::height() const {
    const QString t = text();
    if (t.size() <= line_length) return comment_metrics().height();
    return comment_metrics().height() * (int(wrap(t).lines.size()) + 1);
}

void EDG_COMMENT::draw(DRAW_CONTEXT& context) {
    eerstelijntest = false;
    aantallijnen = 1;
    breedtegrootstelijn = 0;
    context.canvas.set_pen(is_selected ? red() : black());
    const WRAPPED wrapped = wrap(text());
    aantallijnen = int(wrapped.lines.size());
    breedtegrootstelijn = wrapped.longest_cut;
    if (wrapped.lines.size() > 1) {
        eerstelijn = wrapped.lines.first();
        eerstelijntest = true;
    }
    // Drawn in the canvas's current font, the one the boxes left set.
    const QPoint first(context.zoomed(center_.x() - width() / 2), context.zoomed(center_.y() - height() / 2 + 11));
    const int step = context.canvas.font_height();
    for (int i = 0; i < wrapped.lines.size(); ++i)
        context.canvas.draw_text(first + QPoint(0, i * step), wrapped.lines.at(i));
}
