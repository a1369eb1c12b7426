/*
 * Writes a plain-text description of the model to a file the user picks. generate_text_report
 * makes one REPORT, the options dialog copies its check boxes into the flags of that object, and
 * the file dialog then calls generate on it. The whole text is built in memory, one block per
 * object type, before it is handed over for writing. The table supplies the order of the methods
 * and, when chosen, that of the object types.
 */
#include "reports/text_report.h"

#include "diagrams/figures/oet.h"
#include "diagrams/figures/oet_cells.h"
#include "diagrams/figures/oet_headers.h"
#include "diagrams/figures/sub_view_model.h"
#include "model/mm_db.h"
#include "model/mm_elements.h"
#include "editing/main_evh.h"
#include "reports/report_files.h"
#include "shell/ports/shell_ports.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <unordered_map>

namespace {

const QString report_tab = QStringLiteral("\t");
const QString report_nl = QStringLiteral("\n");

QString yes_no(bool flag) { return flag ? QStringLiteral("yes") : QStringLiteral("no"); }

}  // namespace

// Each line keeps its own line break: "a\nb" with one tab gives "\ta\n\tb". A break at the very
// end starts no further line, and empty text stays empty, without tabs.
QString REPORT::indented(const QString& text, int n) {
    if (text.isEmpty()) return text;
    const QString tabs(n, QLatin1Char('\t'));
    QString out;
    int start = 0;
    while (start < text.size()) {
        int end = text.indexOf(QLatin1Char('\n'), start);
        // One past the line break, so that the break is copied along with its line; a last line
        // without a break runs to the end of the text.
        end = end < 0 ? text.size() : end + 1;
        out += tabs + text.mid(start, end - start);
        start = end;
    }
    return out;
}

// Methods are first gathered by event, then taken in the order of the table's rows. With rows E2,
// E1, E2 and the methods m1 for E1, m2 and m3 for E2, the result is m2, m3, m1. A method whose
// event has no row is left out.
std::vector<const MM_METHOD*> REPORT::methods_in_order(const MM_OBJECT_TYPE* o_type) const {
    std::unordered_map<const MM_EVENT*, std::vector<const MM_METHOD*>> by_event;
    for (const MM_METHOD* m : o_type->method_list) by_event[m->for_event()].push_back(m);
    std::vector<const MM_METHOD*> out;
    // Without a table there is no row order, and the result is empty.
    if (!oet) return out;
    for (const OET_EVENT* row : oet->event_header.events) {
        auto it = by_event.find(row->mm_element);
        if (it == by_event.end()) continue;
        out.insert(out.end(), it->second.begin(), it->second.end());
        // A second row of the same event lists them once.
        by_event.erase(it);
    }
    return out;
}

// Appends one block to the text, with a section for each flag that is set. The sections up to
// "Methods" keep their heading, and the tables their column names, even when there is nothing to
// list. Columns are separated by single tabs, so a change to a heading needs the same change in
// its rows.
void REPORT::write_object_type(QString& out, const MM_OBJECT_TYPE* o) const {
    out += QStringLiteral("Domain object type ") + QString::number(o->id) + QStringLiteral(": ") + o->name() +
           report_nl + report_nl;
    if (description)
        out += QStringLiteral("Description :") + report_nl + indented(o->description, 1) + report_nl + report_nl +
               report_nl;
    if (constraints) {
        out += QStringLiteral("Constraints :") + report_nl + indented(o->constraints, 1);
        // After the free text come the constraints that can word themselves; the cast gives null
        // for the other kinds, which are passed over.
        for (MM_CONSTRAINT* c : o->has_constraints)
            if (auto* mpc = dynamic_cast<MM_MULTIPLE_PROPAGATION_CONSTRAINT*>(c))
                out += report_nl + indented(mpc->constraint_text(), 1);
        out += report_nl + report_nl + report_nl;
    }
    if (attributes) {
        out += QStringLiteral("Attributes :") + report_nl + QStringLiteral("Id\tName\tDatatype\tDesc\tVal_rule") +
               report_nl;
        // A missing datatype leaves an empty column, so the ones after it stay in place. The last
        // two columns only tell whether a text exists.
        for (const MM_ATTRIBUTE* a : o->has_attributes)
            out += QString::number(a->id) + report_tab + a->name() + report_tab +
                   (a->datatype ? a->datatype->name() : QString()) + report_tab + yes_no(!a->description.isEmpty()) +
                   report_tab + yes_no(!a->validation_rule.isEmpty()) + report_nl;
        out += report_nl + report_nl;
    }
    if (dependents) {
        out += QStringLiteral("Dependents :") + report_nl + QStringLiteral("Id\tName\tMin\tMax") + report_nl;
        for (const MM_DEPENDENCY* d : o->dependent_list)
            out += QString::number(d->dependent->id) + report_tab + d->dependent->name() + report_tab +
                   QLatin1Char(d->min_char()) + report_tab + QLatin1Char(d->max_char()) + report_nl;
        out += report_nl + report_nl;
    }
    if (masters) {
        out += QStringLiteral("Masters :") + report_nl + QStringLiteral("Id\tName") + report_nl;
        for (const MM_DEPENDENCY* d : o->master_list)
            out += QString::number(d->master->id) + report_tab + d->master->name() + report_nl;
        out += report_nl + report_nl;
    }
    if (super_types) {
        out += QStringLiteral("Supertypes :") + report_nl + QStringLiteral("Id\tName") + report_nl;
        for (const MM_INHERITANCE* i : o->super_type_list)
            out += QString::number(i->super_type->id) + report_tab + i->super_type->name() + report_nl;
        out += report_nl + report_nl;
    }
    if (sub_types) {
        out += QStringLiteral("Subtypes :") + report_nl + QStringLiteral("Id\tName") + report_nl;
        for (const MM_INHERITANCE* i : o->sub_type_list)
            out += QString::number(i->sub_type->id) + report_tab + i->sub_type->name() + report_nl;
        out += report_nl + report_nl;
    }
    // Spares the grouping by event when neither method section is wanted; both sections share the
    // one ordered list.
    if (!methods && !method_detail) return;
    const std::vector<const MM_METHOD*> ordered = methods_in_order(o);
    if (methods) {
        out += QStringLiteral("Methods :") + report_nl + QStringLiteral("Id\tName\tProv\tType\tPre\tImpl\tPost\tAtt") +
               report_nl;
        // Pre, Impl, Post and Att are only yes or no; the first three texts themselves belong to
        // the method detail.
        for (const MM_METHOD* m : ordered)
            out += QString::number(m->id) + report_tab + m->name() + report_tab + QLatin1Char(m->kind_letter()) +
                   report_tab + QLatin1Char(m->type) + report_tab + yes_no(!m->precondition.isEmpty()) + report_tab +
                   yes_no(!m->implementation.isEmpty()) + report_tab + yes_no(!m->postcondition.isEmpty()) +
                   report_tab + yes_no(!m->has_attributes.is_empty()) + report_nl;
        out += report_nl;
    }
    if (method_detail) {
        // Collected apart, so that the heading is written only when at least one method has
        // something to show.
        QString blocks;
        for (const MM_METHOD* m : ordered) {
            // One filled text is enough for a method to appear, and then all three captions are
            // written.
            if (m->precondition.isEmpty() && m->implementation.isEmpty() && m->postcondition.isEmpty()) continue;
            blocks += report_nl + m->name() + report_nl + QStringLiteral("\tPrecondition:") + report_nl +
                      QStringLiteral("\t\t") + m->precondition + report_nl + QStringLiteral("\tImplementation:") +
                      report_nl + QStringLiteral("\t\t") + m->implementation + report_nl +
                      QStringLiteral("\tPostcondition:") + report_nl + QStringLiteral("\t\t") + m->postcondition +
                      report_nl;
        }
        if (!blocks.isEmpty()) out += QStringLiteral("Method detail :") + report_nl + blocks + report_nl;
    }
}

// Without a model the text ends after its first line and a blank one. Alphabetical order wins when
// both order flags are set; with neither, no object types are written.
QString REPORT::text(const QDateTime& moment) const {
    QString out =
        QStringLiteral("VORANE PROJECT generated on ") + REPORT_FILES::date_text(moment) + report_nl + report_nl;
    if (!mm_db) return out;
    if (alpha) {
        // A copy is sorted, so the order of the model's own list is kept. Capitals come before
        // small letters: "Zoo" (Z is 90) stands before "apple" (a is 97).
        std::vector<const MM_OBJECT_TYPE*> sorted(mm_db->o_type_list.begin(), mm_db->o_type_list.end());
        // By character codes; names that are equal come once each, in list order.
        std::stable_sort(sorted.begin(), sorted.end(), [](const MM_OBJECT_TYPE* a, const MM_OBJECT_TYPE* b) {
            return QString::compare(a->name(), b->name(), Qt::CaseSensitive) < 0;
        });
        for (const MM_OBJECT_TYPE* o : sorted) write_object_type(out, o);
        if (comments)
            for (const MM_COMMENT* c : mm_db->comment_list)
                out += report_nl + report_nl + QStringLiteral("Comment:") + report_nl + c->name();
    } else if (oet_order && oet) {
        // The columns decide what is written: an object type without a column is left out, and one
        // with two columns would come twice.
        for (const OET_O_TYPE* column : oet->o_type_header.o_types) write_object_type(out, column->mm_element);
    }
    return out;
}

bool REPORT::generate(const QString& file_name) const {
    return REPORT_FILES::write_text(file_name, text(QDateTime::currentDateTime()));
}

// ---------------------------------------------------------------------------
// The options dialog

SELECT_REPORT_OPTIONS_D::SELECT_REPORT_OPTIONS_D(MAIN_EVH* evh, REPORT* r, QWidget* parent) : ANY_D(parent), report(r) {
    // The dialog base runs this class's steps from here, while the constructor is still at work,
    // so overrides in a further heir would not be reached. The report pointer is already set by
    // then.
    make_with_title(QStringLiteral("Report generation options"), evh);
}

// Has to come before the other steps, which use these pointers unchecked.
void SELECT_REPORT_OPTIONS_D::build_widgets() {
    auto check = [this](const char* caption) { return new QCheckBox(QString::fromLatin1(caption), this); };
    description = check("description");
    constraints = check("constraints");
    attributes = check("attributes");
    dependents = check("dependents");
    masters = check("masters");
    supertypes = check("supertypes");
    subtypes = check("subtypes");
    methods = check("methods");
    method_detail = check("method detail");
    comments = check("comments");
    ok_button = new QPushButton(QStringLiteral("ok"), this);
    cancel_button = new QPushButton(QStringLiteral("cancel"), this);
    // In this class alpha and oet are the two radio buttons; the table called oet belongs to
    // REPORT.
    alpha = new QRadioButton(QStringLiteral("alphabetically"), this);
    oet = new QRadioButton(QStringLiteral("OET-order"), this);
}

void SELECT_REPORT_OPTIONS_D::build_layout() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(5, 5, 5, 5);
    outer->setSpacing(5);
    auto* choices = new QHBoxLayout;
    choices->setContentsMargins(5, 5, 5, 5);
    choices->setSpacing(10);
    auto* features = new QGroupBox(QStringLiteral("Generated features"), this);
    auto* feature_box = new QVBoxLayout(features);
    feature_box->setContentsMargins(5, 5, 5, 5);
    feature_box->setSpacing(2);
    // The boxes were made as children of the dialog; the layout of the group box moves them under
    // that box.
    for (QCheckBox* b : {description, constraints, attributes, dependents, masters, supertypes, subtypes, methods,
                         method_detail, comments})
        feature_box->addWidget(b);
    auto* sorting = new QGroupBox(QStringLiteral("O-type sorting"), this);
    auto* sorting_box = new QVBoxLayout(sorting);
    sorting_box->setContentsMargins(5, 5, 5, 5);
    sorting_box->addWidget(alpha);
    sorting_box->addWidget(oet);
    sorting_box->addStretch();
    // Draws nothing; it makes the two orders exclude each other.
    auto* group = new QButtonGroup(this);
    group->addButton(alpha);
    group->addButton(oet);
    choices->addWidget(features);
    choices->addWidget(sorting, 0, Qt::AlignTop);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(5, 5, 5, 5);
    buttons->setSpacing(5);
    buttons->addWidget(ok_button);
    buttons->addWidget(cancel_button);
    outer->addLayout(choices);
    outer->addLayout(buttons);
}

// The starting state is fixed here and not read from the report: method_detail is false in a new
// REPORT, yet its box starts checked.
void SELECT_REPORT_OPTIONS_D::fill() {
    for (QCheckBox* b : {description, constraints, attributes, dependents, masters, supertypes, subtypes, methods,
                         method_detail, comments})
        b->setChecked(true);
    alpha->setChecked(true);
    ok_button->setDefault(true);
}

void SELECT_REPORT_OPTIONS_D::set_actions() {
    connect(ok_button, &QPushButton::clicked, this, &SELECT_REPORT_OPTIONS_D::apply_choices);
    // Cancel bypasses apply_choices, so the report's flags and is_ok stay as they were.
    connect(cancel_button, &QPushButton::clicked, this, &QDialog::reject);
}

// The only place where choices reach the report. A new section needs its line here as well as a
// box in the build, layout and fill steps.
void SELECT_REPORT_OPTIONS_D::apply_choices() {
    report->description = description->isChecked();
    report->constraints = constraints->isChecked();
    report->attributes = attributes->isChecked();
    report->dependents = dependents->isChecked();
    report->masters = masters->isChecked();
    report->super_types = supertypes->isChecked();
    report->sub_types = subtypes->isChecked();
    report->methods = methods->isChecked();
    report->method_detail = method_detail->isChecked();
    report->comments = comments->isChecked();
    report->alpha = alpha->isChecked();
    report->oet_order = oet->isChecked();
    // The command looks at this after exec has returned, not at the result of exec.
    is_ok = true;
    accept();
}

// ---------------------------------------------------------------------------
// The report file

SELECT_REPORT_DIR_D::SELECT_REPORT_DIR_D(QWidget* window, REPORT* r, SHELL_MESSAGES* messages)
    : SAVE_DIALOG(window), window(window), report(r), messages(messages) {
    // The filter and extension() both name ".txt" and have to be changed together.
    setNameFilters({QStringLiteral("Text document (*.txt)")});
    setWindowTitle(QStringLiteral("Choose file to save report to:"));
}

// on_save calls this with the completed name, after any question about replacing. A failed write
// ends the command; the user is not asked for another name.
void SELECT_REPORT_DIR_D::save(const QString& file_name) {
    if (report->generate(file_name)) return;
    if (messages) messages->show_error(window, QStringLiteral("Error"), REPORT_FILES::cannot_write(file_name));
}

void generate_text_report(QWidget* window, MAIN_EVH* evh, OET* table, SHELL_MESSAGES* messages) {
    // Declared before the dialogs that keep a pointer to it, so it is destroyed after them. The
    // handler must not be null, while the table may be.
    REPORT report(evh->mm_db, table);
    SELECT_REPORT_OPTIONS_D options(evh, &report, window);
    options.setWindowModality(Qt::ApplicationModal);
    options.exec();
    if (!options.is_ok) return;
    SELECT_REPORT_DIR_D files(window, &report, messages);
    files.run();
}
