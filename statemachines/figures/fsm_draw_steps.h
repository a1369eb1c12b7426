#pragma once

// The state-machine rows of the draw notifications: the steps that keep a
// view's state-machine figures in step with the model, registered by kind
// name, and the maker of a view's state-machine figure model.

#include "diagrams/figures/draw_hooks.h"

class DAA_FSM_ROLE : public DAA_ADD {
public:
    void execute(MM_ELEMENT* element) override;
};
class DAA_STATE : public DAA_ADD {
public:
    void execute(MM_ELEMENT* element) override;
};
class DAA_INITIAL_STATE : public DAA_ADD {
public:
    void execute(MM_ELEMENT* element) override;
};
class DAA_FINAL_STATE : public DAA_ADD {
public:
    void execute(MM_ELEMENT* element) override;
};
class DAA_TRANSITION : public DAA_ADD {
public:
    void execute(MM_ELEMENT* element) override;
};
class DAD_FSM_ROLE : public DAD_DELETE {
public:
    void execute(MM_ELEMENT* element) override;
};
// One step for the three state kinds.
class DAD_STATE : public DAD_DELETE {
public:
    void execute(MM_ELEMENT* element) override;
};
class DAD_TRANSITION : public DAD_DELETE {
public:
    void execute(MM_ELEMENT* element) override;
};

// Registers the rows "ROLE-FSM", "STATE", "INITIAL-STATE", "FINAL-STATE"
// and "TRANSITION" and installs the maker of FSM_DB and the update of a
// rebuilt view's state-machine figures, before the first view is made with
// the hooks.
void install_fsm_diagram_steps(DRAW_HOOKS& hooks);

// The figure steps and factories of every diagram kind: the EDG's, the
// object-event table's and the state machines'. The main window makes its
// views with these, and so do the tests and benchmarks that need them all.
DRAW_HOOKS make_figure_steps();
