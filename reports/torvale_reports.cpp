#include "reports/torvale_reports.h"

#include "reports/code_gen_d.h"
#include "reports/fsm_report_d.h"
#include "reports/learning_d.h"

bool TORVALE_REPORTS::check_name(MAIN_EVH* evh, const QString& name) {
    return CODE_GEN_D::make_for_name_check(evh)->check_name(name);
}

void TORVALE_REPORTS::show_learning_dependency(QWidget* parent, MM_OBJECT_TYPE* master, MM_OBJECT_TYPE* dependent,
                                               int type, MAIN_EVH* evh) {
    LEARNING_DEPENDENCY_D report(master, dependent, type, evh, parent);
    report.exec();
}

void TORVALE_REPORTS::show_fsm_report(QWidget* parent, MM_ROLE_FSM* fsm, MAIN_EVH* evh) {
    FSM_REPORT_D::show_report(parent, fsm, evh);
}
