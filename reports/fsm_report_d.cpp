/*
 * Builds and shows the result of checking one state machine. The constructor sets up the widgets
 * and then has fill_report run the check, which leaves its findings as flags on states and
 * transitions and as a text on the machine. fill_report collects those into strings and appends
 * them section by section, with an Ok where a section found nothing. show_report ties this to the
 * drawing and keeps the dialog open until the user closes it.
 */
#include "reports/fsm_report_d.h"

#include "editing/main_evh.h"
#include "editing/ports.h"
#include "model/mm_db.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <unordered_set>

FSM_REPORT_D::FSM_REPORT_D(const QString& title, MAIN_EVH* evh, MM_ROLE_FSM* fsm, QWidget* parent) : REPORT_D(parent) {
    // Has to be set before the widgets are built, because build_widgets copies it into the label.
    // fill_report in turn needs make to have run, since that is what receives evh.
    remarks = QStringLiteral("Consistency check results:\n(Problems are marked red in the draw area)");
    make(title, evh);
    fill_report(fsm);
}

void FSM_REPORT_D::build_widgets() {
    label = new QLabel(remarks, this);
    ok_button = new QPushButton(QStringLiteral("Ok"), this);
}

void FSM_REPORT_D::build_layout() {
    lay_out_report(label, ok_button, nullptr, 400, 400);
    form = qobject_cast<QVBoxLayout*>(layout());
}

void FSM_REPORT_D::set_actions() {
    connect(ok_button, &QPushButton::clicked, this, [this] { close_report(); });
}

void FSM_REPORT_D::fill_report(MM_ROLE_FSM* fsm) {
    // A method reported in one state is not reported again in a later one.
    std::unordered_set<const MM_METHOD*> visited;
    // Must come before the loops, which read the flags it sets. Without a handler the flags are
    // reported as they stand.
    if (fsm && main_evh && main_evh->fsm_evh) main_evh->fsm_evh->check_fsm(fsm);
    QString forward_text, backward_text, nondet_text;
    bool forward_found = false, backward_found = false, nondet_found = false;
    if (fsm) {
        for (MM_STATE* s : fsm->state_list) {
            if (!s) continue;
            if (!s->backward_accessible) {
                backward_text += QStringLiteral("\n") + s->name();
                backward_found = true;
            }
            if (!s->forward_accessible) {
                forward_text += QStringLiteral("\n") + s->name();
                forward_found = true;
            }
            for (MM_TRANSITION* t : s->transition_list) {
                // The flag works by its false value: a transition with non_determinism set is
                // passed over, one without it is reported. The test on from_state leaves out
                // transitions in the list that start in another state.
                if (!t || t->non_determinism || t->from_state != s || visited.contains(t->method)) continue;
                nondet_text += QStringLiteral("\nThere is more than one possible next state for event") +
                               QStringLiteral(" ' ") + (t->method ? t->method->display_name() : QString()) +
                               QStringLiteral(" ' \nin state ' ") + s->name() + QStringLiteral(" ' namely: ") +
                               next_states_text(t) + QStringLiteral("\n");
                nondet_found = true;
                visited.insert(t->method);
            }
        }
    }
    const QString ok = QStringLiteral("\nOk");
    append(QStringLiteral("Forward inaccessible states:"), header_format);
    append(forward_text, default_format);
    if (!forward_found) append(ok, ok_format);
    append(QStringLiteral("\nNon-determinism:"), header_format);
    append(nondet_text, default_format);
    if (!nondet_found) append(ok, ok_format);
    // Read after check_fsm has run. A null machine gives an empty text, so all four sections then
    // end in Ok.
    const QString not_used = fsm ? fsm->not_used_events : QString();
    append(QStringLiteral("\nEvents of o_type not used in FSM:"), header_format);
    append(not_used, default_format);
    if (not_used.isEmpty()) append(ok, ok_format);
    append(QStringLiteral("\nBackward inaccessible states:"), header_format);
    append(backward_text, default_format);
    if (!backward_found) append(ok, ok_format);
    put_text();
}

// The transition itself is among those matched, so its own target is listed too: with one method
// leading from a state to A and to B the text is "A; B; ". A transition without a target adds just
// the "; ".
QString FSM_REPORT_D::next_states_text(const MM_TRANSITION* t) {
    QString text;
    if (!t || !t->from_state) return text;
    for (MM_TRANSITION* u : t->from_state->transition_list)
        if (u && u->from_state == t->from_state && u->method == t->method)
            text += (u->to_state ? u->to_state->name() : QString()) + QStringLiteral("; ");
    return text;
}

void FSM_REPORT_D::show_report(QWidget* parent, MM_ROLE_FSM* fsm, MAIN_EVH* evh) {
    // The constructor already runs the analysis, so the redraw below finds the marks set.
    FSM_REPORT_D dialog(QStringLiteral("Report"), evh, fsm, parent);
    // The analysis has set the marks; the drawing shows them while the
    // report is up.
    if (evh && evh->main_w) evh->main_w->redraw_main_view();
    dialog.move(250, 120);
    dialog.exec();
}
