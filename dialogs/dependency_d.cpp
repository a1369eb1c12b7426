/*
 * Lets the user name a dependency and pick one of four cardinalities, then passes both to the
 * engine. The radio buttons write the chosen code into dependency_type as they are toggled, and
 * on_ok() reads it from there. The dialog for a new dependency issues one create command. The one
 * for an existing dependency issues separate commands for cardinality and name, and stays
 * registered in the handler's window table through its entry until on_cancel() takes it out.
 */
#include "dialogs/dependency_d.h"

#include "dialogs/dialog_reports.h"
#include "dialogs/shown_name.h"
#include "editing/create_evh.h"
#include "editing/update_evh.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

// ---- DEPENDENCY_D ---------------------------------------------------------------

void DEPENDENCY_D::build_widgets() {
    ASK_STRING_DIALOG::build_widgets();
    o_n = new QRadioButton(QStringLiteral("optional_n"), this);
    o_1 = new QRadioButton(QStringLiteral("optional_1"), this);
    m_1 = new QRadioButton(QStringLiteral("mandatory_1"), this);
    m_n = new QRadioButton(QStringLiteral("mandatory_n"), this);
    auto* group = new QButtonGroup(this);
    // The group is exclusive, so checking one button unchecks the one that was on.
    for (QRadioButton* b : {o_n, o_1, m_1, m_n}) group->addButton(b);
    name_label = new QLabel(QStringLiteral("Name :"), this);
}

void DEPENDENCY_D::build_layout() {
    setLayout(form);
    lay_out_dependency();
}

// Kept apart from build_layout() so that the modify dialog can put its master and dependent rows
// into the form before these widgets.
void DEPENDENCY_D::lay_out_dependency() {
    for (QWidget* w : {static_cast<QWidget*>(o_n), static_cast<QWidget*>(o_1), static_cast<QWidget*>(m_n),
                       static_cast<QWidget*>(m_1), static_cast<QWidget*>(name_label)})
        form->addWidget(w, 0);
    lay_out_name_and_buttons();
}

void DEPENDENCY_D::set_actions() {
    ASK_STRING_DIALOG::set_actions();
    // These pairs and button_of() must agree. Checking optional_n stores 2, and button_of(2) gives
    // optional_n back.
    const std::pair<QRadioButton*, int> codes[] = {{o_n, 2}, {o_1, 1}, {m_1, 3}, {m_n, 4}};
    for (const auto& [button, code] : codes)
        connect(button, &QRadioButton::toggled, this, [this, code = code](bool on) {
            // A change of choice fires toggled twice, once for the button going off and once for
            // the one going on. Just the second carries the new code.
            if (on) set_dependency_type(code);
        });
}

// Gives null for a code outside 1 to 4. MOD_DEPENDENCY_D::fill() uses the result directly, so it
// relies on the cardinality being one of the four.
QRadioButton* DEPENDENCY_D::button_of(int code) const {
    switch (code) {
        case 1: return o_1;
        case 2: return o_n;
        case 3: return m_1;
        case 4: return m_n;
        default: return nullptr;
    }
}

// ---- NEW_DEPENDENCY_D -----------------------------------------------------------

NEW_DEPENDENCY_D::NEW_DEPENDENCY_D(MAIN_EVH* evh, MM_OBJECT_TYPE* master_, MM_OBJECT_TYPE* dependent_, QWidget* parent)
    : DEPENDENCY_D(parent), master(master_), dependent(dependent_) {
    make_with_title(QStringLiteral("New Dependency"), evh);
    dependency_type = 2;
}

void NEW_DEPENDENCY_D::fill() { o_n->setChecked(true); }

void NEW_DEPENDENCY_D::on_ok() {
    const QString name = name_text();
    // A name that fails the check leaves the dialog open with the text still in the field.
    if (!passes_creation_check(name) || !main_evh) return;
    setCursor(Qt::WaitCursor);
    main_evh->create_evh->create_dependency(0, master, dependent, dependency_type, name);
    setCursor(Qt::ArrowCursor);
    // After an engine error the dialog stays open, so the user can change the input and try again.
    if (!no_error()) return;
    if (main_evh->options().option_show_learning_dependency().value())
        if (reports) reports->show_learning_dependency(this, master, dependent, dependency_type, main_evh);
    // Comes after the report, which has this dialog as its parent and returns when it is closed.
    destroy_dialog();
}

// ---- MOD_DEPENDENCY_D -----------------------------------------------------------

MOD_DEPENDENCY_D::MOD_DEPENDENCY_D(MAIN_EVH* evh, MM_DEPENDENCY* dependency_, QWidget* parent)
    : DEPENDENCY_D(parent), dependency(dependency_) {
    // The callbacks are in place before enter() puts the entry into the table, since a request
    // from the table does nothing while its callback is empty.
    entry.on_raise = [this] { raise_item(); };
    entry.on_update = [this] { update_item(); };
    entry.on_close = [this] { on_cancel(); };
    make_with_title(QStringLiteral("Modify Dependency"), evh);
    entry.enter(evh, dependency);
    dependency_type = dependency->cardinality();
}

void MOD_DEPENDENCY_D::build_widgets() {
    DEPENDENCY_D::build_widgets();
    master_title = new QLabel(QStringLiteral("Master :"), this);
    dependent_title = new QLabel(QStringLiteral("Dependent :"), this);
    master_label = new QLabel(this);
    dependent_label = new QLabel(this);
}

void MOD_DEPENDENCY_D::build_layout() {
    setLayout(form);
    const std::pair<QLabel*, QLabel*> rows[] = {{master_title, master_label}, {dependent_title, dependent_label}};
    for (const auto& [title, label] : rows) {
        auto* row = new QHBoxLayout;
        row->addWidget(title);
        row->addWidget(label);
        form->addLayout(row, 0);
    }
    lay_out_dependency();
}

void MOD_DEPENDENCY_D::fill() {
    show_name(dependency->name());
    dependency_type = dependency->cardinality();
    button_of(dependency_type)->setChecked(true);
    update_item();
}

void MOD_DEPENDENCY_D::update_item() {
    // A dependency without a master or a dependent shows an empty name in that label.
    show_name_in_label(master_label, dependency->master ? dependency->master->name() : QString());
    show_name_in_label(dependent_label, dependency->dependent ? dependency->dependent->name() : QString());
}

void MOD_DEPENDENCY_D::raise_item() {
    QWidget::raise();
    activateWindow();
}

void MOD_DEPENDENCY_D::on_ok() {
    if (!main_evh) return;
    // The cardinality is its own step, kept whatever follows.
    if (dependency_type != dependency->cardinality())
        main_evh->update_evh->modify_dependency_type(dependency, dependency_type);
    const QString name = name_text();
    if (name == dependency->name()) return;
    if (!passes_creation_check(name)) return;
    main_evh->update_evh->rename_element(dependency, name);
    // on_cancel() also serves as the normal way out, because it takes the entry from the table
    // before the dialog goes.
    if (no_error()) on_cancel();
}

void MOD_DEPENDENCY_D::on_cancel() {
    // The table must not keep a pointer to an entry inside a destroyed dialog. leave() forgets the
    // handler, so the second call from the entry's destructor does nothing.
    entry.leave();
    destroy_dialog();
}
