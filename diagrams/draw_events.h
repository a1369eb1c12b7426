#pragma once

// The notification events of the diagram side: each picks the steps
// registered under the element's kind name and runs them on one view's
// figure models. The EDG steps of this file are registered first, when a
// table is first used.

#include "diagrams/draw_hooks.h"

#include <QString>

#include <memory>
#include <unordered_map>
#include <vector>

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

// One view's figure models, aimed at by an add, delete or modify event.
class DRAW_OBJECT_EVENT {
public:
    DRAW_OBJECT_EVENT(EDG_DB* edg_db = nullptr, OET* oet = nullptr, FSM_DB* fsm_db = nullptr)
        : edg_db(edg_db), oet(oet), fsm_db(fsm_db) {}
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
    // Shared by every view for the whole run.
    static DRAW_STEP_TABLE<DAA_ADD>& draw_actions();
};

class DRAW_DELETE_OBJECT_EVENT : public DRAW_OBJECT_EVENT {
public:
    using DRAW_OBJECT_EVENT::DRAW_OBJECT_EVENT;
    void notify_deleted(MM_ELEMENT* element) const;
    static DRAW_STEP_TABLE<DAD_DELETE>& delete_actions();
};

// The steps run for a modified element (none of the EDG's own: figures read
// names and flags when they are drawn).
class DRAW_MODIFY_OBJECT_EVENT : public DRAW_OBJECT_EVENT {
public:
    using DRAW_OBJECT_EVENT::DRAW_OBJECT_EVENT;
    void notify_modified(MM_ELEMENT* element) const;
    static DRAW_STEP_TABLE<DRAW_STEP>& modify_actions();
};
