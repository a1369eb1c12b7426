/*
 * Opens the learning and state machine reports on behalf of the dialogs, passing the arguments on.
 */
#include "reports/torvale_reports.h"

#include "reports/fsm_report_d.h"
#include "reports/learning_d.h"

void TORVALE_REPORTS::show_learning_dependency(QWidget* parent, MM_OBJECT_TYPE* master, MM_OBJECT_TYPE* dependent,
                                               int type, MAIN_EVH* evh) {
    LEARNING_DEPENDENCY_D report(master, dependent, type, evh, parent);
    // Returns once the report is closed, so it can live on the stack.
    report.exec();
}

void TORVALE_REPORTS::show_fsm_report(QWidget* parent, MM_ROLE_FSM* fsm, MAIN_EVH* evh) {
    FSM_REPORT_D::show_report(parent, fsm, evh);
}
