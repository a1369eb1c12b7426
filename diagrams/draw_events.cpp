/*
 * Carries a model change to the figure models of one view. A notify call looks up the element's
 * kind name in the table for adds, deletes or modifications and runs the steps found there; the
 * EDG steps pass the element on to the view's EDG_DB. The tables are shared by the views, so a
 * registered step serves each of them. Separately, installed factories make a view's OET and
 * FSM_DB and take them back.
 */
#include "diagrams/draw_events.h"

#include "diagrams/edg_db.h"

#include <utility>

// ---------------------------------------------------------------------------
// EDG steps

void DAA_O_TYPE::execute(MM_ELEMENT* element) {
    // A view without an EDG figure model has a null edg_db, and the step then does nothing; the
    // other EDG steps below follow the same rule.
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

void DAD_O_TYPE::execute(MM_ELEMENT* element) {
    // The delete steps pass the element on as it is, where the add steps first convert it with
    // mm_as to the type that belongs to their kind.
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

DRAW_STEP_TABLE<DAA_ADD>& DRAW_ADD_OBJECT_EVENT::draw_actions() {
    // Built once, at the first call, with the EDG steps already in it. register_add_step reaches
    // the table through this function too, so its steps queue up behind: a step added under
    // COMMENT runs second there, after DAA_COMMENT.
    static DRAW_STEP_TABLE<DAA_ADD> table = [] {
        DRAW_STEP_TABLE<DAA_ADD> t;
        t.add(QStringLiteral("DEPENDENCY"), std::make_shared<DAA_DEPENDENCY>());
        t.add(QStringLiteral("INHERITANCE"), std::make_shared<DAA_INHERITANCE>());
        t.add(QStringLiteral("OBJECT-TYPE"), std::make_shared<DAA_O_TYPE>());
        t.add(QStringLiteral("COMMENT"), std::make_shared<DAA_COMMENT>());
        return t;
    }();
    return table;
}

DRAW_STEP_TABLE<DAD_DELETE>& DRAW_DELETE_OBJECT_EVENT::delete_actions() {
    static DRAW_STEP_TABLE<DAD_DELETE> table = [] {
        DRAW_STEP_TABLE<DAD_DELETE> t;
        t.add(QStringLiteral("DEPENDENCY"), std::make_shared<DAD_DEPENDENCY>());
        t.add(QStringLiteral("COMMENT"), std::make_shared<DAD_COMMENT>());
        t.add(QStringLiteral("INHERITANCE"), std::make_shared<DAD_INHERITANCE>());
        t.add(QStringLiteral("OBJECT-TYPE"), std::make_shared<DAD_O_TYPE>());
        return t;
    }();
    return table;
}

DRAW_STEP_TABLE<DRAW_STEP>& DRAW_MODIFY_OBJECT_EVENT::modify_actions() {
    // Starts empty, so a modified element sets off nothing until register_modify_step has put a
    // step under its kind.
    static DRAW_STEP_TABLE<DRAW_STEP> table;
    return table;
}

void DRAW_ADD_OBJECT_EVENT::notify_added(MM_ELEMENT* element) const {
    if (element) draw_actions().run(element->type_name(), edg_db, oet, fsm_db, element);
}

void DRAW_DELETE_OBJECT_EVENT::notify_deleted(MM_ELEMENT* element) const {
    if (element) delete_actions().run(element->type_name(), edg_db, oet, fsm_db, element);
}

void DRAW_MODIFY_OBJECT_EVENT::notify_modified(MM_ELEMENT* element) const {
    if (element) modify_actions().run(element->type_name(), edg_db, oet, fsm_db, element);
}

// ---------------------------------------------------------------------------
// Registration and factories

namespace {

struct FACTORIES {
    std::function<OET*()> make_oet;
    std::function<void(OET*)> drop_oet;
    std::function<FSM_DB*()> make_fsm_db;
    std::function<void(FSM_DB*)> drop_fsm_db;
    DRAW_HOOKS::FSM_SHOW_MACHINES show_machines;
};

FACTORIES& factories() {
    // A local static is created at the first call, so a factory may be installed even while static
    // objects of other files are still being set up.
    static FACTORIES f;
    return f;
}

}  // namespace

void DRAW_HOOKS::register_add_step(const QString& kind, std::shared_ptr<DAA_ADD> step) {
    DRAW_ADD_OBJECT_EVENT::draw_actions().add(kind, std::move(step));
}

void DRAW_HOOKS::register_delete_step(const QString& kind, std::shared_ptr<DAD_DELETE> step) {
    DRAW_DELETE_OBJECT_EVENT::delete_actions().add(kind, std::move(step));
}

void DRAW_HOOKS::register_modify_step(const QString& kind, std::shared_ptr<DRAW_STEP> step) {
    DRAW_MODIFY_OBJECT_EVENT::modify_actions().add(kind, std::move(step));
}

void DRAW_HOOKS::install_oet_factory(std::function<OET*()> make, std::function<void(OET*)> drop) {
    factories().make_oet = std::move(make);
    factories().drop_oet = std::move(drop);
}

void DRAW_HOOKS::install_fsm_db_factory(std::function<FSM_DB*()> make, std::function<void(FSM_DB*)> drop) {
    factories().make_fsm_db = std::move(make);
    factories().drop_fsm_db = std::move(drop);
}

namespace {

template <class T, class MAKE, class DROP>
std::unique_ptr<T, std::function<void(T*)>> made_by(const MAKE& make, const DROP& drop) {
    // The handle keeps its own copy of the drop function, taken before make runs. A factory
    // installed later replaces the pair in factories(), but a model made earlier still goes back
    // through the drop function it was paired with.
    DROP give_back = drop;
    T* made = make ? make() : nullptr;
    return std::unique_ptr<T, std::function<void(T*)>>(made, [give_back](T* m) {
        if (m && give_back) give_back(m);
    });
}

}  // namespace

DRAW_HOOKS::OET_HANDLE DRAW_HOOKS::make_oet() {
    return made_by<OET>(factories().make_oet, factories().drop_oet);
}

DRAW_HOOKS::FSM_DB_HANDLE DRAW_HOOKS::make_fsm_db() {
    return made_by<FSM_DB>(factories().make_fsm_db, factories().drop_fsm_db);
}

void DRAW_HOOKS::install_fsm_show_machines(FSM_SHOW_MACHINES show) { factories().show_machines = std::move(show); }

void DRAW_HOOKS::show_machines(FSM_DB* fsm_db, const std::vector<MM_ROLE_FSM*>& machines) {
    if (fsm_db && factories().show_machines) factories().show_machines(fsm_db, machines);
}
