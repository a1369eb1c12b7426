/*
 * Builds the state-machine page and keeps its captions and buttons in step with the machine shown.
 * Selections go to the figure model first; a redraw of the drawing area follows, and the area's
 * after_layout callback then brings control back to update_labels. The button handlers act on the
 * model's current machine or object type and hand the real work to the main event handler. A
 * figure model must be supplied through set_fsm_db before set_o_type or show_fsm has any effect.
 */
#include "statemachines/fsm_w.h"

#include "widgets/icon_keeper.h"
#include "editing/main_evh.h"
#include "settings/visible_text.h"

#include <QFrame>
#include <algorithm>
#include <vector>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QFrame* separator(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}
}  // namespace

// make() is called from this constructor because virtual calls made by a base constructor would
// not yet reach the overrides below. The status callback is set before it, since build_widgets
// hands the address of tools to the drawing area.
FSM_W::FSM_W(QWidget* containing_window, MAIN_EVH* handler)
    : DRAW_W(containing_window, handler), handler_(std::make_shared<MAIN_EVH* const>(handler)) {
    tools.set_status_text = [this](const QString& text) { set_status_text(text); };
    make();
}

FSM_W::~FSM_W() = default;

// The area is made before the tool bar, which takes it as an argument, and starts with a null
// model until set_fsm_db supplies one. No layout may run through after_layout before this method
// ends, because update_labels uses the tool bar, labels and buttons without null checks.
void FSM_W::build_widgets() {
    h_form2 = new QHBoxLayout;
    v_form2 = new QVBoxLayout;
    da_ = new FSM_DA(form, main_evh, nullptr, &tools);
    da_->after_layout = [this] { update_labels(); };
    tb_ = new FSM_TB(da_, main_evh, form);
    fsm_label = new QLabel(form);
    object_label = new QLabel(form);
    fsm_text = new QLabel(form);
    object_text = new QLabel(form);
    // The list holds the addresses of the members, so that the assignment below fills the members
    // themselves and not copies of them.
    for (QToolButton** b : {&new_fsm_button, &delete_fsm_button, &rename_fsm_button, &minimize_fsm_button,
                            &calculated_fsm_button, &check_fsm_button})
        *b = new QToolButton(form);
    toolbar = new QToolBar(form);
    status_label = new QLabel(form);
}

// Stacks tool bar, commands, captions and drawing area from top to bottom. Only the area's scroll
// widget has a stretch factor, so spare height goes to the diagram.
void FSM_W::pack_widgets() {
    v_box->addWidget(tb_, 0);
    v_box->addWidget(separator(form), 0);
    auto* captions = new QVBoxLayout;
    for (auto [caption, text] : {std::pair{object_label, object_text}, std::pair{fsm_label, fsm_text}}) {
        auto* row = new QHBoxLayout;
        row->setSpacing(15);
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // The equal minimum width lines up the two captions, although each pair sits in a row
        // layout of its own.
        caption->setMinimumWidth(100);
        text->setMinimumWidth(100);
        row->addWidget(caption, 0);
        row->addWidget(text, 1);
        captions->addLayout(row);
    }
    toolbar->addWidget(new_fsm_button);
    toolbar->addWidget(rename_fsm_button);
    toolbar->addWidget(delete_fsm_button);
    toolbar->addSeparator();
    toolbar->addWidget(calculated_fsm_button);
    toolbar->addSeparator();
    toolbar->addWidget(check_fsm_button);
    toolbar->addSeparator();
    toolbar->addWidget(minimize_fsm_button);
    toolbar->addSeparator();
    h_form2->addWidget(toolbar, 0);
    h_form2->addWidget(status_label, 0);
    h_form2->addStretch(1);
    v_form2->addLayout(h_form2);
    v_form2->addWidget(separator(form), 0);
    v_form2->addLayout(captions);
    v_box->addLayout(v_form2, 0);
    v_box->addWidget(separator(form), 0);
    v_box->addWidget(da_->scrolled_w, 1);
}

// Sets the state for a page without a machine: only the New button is enabled. The first
// update_labels then makes that button depend on the object type as well.
void FSM_W::fill_widgets() {
    tb_->disable_state_tools();
    h_form2->setContentsMargins(10, 10, 10, 10);
    fsm_label->setText(QStringLiteral("State machine: "));
    object_label->setText(QStringLiteral("Object: "));
    struct LOOK {
        QToolButton* button;
        const char* pixmap;
        const char* tip;
    };
    for (const LOOK& l :
         {LOOK{check_fsm_button, "Check_vink", "Check Finite State Machine"},
          LOOK{delete_fsm_button, "Delete_FSM", "Delete Finite State Machine"},
          LOOK{new_fsm_button, "New_FSM", "New Finite State Machine"}, LOOK{rename_fsm_button, "rename", "Rename FSM"},
          LOOK{calculated_fsm_button, "Calculated_FSM", "Calculated FSM"},
          LOOK{minimize_fsm_button, "minimize_FSM", "Minimize FSM"}}) {
        l.button->setIcon(ICON_KEEPER::pixmap_by_name(QString::fromLatin1(l.pixmap)));
        l.button->setToolTip(QString::fromLatin1(l.tip));
    }
    for (QToolButton* b :
         {delete_fsm_button, check_fsm_button, rename_fsm_button, calculated_fsm_button, minimize_fsm_button})
        b->setEnabled(false);
    new_fsm_button->setEnabled(true);
}

// Passing form as the context object ends each connection when form is destroyed, so no click can
// run a lambda after that.
void FSM_W::connect_actions() {
    QObject::connect(new_fsm_button, &QToolButton::clicked, form, [this] { new_fsm_selected(); });
    QObject::connect(rename_fsm_button, &QToolButton::clicked, form, [this] { rename_fsm_selected(); });
    QObject::connect(delete_fsm_button, &QToolButton::clicked, form, [this] { delete_fsm_selected(); });
    QObject::connect(check_fsm_button, &QToolButton::clicked, form, [this] { check_fsm_selected(); });
    QObject::connect(minimize_fsm_button, &QToolButton::clicked, form, [this] { minimize_fsm_selected(); });
    QObject::connect(calculated_fsm_button, &QToolButton::clicked, form, [this] { calculated_fsm_selected(); });
}

void FSM_W::set_fsm_db(FSM_DB* db) {
    fsm_db = db;
    // The figures learn from the window's handler whether a change is Undo
    // or Redo, so that the page then turns to a machine that exists. They
    // may outlive the window, and the window them: they hold only a weak
    // reference to it.
    if (db)
        db->history_stepping = [held = std::weak_ptr<MAIN_EVH* const>(handler_)] {
            const auto handler = held.lock();
            // An expired reference, a null handler or a missing history all give false, which
            // means an ordinary change.
            MAIN_EVH* evh = handler ? *handler : nullptr;
            return evh && evh->history && evh->history->stepping();
        };
    da_->set_fsm_db(db ? db->area_port() : nullptr);
}

// Null when there is no model or no current machine, so callers test the result before using it.
MM_ROLE_FSM* FSM_W::shown_machine() const {
    return fsm_db && fsm_db->current_fsm_role ? fsm_db->current_fsm_role->mm_element : nullptr;
}

// A page that is off screen keeps its old picture and captions until a later redraw, as the
// captions change only after a layout.
void FSM_W::redraw_if_shown() {
    if (!is_selected_page || is_selected_page()) da_->redraw();
}

void FSM_W::set_o_type(MM_OBJECT_TYPE* o_type) {
    if (!fsm_db) return;
    fsm_db->set_current_o_type(o_type);
    redraw_if_shown();
}

// Passing null shows no machine. The captions are not set here; they follow from the redraw.
void FSM_W::show_fsm(MM_ROLE_FSM* machine) {
    if (!fsm_db) return;
    // A default machine can only be viewed, so the pen is chosen before switching to it and no
    // editing tool stays active. setChecked() does not emit clicked(), hence the explicit set_tool
    // call.
    if (machine && machine->is_default_fsm && tb_->pen_b) {
        tb_->pen_b->setChecked(true);
        tb_->unselect_others(tb_->pen_b);
        da_->set_tool(TB_CST::pen_tool_code);
    }
    fsm_db->set_current_fsm_role(machine ? fsm_db->fsm_role_by_mm_element(machine) : nullptr);
    redraw_if_shown();
}

void FSM_W::update_labels() {
    MM_ROLE_FSM* machine = shown_machine();
    std::vector<QToolButton*> all{new_fsm_button,      delete_fsm_button,     rename_fsm_button,
                                  minimize_fsm_button, calculated_fsm_button, check_fsm_button};
    if (!machine) {
        fsm_text->setText(QString());
        tb_->disable_state_tools();
        for (QToolButton* b : all) b->setEnabled(false);
    } else {
        fsm_text->setText(visible_text(machine->name()));
        // For a default or calculated machine, rename, delete, minimize, calculate and check are
        // all disabled, and the tool bar offers only its view buttons.
        const bool view_only = machine->is_default_fsm || machine->is_calculated_fsm;
        if (view_only)
            tb_->enable_view_buttons();
        else
            tb_->enable_state_tools();
        for (QToolButton* b : all) b->setEnabled(!view_only);
        new_fsm_button->setEnabled(true);
    }
    MM_OBJECT_TYPE* o = fsm_db ? fsm_db->current_o_type : nullptr;
    object_text->setText(visible_text(o ? o->name() : QString()));
    // Coming last, this overrides what the branches above set: a new machine needs an object type,
    // not a machine already shown.
    new_fsm_button->setEnabled(o != nullptr);
}

void FSM_W::set_status_text(const QString& text) { status_label->setText(visible_text(text)); }

void FSM_W::new_fsm_selected() {
    if (!main_evh) return;
    if (fsm_db && fsm_db->current_o_type) {
        MM_OBJECT_TYPE* o = fsm_db->current_o_type;
        // The list is copied because the dialog may change it. If it held A and B before and A, B
        // and C after, C is shown; after a cancelled dialog nothing differs and the page stays as
        // it is.
        const std::vector<MM_ROLE_FSM*> before(o->fsm_list.begin(), o->fsm_list.end());
        main_evh->ask_new_fsm(form, o);
        // The page shows the machine the dialog made.
        for (MM_ROLE_FSM* machine : o->fsm_list) {
            if (std::find(before.begin(), before.end(), machine) == before.end()) {
                show_fsm(machine);
                break;
            }
        }
    } else if (main_evh->dialogs)
        main_evh->dialogs->show_error(form, QStringLiteral("Error"), QStringLiteral("No object selected"));
}

void FSM_W::rename_fsm_selected() {
    if (!main_evh || !main_evh->dialogs) return;
    if (MM_ROLE_FSM* machine = shown_machine())
        main_evh->dialogs->open_element_window(ELEMENT_WINDOW_KIND::fsm_d, form, machine, main_evh);
    else
        main_evh->dialogs->show_error(form, QStringLiteral("Error"), QStringLiteral("No objects available"));
}

void FSM_W::delete_fsm_selected() { fsm_delete_shown_machine(*da_); }

// Works from the object type, so it needs no machine on the page.
void FSM_W::calculated_fsm_selected() {
    if (main_evh && main_evh->fsm_evh && fsm_db && fsm_db->current_o_type)
        main_evh->fsm_evh->calculate_fsm(fsm_db->current_o_type);
}

void FSM_W::minimize_fsm_selected() {
    MM_ROLE_FSM* machine = shown_machine();
    // Tested before the question, so that the user is not asked to confirm something that cannot
    // be carried out.
    if (!machine || !main_evh || !main_evh->fsm_evh) return;
    if (da_->confirmed(minimize_question())) main_evh->fsm_evh->minimize_fsm(machine);
}

void FSM_W::check_fsm_selected() {
    if (MM_ROLE_FSM* machine = shown_machine(); machine && main_evh) main_evh->open_fsm_report(form, machine);
}
