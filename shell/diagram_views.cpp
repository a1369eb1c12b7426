/*
 * Presents three kinds of diagram window through one page interface and manages them as the main
 * view. DRAW_W_PAGE forwards requests to its window and its tool bar, while the small subclasses
 * below translate a DIAGRAM_TOOL into the button of their own tool bar. MAIN_VIEW_WINDOWS owns a
 * SUB_VIEW, which holds the windows, and the pages that point into it. When another model is
 * shown, the state-machine window gets its database separately, before SUB_VIEW gets the model.
 */
#include "shell/diagram_views.h"

#include "diagrams/da_tb.h"
#include "diagrams/draw_area.h"
#include "diagrams/edg_tb.h"
#include "diagrams/oet_tb.h"
#include "statemachines/fsm_tb.h"
#include "diagrams/figures/sub_view_model.h"
#include "model/mm_db.h"
#include "statemachines/figures/fsm_db.h"
#include "statemachines/fsm_evh.h"
#include "statemachines/fsm_w.h"

#include <QToolButton>

// ---------------------------------------------------------------------------
// A window as a page

QWidget* DRAW_W_PAGE::page() { return window_->form; }

QWidget* DRAW_W_PAGE::tool_bar() { return window_->tb(); }

DRAW_AREA* DRAW_W_PAGE::drawing_area() { return window_->da(); }

bool DRAW_W_PAGE::tool_selected(DIAGRAM_TOOL tool) const {
    // A null button means that this kind of page lacks the tool; the query then answers false, as
    // tool_enabled does too.
    QToolButton* b = button(tool);
    return b && b->isChecked();
}

bool DRAW_W_PAGE::tool_enabled(DIAGRAM_TOOL tool) const {
    QToolButton* b = button(tool);
    return b && b->isEnabled();
}

void DRAW_W_PAGE::press_tool(DIAGRAM_TOOL tool) {
    // Clicking the real button runs whatever is connected to it, just as a user's click would; a
    // missing or disabled tool is ignored.
    if (QToolButton* b = button(tool); b && b->isEnabled()) b->click();
}

void DRAW_W_PAGE::zoom_in() { window_->tb()->zoom_in(); }
void DRAW_W_PAGE::zoom_out() { window_->tb()->zoom_out(); }
void DRAW_W_PAGE::zoom_normal() { window_->tb()->zoom_normal(); }
void DRAW_W_PAGE::redraw() { window_->redraw(); }
// A redraw sizes the picture to at least the visible part of the page.
void DRAW_W_PAGE::fit_to_window() { window_->da()->redraw(); }
void DRAW_W_PAGE::set_busy() { window_->set_busy(); }
void DRAW_W_PAGE::set_idle() { window_->set_idle(); }

namespace {

class EDG_PAGE final : public DRAW_W_PAGE {
public:
    using DRAW_W_PAGE::DRAW_W_PAGE;

protected:
    QToolButton* button(DIAGRAM_TOOL tool) const override {
        // The cast is unchecked: it holds because the constructor of MAIN_VIEW_WINDOWS gives this
        // page edg_w, and no other window. The two page classes below rely on the same pairing
        // with oet_w and fsm_w.
        auto* tb = static_cast<EDG_TB*>(window_->tb());
        switch (tool) {
            case DIAGRAM_TOOL::pen: return tb->pen_b;
            case DIAGRAM_TOOL::delete_tool: return tb->delete_b;
            case DIAGRAM_TOOL::o_type: return tb->o_type_b;
            case DIAGRAM_TOOL::dependency: return tb->dependency_b;
            case DIAGRAM_TOOL::inheritance: return tb->inheritance_b;
            // A tool added to DIAGRAM_TOOL counts as absent from this page until it gets a case
            // here.
            default: return nullptr;
        }
    }
};

class OET_PAGE final : public DRAW_W_PAGE {
public:
    using DRAW_W_PAGE::DRAW_W_PAGE;

protected:
    QToolButton* button(DIAGRAM_TOOL tool) const override {
        auto* tb = static_cast<OET_TB*>(window_->tb());
        switch (tool) {
            case DIAGRAM_TOOL::pen: return tb->pen_b;
            case DIAGRAM_TOOL::delete_tool: return tb->delete_b;
            case DIAGRAM_TOOL::create_method: return tb->create_method_b;
            case DIAGRAM_TOOL::alias: return tb->alias_b;
            case DIAGRAM_TOOL::switch_tool: return tb->switch_b;
            case DIAGRAM_TOOL::hide_disabled: return tb->hide_b;
            default: return nullptr;
        }
    }
};

class FSM_PAGE final : public DRAW_W_PAGE {
public:
    using DRAW_W_PAGE::DRAW_W_PAGE;

protected:
    QToolButton* button(DIAGRAM_TOOL tool) const override {
        auto* tb = static_cast<FSM_TB*>(window_->tb());
        switch (tool) {
            case DIAGRAM_TOOL::pen: return tb->pen_b;
            case DIAGRAM_TOOL::delete_tool: return tb->delete_b;
            case DIAGRAM_TOOL::state: return tb->state_b;
            case DIAGRAM_TOOL::initial_state: return tb->initial_state_b;
            case DIAGRAM_TOOL::final_state: return tb->final_state_b;
            case DIAGRAM_TOOL::transition: return tb->transition_b;
            default: return nullptr;
        }
    }
};

}  // namespace

// ---------------------------------------------------------------------------
// The main view's windows

MAIN_VIEW_WINDOWS::MAIN_VIEW_WINDOWS(const MAIN_VIEW_PARTS& parts) : fsm_handler_(parts.fsm_handler) {
    SUB_VIEW_MODEL* model = parts.main_view;
    // This factory makes the third window an FSM_W although SUB_VIEW holds it as a DRAW_W, which
    // is what the cast in fsm_window depends on. The callback is copied into the closure, so it
    // does not depend on parts after construction.
    auto make_fsm_w = [page_shown = parts.page_shown](QWidget* parent, MAIN_EVH* evh) -> std::unique_ptr<DRAW_W> {
        auto window = std::make_unique<FSM_W>(parent, evh);
        // The callback below is stored in the window itself, so a plain pointer back to that
        // window lasts as long as the callback does. With no page_shown given, the window always
        // counts as selected.
        FSM_W* raw = window.get();
        // The machine is drawn only while its page is the one on screen.
        raw->is_selected_page = [page_shown, raw] { return !page_shown || page_shown(raw->form); };
        return window;
    };
    sub_view_ = std::make_unique<SUB_VIEW>(model, parts.parent, parts.handler, make_fsm_w);
    // The pages keep bare pointers to the windows, so sub_view_ has to exist before them.
    edg_page_ = std::make_unique<EDG_PAGE>(sub_view_->edg_w.get());
    oet_page_ = std::make_unique<OET_PAGE>(sub_view_->oet_w.get());
    fsm_page_ = std::make_unique<FSM_PAGE>(sub_view_->fsm_w.get());
    // Without a model there is no machine database to hand over yet; show_project or
    // show_view_model does it later.
    if (FSM_W* fsm = fsm_window(); fsm && model) fsm->set_fsm_db(model->fsm_db);
    for (DIAGRAM_PAGE* page : {edg_w(), oet_w(), fsm_w()}) page->drawing_area()->export_port = parts.exports;
    // Minimise and calculate draw the state-machine window once, at their end.
    if (fsm_handler_) fsm_handler_->set_drawing_area(fsm_window()->fsm_da());
}

MAIN_VIEW_WINDOWS::~MAIN_VIEW_WINDOWS() {
    // The handler was given a drawing area that belongs to the state-machine window, so it has to
    // let go before that window is destroyed.
    if (fsm_handler_) fsm_handler_->set_drawing_area(nullptr);
    // The notebook owns the pages' forms; the windows go first.
    sub_view_.reset();
}

// Valid because make_fsm_w, the factory given to SUB_VIEW, creates nothing but FSM_W.
FSM_W* MAIN_VIEW_WINDOWS::fsm_window() const { return static_cast<FSM_W*>(sub_view_->fsm_w.get()); }

SUB_VIEW_MODEL* MAIN_VIEW_WINDOWS::shown_model() const { return sub_view_->sub_view_model; }

QString MAIN_VIEW_WINDOWS::title() const {
    SUB_VIEW_MODEL* model = sub_view_->sub_view_model;
    return model ? model->title : QStringLiteral("Main View");
}

void MAIN_VIEW_WINDOWS::show_project(TORVALE_DATABASE* database) {
    // No database and a database without a main view are treated alike: both windows and machine
    // display receive null, which show_view_model would ignore.
    SUB_VIEW_MODEL* model = database ? database->main_view : nullptr;
    if (FSM_W* fsm = fsm_window()) fsm->set_fsm_db(model ? model->fsm_db : nullptr);
    sub_view_->show_model(model);
}

void MAIN_VIEW_WINDOWS::project_read() { redraw_active_view(); }

void MAIN_VIEW_WINDOWS::redraw_active_view() {
    // The first window is the fallback: it is chosen when active_view() gives its own page, and
    // also when it gives null or a page not tested below.
    DRAW_W* active = sub_view_->edg_w.get();
    DIAGRAM_PAGE* page = active_view();
    if (page == oet_page_.get())
        active = sub_view_->oet_w.get();
    else if (page == fsm_page_.get())
        active = sub_view_->fsm_w.get();
    // SUB_VIEW keeps its own record of the active window, so this is brought into line with the
    // page before the redraw is requested.
    sub_view_->actieve_view = active;
    sub_view_->redraw_active_view();
}

void MAIN_VIEW_WINDOWS::show_fsm(MM_ROLE_FSM* machine, MM_OBJECT_TYPE* o_type) {
    if (FSM_W* fsm = fsm_window()) {
        fsm->show_fsm(machine);
        fsm->set_o_type(o_type);
    }
}

MM_ROLE_FSM* MAIN_VIEW_WINDOWS::shown_fsm() const {
    FSM_W* fsm = fsm_window();
    FSM_DB* db = fsm ? fsm->fsm_db : nullptr;
    // Each link may be missing (window, database, current role), and any gap gives null, meaning
    // that no machine is shown.
    return db && db->current_fsm_role ? db->current_fsm_role->mm_element : nullptr;
}

MM_OBJECT_TYPE* MAIN_VIEW_WINDOWS::shown_o_type() const {
    FSM_W* fsm = fsm_window();
    return fsm && fsm->fsm_db ? fsm->fsm_db->current_o_type : nullptr;
}

void MAIN_VIEW_WINDOWS::show_view_model(SUB_VIEW_MODEL* model) {
    // Null leaves the present model on screen; clearing the view goes through
    // show_project(nullptr).
    if (!model) return;
    if (FSM_W* fsm = fsm_window()) fsm->set_fsm_db(model->fsm_db);
    sub_view_->show_model(model);
}

// Switches the editing tools of two windows only; the tool bar of the state-machine window is left
// as it is.
void MAIN_VIEW_WINDOWS::set_editing_tools(bool enabled) {
    EDG_TB* edg = sub_view_->edg_w->tb();
    OET_TB* oet = sub_view_->oet_w->tb();
    if (enabled) {
        edg->enable_edit_tools();
        oet->enable_edit_tools();
    } else {
        edg->disable_edit_tools();
        oet->disable_edit_tools();
    }
}
