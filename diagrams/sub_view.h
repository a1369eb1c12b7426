#pragma once

#include "diagrams/edg_w.h"
#include "diagrams/oet_w.h"

#include <functional>
#include <memory>

class QWidget;
class SUB_VIEW_MODEL;

// The program's one set of diagram windows, for the "EDG", "OET" and "FSM"
// tabs, the window of the selected tab and the view they show.
class SUB_VIEW {
public:
    // The state-machine window comes from the state-machine editor.
    using FSM_WINDOW_MAKER = std::function<std::unique_ptr<DRAW_W>(QWidget* parent, MAIN_EVH* main_evh)>;

    SUB_VIEW(SUB_VIEW_MODEL* model, QWidget* parent, MAIN_EVH* main_evh, const FSM_WINDOW_MAKER& make_fsm_w = {});

    QWidget* parent;
    std::unique_ptr<EDG_W> edg_w;
    std::unique_ptr<OET_W> oet_w;
    std::unique_ptr<DRAW_W> fsm_w;  // null without a maker
    // The window of the selected tab; null until a tab is chosen.
    DRAW_W* actieve_view = nullptr;
    SUB_VIEW_MODEL* sub_view_model;

    // The three windows and their areas show the view's figure models; the
    // active one is redrawn. Tabs, tools and zoom stay as they are.
    void show_model(SUB_VIEW_MODEL* model);
    // Clears the active diagram's selection and redraws it (the EDG when no
    // tab was chosen yet).
    void redraw_active_view();
    void set_edg_active() { actieve_view = edg_w.get(); }
    void set_oet_active() { actieve_view = oet_w.get(); }
    void set_fsm_active() { actieve_view = fsm_w ? fsm_w.get() : actieve_view; }
    // The OET, EDG and state-machine windows, in that order.
    void set_busy();
    void set_idle();

private:
    std::vector<DRAW_W*> windows() const;
};
