// A main event handler on fakes whose notifications keep a state-machine
// figure model in step, as the main view's draw handler does.
#pragma once

#include "diagrams/figures/sub_view_model.h"
#include "editing/create_evh.h"
#include "editing/delete_evh.h"
#include "statemachines/figures/fsm_db.h"
#include "statemachines/figures/fsm_draw_steps.h"
#include "tests/support/fake_ports.h"

// A state figure of a fixed size, for the geometry that the font would
// otherwise decide.
class SIZED_STATE : public FSM_STATE {
public:
    SIZED_STATE(int w, int h, QPoint c = {0, 0}) : FSM_STATE(nullptr), w_(w), h_(h) {
        set_center(c);
        make_raster_points();
    }
    int width() const override { return w_; }
    int height() const override { return h_; }

private:
    int w_, h_;
};

// Hands the state-machine notifications to a figure model by kind name.
class FSM_FEED : public EVENT_DISPATCHER_OBSERVER {
public:
    explicit FSM_FEED(FSM_DB& db) : db_(db) {}
    void on_add(MM_ELEMENT* e) override {
        if (auto* f = mm_as<MM_ROLE_FSM>(e))
            db_.add_fsm_role(f);
        else if (auto* i = mm_as<MM_INITIAL_STATE>(e))
            db_.add_initial_state(i);
        else if (auto* fs = mm_as<MM_FINAL_STATE>(e))
            db_.add_final_state(fs);
        else if (auto* s = mm_as<MM_STATE>(e))
            db_.add_state(s);
        else if (auto* t = mm_as<MM_TRANSITION>(e))
            db_.add_transition(t);
    }
    void on_delete(MM_ELEMENT* e) override {
        if (auto* f = mm_as<MM_ROLE_FSM>(e))
            db_.remove_fsm_role(f);
        else if (auto* s = mm_as<MM_STATE>(e))
            db_.remove_state(s);
        else if (auto* t = mm_as<MM_TRANSITION>(e))
            db_.remove_transition(t);
    }
    void on_modify(MM_ELEMENT*) override {}

private:
    FSM_DB& db_;
};

// A main view made with the program's figure steps, which outlive it.
inline std::unique_ptr<SUB_VIEW_MODEL> fsm_main_view(const DRAW_HOOKS& steps) {
    return SUB_VIEW_MODEL::make_main_view(steps);
}

// The engine with a main view whose draw handler keeps its figures.
struct FSM_ENGINE : ENGINE_FIXTURE {
    DRAW_HOOKS steps = make_figure_steps();
    std::unique_ptr<SUB_VIEW_MODEL> view = fsm_main_view(steps);
    FSM_DB& fsm_db = *view->fsm_db;
    FSM_ENGINE() { evh->add_observer(view->draw_evh); }
    ~FSM_ENGINE() { evh->remove_observer(view->draw_evh); }

    CREATE_EVH& create() { return *evh->create_evh; }
    DELETE_EVH& remove() { return *evh->delete_evh; }
    void undo() { window.undo(db.get()); }
    void redo() { window.redo(db.get()); }

    MM_OBJECT_TYPE* o_type(const QString& name) {
        create().create_o_type(0, name, "cr_" + name, "end_" + name);
        return evh->retrieve_evh->o_type_by_name(name);
    }
    // A machine of the object type with only its initial state "initial",
    // shown in the view.
    MM_ROLE_FSM* machine(MM_OBJECT_TYPE* o, const QString& name) {
        create().create_role_fsm(0, o, name, false);
        auto* f = mm_as<MM_ROLE_FSM>(create().last_object);
        create().add_initial_state(0, f, "initial");
        fsm_db.set_current_o_type(o);
        fsm_db.select_fsm_role(f);
        return f;
    }
    MM_STATE* state(MM_ROLE_FSM* f, const QString& name) {
        create().add_state(0, f, name);
        return evh->retrieve_evh->state_by_name(name, f);
    }
    // A new event with a method of the object type of that type.
    MM_METHOD* method(MM_OBJECT_TYPE* o, const QString& event, char type = 'M') {
        MM_EVENT* ev = create().add_event(0, event, true);
        return create().create_owned_method(0, type, ev, o);
    }
    MM_TRANSITION* transition(MM_STATE* from, MM_STATE* to, MM_METHOD* m) {
        return create().add_transition(0, from, to, m);
    }
    FSM_STATE* figure(const MM_STATE* s) { return fsm_db.state_figure(s); }
    FSM_TRANSITION* figure(const MM_TRANSITION* t) { return fsm_db.transition_figure(t); }
    FSM_STATE* figure(MM_ROLE_FSM* f, const QString& name) { return figure(evh->retrieve_evh->state_by_name(name, f)); }
};
