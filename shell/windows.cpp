#include "shell/windows.h"

#include "shell/main_w.h"

namespace {

struct HELD {
    SHELL_SERVICES services;
    std::unique_ptr<MAIN_W> window;
    MAIN_W* under_construction = nullptr;
};

HELD& held() {
    static HELD h;
    return h;
}

}  // namespace

void WINDOWS::install(SHELL_SERVICES services) {
    held().services = std::move(services);
}

MAIN_W* WINDOWS::main_window() {
    HELD& h = held();
    if (h.window) return h.window.get();
    if (h.under_construction) return h.under_construction;
    auto window = std::make_unique<MAIN_W>(h.services, QString());
    h.under_construction = window.get();
    try {
        window->initialize();
    } catch (...) {
        h.under_construction = nullptr;
        throw;
    }
    h.under_construction = nullptr;
    h.window = std::move(window);
    return h.window.get();
}

MAIN_W* WINDOWS::existing_main_window() {
    HELD& h = held();
    return h.window ? h.window.get() : h.under_construction;
}

SUB_VIEW_PORT* WINDOWS::main_sub_view() {
    return main_window()->main_sub_view();
}

DIAGRAM_PAGE* WINDOWS::main_edg_w() {
    return main_sub_view()->edg_w();
}

DIAGRAM_PAGE* WINDOWS::main_oet_w() {
    return main_sub_view()->oet_w();
}

DIAGRAM_PAGE* WINDOWS::main_fsm_w() {
    return main_sub_view()->fsm_w();
}

void WINDOWS::release() {
    held().window.reset();
}
