/*
 * Builds the table's tool bar and runs its check-methods mode. Tool buttons reach
 * OET_DA::set_tool() through connect_tool(), while check_methods_b and hide_b have handlers of
 * their own, because they switch a state on and off. Entering the mode locks the other tools and
 * starts the method check; leaving it deletes the computed methods and the events the computer
 * added, then goes back to the pen. The mode itself is the flag checking_methods in create_evh,
 * which the drawing area reads at each draw.
 */
#include "diagrams/oet_tb.h"

#include "diagrams/oet_da.h"
#include "diagrams/tool_cursors.h"
#include "editing/create_evh.h"
#include "editing/delete_evh.h"
#include "editing/main_evh.h"

#include <QToolButton>

#include <vector>

const QString& OET_TB::removing_computed_methods_text() {
    static const QString text = QStringLiteral("Removing computed methods");
    return text;
}

OET_TB::OET_TB(OET_DA* area, MAIN_EVH* handler, QWidget* parent) : DA_TB(area, handler, parent), oet_da(area) {
    make();
}

void OET_TB::build_buttons() {
    pen_b = new_button(QStringLiteral("Pen"), QStringLiteral("Pen tool"), true);
    pen_b->setChecked(true);
    create_object_b = new_button(QStringLiteral("Eo_cr_object_new"), QStringLiteral("Add object"), false);
    create_event_b = new_button(QStringLiteral("Eo_cr_event_new"), QStringLiteral("Add event"), false);
    create_method_b = new_button(QStringLiteral("Eo_cr_method_new"), QStringLiteral("Add method tool"), true);
    alias_b = new_button(QStringLiteral("alias"), QStringLiteral("Alias method tool"), true);
    exp_excell_b = new_button(QStringLiteral("Export_excell"), QStringLiteral("Export to tabbed text-file"), false);
    check_methods_b = new_button(QStringLiteral("question"), QStringLiteral("Check methods tool"), true);
    hide_b = new_button(QStringLiteral("Hide_gray"), QStringLiteral("Hide/Show gray methods"), true);
    switch_b = new_button(QStringLiteral("switch_horizontal_left"), QStringLiteral("Switch events or classes"), true);
    DA_TB::build_buttons();
    // hide_b is checkable too but stays out of this list: it is a display state that holds beside
    // whichever tool is chosen.
    for (QToolButton* b : {pen_b, switch_b, create_method_b, alias_b, check_methods_b}) toggle_button_list.push_back(b);
}

void OET_TB::add_buttons() {
    for (QToolButton* b : {pen_b, create_method_b, alias_b, delete_b, switch_b}) addWidget(b);
    addSeparator();
    for (QToolButton* b : {check_methods_b, hide_b, create_object_b, create_event_b}) addWidget(b);
    addSeparator();
    for (QToolButton* b : {exp_paint_b, exp_excell_b, print_b}) addWidget(b);
    addSeparator();
    add_zoom_buttons();
}

void OET_TB::connect_actions() {
    connect_tool(pen_b, pen_tool_code, &TOOL_CURSORS::pen);
    connect_tool(create_method_b, add_method_tool_code, &TOOL_CURSORS::add_method);
    connect_tool(alias_b, alias_tool_code, &TOOL_CURSORS::alias);
    connect_tool(switch_b, switch_tool_code, &TOOL_CURSORS::switch_tool);
    QObject::connect(check_methods_b, &QToolButton::clicked, this, [this] { toggle_check_methods(); });
    QObject::connect(hide_b, &QToolButton::clicked, this, [this] { toggle_gray_methods(); });
    // main_evh is tested at the click, not when connecting, so the button simply does nothing
    // without a handler.
    QObject::connect(create_object_b, &QToolButton::clicked, this, [this] {
        if (main_evh) main_evh->ask_new_o_type(oet_da->draw_w);
    });
    QObject::connect(create_event_b, &QToolButton::clicked, this, [this] {
        if (main_evh) main_evh->ask_new_event(oet_da->draw_w);
    });
    QObject::connect(exp_excell_b, &QToolButton::clicked, this, [this] {
        if (oet_da->export_port) oet_da->export_port->export_tabbed_text(*oet_da);
    });
    DA_TB::connect_actions();
}

void OET_TB::enable_edit_tools() {
    for (QToolButton* b : {create_object_b, create_event_b, create_method_b, delete_b, alias_b, check_methods_b})
        b->setEnabled(true);
}

void OET_TB::disable_edit_tools() {
    for (QToolButton* b : {create_object_b, create_event_b, create_method_b, delete_b, alias_b, check_methods_b})
        b->setEnabled(false);
    // setChecked() does not emit clicked, so the pen has to be selected explicitly as well.
    pen_b->setChecked(true);
    select_tool(pen_b, pen_tool_code, TOOL_CURSORS::pen());
}

// check_methods_b is skipped because a second click on it is what leaves the mode; locked, it
// would trap the user there.
void OET_TB::set_tool_buttons_locked(bool locked) {
    for (QToolButton* b : toggle_button_list)
        if (b != check_methods_b) b->setEnabled(!locked);
    for (QToolButton* b : {create_object_b, create_event_b, exp_excell_b, exp_paint_b}) b->setEnabled(!locked);
}

void OET_TB::status(const QString& text) {
    if (main_evh && main_evh->main_w) main_evh->main_w->set_status_text(text);
}

// dont_enable is held during the switch, so a nested call returns at once instead of entering or
// leaving halfway through.
void OET_TB::toggle_check_methods() {
    if (dont_enable) return;
    dont_enable = true;
    if (check_methods_b->isChecked())
        enter_check_methods();
    else
        leave_check_methods();
    dont_enable = false;
}

// Gray cells are shown first, so that the check is displayed on the whole table; hide_b stays
// checked, which tells leave_check_methods() to hide them again. Without a main_evh only the tool,
// the locks and the cursor change.
void OET_TB::enter_check_methods() {
    if (hide_b->isChecked()) oet_da->show_gray_methods();
    oet_da->set_tool(check_methods_tool_code);
    set_tool_buttons_locked(true);
    oet_da->setCursor(TOOL_CURSORS::check_methods());
    if (!main_evh) return;
    // The order matters: the list is reset before the check, since leaving the mode deletes
    // whatever it names, and the redraw comes last, when the flag is set and the results are in.
    main_evh->create_evh->checking_methods = true;
    main_evh->mm_db->reset_computed_method_list();
    main_evh->create_evh->check_methods();
    oet_da->redraw();
}

void OET_TB::leave_check_methods() {
    status(removing_computed_methods_text());
    set_tool_buttons_locked(false);
    unselect_others(check_methods_b);
    if (main_evh) {
        main_evh->create_evh->checking_methods = false;
        MM_DB* db = main_evh->mm_db;
        // The walks go over copies: each deletion changes the lists.
        std::vector<MM_METHOD*> computed;
        // The list may be null; then there are no computed methods to delete.
        if (db->computed_method_list)
            for (MM_METHOD* m : *db->computed_method_list) computed.push_back(m);
        for (MM_METHOD* m : computed) {
            // Aliased methods get their computed flag set just before the deletion; for other
            // kinds mm_as gives null and the flag is left as it is.
            if (mm_as<MM_ALIASED_METHOD>(m)) m->computed = true;
            main_evh->delete_evh->delete_element(m, true, false);
        }
        // Gathered only after the methods are deleted, so the event list is read as those
        // deletions left it. Events without the computer_added flag stay.
        std::vector<MM_EVENT*> added;
        for (MM_EVENT* e : db->event_list)
            if (e->computer_added) added.push_back(e);
        for (MM_EVENT* e : added) main_evh->delete_evh->delete_element(e, true, false);
        // The computed methods are gone: the list names none of them any more.
        db->reset_computed_method_list();
    }
    // Comes after the deletions, so the hiding works on the cells that remain.
    if (hide_b->isChecked()) oet_da->hide_gray_methods();
    status(QString());
    oet_da->setCursor(TOOL_CURSORS::pen());
    oet_da->set_tool(pen_tool_code);
    pen_b->setChecked(true);
    oet_da->redraw();
}

void OET_TB::toggle_gray_methods() {
    if (hide_b->isChecked())
        oet_da->hide_gray_methods();
    else
        oet_da->show_gray_methods();
    oet_da->redraw();
}
