// What the dialogs need of the reports library above them: the learning
// report of a new dependency and the report of a state machine. The reports
// library implements it and the program's assembly hands it to the dialogs;
// without one no report opens.
#pragma once

#include <QString>

class MAIN_EVH;
class MM_OBJECT_TYPE;
class MM_ROLE_FSM;
class QWidget;

class DIALOG_REPORTS {
public:
    virtual ~DIALOG_REPORTS() = default;
    // The learning report of a dependency of the cardinality code type,
    // shown modal to the parent; returns when it is closed.
    virtual void show_learning_dependency(QWidget* parent, MM_OBJECT_TYPE* master, MM_OBJECT_TYPE* dependent, int type,
                                          MAIN_EVH* evh) = 0;
    // The report of the state machine, titled "Report" at (250, 120), modal
    // to the parent; returns when it is closed.
    virtual void show_fsm_report(QWidget* parent, MM_ROLE_FSM* fsm, MAIN_EVH* evh) {
        (void)parent;
        (void)fsm;
        (void)evh;
    }
};
