// The code-generator verification report. Its name checks follow the
// naming rules of the editing layer and write their explanations in the
// report's formats.
#pragma once

#include "editing/naming_rules.h"
#include "settings/prj_cst.h"
#include "reports/report_d.h"

class CODE_GEN_D : public REPORT_D, public PRJ_CST {
    Q_OBJECT
public:
    MAIN_EVH* main = nullptr;
    // The rules the checks follow, with the installation's reserved words
    // (what the file could not give is shown in an error dialog).
    NAMING_RULES rules;

    // True when the name obeys the rules; the explanation is appended.
    bool check_name(const QString& name);
    // The explanations appended so far, in the area after put_text.
    QString explanation() const;

protected:
    explicit CODE_GEN_D(MAIN_EVH* evh, QWidget* parent = nullptr);
};
