/*
 * Writes sentences about existence dependencies by joining element names with fixed phrases.
 * LEARNING_D goes through the object types of the model and describes the dependencies of each
 * from both sides, while LEARNING_DEPENDENCY_D describes a single one from the values given to its
 * constructor. Both build their widgets through make, append the sentences and then call put_text.
 * The helpers at the top supply names, articles and cardinality phrases to both.
 */
#include "reports/learning_d.h"

#include "editing/main_evh.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

QString name_of(const MM_ELEMENT* e) { return e ? e->display_name() : QString(); }

// The article of the element's display name, then the name.
QString art(const MM_ELEMENT* e) {
    const QString name = name_of(e);
    // No space is added between the pieces, here or in the sentences below, so any spacing has to
    // be part of the phrase texts.
    return DEP_CST::article_for(name) + name;
}

// Returns a reference, so the fallback is static: a local string would be gone before the caller
// read it. Codes outside 1 to 4 give the empty text.
const QString& cardinality_phrase(int code) {
    static const QString none;
    switch (code) {
        case 1: return DEP_CST::zero_or_one_text();
        case 2: return DEP_CST::zero_or_many_text();
        case 3: return DEP_CST::must_have_one_text();
        case 4: return DEP_CST::must_have_one_or_many_text();
        default: return none;
    }
}

}  // namespace

// ---- LEARNING_D -------------------------------------------------------------------

LEARNING_D::LEARNING_D(MAIN_EVH* evh, QWidget* parent) : REPORT_D(parent) {
    make(QStringLiteral("Learning report"), evh);
    write_all();
    put_text();
}

void LEARNING_D::build_widgets() {
    form = nullptr;
    label = new QLabel(QStringLiteral("Learning report"), this);
    ok_button = new QPushButton(QStringLiteral("Ok"), this);
}

void LEARNING_D::build_layout() {
    lay_out_report(label, ok_button, nullptr, 400, 400);
    form = qobject_cast<QVBoxLayout*>(layout());
}

void LEARNING_D::set_actions() { connect(ok_button, &QPushButton::clicked, this, &QDialog::accept); }

void LEARNING_D::write_all() {
    if (!main_evh || !main_evh->mm_db) return;
    for (MM_OBJECT_TYPE* o : main_evh->mm_db->o_type_list) write_object_type(o);
}

// The side is decided by comparing ids, not by which list the dependency came from. When o_type is
// the master the cardinality picks the phrase, so a cardinality of 3 gives must_have_one_text;
// otherwise the context phrase is used.
const QString& LEARNING_D::phrase_for(const MM_OBJECT_TYPE* o_type, const MM_DEPENDENCY* d) {
    if (d->master && o_type && d->master->id == o_type->id) return cardinality_phrase(d->cardinality());
    return context_of_one_text_1();
}

// A dependency found in one type's dependent_list and another's master_list is described twice in
// the report, once from each side, with two sentences each time. Both headings are written even
// when their lists are empty.
void LEARNING_D::write_object_type(MM_OBJECT_TYPE* o) {
    append(name_of(o) + QStringLiteral(" exists as a master in the following relationships:.\n"), header_format);
    for (MM_DEPENDENCY* d : o->dependent_list) {
        append(art(d->master) + phrase_for(o, d) + name_of(d->dependent) + QStringLiteral(".\n"), default_format);
        append(art(d->master) + cannot_end_text() + name_of(d->dependent) + QStringLiteral(" objects.\n"),
               default_format);
    }
    append(QStringLiteral("\n") + name_of(o) +
               QStringLiteral(" exists as a dependent in the following relationships:\n"),
           header_format);
    for (MM_DEPENDENCY* d : o->master_list) {
        append(art(d->dependent) + phrase_for(o, d) + name_of(d->master) + refers_to_same_text() + name_of(d->master) +
                   QStringLiteral(".\n"),
               default_format);
        append(art(d->dependent) + created_after_prefix_text() + name_of(d->master) + created_after_text() +
                   QStringLiteral("\n"),
               default_format);
    }
    append(QStringLiteral("\n"), default_format);
}

// ---- LEARNING_DEPENDENCY_D --------------------------------------------------------

LEARNING_DEPENDENCY_D::LEARNING_DEPENDENCY_D(MM_OBJECT_TYPE* master_, MM_OBJECT_TYPE* dependent_, int type_,
                                             MAIN_EVH* evh, QWidget* parent)
    : REPORT_D(parent), master(master_), dependent(dependent_), type(type_) {
    make(QStringLiteral("Learning report"), evh);
    write_dependency();
    put_text();
}

void LEARNING_DEPENDENCY_D::build_widgets() {
    check_button = new QCheckBox(QStringLiteral("Don't show this dialog again."), this);
    label = new QLabel(QStringLiteral("Learning report"), this);
    ok_button = new QPushButton(QStringLiteral("Ok"), this);
}

void LEARNING_DEPENDENCY_D::build_layout() {
    lay_out_report(label, ok_button, nullptr, 400, 400);
    form = qobject_cast<QVBoxLayout*>(layout());
    // The box between the text and the button.
    form->insertWidget(form->indexOf(ok_button), check_button, 0);
}

void LEARNING_DEPENDENCY_D::set_actions() {
    connect(ok_button, &QPushButton::clicked, this, &LEARNING_DEPENDENCY_D::on_ok);
}

void LEARNING_DEPENDENCY_D::write_dependency() {
    append(QStringLiteral("This dependency expresses the following specifications:\n"), header_format);
    // Outside 1 to 4 cardinality_phrase would be empty and leave two names with nothing between
    // them, so the sentence is dropped. The other three do not depend on the type.
    if (type >= 1 && type <= 4)
        append(art(master) + cardinality_phrase(type) + name_of(dependent) + QStringLiteral(".\n"), default_format);
    append(art(master) + cannot_end_text() + name_of(dependent) + QStringLiteral(" objects.\n"), default_format);
    append(art(dependent) + context_of_one_text_1() + name_of(master) + refers_to_same_text() + name_of(master) +
               QStringLiteral(".\n"),
           default_format);
    append(art(dependent) + created_after_prefix_text() + name_of(master) + created_after_text() + QStringLiteral("\n"),
           default_format);
}

void LEARNING_DEPENDENCY_D::on_ok() {
    // Runs on the Ok button, so a ticked box has no effect when the dialog is dismissed with
    // Escape. Without a handler the choice is not stored, but the dialog still closes.
    if (check_button->isChecked() && main_evh) main_evh->options().set_option_show_learning_dependency(false);
    accept();
}
