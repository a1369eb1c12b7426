// The reports the dialogs open: the learning report of a new dependency and
// the report of a state machine. The program installs one for the dialogs.
#pragma once

#include "dialogs/dialog_reports.h"

class TORVALE_REPORTS : public DIALOG_REPORTS {
public:
    void show_learning_dependency(QWidget* parent, MM_OBJECT_TYPE* master, MM_OBJECT_TYPE* dependent, int type,
                                  MAIN_EVH* evh) override;
    void show_fsm_report(QWidget* parent, MM_ROLE_FSM* fsm, MAIN_EVH* evh) override;
};
