// The code-generator verification report. Its name checks follow the
// naming rules of the editing layer and write their explanations in the
// report's formats.
#pragma once

#include "editing/naming_rules.h"
#include "settings/prj_cst.h"
#include "reports/report_d.h"

#include <memory>

class MM_DB;
class QPushButton;
class QVBoxLayout;

class CODE_GEN_D : public REPORT_D, public PRJ_CST {
    Q_OBJECT
public:
    // The verification report "Verify Code Generator Requirements" over the
    // handler's model, written and ready to be shown.
    static std::unique_ptr<CODE_GEN_D> make(MAIN_EVH* evh, QWidget* parent = nullptr);

    MAIN_EVH* main = nullptr;
    MM_DB* mm_db = nullptr;
    QVBoxLayout* form = nullptr;
    QPushButton* ok_button = nullptr;
    // The rules the checks follow, with the installation's reserved words
    // (what the file could not give is shown in an error dialog).
    NAMING_RULES rules;

    // True when the name obeys the rules; the explanation is appended.
    bool check_name(const QString& name);
    // The explanations appended so far, in the area after put_text.
    QString explanation() const;

    // The sections of the verification report: the model's consistency,
    // then the names and rules of object types, events, state machines,
    // dependencies and inheritances.
    void run_checks();
    void check_o_types();
    void check_events();
    void check_fsms();
    void check_dependencies();
    void check_inheritances();

    void build_widgets() override;
    void build_layout() override;
    void set_actions() override;
    // A click into the text leaves no selection, and the focus goes back
    // to Ok.
    void keep_focus_on_ok();

    // An unreadable reserved-words file, told through the handler's dialogs
    // when it has them; the check goes on without reserved words.
    static void report_unreadable_words(MAIN_EVH* evh, QWidget* parent, const QString& error);

protected:
    explicit CODE_GEN_D(MAIN_EVH* evh, QWidget* parent = nullptr);
    bool eventFilter(QObject* watched, QEvent* event) override;
};
