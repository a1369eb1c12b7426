// The object-event table's steps of the draw notifications and its factory
// for the views. Once installed in a DRAW_HOOKS object, every view made with
// it gets a table, and every notification reaches it.
#pragma once

#include "diagrams/figures/draw_hooks.h"

class OET_STEPS {
public:
    // Registers the add, delete and modify steps of the table's kinds and
    // installs the table factory.
    static void install(DRAW_HOOKS& hooks);
};

// The figure steps of the diagrams library: the EDG's and the object-event
// table's, with the table factory.
DRAW_HOOKS make_diagram_steps();

// The table's add steps ("OBJECT-TYPE" and "INHERITANCE" run after the EDG
// steps of the same kinds).
class DAA_OET_O_TYPE : public DAA_ADD {
public:
    void execute(MM_ELEMENT* element) override;
};
class DAA_OET_INHERITANCE : public DAA_ADD {
public:
    void execute(MM_ELEMENT* element) override;
};
class DAA_EVENT : public DAA_ADD {
public:
    void execute(MM_ELEMENT* element) override;
};
class DAA_METHOD : public DAA_ADD {
public:
    void execute(MM_ELEMENT* element) override;
};
class DAA_SPECIALISATION : public DAA_ADD {
public:
    void execute(MM_ELEMENT* element) override;
};
class DAA_ALIAS : public DAA_ADD {
public:
    void execute(MM_ELEMENT* element) override;
};

// The table's delete steps.
class DAD_OET_O_TYPE : public DAD_DELETE {
public:
    void execute(MM_ELEMENT* element) override;
};
class DAD_OET_INHERITANCE : public DAD_DELETE {
public:
    void execute(MM_ELEMENT* element) override;
};
class DAD_EVENT : public DAD_DELETE {
public:
    void execute(MM_ELEMENT* element) override;
};
class DAD_METHOD : public DAD_DELETE {
public:
    void execute(MM_ELEMENT* element) override;
};
class DAD_SPECIALISATION : public DAD_DELETE {
public:
    void execute(MM_ELEMENT* element) override;
};
class DAD_ALIAS : public DAD_DELETE {
public:
    void execute(MM_ELEMENT* element) override;
};

// A modified method: its cell follows the method's disabled state.
class DAM_METHOD : public DRAW_STEP {
public:
    void execute(MM_ELEMENT* element) override;
};
