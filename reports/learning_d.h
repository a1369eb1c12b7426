// The learning reports: plain sentences that explain existence
// dependencies, for the whole model or for one new dependency.
#pragma once

#include "model/mm_elements.h"
#include "reports/report_d.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

// "Learning report" over every object type: the dependencies in which it is
// the master and those in which it is the dependent.
class LEARNING_D : public REPORT_D, public DEP_CST {
    Q_OBJECT
public:
    explicit LEARNING_D(MAIN_EVH* evh, QWidget* parent = nullptr);

    QVBoxLayout* form = nullptr;
    QLabel* label = nullptr;
    QPushButton* ok_button = nullptr;

    void build_widgets() override;
    void build_layout() override;
    void set_actions() override;
    void write_all();
    void write_object_type(MM_OBJECT_TYPE* o_type);
    // The cardinality sentence for the master, the context sentence for
    // the dependent.
    static const QString& phrase_for(const MM_OBJECT_TYPE* o_type, const MM_DEPENDENCY* dependency);
};

// "Learning report" of one dependency just made, with the box that stops it
// from coming back.
class LEARNING_DEPENDENCY_D : public REPORT_D, public DEP_CST {
    Q_OBJECT
public:
    LEARNING_DEPENDENCY_D(MM_OBJECT_TYPE* master, MM_OBJECT_TYPE* dependent, int type, MAIN_EVH* evh,
                          QWidget* parent = nullptr);

    QCheckBox* check_button = nullptr;
    QVBoxLayout* form = nullptr;
    QLabel* label = nullptr;
    QPushButton* ok_button = nullptr;
    MM_OBJECT_TYPE* master;
    MM_OBJECT_TYPE* dependent;
    int type;

    void build_widgets() override;
    void build_layout() override;
    void set_actions() override;
    void write_dependency();
    // With the box ticked the report is switched off in the preferences.
    void on_ok();
};
