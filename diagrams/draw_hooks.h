#pragma once

// How the figure models of a view hear of model changes, and how each
// library plugs its own figure models in.
//
// A step is registered under an element kind name ("OBJECT-TYPE",
// "OWNED METHOD", ...). Several steps may stand under one kind; they run in
// registration order, and the EDG steps of this library always come first.
// Right before a step runs it is given the notified view's three figure
// models; a step must not keep them beyond its execute.
//
// The object-event table and the state-machine figures are made and dropped
// through factories that their code installs; a view has none of them
// (null) while no factory is installed.

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class EDG_DB;
class OET;
class FSM_DB;
class MM_ELEMENT;
class MM_ROLE_FSM;

// A diagram step: the figure models of the view being notified, and what to
// do with the element.
class DRAW_STEP {
public:
    virtual ~DRAW_STEP() = default;
    EDG_DB* edg_db = nullptr;
    OET* oet = nullptr;
    FSM_DB* fsm_db = nullptr;
    void set_edg_db(EDG_DB* db) { edg_db = db; }
    void set_oet(OET* table) { oet = table; }
    void set_fsm_db(FSM_DB* db) { fsm_db = db; }
    virtual void execute(MM_ELEMENT* element) { (void)element; }
};

// Base of the steps run for an added element.
class DAA_ADD : public DRAW_STEP {};
// Base of the steps run for a deleted element.
class DAD_DELETE : public DRAW_STEP {};

class DRAW_HOOKS {
public:
    // One step object may be registered under several kinds.
    static void register_add_step(const QString& kind, std::shared_ptr<DAA_ADD> step);
    static void register_delete_step(const QString& kind, std::shared_ptr<DAD_DELETE> step);
    static void register_modify_step(const QString& kind, std::shared_ptr<DRAW_STEP> step);

    // The factories of the other two figure models of a view. Installing
    // again replaces the factory; views made before keep what they have.
    static void install_oet_factory(std::function<OET*()> make, std::function<void(OET*)> drop);
    static void install_fsm_db_factory(std::function<FSM_DB*()> make, std::function<void(FSM_DB*)> drop);
    // A new model from the installed factory, or null without one; the
    // handle gives it back to the factory that made it.
    using OET_HANDLE = std::unique_ptr<OET, std::function<void(OET*)>>;
    using FSM_DB_HANDLE = std::unique_ptr<FSM_DB, std::function<void(FSM_DB*)>>;
    static OET_HANDLE make_oet();
    static FSM_DB_HANDLE make_fsm_db();

    // How a view that is rebuilt, not notified element by element, brings
    // its state-machine figures up to date: they show exactly the machines
    // given, as the model has them now, and the figures that stay keep
    // their layout. Installed with the state-machine factory; without one,
    // or for a null figure model, nothing happens.
    using FSM_SHOW_MACHINES = std::function<void(FSM_DB*, const std::vector<MM_ROLE_FSM*>&)>;
    static void install_fsm_show_machines(FSM_SHOW_MACHINES show);
    static void show_machines(FSM_DB* fsm_db, const std::vector<MM_ROLE_FSM*>& machines);
};
