/*
 * Forwards model changes to one view's figure models. An event takes the element's type_name,
 * picks the steps registered under it, and the step table hands each step the view's models before
 * executing it. The EDG steps then call the matching add or remove function of EDG_DB. DRAW_HOOKS
 * registers those steps in its constructor and also keeps the replaceable factories for the other
 * two models.
 */
#include "diagrams/figures/draw_events.h"

#include "diagrams/figures/edg_db.h"

#include <utility>

// ---------------------------------------------------------------------------
// EDG steps

void DAA_O_TYPE::execute(MM_ELEMENT* element) {
    // A view may have no EDG model, in which case the step does nothing. The cast gives add_o_type
    // the element as its own class, and a null object type adds no figure there.
    if (edg_db) edg_db->add_o_type(mm_as<MM_OBJECT_TYPE>(element));
}

void DAA_DEPENDENCY::execute(MM_ELEMENT* element) {
    if (edg_db) edg_db->add_dependency(mm_as<MM_DEPENDENCY>(element));
}

void DAA_INHERITANCE::execute(MM_ELEMENT* element) {
    if (edg_db) edg_db->add_inheritance(mm_as<MM_INHERITANCE>(element));
}

void DAA_COMMENT::execute(MM_ELEMENT* element) {
    if (edg_db) edg_db->add_comment(mm_as<MM_COMMENT>(element));
}

// The delete steps pass the element on without a cast, because EDG_DB finds the figure to drop by
// the element's id alone.
void DAD_O_TYPE::execute(MM_ELEMENT* element) {
    if (edg_db) edg_db->remove_o_type(element);
}

void DAD_DEPENDENCY::execute(MM_ELEMENT* element) {
    if (edg_db) edg_db->remove_dependency(element);
}

void DAD_INHERITANCE::execute(MM_ELEMENT* element) {
    if (edg_db) edg_db->remove_inheritance(element);
}

void DAD_COMMENT::execute(MM_ELEMENT* element) {
    if (edg_db) edg_db->remove_comment(element);
}

// ---------------------------------------------------------------------------
// Events

void DRAW_ADD_OBJECT_EVENT::notify_added(MM_ELEMENT* element) const {
    // The null test has to come first, since the kind name is read from the element itself. A kind
    // without steps yields an empty list, so the run ends without touching a model.
    if (element && hooks) hooks->add_steps().run(element->type_name(), edg_db, oet, fsm_db, element);
}

void DRAW_DELETE_OBJECT_EVENT::notify_deleted(MM_ELEMENT* element) const {
    if (element && hooks) hooks->delete_steps().run(element->type_name(), edg_db, oet, fsm_db, element);
}

void DRAW_MODIFY_OBJECT_EVENT::notify_modified(MM_ELEMENT* element) const {
    if (element && hooks) hooks->modify_steps().run(element->type_name(), edg_db, oet, fsm_db, element);
}

// ---------------------------------------------------------------------------
// The hooks

DRAW_HOOKS::DRAW_HOOKS() {
    // Steps under one kind run in the order they were added, so registering these in the
    // constructor puts them ahead of whatever is registered later under the same kind. The order
    // between different kinds has no effect. The names must equal what type_name returns,
    // character for character, or the step is not found.
    add_steps_.add(QStringLiteral("DEPENDENCY"), std::make_shared<DAA_DEPENDENCY>());
    add_steps_.add(QStringLiteral("INHERITANCE"), std::make_shared<DAA_INHERITANCE>());
    add_steps_.add(QStringLiteral("OBJECT-TYPE"), std::make_shared<DAA_O_TYPE>());
    add_steps_.add(QStringLiteral("COMMENT"), std::make_shared<DAA_COMMENT>());
    delete_steps_.add(QStringLiteral("DEPENDENCY"), std::make_shared<DAD_DEPENDENCY>());
    delete_steps_.add(QStringLiteral("COMMENT"), std::make_shared<DAD_COMMENT>());
    delete_steps_.add(QStringLiteral("INHERITANCE"), std::make_shared<DAD_INHERITANCE>());
    delete_steps_.add(QStringLiteral("OBJECT-TYPE"), std::make_shared<DAD_O_TYPE>());
}

// A null step is dropped by the table. The table shares ownership of the step, so the caller need
// not keep its own pointer.
void DRAW_HOOKS::register_add_step(const QString& kind, std::shared_ptr<DAA_ADD> step) {
    add_steps_.add(kind, std::move(step));
}

void DRAW_HOOKS::register_delete_step(const QString& kind, std::shared_ptr<DAD_DELETE> step) {
    delete_steps_.add(kind, std::move(step));
}

void DRAW_HOOKS::register_modify_step(const QString& kind, std::shared_ptr<DRAW_STEP> step) {
    modify_steps_.add(kind, std::move(step));
}

// Both functions are replaced together, so a new make is not paired with an old drop.
void DRAW_HOOKS::install_oet_factory(std::function<OET*()> make, std::function<void(OET*)> drop) {
    make_oet_ = std::move(make);
    drop_oet_ = std::move(drop);
}

void DRAW_HOOKS::install_fsm_db_factory(std::function<FSM_DB*()> make, std::function<void(FSM_DB*)> drop) {
    make_fsm_db_ = std::move(make);
    drop_fsm_db_ = std::move(drop);
}

namespace {

// Builds a handle whose deleter holds its own copy of drop. Installing another factory later
// therefore leaves existing handles alone: a model made by the first factory still goes back to
// the first drop function. Without a make function the handle holds null and there is nothing to
// give back.
template <class T, class MAKE, class DROP>
std::unique_ptr<T, std::function<void(T*)>> made_by(const MAKE& make, const DROP& drop) {
    DROP give_back = drop;
    T* made = make ? make() : nullptr;
    return std::unique_ptr<T, std::function<void(T*)>>(made, [give_back](T* m) {
        if (m && give_back) give_back(m);
    });
}

}  // namespace

DRAW_HOOKS::OET_HANDLE DRAW_HOOKS::make_oet() const { return made_by<OET>(make_oet_, drop_oet_); }

DRAW_HOOKS::FSM_DB_HANDLE DRAW_HOOKS::make_fsm_db() const { return made_by<FSM_DB>(make_fsm_db_, drop_fsm_db_); }

void DRAW_HOOKS::install_fsm_show_machines(FSM_SHOW_MACHINES show) { show_machines_ = std::move(show); }

// An empty std::function throws when called, so the installed function is tested along with the
// figure model.
void DRAW_HOOKS::show_machines(FSM_DB* fsm_db, const std::vector<MM_ROLE_FSM*>& machines) const {
    if (fsm_db && show_machines_) show_machines_(fsm_db, machines);
}
