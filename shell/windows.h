// The holder of the objects of which one exists for the whole run: the main
// window and, through it, the main view's three diagram windows.
#pragma once

#include "shell/shell_ports.h"

#include <memory>

class MAIN_W;

class WINDOWS {
public:
    // The services the main window is made with; set before its first use.
    static void install(SHELL_SERVICES services);
    // The main window, made and initialised on the first call. A call made
    // while it is being made returns the window under construction. A
    // failed construction leaves nothing behind: the next call tries again.
    static MAIN_W* main_window();
    // The main window when it exists (fully made or under construction).
    static MAIN_W* existing_main_window();
    static SUB_VIEW_PORT* main_sub_view();
    static DIAGRAM_PAGE* main_edg_w();
    static DIAGRAM_PAGE* main_oet_w();
    static DIAGRAM_PAGE* main_fsm_w();
    // Destroys the main window (after the event loop has ended).
    static void release();
};
