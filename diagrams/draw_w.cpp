/*
 * Builds the frame shared by the diagram windows and switches it between busy, when input and
 * drawing are held back, and idle, when both resume.
 */
#include "diagrams/draw_w.h"

#include "diagrams/da_tb.h"
#include "diagrams/draw_area.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

DRAW_W::DRAW_W(QWidget* window, MAIN_EVH* handler) : main_evh(handler), containing_window(window) {
    form = new QWidget(window);
    v_box = new QVBoxLayout(form);
    v_box->setContentsMargins(0, 0, 0, 0);
    v_box->setSpacing(0);
}

// The containing window, as the parent, may already have deleted form; the QPointer is null then
// and the delete does nothing.
DRAW_W::~DRAW_W() { delete form.data(); }

void DRAW_W::make() {
    // These calls are virtual, so make cannot run from this class's constructor, where the heir's
    // overrides are not yet in place.
    build_widgets();
    pack_widgets();
    fill_widgets();
    connect_actions();
}

void DRAW_W::pack_widgets() {
    v_box->addWidget(tb(), 0);
    auto* separator = new QFrame(form);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    v_box->addWidget(separator, 0);
    v_box->addWidget(da()->scrolled_w, 1);
}

void DRAW_W::set_busy() {
    DRAW_AREA* area = da();
    if (area->cursor().shape() != Qt::WaitCursor) idle_da_pointer = area->cursor();
    if (!idle_da_pointer) idle_da_pointer = QCursor(Qt::ArrowCursor);
    area->setCursor(Qt::WaitCursor);
    area->block_events();
    tb()->setEnabled(false);
    area->drawing_disabled = true;
}

void DRAW_W::set_idle() {
    DRAW_AREA* area = da();
    area->setCursor(idle_da_pointer ? *idle_da_pointer : QCursor(Qt::ArrowCursor));
    area->unblock_events();
    tb()->setEnabled(true);
    // Must come before redraw, which does nothing while drawing is disabled.
    area->drawing_disabled = false;
    area->redraw();
}

void DRAW_W::redraw() { da()->redraw(); }
