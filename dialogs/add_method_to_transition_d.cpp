/*
 * Edits which methods lead from one state to another, where each method stands for a transition of
 * its own. The left list offers methods of the object type that fit the kind of state pair, the
 * right list shows those the transitions have now. Moving rows changes only the lists; the model
 * is touched in on_ok, which compares the right list with the snapshot taken at the start and
 * deletes or adds transitions for the difference. Each list widget is paired with a vector of
 * methods, and the two must keep the same order.
 */
#include "dialogs/add_method_to_transition_d.h"

#include "editing/cc_commands.h"
#include "editing/create_evh.h"
#include "editing/delete_evh.h"
#include "model/mm_elements.h"
#include "settings/visible_text.h"
#include "shell/ports/shell_ports.h"
#include "widgets/window_fit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Neither initial nor final; null counts as not plain, so the pair tests below also reject a
// missing state.
bool is_plain_state(const MM_STATE* s) {
    return s && !dynamic_cast<const MM_INITIAL_STATE*>(s) && !dynamic_cast<const MM_FINAL_STATE*>(s);
}

bool holds(const std::vector<MM_METHOD*>& list, const MM_METHOD* m) {
    return std::find(list.begin(), list.end(), m) != list.end();
}

// A group that always becomes one entry of the history, whatever the
// grouping preference: the whole change of the transitions is one step.
class ONE_STEP {
public:
    // From here until the destructor, commands are collected in the group's own list.
    explicit ONE_STEP(MAIN_EVH* evh) : evh_(evh) {
        group_ = COMMAND::make<CC_CASCADE>(evh_);
        evh_->mm_db->enter_command_list(group_->commands);
    }
    ~ONE_STEP() {
        MM_DB* db = evh_->mm_db;
        // Pops only the list that was opened here. If another one is active, the stack is left
        // alone and the group is not recorded.
        if (db->active_command_list != group_->commands) return;
        db->pop_command_list();
        // Pressing OK without a change leaves no entry in the history.
        if (group_->commands->is_empty()) return;
        group_->add_to_history();
        // Refreshed only when the pop has returned to the outermost list; inside an enclosing
        // group the entries are left for later.
        if (db->command_list == db->active_command_list) evh_->history->refresh_entries();
    }
    ONE_STEP(const ONE_STEP&) = delete;
    ONE_STEP& operator=(const ONE_STEP&) = delete;

private:
    MAIN_EVH* evh_;
    CC_CASCADE* group_;
};

}  // namespace

ADD_METHOD_TO_TRANSITION_D::ADD_METHOD_TO_TRANSITION_D(MM_OBJECT_TYPE* o_type_, MM_STATE* from, MM_STATE* to,
                                                       MAIN_EVH* evh, QWidget* parent)
    : QDialog(parent), o_type(o_type_), from_state(from), to_state(to) {
    // The widgets must exist before the other steps run. Filling reads only the model, so main_evh
    // can be set after it.
    build_widgets();
    set_properties();
    build_layout();
    set_actions();
    fill_choices();
    fill_transition_methods();
    main_evh = evh;
    WINDOW_FIT::fit_to_contents(this);
}

void ADD_METHOD_TO_TRANSITION_D::build_widgets() {
    label_add = new QLabel(QStringLiteral("Choose methods:"), this);
    label_has = new QLabel(QStringLiteral("Methods of transition:"), this);
    ok_button = new QPushButton(QStringLiteral("OK"), this);
    cancel_button = new QPushButton(QStringLiteral("Cancel"), this);
    move_right_button = new QPushButton(QStringLiteral(">>"), this);
    move_left_button = new QPushButton(QStringLiteral("<<"), this);
    opvulling = new QWidget(this);
    center_vertical_box_ = new QVBoxLayout;
    buttons_box_ = new QHBoxLayout;
    add_method_list = new QListWidget(this);
    left_vertical_box_ = new QVBoxLayout;
    has_method_list = new QListWidget(this);
    right_vertical_box_ = new QVBoxLayout;
    main_horizontal_box_ = new QHBoxLayout;
    main_box_ = new QVBoxLayout;
}

void ADD_METHOD_TO_TRANSITION_D::set_properties() {
    label_add->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label_has->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (QPushButton* b : {ok_button, cancel_button}) {
        b->setMinimumSize(75, 24);
        b->setAutoDefault(false);
    }
    for (QPushButton* b : {move_right_button, move_left_button}) {
        b->setMinimumSize(1, 20);
        b->setAutoDefault(false);
    }
    for (QBoxLayout* box : {center_vertical_box_, left_vertical_box_, right_vertical_box_})
        box->setContentsMargins(7, 7, 7, 7);
    // Several rows can be selected at once, and move_selected moves them all in one click.
    for (QListWidget* list : {add_method_list, has_method_list}) {
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        list->setMinimumSize(100, 200);
    }
    setWindowTitle(QStringLiteral("Add methods to transitions"));
    resize(550, 150);
}

void ADD_METHOD_TO_TRANSITION_D::build_layout() {
    // The empty widget takes all the stretch and so pushes the two move buttons to the bottom of
    // the column.
    center_vertical_box_->addWidget(opvulling, 1);
    center_vertical_box_->addWidget(move_right_button, 0);
    center_vertical_box_->addWidget(move_left_button, 0);
    buttons_box_->addWidget(ok_button, 0);
    buttons_box_->addWidget(cancel_button, 0);
    ok_button->setFocus();
    left_vertical_box_->addWidget(label_add, 0);
    left_vertical_box_->addWidget(add_method_list, 1);
    right_vertical_box_->addWidget(label_has, 0);
    right_vertical_box_->addWidget(has_method_list, 1);
    main_horizontal_box_->addLayout(left_vertical_box_, 1);
    main_horizontal_box_->addLayout(center_vertical_box_, 0);
    main_horizontal_box_->addLayout(right_vertical_box_, 1);
    main_box_->addLayout(main_horizontal_box_, 1);
    main_box_->addLayout(buttons_box_, 0);
    main_box_->setContentsMargins(7, 7, 7, 7);
    setLayout(main_box_);
}

void ADD_METHOD_TO_TRANSITION_D::set_actions() {
    connect(move_right_button, &QPushButton::clicked, this, &ADD_METHOD_TO_TRANSITION_D::move_right);
    connect(move_left_button, &QPushButton::clicked, this, &ADD_METHOD_TO_TRANSITION_D::move_left);
    connect(ok_button, &QPushButton::clicked, this, &ADD_METHOD_TO_TRANSITION_D::on_ok);
    connect(cancel_button, &QPushButton::clicked, this, &ADD_METHOD_TO_TRANSITION_D::on_cancel);
}

// Searched anew in the model at each call and returned as a separate vector, so a caller can
// delete transitions while it loops over the result. There can be several between the same two
// states, one for each method.
std::vector<MM_TRANSITION*> ADD_METHOD_TO_TRANSITION_D::transitions() const {
    std::vector<MM_TRANSITION*> out;
    if (!from_state) return out;
    for (MM_TRANSITION* t : from_state->outgoing_transitions())
        if (t->to_state == to_state) out.push_back(t);
    return out;
}

bool ADD_METHOD_TO_TRANSITION_D::is_initial_to_state() const {
    return dynamic_cast<const MM_INITIAL_STATE*>(from_state) && is_plain_state(to_state);
}

bool ADD_METHOD_TO_TRANSITION_D::is_state_to_state() const {
    return is_plain_state(from_state) && is_plain_state(to_state);
}

bool ADD_METHOD_TO_TRANSITION_D::is_state_to_final_state() const {
    return is_plain_state(from_state) && dynamic_cast<const MM_FINAL_STATE*>(to_state);
}

// Compares ids, not pointers, and skips transitions that have no method. The argument must not be
// null.
bool ADD_METHOD_TO_TRANSITION_D::has_method(const MM_METHOD* method) const {
    for (MM_TRANSITION* t : transitions())
        if (t->method && t->method->id == method->id) return true;
    return false;
}

bool ADD_METHOD_TO_TRANSITION_D::is_aliased_acquired(const MM_METHOD* method) {
    auto* a = dynamic_cast<const MM_ACQUIRED_METHOD*>(method);
    return a && a->aliased_method;
}

void ADD_METHOD_TO_TRANSITION_D::fill_choices() {
    // Zero means that the pair allows no method, for example initial to final. From an initial to
    // a plain state only creating methods are offered, between plain states modifying ones, and
    // from a plain to a final state ending ones.
    char wanted = 0;
    if (is_initial_to_state())
        wanted = METHOD_CST::creating_type;
    else if (is_state_to_state())
        wanted = METHOD_CST::modifying_type;
    else if (is_state_to_final_state())
        wanted = METHOD_CST::ending_type;
    if (!wanted || !o_type) return;
    for (MM_METHOD* m : o_type->method_list) {
        // Left out are disabled methods, those of another type, those a transition already has and
        // acquired ones that have an alias.
        if (m->is_effectively_disabled() || m->type != wanted || has_method(m) || is_aliased_acquired(m)) continue;
        // The row and the method are appended together, so that row i always belongs to entry i of
        // the vector.
        add_method_list->addItem(visible_text(m->event_name()));
        add_mm_list.push_back(m);
    }
}

void ADD_METHOD_TO_TRANSITION_D::fill_transition_methods() {
    for (MM_TRANSITION* t : transitions()) {
        // What is not shown here does not enter the snapshot either, so on_ok leaves such a
        // transition untouched.
        if (!t->method || is_aliased_acquired(t->method)) continue;
        has_method_list->addItem(visible_text(t->method->event_name()));
        has_mm_list.push_back(t->method);
    }
    shown_at_start_ = has_mm_list;
}

void ADD_METHOD_TO_TRANSITION_D::move_selected(QListWidget* from, std::vector<MM_METHOD*>& from_methods,
                                               QListWidget* to, std::vector<MM_METHOD*>& to_methods) {
    // Top to bottom, each item with the method at its own position.
    for (int i = 0; i < from->count();) {
        // The index advances only past rows that stay, as taking a row shifts the rest up. With A,
        // B and C and both A and C selected: A is taken at 0, B is then at 0 and stays, C is taken
        // at 1. The target receives A, then C.
        if (!from->item(i)->isSelected()) {
            ++i;
            continue;
        }
        // takeItem gives up ownership of the item, and addItem hands it to the other list.
        QListWidgetItem* item = from->takeItem(i);
        item->setSelected(false);
        to->addItem(item);
        to_methods.push_back(from_methods[static_cast<std::size_t>(i)]);
        // Erased at the same index as the row, after the method was copied, to keep the list and
        // its vector aligned.
        from_methods.erase(from_methods.begin() + i);
    }
}

void ADD_METHOD_TO_TRANSITION_D::move_right() {
    move_selected(add_method_list, add_mm_list, has_method_list, has_mm_list);
}

void ADD_METHOD_TO_TRANSITION_D::move_left() {
    move_selected(has_method_list, has_mm_list, add_method_list, add_mm_list);
}

void ADD_METHOD_TO_TRANSITION_D::on_ok() {
    if (main_evh && from_state && to_state) {
        // Lives until the end of this block, so the group is closed and recorded before the page
        // is redrawn below.
        ONE_STEP step(main_evh);
        // Only differences count. If the list began with A and B and now holds B and C, the
        // transition of A is deleted, that of B is kept and one for C is added. A method moved out
        // and back changes nothing.
        for (MM_TRANSITION* t : transitions())
            if (holds(shown_at_start_, t->method) && !holds(has_mm_list, t->method))
                main_evh->delete_evh->delete_element(t, false, true);
        for (MM_METHOD* m : has_mm_list)
            if (!holds(shown_at_start_, m)) main_evh->create_evh->add_transition(0, from_state, to_state, m);
    }
    // OK and Cancel share this way out, so both end with the result Rejected and both redraw the
    // page.
    on_cancel();
}

void ADD_METHOD_TO_TRANSITION_D::on_cancel() {
    done(QDialog::Rejected);
    // The page is optional; without one the dialog just closes.
    if (fsm_page) fsm_page->redraw();
}
