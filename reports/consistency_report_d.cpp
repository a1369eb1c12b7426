/*
 * Examines a model for events without owners, incomplete object types and object types that share
 * events without being related, and writes the findings into a report. Each check gathers its
 * findings in one string and passes it to write_section, where an empty string means success.
 * CONSISTENCY_REPORT_D does its whole work in the constructor: it sets up the window, runs the
 * sections once and puts the text in place. show_report then only has to place and show it.
 */
#include "reports/consistency_report_d.h"

#include "editing/main_evh.h"
#include "model/mm_db.h"

#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>
#include <vector>

// A null model is allowed: each check then finds nothing, so all three sections read "OK".
void CONSISTENCY_SECTIONS::write(REPORT_D& report, const MM_DB* db) {
    check_events(report, db);
    check_objects(report, db);
    check_contract_rule(report, db);
}

// The findings end in line breaks of their own, so the one added here leaves an empty line before
// whatever follows.
void CONSISTENCY_SECTIONS::write_section(REPORT_D& report, const QString& heading, const QString& text) {
    report.append(heading, report.header_format);
    if (text.isEmpty())
        report.append(QStringLiteral("OK\n"), report.ok_format);
    else
        report.append(text + QStringLiteral("\n"), report.default_format);
}

void CONSISTENCY_SECTIONS::check_events(REPORT_D& report, const MM_DB* db) {
    QString text;
    if (db)
        for (MM_EVENT* e : db->event_list)
            if (e && e->owned_methods.is_empty())
                text += QStringLiteral("Event ") + e->display_name() +
                        QStringLiteral(" is not marked for any object type in the OET.\n");
    write_section(report, QStringLiteral("Consistency of events.\n"), text);
}

void CONSISTENCY_SECTIONS::check_objects(REPORT_D& report, const MM_DB* db) {
    QString text;
    if (db)
        for (MM_OBJECT_TYPE* o : db->o_type_list) {
            if (!o) continue;
            // The two tests are independent, so one object type can give two findings.
            if (!o->has_creating_method() || !o->has_ending_method())
                text +=
                    o->display_name() + QStringLiteral(" doesn't have at least one creating and one ending method.\n");
            if (o->specialisation_total && o->sub_type_list.is_empty())
                text += o->display_name() + QStringLiteral(" is abstract, but does not have any sub-types.\n");
        }
    write_section(report, QStringLiteral("Consistency of objects.\n"), text);
}

void CONSISTENCY_SECTIONS::check_contract_rule(REPORT_D& report, const MM_DB* db) {
    QString text;
    if (db) {
        // Only two object types that own a common event can share two or
        // more: the pairs come from the owners of each event (by id), and
        // each is judged by the object types' own rule, in the order of the
        // object-type list.
        const std::vector<MM_OBJECT_TYPE*> o_types = db->o_type_list.items();
        // Maps an event id to the positions of its owners in o_types. Positions serve better than
        // pointers here, because sorting them restores the order of the list.
        QHash<int, std::vector<int>> owners;
        for (int i = 0; i < static_cast<int>(o_types.size()); ++i) {
            if (!o_types[i]) continue;
            for (const MM_EVENT* e : o_types[i]->owned_events()) {
                if (!e) continue;
                std::vector<int>& list = owners[e->id];
                // The outer loop goes up through i, so a repeat of i can only be the last entry.
                // Each list therefore stays ascending and free of duplicates, and every pair made
                // from it has its smaller position first.
                if (list.empty() || list.back() != i) list.push_back(i);
            }
        }
        std::vector<std::pair<int, int>> pairs;
        for (const std::vector<int>& list : std::as_const(owners))
            for (std::size_t a = 0; a < list.size(); ++a)
                for (std::size_t b = a + 1; b < list.size(); ++b) pairs.emplace_back(list[a], list[b]);
        // The hash gives its lists in no fixed order, and a pair turns up once for each event it
        // shares. With owners {0,2} and {0,2,3} the pairs are (0,2), (0,2), (0,3) and (2,3);
        // sorting and erasing leave (0,2), (0,3), (2,3).
        std::sort(pairs.begin(), pairs.end());
        pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
        for (const auto& [i, j] : pairs) {
            const MM_OBJECT_TYPE* first = o_types[static_cast<std::size_t>(i)];
            const MM_OBJECT_TYPE* second = o_types[static_cast<std::size_t>(j)];
            // The list may hold the same object type at two positions, which is no conflict. Pairs
            // with a single common event get this far as well, so the decision rests with
            // may_share_events_with.
            if (first == second || first->may_share_events_with(second)) continue;
            QStringList names;
            for (const MM_EVENT* e : first->common_events(second)) names << e->display_name();
            text +=
                first->display_name() + QStringLiteral(" and ") + second->display_name() +
                QStringLiteral(" share 2 or more common owned events: ") + names.join(QStringLiteral(", ")) +
                QStringLiteral(". These common owned events should be owned by a common contract object type for ") +
                first->display_name() + QStringLiteral(" and ") + second->display_name() + QStringLiteral("\n");
        }
    }
    write_section(report, QStringLiteral("Consistency of contract rule.\n"), text);
}

// ---- CONSISTENCY_REPORT_D ---------------------------------------------------------

CONSISTENCY_REPORT_D::CONSISTENCY_REPORT_D(const QString& title, MAIN_EVH* evh, QWidget* parent) : REPORT_D(parent) {
    // The label takes its text from remarks when build_widgets runs, so remarks has to be set
    // before that.
    remarks = QString();
    make(title, evh);
    CONSISTENCY_SECTIONS::write(*this, evh ? evh->mm_db : nullptr);
    put_text();
}

void CONSISTENCY_REPORT_D::build_widgets() {
    label = new QLabel(remarks, this);
    ok_button = new QPushButton(QStringLiteral("Ok"), this);
}

void CONSISTENCY_REPORT_D::build_layout() {
    lay_out_report(label, ok_button, nullptr, 400, 400);
    form = qobject_cast<QVBoxLayout*>(layout());
}

void CONSISTENCY_REPORT_D::set_actions() {
    connect(ok_button, &QPushButton::clicked, this, [this] { close_report(); });
}

CONSISTENCY_REPORT_D* CONSISTENCY_REPORT_D::show_report(MAIN_EVH* evh, QWidget* parent) {
    auto* report = new CONSISTENCY_REPORT_D(QStringLiteral("Consistency report"), evh, parent);
    // The window owns itself from here on, so the returned pointer is good only until the report
    // is closed and must not be deleted by the caller.
    report->setAttribute(Qt::WA_DeleteOnClose);
    report->place_and_show();
    return report;
}
