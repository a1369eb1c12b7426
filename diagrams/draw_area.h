#pragma once

#include "diagrams/tb_cst.h"
#include "diagrams/tool.h"

#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class CANVAS;
class DIAGRAM_EXPORT_PORT;
class MAIN_EVH;
class QIODevice;
class QScrollArea;

// The surface a diagram is drawn and edited on: a widget backed by a pixmap
// inside a scroll area. The diagram is painted into the pixmap at the
// current zoom; the pixmap has the size of the zoomed diagram, but never less
// than the visible part of the scroll area, and follows both when they grow
// or shrink. Pointer and key events go to the active tool.
//
// A redraw lays the diagram out and paints nothing yet: the pixmap is
// painted in tiles, each when it first comes into view (or when the whole
// picture is asked for), so a large diagram costs only what is on screen.
//
// Units: figures keep diagram units; a length d is drawn as
// d * zoom_factor / 100 pixels and a pointer pixel p is p * 100 / zoom_factor
// units, both truncated toward zero.
//
// Heirs (EDG_DA, OET_DA, FSM_DA) supply the figure model's extent, layout
// and drawing and the tools, and call make() at the end of their
// constructor.
class DRAW_AREA : public QWidget, public TB_CST {
public:
    // Zoom is kept within these bounds (percent).
    static constexpr int min_zoom_factor = 1;
    static constexpr int max_zoom_factor = 800;
    // The pixmap never exceeds these, whatever the diagram and the zoom.
    static constexpr int max_pixmap_side = 16000;
    static constexpr long long max_pixmap_pixels = 16 * 1024 * 1024;

    // draw_w: the window that holds the area and parents its dialogs (may be
    // null); main_evh: the main event handler the tools work through.
    DRAW_AREA(QWidget* draw_w, MAIN_EVH* main_evh);
    ~DRAW_AREA() override;

    QWidget* draw_w = nullptr;
    MAIN_EVH* main_evh = nullptr;
    // The scroll area whose one child is this widget. It owns the area: a
    // window packs it; whoever made the area without a window deletes it.
    QScrollArea* scrolled_w = nullptr;
    // Where the last press or double press happened, in diagram units.
    QPoint last_clicked_coord{0, 0};
    bool pointer_button_down = false;
    bool mouse_over = false;
    // While true, redraw does nothing.
    bool drawing_disabled = false;
    // The visible size of the scroll area: the least pixmap size.
    int min_width = 0;
    int min_height = 0;
    // 1 left, 2 middle, 3 right: the button of the last press or release.
    int last_pointer_button = 0;
    int zoom_factor = 100;

    // ---- What the heirs supply ------------------------------------------
    // The tool that receives pointer and key events; never null after make.
    TOOL* active_tool() const { return active_tool_; }
    // Installs the tool of the code; a code the area does not know leaves
    // the tool as it is.
    virtual void set_tool(int code) = 0;
    // Zoomed extent of the diagram in pixels, margin included.
    virtual int content_width() = 0;
    virtual int content_height() = 0;
    virtual void layout_diagram() = 0;
    virtual void draw_diagram(CANVAS& canvas) = 0;
    virtual void deselect_all() = 0;
    // Default file name of an exported picture of the view.
    virtual QString image_file_name() = 0;
    // The export and print dialogs; without them the buttons do nothing.
    DIAGRAM_EXPORT_PORT* export_port = nullptr;
    // Asks for a file and saves the view's picture, through export_port.
    virtual void export_image();
    // The print dialog for this area, through export_port.
    virtual void print();

    // ---- Drawing ---------------------------------------------------------
    // Sizes the pixmap, lays the diagram out and has it drawn anew: the part
    // in view at the next paint, the rest when it comes into view; nothing
    // while drawing_disabled.
    void redraw();
    // Sets the pixmap (and the widget) to diagram_width x diagram_height.
    void fit_to_diagram();
    // The pixmap size needed: the content (negative counts as 0), at least
    // the visible size, within the caps.
    int diagram_width();
    int diagram_height();
    // Draws on the current picture without a redraw (a rubber band, links);
    // the next redraw removes it.
    void draw_on_pixmap(const std::function<void(CANVAS&)>& draw);
    // The whole picture (every tile drawn).
    const QPixmap& pixmap() const;
    // The side of the square tiles the picture is drawn in, in pixels.
    static constexpr int tile_side = 256;

    // ---- Coordinates -----------------------------------------------------
    // The pointer's last known position over the area, in diagram units.
    QPoint pointer_position() const;
    QPoint zoomed(QPoint p) const;
    int zoomed_value(int n) const;
    // Both keep the factor within min_zoom_factor .. max_zoom_factor.
    void set_zoom_factor(int z);
    void add_to_zoom(int delta);

    // ---- Dialogs, images, busy -------------------------------------------
    // A Yes/No question through the engine's dialogs; true only for "Yes".
    bool confirmed(const QString& question);
    // Writes the picture to the device in the format ("PNG" or "BMP");
    // false when the image writer failed or the device took less than the
    // whole picture (the errors the device reports later, at its flush or
    // close, are its owner's to see).
    bool write_image(const QString& format, QIODevice& out) const;
    // Holds back, and lets through again, presses, releases, motion, enter,
    // leave and keys (not resizes or the wheel).
    void block_events();
    void unblock_events();
    bool events_blocked() const { return events_blocked_; }
    // A piece of a file name built from an element or project name: every
    // character that could leave the chosen folder or is not allowed in a
    // file name (a control character) becomes '_', and a name of dots alone
    // becomes as many '_'; the characters a saved project cannot hold (the
    // other control characters, U+FFFE, U+FFFF, a lone surrogate) are left
    // out. The XML report's style sheet names the pictures by the same rule.
    static QString file_name_part(const QString& text);
    // The project's base name, from the main window.
    QString project_base_name() const;
    // A change of layout only (a drag, a moved row): the project differs
    // from its file; the main window's title shows it.
    void mark_project_modified();

    // ---- Toolkit events (pixel positions relative to the pixmap) --------
    void on_pointer_press(int x, int y, int button);
    void on_pointer_double_press(int x, int y, int button);
    void on_pointer_release(int x, int y, int button);
    void on_pointer_motion(int x, int y);
    void on_pointer_enter();
    void on_pointer_leave();
    void on_mouse_wheel(int delta);
    void on_key_press(int key);
    void on_resize(int visible_width, int visible_height);

protected:
    // The second step of creation, run by the heirs once their own fields
    // are set: pen tool, first size, scroll area.
    void make();
    // Makes the tool active and owned by the area. The tool it replaces is
    // kept until no event handler runs any more.
    void install_tool(std::unique_ptr<TOOL> tool);
    // Makes a tool the heir keeps itself active.
    void install_kept_tool(TOOL* tool);

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Draws the tiles not drawn yet that meet the rectangle (pixmap pixels),
    // in one pass over the diagram clipped to them.
    void draw_tiles(const QRect& area);
    // Every tile is to be drawn again.
    void forget_tiles();
    void retire(std::unique_ptr<TOOL> tool);
    void release_retired_tools();
    // Runs a handler of the active tool; tools it replaces live until it
    // returns.
    template <class F>
    void dispatch(F&& call);

    TOOL* active_tool_ = nullptr;
    std::unique_ptr<TOOL> owned_tool_;
    std::vector<std::unique_ptr<TOOL>> retired_tools_;
    int dispatch_depth_ = 0;
    bool events_blocked_ = false;
    QPoint pointer_pixel_{0, 0};
    // The scroll area's viewport, whose resizes set the least size.
    QObject* viewport_ = nullptr;
    // The picture, drawn tile by tile as it comes into view. Its memory is
    // taken from the system only where tiles are drawn (see make_picture).
    QImage picture_;
    // The whole picture as a pixmap, for pixmap().
    mutable QPixmap whole_;
    // Row by row, whether each tile of the picture holds its picture.
    std::vector<bool> tile_drawn_;
    // Whether each tile's memory was written (at least made white).
    std::vector<bool> tile_written_;
    int tile_columns_ = 0;
    int tile_rows_ = 0;
};

// What the export and print dialogs offer the diagram windows; the reports
// plug in the real one and whoever makes the windows hands it to their
// areas. Without one the buttons do nothing.
class DIAGRAM_EXPORT_PORT {
public:
    virtual ~DIAGRAM_EXPORT_PORT() = default;
    virtual void export_image(DRAW_AREA& area) = 0;
    virtual void print(DRAW_AREA& area) = 0;
    // The object-event table as a tabbed text file.
    virtual void export_tabbed_text(DRAW_AREA& area) = 0;
};
