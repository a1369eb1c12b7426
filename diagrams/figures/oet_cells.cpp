/*
 * Sizes, places and draws the columns, rows and cells of the table. Sizes are worked out from the
 * inside outwards: a column or row asks its nested ones for their width and height, while
 * positions are handed down from the outer item to the nested ones. The cell stacks kept in a
 * column, keyed by the id of the row's element, are shared state: a row reads them for its height
 * and a cell for its place. Stacks must therefore be filled before rows are laid out, and columns
 * and rows placed before cells. Frames also read the common dimensions, which must be current when
 * drawing starts.
 */
#include "diagrams/figures/oet_cells.h"

#include "diagrams/figures/oet.h"
#include "model/mm_elements.h"

#include <QFontMetrics>
#include <QGuiApplication>

#include <memory>

// ---------------------------------------------------------------------------
// Fonts.

const QFont& OET_FONTS::default_font() {
    // Read at the first call, so a later change of the application font is not seen here and
    // measured widths keep matching the drawn text.
    static const QFont font = QGuiApplication::font();
    return font;
}

namespace {
const QFontMetrics& default_metrics() {
    static const QFontMetrics metrics(OET_FONTS::default_font());
    return metrics;
}
}  // namespace

// The leading :: picks the free function; without it the name would resolve to this one-argument
// member.
int OET_FONTS::text_width(const QString& text) { return ::text_width(default_metrics(), text); }

int OET_FONTS::default_height() { return default_metrics().height(); }

QFont OET_FONTS::zoomed(int zoom) {
    QFont font = default_font();
    if (zoom == 100) return font;
    // A Qt font is sized in points or in pixels, and the unit not in use reads -1, so the one that
    // is set gets scaled. 10 points at zoom 150 give 15; the floor of 1 keeps the size valid at
    // small zooms.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(std::max(1.0, font.pointSizeF() * zoom / 100.0));
    else if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, font.pixelSize() * zoom / 100));
    return font;
}

// ---------------------------------------------------------------------------
// Columns.

OET_O_TYPE::OET_O_TYPE(MM_OBJECT_TYPE* o_type) : OET_OBJECT(o_type), select_color(black()) { methods_.reserve(3); }

namespace {
// A missing row or a row without an element gets key 0, so such cells share one stack.
int row_key(const OET_EVENT* row) { return row && row->mm_element ? row->mm_element->id : 0; }
}  // namespace

void OET_O_TYPE::add_cell(OET_METHOD* cell) { methods_[row_key(cell->oet_event)].push_back(cell); }

void OET_O_TYPE::insert_cell(OET_METHOD* cell, int position) {
    OET_LISTS::insert_at(methods_[row_key(cell->oet_event)], position, cell);
}

int OET_O_TYPE::remove_cell(OET_METHOD* cell) {
    // The key comes from the cell's present row, so the cell must still point at the row it was
    // entered under.
    auto it = methods_.find(row_key(cell->oet_event));
    if (it == methods_.end()) return 0;
    const int at = OET_LISTS::remove_first(it->second, cell);
    // An emptied stack is dropped, so cells_of answers null for it rather than an empty list.
    // Pointers obtained from cells_of for that row end here.
    if (it->second.empty()) methods_.erase(it);
    return at;
}

const std::vector<OET_METHOD*>* OET_O_TYPE::cells_of(const OET_EVENT* row) const {
    auto it = methods_.find(row_key(row));
    return it == methods_.end() ? nullptr : &it->second;
}

OET_METHOD* OET_O_TYPE::method_at_y(int y) const {
    OET_METHOD* best = nullptr;
    for (const auto& [key, cells] : methods_) {
        (void)key;
        for (OET_METHOD* c : cells) {
            // The map has no useful order, hence the comparison with the best so far. Adjacent
            // rows overlap by one pixel: with cells at 100 and 129, y = 129 lies in both bands and
            // the cell at 100 is returned.
            if (c->y() <= y && y < c->y() + 30 && (!best || c->y() < best->y())) {
                best = c;
                break;
            }
        }
    }
    return best;
}

// Changes the stacks alone; cells keep their old positions until they are laid out again.
void OET_O_TYPE::order_stacks(const std::function<int(OET_METHOD*)>& rank) {
    for (auto& [key, cells] : methods_) {
        (void)key;
        OET_LISTS::order_ranked(cells, rank);
    }
}

int OET_O_TYPE::width() const {
    int w = 40;
    // Neighbours share a border line, hence the -1. Two plain sub types give 40 + 39 + 39 = 118.
    for (const OET_INHERITANCE* mark : sub_types) w += mark->sub_type->width() - 1;
    return w;
}

const QString& OET_O_TYPE::shown_name() const { return shown_name_.of(mm_element->name()); }

int OET_O_TYPE::height() const {
    int h = 15 * static_cast<int>(shown_name().size()) + 40;
    for (const OET_INHERITANCE* mark : sub_types) h = std::max(h, mark->sub_type->height() + 40);
    return h;
}

void OET_O_TYPE::layout_sub_types() {
    // With several super types the first decides y, replacing the y set by the caller, while x
    // stays as the caller set it. The marks must form no cycle, or this recursion would not end.
    if (!super_types.empty()) upper_left.y = super_types.front()->super_type->y() + sub_type_offset;
    int offset = 39;
    for (OET_INHERITANCE* mark : sub_types) {
        OET_O_TYPE* sub = mark->sub_type;
        sub->set_position(x() + offset, y() + 15);
        offset += sub->width() - 1;
        sub->layout_sub_types();
    }
}

void OET_O_TYPE::draw(const OET_DRAW_CONTEXT& c) {
    const QRect frame(c.s(x()), c.s(y()), c.s(width()), c.s(common_dimensions->y - y() + 1));
    c.canvas.set_brush(mm_element->specialisation_total ? grey() : white());
    c.canvas.set_pen(black());
    c.canvas.draw_rectangle(frame);
    c.canvas.set_brush(QColor());
    c.canvas.set_pen(select_color);
    draw_name(shown_name(), c.s(x() + 20), c.s(y() + 40), c);
    c.canvas.set_pen(black());
    // Nested columns come after the filled frame of this one, which would otherwise paint over
    // them.
    for (OET_INHERITANCE* mark : sub_types) mark->sub_type->draw(c);
}

void OET_O_TYPE::draw_name(const QString& name, int x, int y, const OET_DRAW_CONTEXT& c) {
    c.canvas.set_font(OET_FONTS::zoomed(c.zoom));
    // Truncated once, then multiplied: at zoom 150 the step is 22, so the third letter stands 44
    // below the first.
    const int step = 15 * c.zoom / 100;
    for (int k = 0; k < name.size(); ++k) c.canvas.draw_text(QPoint(x, y + k * step), name.mid(k, 1));
}

void OET_O_TYPE::set_highlight(bool flag) { select_color = flag ? red() : black(); }

// ---------------------------------------------------------------------------
// Rows.

OET_EVENT::OET_EVENT(MM_EVENT* event) : OET_OBJECT(event), select_color(black()) {}

OET_METHOD* OET_EVENT::cell_of(const MM_METHOD* method) const {
    for (OET_METHOD* c : methods)
        if (c->mm_element == method) return c;
    return nullptr;
}

int OET_EVENT::own_height() const {
    std::size_t most = 0;
    // The tallest stack in this row sets the height: three cells in one column give 90, an empty
    // row 30. Columns are reached through the row's own cells, so a cell must be in both the row's
    // list and its column's stack to count.
    for (const OET_METHOD* c : methods)
        if (const auto* list = c->oet_o_type->cells_of(this)) most = std::max(most, list->size());
    return std::max(30, 30 * static_cast<int>(most));
}

const QString& OET_EVENT::shown_name() const { return measured_name_.shown(mm_element->name()); }

int OET_EVENT::width() const {
    int w = measured_name_.width(default_metrics(), mm_element->name()) + 40;
    for (const OET_SPECIALISATION* r : specialisations) w = std::max(w, r->width() + 40);
    for (const OET_ALIAS* r : aliases) w = std::max(w, r->width() + 40);
    return w;
}

int OET_EVENT::height() const {
    int h = own_height();
    for (const OET_SPECIALISATION* r : specialisations) h += r->height() - 1;
    for (const OET_ALIAS* r : aliases) h += r->height() - 1;
    return h;
}

void OET_EVENT::layout_sub_rows() {
    // Starts on the last pixel line of the row's own part, matching the -1 in height(). With an
    // own height of 60 and one plain alias, the alias starts at y + 59 and the total is 89.
    int offset = own_height() - 1;
    auto place = [&](OET_EVENT* r) {
        // The position must be set before the nested call, which reads it to place the next level.
        r->set_position(x() + 20, y() + offset);
        offset += r->height() - 1;
        r->layout_sub_rows();
    };
    for (OET_ALIAS* r : aliases) place(r);
    for (OET_SPECIALISATION* r : specialisations) place(r);
}

void OET_EVENT::draw_frame_and_name(const OET_DRAW_CONTEXT& c, const QColor& name_colour) {
    c.canvas.set_brush(QColor());
    c.canvas.set_pen(black());
    c.canvas.draw_rectangle(QRect(c.s(x()), c.s(y()), c.s(common_dimensions->x - x() + 1), c.s(height())));
    c.canvas.set_pen(name_colour);
    c.canvas.draw_text(QPoint(c.s(x() + 15), c.s(y() + 15)), shown_name());
    c.canvas.set_pen(black());
}

void OET_EVENT::draw(const OET_DRAW_CONTEXT& c) {
    draw_frame_and_name(c, select_color);
    for (OET_ALIAS* r : aliases) r->draw(c);
    for (OET_SPECIALISATION* r : specialisations) r->draw(c);
}

void OET_EVENT::set_highlight(bool flag) { select_color = flag ? red() : black(); }

OET_SPECIALISATION::OET_SPECIALISATION(MM_SPECIALISATION* specialisation, OET_EVENT* parent)
    : OET_EVENT(specialisation), event(parent) {}

void OET_SPECIALISATION::draw(const OET_DRAW_CONTEXT& c) {
    draw_frame_and_name(c, black());
    for (OET_SPECIALISATION* r : specialisations) r->draw(c);
}

OET_ALIAS::OET_ALIAS(MM_ALIAS* alias, OET_EVENT* parent) : OET_EVENT(alias), event(parent) {}

void OET_ALIAS::draw(const OET_DRAW_CONTEXT& c) {
    c.canvas.set_brush(QColor());
    c.canvas.set_pen(black());
    const int w = common_dimensions->x - x();
    c.canvas.draw_rectangle(QRect(c.s(x()), c.s(y()), c.s(w + 1), c.s(height())));
    c.canvas.draw_rectangle(QRect(c.s(x() + 2), c.s(y() + 2), c.s(w - 1), c.s(height() - 4)));
    c.canvas.draw_text(QPoint(c.s(x() + 15), c.s(y() + 15)), shown_name());
}

// ---------------------------------------------------------------------------
// Cells.

OET_METHOD::OET_METHOD(MM_METHOD* method, OET_EVENT* row, OET_O_TYPE* column)
    : OET_OBJECT(method), oet_o_type(column), oet_event(row) {}

void OET_METHOD::layout() {
    const auto* stack = oet_o_type->cells_of(oet_event);
    const int k = stack ? OET_LISTS::index_of(*stack, this) : 0;
    // The place in the stack counts from 1: in a row at y = 100 the first cell stands at 100 and
    // the third at 160. A cell not found in the stack is put at the first place.
    set_position(oet_o_type->x(), oet_event->y() - 30 + 30 * std::max(k, 1));
    for (OET_METHOD* sub : sub_methods) sub->layout();
}

QString OET_METHOD::label() const {
    QString text;
    text += QLatin1Char(mm_element->kind_letter());
    text += QLatin1Char('/');
    text += QLatin1Char(mm_element->type);
    if (mm_element->has_origin_in(mm_element->in_o_type())) text += QLatin1Char('*');
    return text;
}

QColor OET_METHOD::label_colour() const {
    // Disabled comes before alias, and alias before selection, so a selected enabled cell with an
    // alias name stays light blue.
    if (mm_element->is_effectively_disabled()) return selected ? light_red() : light_grey();
    const auto* acquired = mm_as<MM_ACQUIRED_METHOD>(mm_element);
    if (acquired && acquired->has_alias_name()) return light_blue();
    return selected ? red() : black();
}

void OET_METHOD::draw(const OET_DRAW_CONTEXT& c) {
    c.canvas.set_pen(label_colour());
    c.canvas.draw_text(QPoint(c.s(x() + 5), c.s(y() + 15)), label());
    for (OET_METHOD* sub : sub_methods) sub->draw(c);
    if (c.checking_methods) draw_check_frame(c, mm_element->computed ? red() : green());
    // The check frame leaves the pen blue, so it is set back for whatever is drawn next.
    c.canvas.set_pen(black());
}

void OET_METHOD::draw_check_frame(const OET_DRAW_CONTEXT& c, const QColor& colour) const {
    c.canvas.set_pen(colour);
    c.canvas.set_brush(QColor());
    c.canvas.draw_rectangle(QRect(c.s(x() + 1), c.s(y() + 1), c.s(38), c.s(28)));
    c.canvas.set_pen(blue());
}

void OET_METHOD::draw_link(const OET_DRAW_CONTEXT& c, const OET_METHOD* a, const OET_METHOD* b) {
    // The bend lies close to a, so the two ends of a link look different and the order of the
    // arguments matters.
    c.canvas.draw_polyline({QPoint(c.s(a->center_x()), c.s(a->center_y())),
                            QPoint(c.s(a->center_x() + 5), c.s(a->center_y() + 10)),
                            QPoint(c.s(b->center_x()), c.s(b->center_y()))});
}

void OET_METHOD::draw_origin_links(const OET_DRAW_CONTEXT& c, const OET& table) const {
    const std::vector<OET_METHOD*> cells = table.origin_cells(this);
    // A null entry drops the links on both sides of it; fewer than two cells draw nothing.
    for (std::size_t i = 1; i < cells.size(); ++i)
        if (cells[i - 1] && cells[i]) draw_link(c, cells[i - 1], cells[i]);
}

OET_SUB_METHOD::OET_SUB_METHOD(MM_METHOD* method, OET_O_TYPE* column, OET_METHOD* parent)
    : OET_METHOD(method, parent->oet_event, column), parent_oet_method(parent) {}
