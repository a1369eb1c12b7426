#pragma once

// The notification events of the diagram side: each picks the steps
// registered under the element's kind name and runs them on one view's
// figure models. The EDG steps of this file are those every DRAW_HOOKS
// object is made with.

#include "diagrams/figures/draw_hooks.h"

#include <QString>

// The EDG add steps.
class DAA_O_TYPE : public DAA_ADD {
public:
    void execute(MM_ELEMENT* element) override;
};
class DAA_DEPENDENCY : public DAA_ADD {
public:
    void execute(MM_ELEMENT* element) override;
};
class DAA_INHERITANCE : public DAA_ADD {
public:
    void execute(MM_ELEMENT* element) override;
};
class DAA_COMMENT : public DAA_ADD {
public:
    void execute(MM_ELEMENT* element) override;
};

// The EDG delete steps.
class DAD_O_TYPE : public DAD_DELETE {
public:
    void execute(MM_ELEMENT* element) override;
};
class DAD_DEPENDENCY : public DAD_DELETE {
public:
    void execute(MM_ELEMENT* element) override;
};
class DAD_INHERITANCE : public DAD_DELETE {
public:
    void execute(MM_ELEMENT* element) override;
};
class DAD_COMMENT : public DAD_DELETE {
public:
    void execute(MM_ELEMENT* element) override;
};

// One view's figure models, aimed at by an add, delete or modify event with
// the steps of the hooks (none without hooks).
class DRAW_OBJECT_EVENT {
public:
    DRAW_OBJECT_EVENT(const DRAW_HOOKS* hooks, EDG_DB* edg_db = nullptr, OET* oet = nullptr, FSM_DB* fsm_db = nullptr)
        : hooks(hooks), edg_db(edg_db), oet(oet), fsm_db(fsm_db) {}
    const DRAW_HOOKS* hooks;
    EDG_DB* edg_db;
    OET* oet;
    FSM_DB* fsm_db;
    void set_edg_db(EDG_DB* db) { edg_db = db; }
    void set_oet(OET* table) { oet = table; }
    void set_fsm_db(FSM_DB* db) { fsm_db = db; }
};

// Wraps one view's figure models for one added element.
class DRAW_ADD_OBJECT_EVENT : public DRAW_OBJECT_EVENT {
public:
    using DRAW_OBJECT_EVENT::DRAW_OBJECT_EVENT;
    // Runs the steps of the element's kind; nothing when it has none.
    void notify_added(MM_ELEMENT* element) const;
};

class DRAW_DELETE_OBJECT_EVENT : public DRAW_OBJECT_EVENT {
public:
    using DRAW_OBJECT_EVENT::DRAW_OBJECT_EVENT;
    void notify_deleted(MM_ELEMENT* element) const;
};

class DRAW_MODIFY_OBJECT_EVENT : public DRAW_OBJECT_EVENT {
public:
    using DRAW_OBJECT_EVENT::DRAW_OBJECT_EVENT;
    void notify_modified(MM_ELEMENT* element) const;
};
