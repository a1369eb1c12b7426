#include "reports/torvale_reports.h"

#include "reports/learning_d.h"

void TORVALE_REPORTS::show_learning_dependency(QWidget* parent, MM_OBJECT_TYPE* master, MM_OBJECT_TYPE* dependent,
                                               int type, MAIN_EVH* evh) {
    LEARNING_DEPENDENCY_D report(master, dependent, type, evh, parent);
    report.exec();
}
