/*
 * Adds a multiple-propagation constraint in two modal dialogs run one after the other. The first
 * lists the masters of the sink and keeps the chosen one as source; the second lists the active
 * paths between source and sink twice, once for the path to keep and once for the path to disable.
 * A confirmed pair goes through a consistency test on the methods of both ends before create_evh
 * adds the constraint. Both dialogs fill their lists in the constructor, so each run function can
 * turn down a hopeless case with a message before anything is shown.
 */
#include "dialogs/add_mpc_d.h"

#include "dialogs/any_w.h"
#include "dialogs/shown_name.h"
#include "editing/create_evh.h"
#include "editing/main_evh.h"
#include "model/mm_db.h"
#include "settings/visible_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

void error_message(MAIN_EVH* evh, QWidget* parent, const QString& text) {
    if (evh && evh->dialogs) evh->dialogs->show_error(parent, QStringLiteral("Error"), text);
}

// Shown modal with the other windows out of reach; returns once the dialog
// has closed and its event loop has ended.
void run_locked(QDialog& dialog) {
    // Has to come before exec, which shows the dialog: modality set on a window that is already up
    // would not take hold.
    ANY_W::disable_windows_except(&dialog);
    dialog.exec();
    ANY_W::enable_all_windows();
}

// The row has no parent here; it gets its owner when the caller adds it to the form. The buttons
// already belong to their dialog.
QHBoxLayout* button_row(QPushButton* ok, QPushButton* cancel) {
    auto* row = new QHBoxLayout;
    row->setSpacing(3);
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

}  // namespace

// ---- Step 1 ----------------------------------------------------------------------

ADD_MPC_O_TYPE_D::ADD_MPC_O_TYPE_D(MM_OBJECT_TYPE* sink_, MAIN_EVH* evh, QWidget* parent_w_)
    : ANY_D(parent_w_), sink(sink_), parent_w(parent_w_) {
    form = new QVBoxLayout;
    o_type_list = new QListWidget(this);
    main_evh = evh;
    collect_masters();
    // Comes last because build_layout places form and o_type_list, which must exist by then. The
    // virtual steps reach this class's own versions, since the call is made from its own
    // constructor.
    make_with_title(QStringLiteral("Add MPC - STEP1: Select Object you want to constrain"), evh);
    setMinimumSize(350, 400);
}

void ADD_MPC_O_TYPE_D::run(MM_OBJECT_TYPE* sink, MAIN_EVH* evh, QWidget* parent_w) {
    if (!sink || !evh) return;
    MM_OBJECT_TYPE* source = nullptr;
    {
        ADD_MPC_O_TYPE_D step1(sink, evh, parent_w);
        // The constructor has already filled the list, so an empty one is reported without step 1
        // ever coming up.
        if (step1.o_type_list->count() == 0) {
            error_message(evh, parent_w, QStringLiteral("no master objects found for ") + sink->name());
            return;
        }
        run_locked(step1);
        // Copied out before step1 leaves its scope. It is still null after Cancel, and then step 2
        // is skipped.
        source = step1.source;
    }
    // Step 1 is gone before step 2 is made.
    if (source) ADD_MPC_PATH_D::run(sink, source, evh, parent_w);
}

void ADD_MPC_O_TYPE_D::collect_masters() {
    o_type_list->clear();
    for (MM_OBJECT_TYPE* m : PATH::collect_masters(sink)) add_name_item(o_type_list, m->name());
}

void ADD_MPC_O_TYPE_D::build_widgets() {
    propagation_sink_title = new QLabel(this);
    show_name_in_label(propagation_sink_title,
                       QStringLiteral("Object that holds the constraint: ") + sink->display_name());
    propagation_source_title = new QLabel(QStringLiteral("Object you want to constrain: "), this);
    ok_button = new QPushButton(QStringLiteral("Ok"), this);
    cancel_button = new QPushButton(QStringLiteral("Cancel"), this);
    // Push buttons in a QDialog are auto-default, so without this Enter in a list could press one
    // of them.
    for (QPushButton* b : {ok_button, cancel_button}) b->setAutoDefault(false);
}

void ADD_MPC_O_TYPE_D::build_layout() {
    form->addWidget(propagation_sink_title, 0);
    form->addWidget(propagation_source_title, 0);
    form->addWidget(o_type_list, 1);
    form->addLayout(button_row(ok_button, cancel_button), 0);
    setLayout(form);
}

void ADD_MPC_O_TYPE_D::set_actions() {
    connect(ok_button, &QPushButton::clicked, this, &ADD_MPC_O_TYPE_D::on_ok);
    connect(cancel_button, &QPushButton::clicked, this, &ADD_MPC_O_TYPE_D::on_cancel);
}

void ADD_MPC_O_TYPE_D::on_ok() {
    const QList<QListWidgetItem*> selected = o_type_list->selectedItems();
    if (selected.isEmpty() || !main_evh) return;
    // The item holds only a name, so the type is looked up again. With nothing selected, or a name
    // that is not found, the dialog stays open and source stays null.
    MM_OBJECT_TYPE* found = main_evh->retrieve_evh->o_type_by_name(item_name(selected.first()));
    if (!found) return;
    source = found;
    // Ends this dialog's event loop; the caller goes on with step 2.
    accept();
}

// ---- Step 2 ----------------------------------------------------------------------

ADD_MPC_PATH_D::ADD_MPC_PATH_D(MM_OBJECT_TYPE* sink_, MM_OBJECT_TYPE* source_, MAIN_EVH* evh, QWidget* parent_w_)
    : ANY_D(parent_w_), sink(sink_), source(source_), parent_w(parent_w_) {
    form = new QVBoxLayout;
    primary_paths = new QListWidget(this);
    alternative_paths = new QListWidget(this);
    // Set ahead of make_with_title, because all_paths filters through is_disabled_path, which
    // takes the database from main_evh and would otherwise hand over null.
    main_evh = evh;
    all_paths();
    // Both lists get one item for each path in the order of paths, so a row number in either list
    // is also the index into paths. Sorting or filtering a list would break on_ok.
    for (const PATH& p : paths) {
        primary_paths->addItem(visible_text(p.item_text));
        alternative_paths->addItem(visible_text(p.item_text));
    }
    make_with_title(QStringLiteral("Add MPC - STEP2: Select paths where object should be equal"), evh);
    setMinimumSize(350, 400);
}

void ADD_MPC_PATH_D::run(MM_OBJECT_TYPE* sink, MM_OBJECT_TYPE* source, MAIN_EVH* evh, QWidget* parent_w) {
    if (!sink || !source || !evh) return;
    ADD_MPC_PATH_D step2(sink, source, evh, parent_w);
    // A constraint needs one path to stay active and another to be disabled, so a single active
    // path is not enough.
    if (step2.paths.size() < 2) {
        error_message(evh, parent_w,
                      QStringLiteral("not enough active paths between ") + sink->name() + QStringLiteral(" and ") +
                          source->name());
        return;
    }
    run_locked(step2);
}

void ADD_MPC_PATH_D::all_paths() {
    paths.clear();
    for (PATH& p : PATH::all_paths(source, sink))
        if (!is_disabled_path(p)) paths.push_back(std::move(p));
}

bool ADD_MPC_PATH_D::is_disabled_path(const PATH& path) const {
    return PATH::is_disabled_path(path, sink, main_evh ? main_evh->mm_db : nullptr);
}

void ADD_MPC_PATH_D::build_widgets() {
    primary_path_title = new QLabel(QStringLiteral("Path that remains active:"), this);
    alternative_path_title = new QLabel(QStringLiteral("Path that will be disabled:"), this);
    ok_button = new QPushButton(QStringLiteral("Ok"), this);
    cancel_button = new QPushButton(QStringLiteral("Cancel"), this);
    for (QPushButton* b : {ok_button, cancel_button}) b->setAutoDefault(false);
}

void ADD_MPC_PATH_D::build_layout() {
    form->addWidget(primary_path_title, 0);
    form->addWidget(primary_paths, 1);
    form->addWidget(alternative_path_title, 0);
    form->addWidget(alternative_paths, 1);
    form->addLayout(button_row(ok_button, cancel_button), 0);
    setLayout(form);
}

void ADD_MPC_PATH_D::set_actions() {
    connect(ok_button, &QPushButton::clicked, this, &ADD_MPC_PATH_D::on_ok);
    connect(cancel_button, &QPushButton::clicked, this, &ADD_MPC_PATH_D::on_cancel);
}

void ADD_MPC_PATH_D::show_error(const QString& text) { error_message(main_evh, this, text); }

QString ADD_MPC_PATH_D::confirmation_text(const MM_OBJECT_TYPE* sink, const PATH& primary, const PATH& alternate) {
    return QStringLiteral("\nAdding the following constraint in Object-Type ") + sink->name() +
           QStringLiteral(":\n\n") + primary.dot_text() + QStringLiteral(" = ") + alternate.dot_text();
}

bool ADD_MPC_PATH_D::confirm(const QString& text) {
    // The question is hung on the window that owns the parent's window, if there is one, else on
    // the parent's window itself. Without a parent_w it belongs to this dialog.
    QWidget* top = parent_w ? parent_w->window() : this;
    if (top && top->parentWidget()) top = top->parentWidget()->window();  // the main window
    QMessageBox box(QMessageBox::Question, QStringLiteral("Multiple Propagation Constraint"), visible_lines(text),
                    QMessageBox::Ok | QMessageBox::Cancel, top);
    // Names go into the text, and the default format would render one that looks like markup
    // instead of showing it literally.
    box.setTextFormat(Qt::PlainText);
    return box.exec() == QMessageBox::Ok;
}

void ADD_MPC_PATH_D::on_ok() {
    const int p = primary_paths->currentRow();
    // Row -1 means no current item. A current item may also be unselected, so on_ok tests both
    // before it uses the rows as indexes.
    const int a = alternative_paths->currentRow();
    const bool chosen =
        p >= 0 && a >= 0 && primary_paths->item(p)->isSelected() && alternative_paths->item(a)->isSelected();
    if (!chosen) {
        show_error(QStringLiteral("You didn't select 2 paths yet. Try Again ..."));
        return;
    }
    if (paths[static_cast<std::size_t>(p)].same_path(paths[static_cast<std::size_t>(a)])) {
        show_error(QStringLiteral("You selected the same path twice. Try Again ..."));
        return;
    }
    // walk_pair works on copies, so the candidates in paths still match the list rows if the user
    // cancels the question or the test fails and another pair is chosen.
    PATH primary = paths[static_cast<std::size_t>(p)];
    PATH alternate = paths[static_cast<std::size_t>(a)];
    primary.walk_pair(alternate);
    if (primary.is_empty() || alternate.is_empty()) return;
    // The ends are read only after walk_pair and the emptiness check, since first and last need a
    // step to return. The branch is the master where the primary path starts, the holder the
    // dependent where it ends; the holder receives the constraint, whatever sink the dialog was
    // opened for.
    MM_OBJECT_TYPE* branch = primary.first()->master;
    MM_OBJECT_TYPE* holder = primary.last()->dependent;
    if (confirm(confirmation_text(holder, primary, alternate))) on_confirm(primary, alternate, branch, holder);
}

bool ADD_MPC_PATH_D::on_confirm(const PATH& primary, const PATH& alternate, MM_OBJECT_TYPE* branch,
                                MM_OBJECT_TYPE* sink_) {
    // Collects the distinct events of the holder's methods in order of first appearance. Methods
    // without an event are skipped, and an event shared by several methods is tested once.
    std::vector<MM_EVENT*> events;
    for (MM_METHOD* m : sink_->method_list) {
        MM_EVENT* e = m->for_event();
        if (e && std::find(events.begin(), events.end(), e) == events.end()) events.push_back(e);
    }
    QString problem;
    for (MM_EVENT* e : events) {
        // Counts the holder's active methods for the event, leaving out those that have their
        // origin in their own object type.
        int a = 0;
        for (MM_METHOD* m : sink_->methods_for_event(e))
            if (!m->is_effectively_disabled() && !m->has_origin_in(m->in_o_type())) ++a;
        int b = 0;
        for (MM_METHOD* k : branch->methods_for_event(e)) {
            if (!k->is_effectively_disabled()) ++b;
            // A method the branch acquired through the first dependency of the alternative path
            // must not already be disabled by a master object type; if it is, the constraint is
            // refused with that type's name.
            auto* q = dynamic_cast<MM_ACQUIRED_METHOD*>(k);
            if (q && q->via_dependency == alternate.first())
                if (MM_OBJECT_TYPE* x = q->disabled_by()) {
                    problem = QStringLiteral("Method for ") + e->name() +
                              QStringLiteral(" has been disabled by master object type ") + x->name();
                    break;
                }
        }
        // Each method counted at the holder calls for two active ones at the branch. With a = 1, b
        // = 2 passes and b = 1 is refused; with a = 0 this test passes for every b.
        if (b < 2 * a) problem = QStringLiteral("No two active methods for ") + e->name();
        // The first event with a problem ends the search, so the user gets one message at a time.
        if (!problem.isEmpty()) break;
    }
    if (!problem.isEmpty()) {
        show_error(problem);
        return false;
    }
    main_evh->create_evh->add_constraint(0, primary, alternate, sink_);
    accept();
    return true;
}
