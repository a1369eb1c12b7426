#include "diagrams/draw_area.h"

#include "diagrams/figures/painter_canvas.h"
#include "editing/main_evh.h"

#include <QBuffer>
#include <QImageWriter>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif


namespace {

int button_number(Qt::MouseButton button) {
    switch (button) {
        case Qt::LeftButton: return 1;
        case Qt::MiddleButton: return 2;
        case Qt::RightButton: return 3;
        default: return 0;
    }
}

// A white picture of that size. A large diagram's picture runs to tens of
// megabytes, of which a window shows a few tiles: on Linux its memory comes
// straight from the system in small pages, so that only the pages under
// drawn tiles are ever touched (an allocator's huge pages would have a tile
// clear sixteen megabytes). A tile is made white before it is first shown.
QImage make_picture(int width, int height) {
#ifdef Q_OS_LINUX
    const qsizetype line = qsizetype(width) * 4;
    const std::size_t bytes = std::size_t(line) * std::size_t(height);
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory != MAP_FAILED) {
        madvise(memory, bytes, MADV_NOHUGEPAGE);
        struct MAPPING {
            void* memory;
            std::size_t bytes;
        };
        auto* mapping = new MAPPING{memory, bytes};
        QImage picture(
            static_cast<uchar*>(memory), width, height, line, QImage::Format_RGB32,
            [](void* info) {
                auto* m = static_cast<MAPPING*>(info);
                munmap(m->memory, m->bytes);
                delete m;
            },
            mapping);
        return picture;
    }
#endif
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::white);
    return picture;
}

}  // namespace

DRAW_AREA::DRAW_AREA(QWidget* window, MAIN_EVH* handler) : draw_w(window), main_evh(handler) {
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// The area goes with its scroll area; the toolkit drops its event filter.
DRAW_AREA::~DRAW_AREA() = default;

void DRAW_AREA::make() {
    zoom_factor = 100;
    last_clicked_coord = QPoint(0, 0);
    // The same bounds as every later drawing: a large diagram's first
    // picture is never bigger than the pixel cap.
    fit_to_diagram();
    // Blank until the first redraw.
    std::fill(tile_drawn_.begin(), tile_drawn_.end(), true);
    scrolled_w = new QScrollArea(draw_w);
    set_tool(pen_tool_code);
    scrolled_w->setWidget(this);
    scrolled_w->setWidgetResizable(false);
    viewport_ = scrolled_w->viewport();
    viewport_->installEventFilter(this);
    pointer_button_down = false;
}

// ---- Tools -------------------------------------------------------------

void DRAW_AREA::install_tool(std::unique_ptr<TOOL> tool) {
    retire(std::move(owned_tool_));
    owned_tool_ = std::move(tool);
    active_tool_ = owned_tool_.get();
}

void DRAW_AREA::install_kept_tool(TOOL* tool) {
    retire(std::move(owned_tool_));
    active_tool_ = tool;
}

void DRAW_AREA::retire(std::unique_ptr<TOOL> tool) {
    if (!tool) return;
    retired_tools_.push_back(std::move(tool));
    release_retired_tools();
}

void DRAW_AREA::release_retired_tools() {
    if (dispatch_depth_ == 0) retired_tools_.clear();
}

template <class F>
void DRAW_AREA::dispatch(F&& call) {
    if (!active_tool_) return;
    ++dispatch_depth_;
    call(*active_tool_);
    --dispatch_depth_;
    release_retired_tools();
}

void DRAW_AREA::export_image() {
    if (export_port) export_port->export_image(*this);
}

void DRAW_AREA::print() {
    if (export_port) export_port->print(*this);
}

// ---- Drawing -----------------------------------------------------------

void DRAW_AREA::redraw() {
    if (drawing_disabled) return;
    fit_to_diagram();
    layout_diagram();
    forget_tiles();
    update();
}

void DRAW_AREA::forget_tiles() {
    tile_columns_ = (picture_.width() + tile_side - 1) / tile_side;
    tile_rows_ = (picture_.height() + tile_side - 1) / tile_side;
    tile_drawn_.assign(std::size_t(tile_columns_) * std::size_t(tile_rows_), false);
    if (tile_written_.size() != tile_drawn_.size()) tile_written_.assign(tile_drawn_.size(), false);
}

void DRAW_AREA::draw_tiles(const QRect& area) {
    const QRect wanted = area.intersected(picture_.rect());
    if (wanted.isEmpty() || tile_drawn_.empty()) return;
    QRegion missing;
    const int first_column = wanted.left() / tile_side, last_column = wanted.right() / tile_side;
    const int first_row = wanted.top() / tile_side, last_row = wanted.bottom() / tile_side;
    QRegion blank;
    std::vector<std::size_t> drawn_now;
    for (int row = first_row; row <= last_row && row < tile_rows_; ++row)
        for (int column = first_column; column <= last_column && column < tile_columns_; ++column) {
            const std::size_t at = std::size_t(row) * std::size_t(tile_columns_) + std::size_t(column);
            const QRect tile =
                QRect(column * tile_side, row * tile_side, tile_side, tile_side).intersected(picture_.rect());
            if (!tile_written_[at]) {
                // Blank till now, and never touched.
                blank += tile;
                tile_written_[at] = true;
            }
            if (tile_drawn_[at]) continue;
            missing += tile;
            drawn_now.push_back(at);
        }
    if (missing.isEmpty() && blank.isEmpty()) return;
    QPainter painter(&picture_);
    for (const QRect& tile : blank) painter.fillRect(tile, Qt::white);
    if (missing.isEmpty()) return;
    painter.setClipRegion(missing);
    for (const QRect& tile : missing) painter.fillRect(tile, Qt::white);
    // While the model is being changed the figures are not drawn; the tiles
    // stay blank until the redraw that ends it.
    if (drawing_disabled) return;
    PAINTER_CANVAS canvas(painter, missing.boundingRect());
    draw_diagram(canvas);
    for (std::size_t at : drawn_now) tile_drawn_[at] = true;
}

const QPixmap& DRAW_AREA::pixmap() const {
    // Drawing the rest of the picture changes nothing anyone else sees.
    const_cast<DRAW_AREA*>(this)->draw_tiles(picture_.rect());
    whole_ = QPixmap::fromImage(picture_);
    return whole_;
}

namespace {

// Collects where the primitives drawn on it reach, in pixels.
class DRAW_AREA_REACH_CANVAS final : public CANVAS {
public:
    QRect reach;

    void set_pen(const QColor&, int width, Qt::PenStyle) override { margin_ = std::max(width, 1) + 2; }
    void set_brush(const QColor&) override {}
    void set_font(const QFont& font) override { metrics_ = QFontMetrics(font); }
    void draw_line(QPoint from, QPoint to) override { add(QRect(from, to)); }
    void draw_polyline(const QVector<QPoint>& points) override { add(points); }
    void draw_polygon(const QVector<QPoint>& points) override { add(points); }
    void draw_rectangle(const QRect& rect) override { add(rect); }
    void draw_ellipse(const QRect& rect) override { add(rect); }
    void draw_text(QPoint at, const QString& text) override {
        add(QRect(at.x(), at.y() - metrics_.ascent(), metrics_.horizontalAdvance(text),
                  metrics_.ascent() + metrics_.descent()));
    }
    int text_width(const QString& text) const override { return metrics_.horizontalAdvance(text); }
    int font_height() const override { return metrics_.height(); }
    int font_ascent() const override { return metrics_.ascent(); }

private:
    void add(const QRect& bounds) {
        reach |= bounds.normalized().adjusted(-margin_ - 4, -margin_ - 4, margin_ + 4, margin_ + 4);
    }
    void add(const QVector<QPoint>& points) {
        if (points.isEmpty()) return;
        QRect bounds(points.front(), points.front());
        for (const QPoint& p : points) bounds |= QRect(p, p);
        add(bounds);
    }

    QFontMetrics metrics_{QFont()};
    int margin_ = 3;
};

}  // namespace

void DRAW_AREA::draw_on_pixmap(const std::function<void(CANVAS&)>& draw) {
    {
        // What lies under the marks is drawn first, so that they stay on it.
        DRAW_AREA_REACH_CANVAS reach;
        draw(reach);
        draw_tiles(reach.reach);
    }
    {
        QPainter painter(&picture_);
        PAINTER_CANVAS canvas(painter);
        draw(canvas);
    }
    update();
}

int DRAW_AREA::diagram_width() {
    int w = std::max(content_width(), 0);
    w = std::max(w, min_width);
    return std::clamp(w, 1, max_pixmap_side);
}

int DRAW_AREA::diagram_height() {
    int h = std::max(content_height(), 0);
    h = std::max(h, min_height);
    return std::clamp(h, 1, max_pixmap_side);
}

void DRAW_AREA::fit_to_diagram() {
    int w = diagram_width();
    int h = diagram_height();
    if (static_cast<long long>(w) * h > max_pixmap_pixels) {
        // Keep the proportions, shrink both sides to the pixel cap.
        const double scale = std::sqrt(double(max_pixmap_pixels) / (double(w) * double(h)));
        w = std::max(1, int(w * scale));
        h = std::max(1, int(h * scale));
    }
    if (picture_.width() != w || picture_.height() != h) {
        // The old picture's memory goes back before the new one is taken.
        picture_ = QImage();
        whole_ = QPixmap();
        picture_ = make_picture(w, h);
        forget_tiles();
        tile_written_.assign(tile_drawn_.size(), false);
    }
    if (size() != QSize(w, h)) setFixedSize(w, h);
}

void DRAW_AREA::paintEvent(QPaintEvent* event) {
    draw_tiles(event->rect());
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::white);
    // Only the part to be painted: the rest of the picture stays untouched.
    const QRect part = event->rect().intersected(picture_.rect());
    if (!part.isEmpty()) painter.drawImage(part.topLeft(), picture_, part);
}

// ---- Coordinates -------------------------------------------------------

QPoint DRAW_AREA::pointer_position() const {
    return QPoint(pointer_pixel_.x() * 100 / zoom_factor, pointer_pixel_.y() * 100 / zoom_factor);
}

QPoint DRAW_AREA::zoomed(QPoint p) const { return QPoint(zoomed_value(p.x()), zoomed_value(p.y())); }

int DRAW_AREA::zoomed_value(int n) const { return static_cast<int>(static_cast<long long>(n) * zoom_factor / 100); }

void DRAW_AREA::set_zoom_factor(int z) { zoom_factor = std::clamp(z, min_zoom_factor, max_zoom_factor); }

void DRAW_AREA::add_to_zoom(int delta) { set_zoom_factor(zoom_factor + delta); }

// ---- Dialogs, images, busy ---------------------------------------------

bool DRAW_AREA::confirmed(const QString& question) {
    if (!main_evh || !main_evh->dialogs) return false;
    return main_evh->dialogs->ask_question(draw_w, question) == QLatin1String("Yes");
}

bool DRAW_AREA::write_image(const QString& format, QIODevice& out) const {
    // Encoded in memory first, then written at once: the image writers go
    // on after a write the device took only in part, and the PNG writer
    // loses memory when a write fails.
    QByteArray bytes;
    QBuffer encoded(&bytes);
    QImageWriter writer(&encoded, format.toLatin1());
    if (!writer.write(pixmap().toImage())) return false;
    return out.write(bytes) == bytes.size();
}

void DRAW_AREA::block_events() { events_blocked_ = true; }

void DRAW_AREA::unblock_events() { events_blocked_ = false; }

QString DRAW_AREA::file_name_part(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // What a saved project cannot hold is left out, as it is from the
        // project: the XML report's page names the pictures from the names
        // the project holds.
        const bool pair = c.isHighSurrogate() ? i + 1 < text.size() && text.at(i + 1).isLowSurrogate()
                                              : c.isLowSurrogate() && i > 0 && text.at(i - 1).isHighSurrogate();
        const bool unsaved = (c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c == QChar(0xFFFE) ||
                             c == QChar(0xFFFF) || (c.isSurrogate() && !pair);
        if (unsaved) continue;
        const bool bad = c.unicode() < 0x20 || c == QLatin1Char('/') || c == QLatin1Char('\\') ||
                         c == QLatin1Char(':') || c == QLatin1Char('*') || c == QLatin1Char('?') ||
                         c == QLatin1Char('"') || c == QLatin1Char('<') || c == QLatin1Char('>') ||
                         c == QLatin1Char('|');
        out += bad ? QLatin1Char('_') : c;
    }
    // A name made only of dots would name a folder.
    if (!out.isEmpty() && out.count(QLatin1Char('.')) == out.size()) out.fill(QLatin1Char('_'));
    return out;
}

QString DRAW_AREA::project_base_name() const {
    if (!main_evh || !main_evh->main_w) return QString();
    return file_name_part(main_evh->main_w->project_base_name());
}

void DRAW_AREA::mark_project_modified() {
    if (!main_evh) return;
    // A layout change is no command: Undo and Redo back to the saved
    // position leave the project modified.
    if (main_evh->history)
        main_evh->history->mark_changed_outside();
    else if (main_evh->main_w)
        main_evh->main_w->set_modified(true);
}

// ---- Toolkit events ----------------------------------------------------

void DRAW_AREA::on_pointer_press(int x, int y, int button) {
    pointer_pixel_ = QPoint(x, y);
    pointer_button_down = true;
    last_pointer_button = button;
    last_clicked_coord = QPoint(x * 100 / zoom_factor, y * 100 / zoom_factor);
    if (button == 1)
        dispatch([](TOOL& t) { t.on_left_press(); });
    else if (button == 3)
        dispatch([](TOOL& t) { t.on_right_press(); });
}

void DRAW_AREA::on_pointer_double_press(int x, int y, int button) {
    pointer_pixel_ = QPoint(x, y);
    pointer_button_down = true;
    last_pointer_button = button;
    last_clicked_coord = QPoint(x * 100 / zoom_factor, y * 100 / zoom_factor);
    if (button == 1)
        dispatch([](TOOL& t) { t.on_left_double_press(); });
    else if (button == 3)
        dispatch([](TOOL& t) { t.on_right_double_press(); });
}

void DRAW_AREA::on_pointer_release(int x, int y, int button) {
    pointer_pixel_ = QPoint(x, y);
    pointer_button_down = false;
    last_pointer_button = button;
    if (button == 1)
        dispatch([](TOOL& t) { t.on_left_release(); });
    else if (button == 3)
        dispatch([](TOOL& t) { t.on_right_release(); });
}

void DRAW_AREA::on_pointer_motion(int x, int y) {
    // One tool step per motion event; the toolkit merges queued motion, and
    // the tool's redraw is painted by the next paint event.
    pointer_pixel_ = QPoint(x, y);
    if (pointer_button_down) {
        if (last_pointer_button == 1)
            dispatch([](TOOL& t) { t.on_left_drag(); });
        else if (last_pointer_button == 3)
            dispatch([](TOOL& t) { t.on_right_drag(); });
    } else {
        dispatch([](TOOL& t) { t.on_motion(); });
    }
}

void DRAW_AREA::on_pointer_enter() {
    redraw();
    mouse_over = true;
}

void DRAW_AREA::on_pointer_leave() {
    mouse_over = false;
    pointer_button_down = false;
}

void DRAW_AREA::on_mouse_wheel(int delta) {
    if (!scrolled_w) return;
    QScrollBar* bar = scrolled_w->verticalScrollBar();
    bar->setValue(bar->value() - delta * bar->singleStep());
}

void DRAW_AREA::on_key_press(int key) {
    dispatch([key](TOOL& t) { t.on_key_press(key); });
}

void DRAW_AREA::on_resize(int visible_width, int visible_height) {
    min_height = std::max(visible_height, 0);
    min_width = std::max(visible_width, 0);
    redraw();
}

void DRAW_AREA::mousePressEvent(QMouseEvent* event) {
    if (events_blocked_) return;
    setFocus(Qt::MouseFocusReason);
    const QPoint p = event->position().toPoint();
    on_pointer_press(p.x(), p.y(), button_number(event->button()));
}

void DRAW_AREA::mouseDoubleClickEvent(QMouseEvent* event) {
    if (events_blocked_) return;
    const QPoint p = event->position().toPoint();
    on_pointer_double_press(p.x(), p.y(), button_number(event->button()));
}

void DRAW_AREA::mouseReleaseEvent(QMouseEvent* event) {
    if (events_blocked_) return;
    const QPoint p = event->position().toPoint();
    on_pointer_release(p.x(), p.y(), button_number(event->button()));
}

void DRAW_AREA::mouseMoveEvent(QMouseEvent* event) {
    if (events_blocked_) return;
    const QPoint p = event->position().toPoint();
    on_pointer_motion(p.x(), p.y());
}

void DRAW_AREA::enterEvent(QEnterEvent*) {
    if (!events_blocked_) on_pointer_enter();
}

void DRAW_AREA::leaveEvent(QEvent*) {
    if (!events_blocked_) on_pointer_leave();
}

void DRAW_AREA::wheelEvent(QWheelEvent* event) {
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0)
        on_mouse_wheel(steps);
    else if (event->angleDelta().y() != 0)
        on_mouse_wheel(event->angleDelta().y() > 0 ? 1 : -1);
    event->accept();
}

void DRAW_AREA::keyPressEvent(QKeyEvent* event) {
    if (events_blocked_) return;
    on_key_press(event->key());
}

bool DRAW_AREA::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && watched == viewport_) {
        const QSize s = static_cast<QResizeEvent*>(event)->size();
        on_resize(s.width(), s.height());
    }
    return QWidget::eventFilter(watched, event);
}
