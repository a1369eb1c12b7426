#pragma once

// One view of a project: its three figure models, the observer that keeps
// them in step with the model, its title and whether it is the main view.

#include "diagrams/figures/draw_evh.h"
#include "diagrams/figures/draw_hooks.h"

#include <QString>

#include <memory>

class EDG_DB;

class SUB_VIEW_MODEL {
public:
    // Fresh, empty figure models from the hooks' factories, handed to the
    // draw handler (a plain DRAW_EVH when none is given), which runs the
    // hooks' steps. When the handler's model database is replaced the view
    // starts again with empty figure models. The hooks outlive the view.
    SUB_VIEW_MODEL(const QString& title, const DRAW_HOOKS& hooks, std::unique_ptr<DRAW_EVH> draw_evh = nullptr);
    SUB_VIEW_MODEL(const SUB_VIEW_MODEL&) = delete;
    SUB_VIEW_MODEL& operator=(const SUB_VIEW_MODEL&) = delete;
    ~SUB_VIEW_MODEL();

    // "Main View", main_view set.
    static std::unique_ptr<SUB_VIEW_MODEL> make_main_view(const DRAW_HOOKS& hooks);

    const DRAW_HOOKS* hooks;
    EDG_DB* edg_db = nullptr;
    OET* oet = nullptr;  // null while the hooks have no table factory
    FSM_DB* fsm_db = nullptr;  // null while the hooks have no state-machine factory
    DRAW_EVH* draw_evh = nullptr;
    QString title;
    bool main_view = false;

    // New empty figure models replace the old ones, in the handler too; the
    // old ones are dropped. Windows showing the view are not told.
    void make_diagrams();
    // Registers the draw handler with the subject until the view model is
    // dropped or observes another subject.
    void observe(EVENT_DISPATCHER_SUBJECT* subject) { registration_ = SCOPED_OBSERVER(subject, draw_evh); }
    // Stops listening to the handler, keeping every figure as it is; attach
    // resumes. A project that is not the open one keeps its views this way,
    // so they come back unchanged when it is opened again.
    void detach();
    void attach(EVENT_DISPATCHER_SUBJECT* subject);
    void set_title(const QString& t) { title = t; }
    void set_main_view(bool b) { main_view = b; }

private:
    std::unique_ptr<DRAW_EVH> owned_draw_evh_;
    std::unique_ptr<EDG_DB> owned_edg_db_;
    DRAW_HOOKS::OET_HANDLE owned_oet_;
    DRAW_HOOKS::FSM_DB_HANDLE owned_fsm_db_;
    SCOPED_OBSERVER registration_;  // ends before the handler goes
};
