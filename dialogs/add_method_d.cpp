/*
 * Lets the user choose how an object type gets a method for an event, and creates that method. Two
 * fields hold the choice, provenance and type; the radio buttons write them, and selecting a row
 * in a candidate list switches the provenance as well. Each provenance has its own rule for the
 * type, applied in set_provenance. On Ok the provenance decides which pair of lists is read and
 * which creating call is made, and the dialog closes only if the engine reports no error.
 */
#include "dialogs/add_method_d.h"

#include "dialogs/shown_name.h"
#include "editing/create_evh.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const QString& title() {
    static const QString s = QStringLiteral("Add method");
    return s;
}

QWidget* spacer(QWidget* parent) {
    auto* w = new QWidget(parent);
    w->setMinimumWidth(5);
    return w;
}

// A column: the caption, not expanding, over its list.
QVBoxLayout* column(QLabel* caption, QWidget* list) {
    auto* box = new QVBoxLayout;
    box->addWidget(caption, 0);
    box->addWidget(list, 1);
    return box;
}

}  // namespace

// The event and object type are stored before the form is made, because fill reads both.
ADD_METHOD_D::ADD_METHOD_D(MAIN_EVH* evh, MM_EVENT* event_, MM_OBJECT_TYPE* o_type_, QWidget* parent)
    : ANY_D(parent), event(event_), o_type(o_type_) {
    make_with_title(title(), evh);
}

void ADD_METHOD_D::build_widgets() {
    form = new QVBoxLayout;
    ok_b = new QPushButton(QStringLiteral("Ok"), this);
    cancel_b = new QPushButton(QStringLiteral("Cancel"), this);
    for (QPushButton* b : {ok_b, cancel_b}) b->setAutoDefault(false);
    o_type_prefix = new QLabel(QStringLiteral("For object type : "), this);
    o_type_label = new QLabel(this);
    event_prefix = new QLabel(QStringLiteral("For event : "), this);
    event_label = new QLabel(this);
    o_p_owned = new QRadioButton(QStringLiteral("Owned method"), this);
    o_p_acquired = new QRadioButton(QStringLiteral("Acquired method"), this);
    o_p_inherited = new QRadioButton(QStringLiteral("Inherited method"), this);
    o_t_create = new QRadioButton(QStringLiteral("Create"), this);
    o_t_modify = new QRadioButton(QStringLiteral("Modify"), this);
    o_t_end = new QRadioButton(QStringLiteral("End"), this);
    // All six buttons start with the dialog as parent, where Qt would treat them as one exclusive
    // set. The two groups allow one provenance and one type to be checked at the same time.
    auto* provenances = new QButtonGroup(this);
    for (QRadioButton* b : {o_p_owned, o_p_acquired, o_p_inherited}) provenances->addButton(b);
    auto* types = new QButtonGroup(this);
    for (QRadioButton* b : {o_t_create, o_t_modify, o_t_end}) types->addButton(b);
    method_title = new QLabel(QStringLiteral("From method : "), this);
    master_title = new QLabel(QStringLiteral("Dependency : "), this);
    method_title_inh = new QLabel(QStringLiteral("From method : "), this);
    super_title = new QLabel(QStringLiteral("Inheritance : "), this);
    method_list = new SCROLL_LIST_MM_ELEMENT(main_evh, this);
    dependent_list = new SCROLL_LIST_MM_ELEMENT(main_evh, this);
    method_list_inh = new SCROLL_LIST_MM_ELEMENT(main_evh, this);
    inheritance_list = new SCROLL_LIST_MM_ELEMENT(main_evh, this);
}

void ADD_METHOD_D::build_layout() {
    setLayout(form);
    const QString red = QStringLiteral("color: ") + COLOR_CST::red().name() + QStringLiteral(";");
    auto* heading = new QVBoxLayout;
    heading->setSpacing(5);
    const std::pair<QLabel*, QLabel*> rows[] = {{o_type_prefix, o_type_label}, {event_prefix, event_label}};
    for (const auto& [prefix, label] : rows) {
        prefix->setMinimumWidth(200);
        prefix->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setStyleSheet(red);
        auto* row = new QHBoxLayout;
        row->addWidget(prefix, 0);
        row->addWidget(label, 1);
        heading->addLayout(row);
    }
    form->addLayout(heading);

    auto* frames = new QHBoxLayout;
    frames->setSpacing(20);
    auto* provenance_frame = new QGroupBox(QStringLiteral("Provenance"), this);
    auto* provenance_box = new QVBoxLayout(provenance_frame);
    provenance_frame->setMinimumWidth(300);
    // Builds one row of two captioned lists with equal stretch. The acquired and the inherited
    // candidates both use it, so their columns line up and share the same minimum sizes.
    auto list_row = [this](QLabel* a, QWidget* la, QLabel* b, QWidget* lb) {
        auto* row = new QHBoxLayout;
        row->setSpacing(20);
        row->addWidget(spacer(this), 0);
        row->addLayout(column(a, la), 1);
        row->addLayout(column(b, lb), 1);
        row->addWidget(spacer(this), 0);
        la->setMinimumWidth(100);
        lb->setMinimumWidth(100);
        la->setMinimumHeight(120);
        lb->setMinimumHeight(120);
        return row;
    };
    provenance_box->addWidget(o_p_owned, 0);
    provenance_box->addWidget(o_p_acquired, 0);
    provenance_box->addLayout(list_row(method_title, method_list, master_title, dependent_list), 1);
    provenance_box->addWidget(o_p_inherited, 0);
    provenance_box->addLayout(list_row(method_title_inh, method_list_inh, super_title, inheritance_list), 1);
    frames->addWidget(provenance_frame, 1);
    auto* type_frame = new QGroupBox(QStringLiteral("Type"), this);
    type_frame->setMinimumWidth(80);
    auto* type_box = new QVBoxLayout(type_frame);
    for (QRadioButton* b : {o_t_create, o_t_modify, o_t_end}) type_box->addWidget(b, 0);
    type_box->addStretch(1);
    frames->addWidget(type_frame, 0);
    form->addLayout(frames, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ok_b);
    buttons->addWidget(cancel_b);
    form->addLayout(buttons, 0);
}

void ADD_METHOD_D::fill() {
    show_name_in_label(o_type_label, o_type ? o_type->name() : QString());
    show_name_in_label(event_label, event ? event->name() : QString());
    o_p_owned->setChecked(true);
    // Called directly so that the type buttons and fields are right even if checking the button
    // above triggered no handler.
    set_provenance(owned);
    type = creating_type;
    refresh_lists();
}

// Offers the event's methods that belong to other object types, since a method is acquired or
// inherited from elsewhere. If the event has methods in A, B and C and the dialog is for B, both
// method lists show those of A and C. Without an event or an object type the lists that depend on
// it stay empty.
void ADD_METHOD_D::refresh_lists() {
    method_list->wipe_out();
    method_list_inh->wipe_out();
    if (event)
        for (MM_METHOD* m : event->methods)
            if (m->in_o_type() != o_type) {
                method_list->add_element(m);
                method_list_inh->add_element(m);
            }
    method_list->show_extended_texts();
    dependent_list->wipe_out();
    if (o_type) dependent_list->add_elements(o_type->dependent_list);
    dependent_list->show_extended_texts();
    method_list_inh->show_extended_texts();
    inheritance_list->wipe_out();
    if (o_type) inheritance_list->add_elements(o_type->super_type_list);
}

// Applies the type rule of a provenance: acquired starts at Modify, owned starts at Create, and
// both leave the type free to change. Inherited locks the type buttons and leaves the type field
// as it was, because on_ok passes no type for an inherited method. Going from acquired to
// inherited thus keeps Modify checked but greyed; going on to owned sets Create.
void ADD_METHOD_D::set_provenance(int code) {
    provenance = code;
    if (code == acquired) {
        o_t_modify->setChecked(true);
        for (QRadioButton* b : {o_t_create, o_t_modify, o_t_end}) b->setEnabled(true);
        // Set by hand as well, since a button that is already checked emits no toggled signal and
        // set_type would not run.
        type = modifying_type;
    } else if (code == inherited) {
        for (QRadioButton* b : {o_t_create, o_t_modify, o_t_end}) b->setEnabled(false);
    } else {
        o_t_create->setChecked(true);
        for (QRadioButton* b : {o_t_create, o_t_modify, o_t_end}) b->setEnabled(true);
        type = creating_type;
    }
}

void ADD_METHOD_D::set_actions() {
    connect(ok_b, &QPushButton::clicked, this, &ADD_METHOD_D::on_ok);
    connect(cancel_b, &QPushButton::clicked, this, &ADD_METHOD_D::on_cancel);
    const std::pair<QRadioButton*, int> provenances[] = {
        {o_p_acquired, acquired}, {o_p_inherited, inherited}, {o_p_owned, owned}};
    for (const auto& [button, code] : provenances)
        connect(button, &QRadioButton::toggled, this, [this, code = code](bool on) {
            // The signal also comes from the button being switched off, whose code must not be
            // applied.
            if (on) set_provenance(code);
        });
    const std::pair<QRadioButton*, char> types[] = {
        {o_t_create, creating_type}, {o_t_end, ending_type}, {o_t_modify, modifying_type}};
    for (const auto& [button, letter] : types)
        connect(button, &QRadioButton::toggled, this, [this, letter = letter](bool on) {
            if (on) set_type(letter);
        });
    // Picking a candidate chooses its provenance, as choosing the button does.
    auto choose = [this](QRadioButton* button, int code) {
        // Checking a button that is already checked emits nothing, so in that case the rule is
        // applied directly. A new pick among the acquired candidates therefore puts the type back
        // to Modify, even after End was chosen.
        if (button->isChecked())
            set_provenance(code);
        else
            button->setChecked(true);
    };
    for (SCROLL_LIST_MM_ELEMENT* list : {method_list, dependent_list})
        connect(list, &QListWidget::itemSelectionChanged, this, [this, list, choose] {
            // A change that leaves no selected item does not touch the provenance.
            if (list->last_selected_item) choose(o_p_acquired, acquired);
        });
    for (SCROLL_LIST_MM_ELEMENT* list : {method_list_inh, inheritance_list})
        connect(list, &QListWidget::itemSelectionChanged, this, [this, list, choose] {
            if (list->last_selected_item) choose(o_p_inherited, inherited);
        });
}

void ADD_METHOD_D::on_ok() {
    if (!main_evh) return;
    CREATE_EVH* create = main_evh->create_evh;
    // Only the two lists of the chosen provenance are read; a selection left in the other pair has
    // no effect.
    if (provenance == acquired) {
        auto* m = method_list->selected_element<MM_METHOD>();
        auto* d = dependent_list->selected_element<MM_DEPENDENCY>();
        // Both a method and a dependency are needed; with one missing the dialog just stays open.
        if (!m || !d) return;
        // The method must live in the dependent of the chosen dependency. With a dependency whose
        // dependent is A, a method of A is accepted, while one of C gives the message and creates
        // nothing. Without a dialogs port the refusal still holds, only silently.
        if (m->in_o_type() != d->dependent) {
            if (main_evh->dialogs)
                main_evh->dialogs->show_error(
                    nullptr, QStringLiteral("Error"),
                    QStringLiteral("The selected method does not exist\nin the dependent of the selected dependency"));
            return;
        }
        create->add_acquired_method(0, m, d, type);
    } else if (provenance == inherited) {
        auto* m = method_list_inh->selected_element<MM_METHOD>();
        auto* i = inheritance_list->selected_element<MM_INHERITANCE>();
        if (!m || !i) return;
        // No type is passed here, which is why the type buttons are locked for this provenance.
        create->add_inherited_method(0, m, i);
    } else {
        // An owned method needs no candidate: the event, the object type and the chosen type are
        // enough.
        create->create_owned_method(0, type, event, o_type);
    }
    if (main_evh->error->no_error()) accept();
}
