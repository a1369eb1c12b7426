#pragma once

// A model comment shown as free text, wrapped into lines of at most 50
// characters.

#include "diagrams/figures/edg_object.h"
#include "settings/visible_text.h"

#include <QFont>
#include <QStringList>

class EDG_COMMENT : public EDG_OBJECT {
public:
    explicit EDG_COMMENT(MM_COMMENT* comment) : mm_element(comment) {}

    // The longest line before a cut.
    static constexpr int line_length = 50;

    MM_COMMENT* mm_element;
    // The first line of the last wrapping.
    QString eerstelijn = QStringLiteral("Er moet iets in deze variabele zitten om te starten");
    bool eerstelijntest = false;
    int breedtegrootstelijn = 0;  // the largest cut position of the last wrapping
    int aantallijnen = 1;  // lines of the last wrapping

    // The text cut into lines: at a blank at place 50, else after the last
    // blank before it, else hard after 50 characters.
    struct WRAPPED {
        QStringList lines;
        int longest_cut = 0;
    };
    static WRAPPED wrap(const QString& text);

    static const QFont& font();
    MM_ELEMENT* element() const override { return mm_element; }
    QPoint center() const override { return center_; }
    void set_center(QPoint c) { center_ = c; }
    // Up to 50 characters: the text's width and one line; longer: the first
    // line's width and one line more than the wrapped text has.
    int width() const override;
    int height() const override;
    void move_by(int dx, int dy) override { center_ += QPoint(dx, dy); }
    void draw(DRAW_CONTEXT& context) override;

private:
    // The comment's text as the figure shows it (visible_text).
    const QString& text() const { return shown_text_.of(mm_element ? mm_element->name() : QString()); }
    QPoint center_;
    mutable VISIBLE_TEXT shown_text_;
};
