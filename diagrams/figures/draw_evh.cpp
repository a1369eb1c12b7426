/*
 * Passes announced changes on to the figure models of one view. DRAW_EVH filters out null and
 * error elements and hands the rest to its create, delete or update handler, which builds a
 * short-lived event from its own model pointers and the parent's hooks and lets that run the
 * steps. The model pointers are held both here and in the three handlers, so they must be changed
 * through the setters.
 */
#include "diagrams/figures/draw_evh.h"

#include "diagrams/figures/draw_events.h"
#include "model/mm_error.h"

namespace {

bool is_model_element(MM_ELEMENT* element) { return element && !mm_as<MM_ERROR>(element); }

// The hooks are read through the parent at each notification, so hooks set after construction take
// effect without updating the handlers. Without a parent or hooks the event runs no step.
const DRAW_HOOKS* hooks_of(const DRAW_EVH* parent) { return parent ? parent->hooks : nullptr; }

}  // namespace

void DRAW_CREATE_EVH::add_element(MM_ELEMENT* element) {
    DRAW_ADD_OBJECT_EVENT(hooks_of(parent), edg_db, oet, fsm_db).notify_added(element);
}

void DRAW_DELETE_EVH::delete_element(MM_ELEMENT* element) {
    DRAW_DELETE_OBJECT_EVENT(hooks_of(parent), edg_db, oet, fsm_db).notify_deleted(element);
}

void DRAW_UPDATE_EVH::modify_element(MM_ELEMENT* element) {
    DRAW_MODIFY_OBJECT_EVENT(hooks_of(parent), edg_db, oet, fsm_db).notify_modified(element);
}

// The handlers receive this while the object is still being built. That works because their
// constructor only stores the pointer; it is first followed when a notification arrives.
DRAW_EVH::DRAW_EVH(EDG_DB* edg_db, OET* oet, FSM_DB* fsm_db, const DRAW_HOOKS* hooks)
    : hooks(hooks), edg_db(edg_db), oet(oet), fsm_db(fsm_db),
      draw_create_evh(std::make_unique<DRAW_CREATE_EVH>(edg_db, oet, fsm_db, this)),
      draw_delete_evh(std::make_unique<DRAW_DELETE_EVH>(edg_db, oet, fsm_db, this)),
      draw_update_evh(std::make_unique<DRAW_UPDATE_EVH>(edg_db, oet, fsm_db, this)) {}

// Each handler has its own copy of the pointer. Changing only the member here would leave the
// handlers notifying the previous model.
void DRAW_EVH::set_edg_db(EDG_DB* db) {
    edg_db = db;
    draw_create_evh->edg_db = db;
    draw_delete_evh->edg_db = db;
    draw_update_evh->edg_db = db;
}

void DRAW_EVH::set_oet(OET* table) {
    oet = table;
    draw_create_evh->oet = table;
    draw_delete_evh->oet = table;
    draw_update_evh->oet = table;
}

void DRAW_EVH::set_fsm_db(FSM_DB* db) {
    fsm_db = db;
    draw_create_evh->fsm_db = db;
    draw_delete_evh->fsm_db = db;
    draw_update_evh->fsm_db = db;
}

void DRAW_EVH::on_add(MM_ELEMENT* element) {
    if (is_model_element(element)) draw_create_evh->add_element(element);
}

void DRAW_EVH::on_delete(MM_ELEMENT* element) {
    if (is_model_element(element)) draw_delete_evh->delete_element(element);
}

void DRAW_EVH::on_modify(MM_ELEMENT* element) {
    if (is_model_element(element)) draw_update_evh->modify_element(element);
}

// Neither database is looked at, because the view rebuilds its models as a whole. An unset
// callback means the replacement is ignored.
void DRAW_EVH::on_mm_db_replaced(MM_DB*, MM_DB*) {
    if (models_replaced) models_replaced();
}
