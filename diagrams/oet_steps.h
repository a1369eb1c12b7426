// The object-event table's steps of the draw notifications and its factory
// for the views. install() registers them once for the run; every view made
// afterwards gets a table, and every notification reaches it.
#pragma once

#include "diagrams/draw_hooks.h"

class OET_STEPS {
public:
    // Registers the add, delete and modify steps of the table's kinds and
    // installs the table factory; a second call changes nothing.
    static void install();
};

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
