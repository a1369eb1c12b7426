/*
 * Owns one view's draw handler and figure models and keeps the handler pointing at the current
 * models. Construction installs the handler and then calls make_diagrams, which also runs whenever
 * the handler reports its models replaced. Listening is paused and resumed with detach and attach.
 */
#include "diagrams/figures/sub_view_model.h"

#include "diagrams/figures/edg_db.h"
#include "diagrams/figures/sub_view_evh.h"

SUB_VIEW_MODEL::SUB_VIEW_MODEL(const QString& title, const DRAW_HOOKS& hooks, std::unique_ptr<DRAW_EVH> handler)
    : hooks(&hooks), title(title), owned_draw_evh_(std::move(handler)) {
    // The handler must be in place before make_diagrams, which uses draw_evh without a check.
    if (!owned_draw_evh_) owned_draw_evh_ = std::make_unique<DRAW_EVH>(nullptr, nullptr, nullptr);
    draw_evh = owned_draw_evh_.get();
    draw_evh->hooks = &hooks;
    draw_evh->models_replaced = [this] { make_diagrams(); };
    make_diagrams();
}

SUB_VIEW_MODEL::~SUB_VIEW_MODEL() = default;

std::unique_ptr<SUB_VIEW_MODEL> SUB_VIEW_MODEL::make_main_view(const DRAW_HOOKS& hooks) {
    auto view = std::make_unique<SUB_VIEW_MODEL>(QStringLiteral("Main View"), hooks);
    view->set_main_view(true);
    return view;
}

void SUB_VIEW_MODEL::make_diagrams() {
    auto new_edg_db = std::make_unique<EDG_DB>();
    DRAW_HOOKS::OET_HANDLE new_oet = hooks->make_oet();
    DRAW_HOOKS::FSM_DB_HANDLE new_fsm_db = hooks->make_fsm_db();
    edg_db = new_edg_db.get();
    oet = new_oet.get();
    fsm_db = new_fsm_db.get();
    draw_evh->set_edg_db(edg_db);
    draw_evh->set_oet(oet);
    draw_evh->set_fsm_db(fsm_db);
    // The old models go only once nothing points at them.
    owned_edg_db_ = std::move(new_edg_db);
    owned_oet_ = std::move(new_oet);
    owned_fsm_db_ = std::move(new_fsm_db);
}

// A SUB_VIEW_EVH holds its own registration, while a plain handler is registered through the view,
// so both are released.
void SUB_VIEW_MODEL::detach() {
    registration_.release();
    if (auto* handler = dynamic_cast<SUB_VIEW_EVH*>(draw_evh)) handler->stop_observing();
}

// Only one of the two registrations is used, so a SUB_VIEW_EVH is not notified twice.
void SUB_VIEW_MODEL::attach(EVENT_DISPATCHER_SUBJECT* subject) {
    if (auto* handler = dynamic_cast<SUB_VIEW_EVH*>(draw_evh))
        handler->observe(subject);
    else
        observe(subject);
}
