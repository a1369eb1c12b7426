// The two steps that add a multiple-propagation constraint to an object type
// (the sink): step 1 chooses a master (the source), step 2 the path that
// stays active and the path that is disabled between them.
#pragma once

#include "dialogs/any_d.h"
#include "model/mm_elements.h"

#include <vector>

class QLabel;
class QListWidget;
class QPushButton;
class QVBoxLayout;

class ADD_MPC_O_TYPE_D : public ANY_D {
    Q_OBJECT
public:
    ADD_MPC_O_TYPE_D(MM_OBJECT_TYPE* sink, MAIN_EVH* evh, QWidget* parent_w);

    // The whole sequence, modal to the parent window: a message when the
    // sink has no masters, else step 1, then (once step 1 has closed and
    // its event loop has ended) step 2 for the chosen master.
    static void run(MM_OBJECT_TYPE* sink, MAIN_EVH* evh, QWidget* parent_w);

    MM_OBJECT_TYPE* sink;
    QWidget* parent_w;
    MM_OBJECT_TYPE* source = nullptr;  // the master chosen by OK
    QVBoxLayout* form = nullptr;
    QLabel* propagation_sink_title = nullptr;
    QLabel* propagation_source_title = nullptr;
    QListWidget* o_type_list = nullptr;
    QPushButton* ok_button = nullptr;
    QPushButton* cancel_button = nullptr;

    // Every direct and indirect master of the sink, once each.
    void collect_masters();
    void build_widgets() override;
    void build_layout() override;
    void set_actions() override;
    // Takes the master named by the selected item and closes step 1.
    void on_ok();
    void on_cancel() { reject(); }
};

class ADD_MPC_PATH_D : public ANY_D {
    Q_OBJECT
public:
    ADD_MPC_PATH_D(MM_OBJECT_TYPE* sink, MM_OBJECT_TYPE* source, MAIN_EVH* evh, QWidget* parent_w);

    // A message when fewer than two active paths join source and sink,
    // else step 2, modal to the parent window.
    static void run(MM_OBJECT_TYPE* sink, MM_OBJECT_TYPE* source, MAIN_EVH* evh, QWidget* parent_w);

    MM_OBJECT_TYPE* sink;
    MM_OBJECT_TYPE* source;
    QWidget* parent_w;
    // The candidates: every active path from the source to the sink, in
    // depth-first order; both lists show them in this order.
    std::vector<PATH> paths;
    QVBoxLayout* form = nullptr;
    QLabel* primary_path_title = nullptr;
    QListWidget* primary_paths = nullptr;
    QLabel* alternative_path_title = nullptr;
    QListWidget* alternative_paths = nullptr;
    QPushButton* ok_button = nullptr;
    QPushButton* cancel_button = nullptr;

    void all_paths();
    bool is_disabled_path(const PATH& path) const;
    void build_widgets() override;
    void build_layout() override;
    void set_actions() override;
    // Checks the choice, shows the constraint for confirmation and, when
    // confirmed, on_confirm.
    void on_ok();
    void on_cancel() { reject(); }
    // The consistency test of the constraint; adds it and closes step 2, or
    // shows the problem and keeps step 2 open. True when it was added.
    bool on_confirm(const PATH& primary, const PATH& alternate, MM_OBJECT_TYPE* branch, MM_OBJECT_TYPE* sink_);

    // The confirmation question's text for the two paths.
    static QString confirmation_text(const MM_OBJECT_TYPE* sink, const PATH& primary, const PATH& alternate);
    // Asks it with OK and Cancel; true for OK. Replaceable for tests.
    virtual bool confirm(const QString& text);

private:
    void show_error(const QString& text);
};
