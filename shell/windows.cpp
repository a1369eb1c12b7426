/*
 * Makes the main window on first demand and hands out its parts. The non-const getters go through
 * main_window() and so create a missing window, while the const ones look at what exists. The
 * services are passed on when the window is made, so a later install() does not reach a window
 * already there.
 */
#include "shell/windows.h"

#include "shell/element_tree.h"
#include "shell/main_w.h"

WINDOWS::WINDOWS() = default;

WINDOWS::~WINDOWS() { release(); }

void WINDOWS::install(SHELL_SERVICES services) { services_ = std::move(services); }

MAIN_W* WINDOWS::main_window() {
    if (window_) return window_.get();
    // Answers calls that initialize() leads to; without it such a call would start building
    // another window.
    if (under_construction_) return under_construction_;
    auto window = std::make_unique<MAIN_W>(services_, QString());
    under_construction_ = window.get();
    try {
        window->initialize();
    } catch (...) {
        // The unique_ptr destroys the window as the exception leaves, so the plain pointer must be
        // cleared or it would dangle.
        under_construction_ = nullptr;
        throw;
    }
    under_construction_ = nullptr;
    window_ = std::move(window);
    return window_.get();
}

MAIN_W* WINDOWS::existing_main_window() const { return window_ ? window_.get() : under_construction_; }

SUB_VIEW_PORT* WINDOWS::main_sub_view() { return main_window()->main_sub_view(); }

DIAGRAM_PAGE* WINDOWS::main_edg_w() { return main_sub_view()->edg_w(); }

DIAGRAM_PAGE* WINDOWS::main_oet_w() { return main_sub_view()->oet_w(); }

DIAGRAM_PAGE* WINDOWS::main_fsm_w() { return main_sub_view()->fsm_w(); }

void WINDOWS::release() { window_.reset(); }

MAIN_EVH* WINDOWS::main_handler() const {
    MAIN_W* window = existing_main_window();
    return window ? window->main_evh() : nullptr;
}

ELEMENT_TREE_PORT* WINDOWS::main_tree() const {
    MAIN_W* window = existing_main_window();
    return window ? window->element_tree() : nullptr;
}

SUB_VIEW_PORT* WINDOWS::main_views() const {
    MAIN_W* window = existing_main_window();
    return window ? window->main_sub_view() : nullptr;
}

QString WINDOWS::main_project_name() const {
    MAIN_W* window = existing_main_window();
    return window ? window->project_name() : QString();
}
