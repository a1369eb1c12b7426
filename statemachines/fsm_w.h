#pragma once

// The state-machine page of the main window: the drawing tool bar, the
// machine commands (new, rename, delete, calculate, check, minimise), a
// status label, the captions of the object type and machine shown, and the
// drawing area.

#include "diagrams/draw_w.h"
#include "statemachines/fsm_da.h"
#include "statemachines/fsm_tb.h"
#include "statemachines/figures/fsm_db.h"
#include "statemachines/fsm_tools.h"

#include <QString>

#include <functional>
#include <memory>

class QLabel;
class QToolBar;
class QToolButton;
class QHBoxLayout;
class QVBoxLayout;

class FSM_W : public DRAW_W {
public:
    FSM_W(QWidget* containing_window, MAIN_EVH* main_evh);
    ~FSM_W() override;

    QLabel* status_label = nullptr;
    QLabel* fsm_label = nullptr;
    QLabel* object_label = nullptr;
    QLabel* object_text = nullptr;
    QLabel* fsm_text = nullptr;
    QToolButton* new_fsm_button = nullptr;
    QToolButton* delete_fsm_button = nullptr;
    QToolButton* rename_fsm_button = nullptr;
    QToolButton* minimize_fsm_button = nullptr;
    QToolButton* calculated_fsm_button = nullptr;
    QToolButton* check_fsm_button = nullptr;
    QToolBar* toolbar = nullptr;
    QHBoxLayout* h_form2 = nullptr;
    QVBoxLayout* v_form2 = nullptr;
    FSM_DB* fsm_db = nullptr;
    FSM_TOOLS tools;
    // True while the state-machine page is the one on screen; the shell
    // supplies it. Without it the page counts as shown.
    std::function<bool()> is_selected_page;

    DRAW_AREA* da() const override { return da_; }
    DA_TB* tb() const override { return tb_; }
    FSM_DA* fsm_da() const { return da_; }
    FSM_TB* fsm_tb() const { return tb_; }

    void set_fsm_db(FSM_DB* db);
    void set_o_type(MM_OBJECT_TYPE* o_type);
    void show_fsm(MM_ROLE_FSM* machine);
    // Captions and buttons from the figure model; runs after every layout.
    void update_labels();
    void set_status_text(const QString& text);

    void new_fsm_selected();
    void rename_fsm_selected();
    void delete_fsm_selected();
    void calculated_fsm_selected();
    void minimize_fsm_selected();
    void check_fsm_selected();

    static QString minimize_question() {
        return QStringLiteral(
            "Minimizing this FSM will rename all states to numbers\nand revert to a default layout.\nAre you sure?");
    }

protected:
    void build_widgets() override;
    void pack_widgets() override;
    void fill_widgets() override;
    void connect_actions() override;

private:
    MM_ROLE_FSM* shown_machine() const;
    void redraw_if_shown();
    FSM_DA* da_ = nullptr;
    FSM_TB* tb_ = nullptr;
    // The window's handler, for the figures it shows (see set_fsm_db).
    std::shared_ptr<MAIN_EVH* const> handler_;
};
