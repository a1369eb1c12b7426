/*
 * Turns draw notifications about model elements into calls on the view's FSM_DB. Each step casts
 * the element to the kind it handles and passes it on; the figure model does the actual work. The
 * steps take effect once they are registered under their kind names in a DRAW_HOOKS, which also
 * receives the functions that make, delete and refresh an FSM_DB.
 */
#include "statemachines/figures/fsm_draw_steps.h"

#include "diagrams/figures/oet_steps.h"
#include "statemachines/figures/fsm_db.h"

void DAA_FSM_ROLE::execute(MM_ELEMENT* e) {
    // The cast gives null for an element of another kind, and a view may have no figure model; in
    // both cases the step does nothing. The other steps follow the same pattern.
    if (auto* f = mm_as<MM_ROLE_FSM>(e); f && fsm_db) fsm_db->add_fsm_role(f);
}
void DAA_STATE::execute(MM_ELEMENT* e) {
    if (auto* s = mm_as<MM_STATE>(e); s && fsm_db) fsm_db->add_state(s);
}
void DAA_INITIAL_STATE::execute(MM_ELEMENT* e) {
    if (auto* s = mm_as<MM_INITIAL_STATE>(e); s && fsm_db) fsm_db->add_initial_state(s);
}
void DAA_FINAL_STATE::execute(MM_ELEMENT* e) {
    if (auto* s = mm_as<MM_FINAL_STATE>(e); s && fsm_db) fsm_db->add_final_state(s);
}
void DAA_TRANSITION::execute(MM_ELEMENT* e) {
    if (auto* t = mm_as<MM_TRANSITION>(e); t && fsm_db) fsm_db->add_transition(t);
}
void DAD_FSM_ROLE::execute(MM_ELEMENT* e) {
    if (auto* f = mm_as<MM_ROLE_FSM>(e); f && fsm_db) fsm_db->remove_fsm_role(f);
}
void DAD_STATE::execute(MM_ELEMENT* e) {
    if (auto* s = mm_as<MM_STATE>(e); s && fsm_db) fsm_db->remove_state(s);
}
void DAD_TRANSITION::execute(MM_ELEMENT* e) {
    if (auto* t = mm_as<MM_TRANSITION>(e); t && fsm_db) fsm_db->remove_transition(t);
}

void install_fsm_diagram_steps(DRAW_HOOKS& hooks) {
    hooks.register_add_step(QStringLiteral("ROLE-FSM"), std::make_shared<DAA_FSM_ROLE>());
    hooks.register_add_step(QStringLiteral("STATE"), std::make_shared<DAA_STATE>());
    hooks.register_add_step(QStringLiteral("INITIAL-STATE"), std::make_shared<DAA_INITIAL_STATE>());
    hooks.register_add_step(QStringLiteral("FINAL-STATE"), std::make_shared<DAA_FINAL_STATE>());
    hooks.register_add_step(QStringLiteral("TRANSITION"), std::make_shared<DAA_TRANSITION>());
    hooks.register_delete_step(QStringLiteral("ROLE-FSM"), std::make_shared<DAD_FSM_ROLE>());
    // Removal needs no distinction between the kinds of state, so one shared step object serves
    // all three names, whereas adding has a step for each.
    auto state = std::make_shared<DAD_STATE>();
    for (const char* kind : {"STATE", "INITIAL-STATE", "FINAL-STATE"})
        hooks.register_delete_step(QString::fromLatin1(kind), state);
    hooks.register_delete_step(QStringLiteral("TRANSITION"), std::make_shared<DAD_TRANSITION>());
    // The maker and the deleter are handed over as a pair, so what new creates here is also
    // deleted here, where FSM_DB is a complete type.
    hooks.install_fsm_db_factory([] { return new FSM_DB; }, [](FSM_DB* db) { delete db; });
    hooks.install_fsm_show_machines(
        [](FSM_DB* db, const std::vector<MM_ROLE_FSM*>& machines) { db->show_machines(machines); });
}

DRAW_HOOKS make_figure_steps() {
    DRAW_HOOKS hooks = make_diagram_steps();
    install_fsm_diagram_steps(hooks);
    return hooks;
}
