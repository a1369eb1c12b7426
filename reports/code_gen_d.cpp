/*
 * Checks whether a model meets the code generator's requirements and writes the findings as a
 * formatted report. The static make drives it: the constructor loads the naming rules, the base
 * class sets up the report, run_checks appends section after section and put_text brings the
 * result into the text area. The checks share one pattern: a heading, then the notes for each
 * item, and an "Ok" only where nothing failed. The rest keeps the focus on the Ok button and the
 * text free of selections.
 */
#include "reports/code_gen_d.h"

#include "editing/main_evh.h"
#include "editing/ports.h"
#include "model/mm_db.h"
#include "reports/consistency_report_d.h"

#include <QDebug>
#include <QEvent>
#include <QHash>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include <utility>

// A null handler is accepted: the model is then null too, and the checks write their headings
// without going through any list.
CODE_GEN_D::CODE_GEN_D(MAIN_EVH* evh, QWidget* parent) : REPORT_D(parent), main(evh) {
    main_evh = evh;
    mm_db = evh ? evh->mm_db : nullptr;
    QString error;
    // Rules come back even when the error text is filled, so an unreadable word file is reported
    // and the construction goes on.
    rules = NAMING_RULES::installed(&error);
    if (!error.isEmpty()) report_unreadable_words(evh, parent, error);
}

void CODE_GEN_D::report_unreadable_words(MAIN_EVH* evh, QWidget* parent, const QString& error) {
    // Through the engine's dialogs, which the program answers with its error
    // dialog; a report made with none (a batch run, no window) notes it and
    // goes on without reserved words rather than wait on a dialog nobody
    // can see.
    if (evh && evh->dialogs)
        evh->dialogs->show_error(parent, QStringLiteral("Error"), error);
    else
        qWarning().noquote() << error;
}

// Writes the notes whether or not the name passes, so a caller must not add an explanation of its
// own. The format follows each note's problem flag, while the result is the verdict of the rules
// on the whole name.
bool CODE_GEN_D::check_name(const QString& name) {
    std::vector<NAMING_NOTE> notes;
    const bool ok = rules.check_name(name, &notes);
    for (const NAMING_NOTE& each : notes) append(each.text, each.problem ? not_ok_format : default_format);
    return ok;
}

QString CODE_GEN_D::explanation() const { return report_text->toPlainText(); }

// ---- The verification report ------------------------------------------------------

std::unique_ptr<CODE_GEN_D> CODE_GEN_D::make(MAIN_EVH* evh, QWidget* parent) {
    // The constructor is protected, which std::make_unique could not reach, hence the plain new.
    std::unique_ptr<CODE_GEN_D> report(new CODE_GEN_D(evh, parent));
    // The base class must be named, because the static make of this class hides the inherited one.
    report->REPORT_D::make(QStringLiteral("Verify Code Generator Requirements"), evh);
    report->run_checks();
    report->put_text();
    return report;
}

void CODE_GEN_D::build_widgets() {
    ok_button = new QPushButton(QStringLiteral("Ok"), this);
    ok_button->setFocus();
}

void CODE_GEN_D::build_layout() {
    lay_out_report(nullptr, ok_button, nullptr, 400, 300);
    form = qobject_cast<QVBoxLayout*>(layout());
}

void CODE_GEN_D::set_actions() {
    // Two filters are needed: the text edit itself receives the focus, but mouse events go to its
    // viewport.
    connect(ok_button, &QPushButton::clicked, this, [this] { close_report(); });
    report_text->installEventFilter(this);
    report_text->viewport()->installEventFilter(this);
    // Clearing the selection emits this signal once more; the test finds no selection the second
    // time and so ends the round.
    connect(report_text, &QTextEdit::selectionChanged, this, [this] {
        if (report_text->textCursor().hasSelection()) keep_focus_on_ok();
    });
}

void CODE_GEN_D::keep_focus_on_ok() {
    QTextCursor cursor = report_text->textCursor();
    if (cursor.hasSelection()) {
        cursor.clearSelection();
        report_text->setTextCursor(cursor);
    }
    if (ok_button) ok_button->setFocus();
}

bool CODE_GEN_D::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn && watched == report_text) keep_focus_on_ok();
    if (event->type() == QEvent::MouseButtonRelease && watched == report_text->viewport()) keep_focus_on_ok();
    // The event is passed on and not swallowed, so the text area still handles its clicks and
    // focus changes itself.
    return REPORT_D::eventFilter(watched, event);
}

void CODE_GEN_D::run_checks() {
    append(QStringLiteral("Model Consistency:\n"), header_format);
    // The shared sections append to this report, so they appear between the heading above and the
    // object types below.
    CONSISTENCY_SECTIONS::write(*this, mm_db);
    append(QStringLiteral("\n\n"), default_format);
    check_o_types();
    check_events();
    check_fsms();
    check_dependencies();
    check_inheritances();
}

void CODE_GEN_D::check_o_types() {
    append(QStringLiteral("Object-Types:\n"), header_format);
    if (!mm_db) return;
    for (MM_OBJECT_TYPE* o : mm_db->o_type_list) {
        if (!o) continue;
        append(QStringLiteral("\n"), default_format);
        bool passed = check_name(o->name());
        // A type without attributes ends here with its message, so it gets no "Ok" even when its
        // name is good.
        if (o->has_attributes.is_empty()) {
            append(QStringLiteral("\nrequires at least one attribute"), not_ok_format);
            continue;
        }
        for (MM_ATTRIBUTE* a : o->has_attributes) {
            append(QStringLiteral("\n\t"), default_format);
            // check_name stands before the && so that it runs even after an earlier failure;
            // turned round, one bad name would silence the notes on the attributes after it. A
            // null attribute is checked as an empty name.
            passed = check_name(a ? a->name() : QString()) && passed;
        }
        if (passed) append(QStringLiteral("Ok\n"), ok_format);
    }
}

void CODE_GEN_D::check_events() {
    append(QStringLiteral("\n\nEvents:\n"), header_format);
    if (!mm_db) return;
    for (MM_EVENT* e : mm_db->event_list) {
        if (!e) continue;
        append(QStringLiteral("\n"), default_format);
        if (check_name(e->name())) append(QStringLiteral("Ok"), ok_format);
    }
}

void CODE_GEN_D::check_fsms() {
    append(QStringLiteral("\n\nFsms:\n"), header_format);
    if (!mm_db) return;
    FSM_HANDLER_PORT* analysis = main ? main->fsm_evh : nullptr;
    for (MM_ROLE_FSM* m : mm_db->role_fsm_list) {
        if (!m) continue;
        append(QStringLiteral("\nchecking ") + m->name() + QStringLiteral(":"), default_format);
        // Runs before the loop below reads the flags of the states and transitions. With no
        // analysis handler the flags are judged as they stand.
        if (analysis) analysis->check_fsm(m);
        bool problem = false;
        for (MM_STATE* s : m->state_list) {
            if (!s) continue;
            append(QStringLiteral("\n\t"), default_format);
            if (!check_name(s->name())) problem = true;
            if (!s->forward_accessible) {
                append(QStringLiteral("\nThis state is forward inaccessible"), not_ok_format);
                problem = true;
            }
            if (!s->backward_accessible) {
                append(QStringLiteral("\nThis state is backward inaccessible"), not_ok_format);
                problem = true;
            }
            for (MM_TRANSITION* t : s->transition_list) {
                if (t && t->from_state == s && !t->non_determinism) {
                    append(QStringLiteral("\nThe transitions of this state are non determinism"), not_ok_format);
                    problem = true;
                    // One message for a state is enough, however many of its transitions meet the
                    // condition.
                    break;
                }
            }
        }
        if (!problem) append(QStringLiteral("Ok"), ok_format);
    }
}

// Works in two passes, because the verdict on one dependency needs the totals of all that join the
// same pair.
void CODE_GEN_D::check_dependencies() {
    append(QStringLiteral("\n\nDependencies:"), header_format);
    if (!mm_db) return;
    // Dependencies between the same master and dependent: how many, and how
    // many of them are unnamed.
    struct PARALLEL {
        int count = 0;
        int unnamed = 0;
    };
    // The key is ordered: a dependency of B on A and one of A on B are counted apart.
    QHash<std::pair<const MM_OBJECT_TYPE*, const MM_OBJECT_TYPE*>, PARALLEL> parallel;
    for (MM_DEPENDENCY* d : mm_db->dependency_list) {
        if (!d) continue;
        PARALLEL& p = parallel[{d->master, d->dependent}];
        ++p.count;
        if (d->name().isEmpty()) ++p.unnamed;
    }
    for (MM_DEPENDENCY* d : mm_db->dependency_list) {
        if (!d) continue;
        append(QStringLiteral("\nchecking ") + d->display_name() + QStringLiteral(":"), default_format);
        bool passed = check_name(d->name());
        // Another dependency beside it, and this one or another unnamed.
        const PARALLEL& p = parallel[{d->master, d->dependent}];
        const bool unnamed = d->name().isEmpty();
        // The dependency's own missing name is subtracted to see whether another one lacks a name.
        // With one named and one unnamed, count is 2 and unnamed is 1: the unnamed one fails by
        // itself, the named one because 1 - 0 > 0. Two named ones pass, and so does a lone unnamed
        // one as far as this rule goes. A failure here shows as a missing "Ok".
        if (p.count > 1 && (unnamed || p.unnamed - (unnamed ? 1 : 0) > 0)) passed = false;
        if (passed) append(QStringLiteral("Ok"), ok_format);
    }
}

void CODE_GEN_D::check_inheritances() {
    append(QStringLiteral("\n\nInheritances:\n"), header_format);
    // No model counts as no inheritance. Otherwise a single message covers the whole list, with no
    // details of the entries.
    if (!mm_db || mm_db->inheritance_list.is_empty())
        append(QStringLiteral("Ok"), ok_format);
    else
        append(QStringLiteral("\tUsing inheritance is forbidden"), not_ok_format);
}
