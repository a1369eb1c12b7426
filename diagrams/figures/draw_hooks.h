#pragma once

// How the figure models of a view hear of model changes, and how each
// library plugs its own figure models in. One DRAW_HOOKS object holds the
// steps and factories of a program (or of a test); the views are made with
// it and keep a plain pointer to it, so it outlives them.
//
// A step is registered under an element kind name ("OBJECT-TYPE",
// "OWNED METHOD", ...). Several steps may stand under one kind; they run in
// registration order, and the EDG steps, which the object is made with,
// always come first. Right before a step runs it is given the notified
// view's three figure models; a step must not keep them beyond its execute.
//
// The object-event table and the state-machine figures are made and dropped
// through factories that their code installs; a view has none of them
// (null) while no factory is installed.

#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <unordered_map>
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

// The steps of one event family by kind name, in registration order.
template <class STEP>
class DRAW_STEP_TABLE {
public:
    void add(const QString& kind, std::shared_ptr<STEP> step) {
        if (step) steps_[kind].push_back(std::move(step));
    }
    // Empty when the kind has no step.
    const std::vector<std::shared_ptr<STEP>>& steps_for(const QString& kind) const {
        static const std::vector<std::shared_ptr<STEP>> none;
        auto i = steps_.find(kind);
        return i == steps_.end() ? none : i->second;
    }
    // Aims each step at the view, then runs it.
    void run(const QString& kind, EDG_DB* edg_db, OET* oet, FSM_DB* fsm_db, MM_ELEMENT* element) const {
        for (const auto& step : steps_for(kind)) {
            step->set_edg_db(edg_db);
            step->set_oet(oet);
            step->set_fsm_db(fsm_db);
            step->execute(element);
        }
    }

private:
    std::unordered_map<QString, std::vector<std::shared_ptr<STEP>>> steps_;
};

class DRAW_HOOKS {
public:
    // The EDG steps, no other step and no factory.
    DRAW_HOOKS();

    // One step object may be registered under several kinds.
    void register_add_step(const QString& kind, std::shared_ptr<DAA_ADD> step);
    void register_delete_step(const QString& kind, std::shared_ptr<DAD_DELETE> step);
    void register_modify_step(const QString& kind, std::shared_ptr<DRAW_STEP> step);
    const DRAW_STEP_TABLE<DAA_ADD>& add_steps() const { return add_steps_; }
    const DRAW_STEP_TABLE<DAD_DELETE>& delete_steps() const { return delete_steps_; }
    // None of the EDG's own: figures read names and flags when they are drawn.
    const DRAW_STEP_TABLE<DRAW_STEP>& modify_steps() const { return modify_steps_; }

    // The factories of the other two figure models of a view. Installing
    // again replaces the factory; views made before keep what they have.
    void install_oet_factory(std::function<OET*()> make, std::function<void(OET*)> drop);
    void install_fsm_db_factory(std::function<FSM_DB*()> make, std::function<void(FSM_DB*)> drop);
    // A new model from the installed factory, or null without one; the
    // handle gives it back to the factory that made it.
    using OET_HANDLE = std::unique_ptr<OET, std::function<void(OET*)>>;
    using FSM_DB_HANDLE = std::unique_ptr<FSM_DB, std::function<void(FSM_DB*)>>;
    OET_HANDLE make_oet() const;
    FSM_DB_HANDLE make_fsm_db() const;

    // How a view that is rebuilt, not notified element by element, brings
    // its state-machine figures up to date: they show exactly the machines
    // given, as the model has them now, and the figures that stay keep
    // their layout. Installed with the state-machine factory; without one,
    // or for a null figure model, nothing happens.
    using FSM_SHOW_MACHINES = std::function<void(FSM_DB*, const std::vector<MM_ROLE_FSM*>&)>;
    void install_fsm_show_machines(FSM_SHOW_MACHINES show);
    void show_machines(FSM_DB* fsm_db, const std::vector<MM_ROLE_FSM*>& machines) const;

private:
    DRAW_STEP_TABLE<DAA_ADD> add_steps_;
    DRAW_STEP_TABLE<DAD_DELETE> delete_steps_;
    DRAW_STEP_TABLE<DRAW_STEP> modify_steps_;
    std::function<OET*()> make_oet_;
    std::function<void(OET*)> drop_oet_;
    std::function<FSM_DB*()> make_fsm_db_;
    std::function<void(FSM_DB*)> drop_fsm_db_;
    FSM_SHOW_MACHINES show_machines_;
};
