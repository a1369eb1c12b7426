// The report of one state machine: states that cannot be reached from the
// initial state, states where one method leads to more than one next state,
// events of the object type no transition uses, and states from which no
// final state can be reached. The same analysis marks the problems red in
// the state-machine drawing.
#pragma once

#include "reports/report_d.h"

class MM_ROLE_FSM;
class MM_TRANSITION;
class QLabel;
class QPushButton;
class QVBoxLayout;

class FSM_REPORT_D : public REPORT_D {
    Q_OBJECT
public:
    FSM_REPORT_D(const QString& title, MAIN_EVH* evh, MM_ROLE_FSM* fsm, QWidget* parent = nullptr);

    QVBoxLayout* form = nullptr;
    QLabel* label = nullptr;
    QPushButton* ok_button = nullptr;
    QString remarks;
    QString report;  // not used

    void build_widgets() override;
    void build_layout() override;
    void set_actions() override;

    // Runs the analysis of the machine and writes the four sections.
    void fill_report(MM_ROLE_FSM* fsm);
    // The next states of the transition's from-state for its method, each
    // followed by "; ".
    static QString next_states_text(const MM_TRANSITION* t);

    // The report titled "Report" at (250, 120), modal to the parent; the
    // drawing is redrawn first so that its red marks show the findings.
    static void show_report(QWidget* parent, MM_ROLE_FSM* fsm, MAIN_EVH* evh);
};
