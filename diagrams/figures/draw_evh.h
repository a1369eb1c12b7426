#pragma once

// The observer of one view: it turns every announced addition, deletion and
// modification of an element into changes of the view's figure models.

#include "editing/event_dispatcher.h"

#include <functional>
#include <memory>

class DRAW_HOOKS;
class EDG_DB;
class OET;
class FSM_DB;
class DRAW_EVH;

class GENERAL_DRAW_EVH {
public:
    GENERAL_DRAW_EVH(EDG_DB* edg_db, OET* oet, FSM_DB* fsm_db, DRAW_EVH* parent)
        : edg_db(edg_db), oet(oet), fsm_db(fsm_db), parent(parent) {}
    virtual ~GENERAL_DRAW_EVH() = default;
    EDG_DB* edg_db;
    OET* oet;
    FSM_DB* fsm_db;
    DRAW_EVH* parent;
};

class DRAW_CREATE_EVH : public GENERAL_DRAW_EVH {
public:
    using GENERAL_DRAW_EVH::GENERAL_DRAW_EVH;
    void add_element(MM_ELEMENT* element);
};

class DRAW_DELETE_EVH : public GENERAL_DRAW_EVH {
public:
    using GENERAL_DRAW_EVH::GENERAL_DRAW_EVH;
    void delete_element(MM_ELEMENT* element);
};

class DRAW_UPDATE_EVH : public GENERAL_DRAW_EVH {
public:
    using GENERAL_DRAW_EVH::GENERAL_DRAW_EVH;
    void modify_element(MM_ELEMENT* element);
};

class DRAW_EVH : public EVENT_DISPATCHER_OBSERVER {
public:
    DRAW_EVH(EDG_DB* edg_db, OET* oet, FSM_DB* fsm_db, const DRAW_HOOKS* hooks = nullptr);

    // The steps the notifications run (none without); the view model sets
    // its own.
    const DRAW_HOOKS* hooks;
    EDG_DB* edg_db;
    OET* oet;
    FSM_DB* fsm_db;
    std::unique_ptr<DRAW_CREATE_EVH> draw_create_evh;
    std::unique_ptr<DRAW_DELETE_EVH> draw_delete_evh;
    std::unique_ptr<DRAW_UPDATE_EVH> draw_update_evh;

    // Each sets the handler's model and the same one of its sub-handlers.
    virtual void set_edg_db(EDG_DB* db);
    virtual void set_oet(OET* table);
    virtual void set_fsm_db(FSM_DB* db);

    // A refused change (the shared error object) changes no figure.
    void on_add(MM_ELEMENT* element) override;
    void on_delete(MM_ELEMENT* element) override;
    void on_modify(MM_ELEMENT* element) override;
    // The figures show elements of the old database: the view gets fresh,
    // empty figure models through models_replaced (its view model's
    // make_diagrams).
    void on_mm_db_replaced(MM_DB* old_db, MM_DB* new_db) override;
    std::function<void()> models_replaced;
};
