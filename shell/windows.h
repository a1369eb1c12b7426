// The holder of the objects of which the program has one: the main window
// and, through it, the main view's three diagram windows. The program's
// assembly owns the holder and hands it to those that need the window.
#pragma once

#include "shell/ports/shell_ports.h"

#include <memory>

class MAIN_W;

class WINDOWS : public MAIN_WINDOW_PARTS {
public:
    WINDOWS();
    WINDOWS(const WINDOWS&) = delete;
    WINDOWS& operator=(const WINDOWS&) = delete;
    // Destroys the main window when it is still there.
    ~WINDOWS() override;

    // The services the main window is made with; set before its first use.
    void install(SHELL_SERVICES services);
    // The main window, made and initialised on the first call. A call made
    // while it is being made returns the window under construction. A
    // failed construction leaves nothing behind: the next call tries again.
    MAIN_W* main_window();
    // The main window when it exists (fully made or under construction).
    MAIN_W* existing_main_window() const;
    SUB_VIEW_PORT* main_sub_view();
    DIAGRAM_PAGE* main_edg_w();
    DIAGRAM_PAGE* main_oet_w();
    DIAGRAM_PAGE* main_fsm_w();
    // Destroys the main window (after the event loop has ended).
    void release();

    // The parts of the main window when it exists (fully made or under
    // construction); null otherwise.
    MAIN_EVH* main_handler() const override;
    ELEMENT_TREE_PORT* main_tree() const override;
    SUB_VIEW_PORT* main_views() const override;
    QString main_project_name() const override;

private:
    SHELL_SERVICES services_;
    std::unique_ptr<MAIN_W> window_;
    MAIN_W* under_construction_ = nullptr;
};
