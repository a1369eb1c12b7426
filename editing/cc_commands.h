// Cascades and groups: complex commands that make one user action one entry
// of the undo history.
#pragma once

#include "editing/command.h"
#include "settings/prj_cst.h"

#include <QString>

class MAIN_EVH;

// A creation group: collects every command that finishes while it is open.
class CC_CASCADE : public COMPLEX_COMMAND {
public:
    explicit CC_CASCADE(MAIN_EVH* main_evh) : COMPLEX_COMMAND(main_evh, true) {}
    // The caption of the first member.
    QString description() const override;

    // Opens a group on the main handler's model database, or returns null
    // when "Group undo/redo actions" is off.
    static CC_CASCADE* begin(MAIN_EVH* main_evh);
    // Closes what begin returned (null: nothing to close). A group that
    // collected anything becomes one entry of the list that is active again.
    static void end(MAIN_EVH* main_evh, CC_CASCADE* group);
};

// A deletion group: as a creation group, captioned like its last member.
class CC_DEL_CASCADE : public COMPLEX_COMMAND {
public:
    explicit CC_DEL_CASCADE(MAIN_EVH* main_evh) : COMPLEX_COMMAND(main_evh, true) {}
    // The caption of the last member.
    QString description() const override;

    static CC_DEL_CASCADE* begin(MAIN_EVH* main_evh);
    static void end(MAIN_EVH* main_evh, CC_DEL_CASCADE* group);
};

// An object type with its default state machine "Default" and the states
// "initial", "exists" and "ended", added as one entry.
class CC_ADD_O_TYPE : public COMPLEX_COMMAND, public PRJ_CST {
public:
    // id 0 takes the next id of the counter.
    CC_ADD_O_TYPE(MAIN_EVH* main_evh, int id, const QString& name);

    MM_OBJECT_TYPE* o_type = nullptr;
    int return_code = 0;  // not used

    // Reports the reason when the elements could not be made.
    void execute() override;
    // The caption of the first member.
    QString description() const override;

private:
    QString build_error_type_;
    QString build_error_message_;
    bool build_failed_ = false;
};

// The removal of an object type with its default state machine: the
// machine's transitions, its states (every non-initial state, last first,
// then the initial state), the machine and the object type. Nothing changes
// when the object type itself may not be deleted.
class CC_DEL_O_TYPE : public COMPLEX_COMMAND {
public:
    CC_DEL_O_TYPE(MAIN_EVH* main_evh, MM_OBJECT_TYPE* o_type);

    MM_OBJECT_TYPE* o_type = nullptr;

    void execute() override;
    // The caption of the last member.
    QString description() const override;

private:
    COMMAND* o_type_deletion_ = nullptr;
    COMMAND* first_initial_state_deletion_ = nullptr;
    int initial_states_ = 0;
};
