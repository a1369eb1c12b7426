// A project on the real engine with a main view and the sub-view maker, the
// project-file round trip over it, and texts of a model and of every view
// that leave the ids out (a reading gives every element a new one).
#pragma once

#include "diagrams/figures/edg_db.h"
#include "diagrams/figures/oet.h"
#include "diagrams/figures/sub_view_evh.h"
#include "diagrams/figures/sub_view_model.h"
#include "editing/create_evh.h"
#include "persistence/kvx_files.h"
#include "statemachines/figures/fsm_db.h"
#include "statemachines/figures/fsm_draw_steps.h"
#include "tests/persistence/xml_io_fakes.h"
#include "tests/support/fake_ports.h"

#include <QRegularExpression>
#include <QStringList>

#include <memory>
#include <optional>

namespace kvx_test {

// One open project: its database, the handler, the main view and the maker
// of its sub-views.
struct PROJECT {
    // Members are destroyed in reverse order of declaration, so the window, the dialogs and the
    // drawing steps, declared first, outlive the handler and the maker that are given them. Keep
    // them above evh and maker.
    FAKE_MAIN_W window;
    FAKE_DIALOGS dialogs;
    DRAW_HOOKS steps = make_figure_steps();
    std::unique_ptr<MAIN_EVH> evh;
    std::unique_ptr<TORVALE_DATABASE> database;
    std::unique_ptr<SUB_VIEW_MAKER> maker;
    std::unique_ptr<SUB_VIEW_MODEL> main_view;

    PROJECT() {
        window.options->set_option_auto_propagation(true);
        database = std::make_unique<TORVALE_DATABASE>();
        // The handler is built on the database's mm_db, so the database has to exist by this
        // point.
        evh = std::make_unique<MAIN_EVH>(database->mm_db);
        evh->set_main_window(&window);
        evh->dialogs = &dialogs;
        // The maker needs the handler and the handler needs the maker: the maker is built on the
        // finished handler, then handed back to it as a plain pointer. Ownership stays with this
        // struct.
        maker = std::make_unique<SUB_VIEW_MAKER>(evh.get(), steps);
        maker->set_project(database.get());
        evh->sub_view_maker = maker.get();
        main_view = SUB_VIEW_MODEL::make_main_view(steps);
        main_view->observe(evh.get());
        // The database gets a borrowed pointer to the main view; the unique_ptr here remains the
        // owner.
        database->main_view = main_view.get();
    }
    ~PROJECT() {
        // Without these resets the reverse member order would destroy the maker before the
        // database. This way the main view goes first, then the database, while the maker and the
        // handler still exist.
        main_view.reset();
        database.reset();
    }
    MM_DB& db() const { return *evh->mm_db; }
    CREATE_EVH& create() const { return *evh->create_evh; }
    COMMAND_HISTORY& history() const { return *evh->history; }

    QByteArray save(const QString& name = QStringLiteral("Shop")) const {
        return kvx_bytes(name, *database, main_view.get());
    }
    // Reads the bytes into this (fresh) project; the failure message or none.
    std::optional<QString> open(const QByteArray& bytes, test::RECORDING_REPORTER* reporter = nullptr) {
        // Receives the reports when the caller passes no reporter, and they are dropped on return.
        // A caller who wants to check them has to pass its own. An empty result means that the
        // reading succeeded.
        test::RECORDING_REPORTER own;
        return read_kvx_bytes(bytes, evh.get(), database.get(), main_view.get(), reporter ? *reporter : own);
    }
};

// The object type's acquired methods for the event, in its method list's
// order.
inline std::vector<MM_ACQUIRED_METHOD*> acquired_methods(const MM_OBJECT_TYPE* o_type, const MM_EVENT* event) {
    // Events are compared by address, so a method whose for_event() is an alias or a
    // specialisation of the event is not found. The pointers returned are borrowed from the object
    // type's list.
    std::vector<MM_ACQUIRED_METHOD*> found;
    for (MM_METHOD* m : o_type->method_list)
        if (auto* a = mm_as<MM_ACQUIRED_METHOD>(m); a && a->for_event() == event) found.push_back(a);
    return found;
}

// The line with one more bend, at the point, after its first point.
inline void bend(EDG_POLYLINE& line, QPoint at) {
    // Works on a copy and hands the whole list back through set_points. The line needs at least
    // one point already: A, B becomes A, at, B.
    QVector<QPoint> points = line.points();
    points.insert(1, at);
    line.set_points(points);
}

// ---------------------------------------------------------------------------
// Texts without ids

inline QString flag(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }
// The quotes keep an empty text visible as "" among its neighbours. Quotes inside the text are not
// escaped.
inline QString quoted(const QString& s) { return QLatin1Char('"') + s + QLatin1Char('"'); }
inline QString point(QPoint p) { return QStringLiteral("(%1,%2)").arg(p.x()).arg(p.y()); }

inline QString o_type_name(const MM_OBJECT_TYPE* o) { return o ? o->name() : QStringLiteral("-"); }

inline QString dependency_text(const MM_DEPENDENCY* d) {
    // All the texts go into one arg() call, so a percent sign and digit inside a name is not taken
    // for a further placeholder. A dependency l from Top to Left gives l:Top->Left.
    if (!d) return QStringLiteral("-");
    return QStringLiteral("%1:%2->%3").arg(d->name(), o_type_name(d->master), o_type_name(d->dependent));
}
inline QString inheritance_text(const MM_INHERITANCE* i) {
    if (!i) return QStringLiteral("-");
    return QStringLiteral("%1:%2<-%3").arg(i->name(), o_type_name(i->super_type), o_type_name(i->sub_type));
}
inline QString event_text(const MM_EVENT* e) {
    // Follows an alias or a specialisation down to its base event and spells out the whole chain,
    // for example "spec change_savings of change via isa:Account<-Savings". There is no depth
    // limit here, so the chain has to end in a plain event.
    if (!e) return QStringLiteral("-");
    if (const auto* a = mm_as<MM_ALIAS>(e))
        return QStringLiteral("alias %1 of %2").arg(a->name(), event_text(a->event));
    if (const auto* s = mm_as<MM_SPECIALISATION>(e))
        return QStringLiteral("spec %1 of %2 via %3")
            .arg(s->name(), event_text(s->event), inheritance_text(s->inheritance));
    return e->name();
}
// A method by what makes it unique: kind, type, event, object type and where
// it comes from.
inline QString method_text(const MM_METHOD* m, int depth = 0) {
    if (!m) return QStringLiteral("-");
    // This head alone can be ambiguous: two methods acquired at Top for deliver, one along each
    // side of a diamond, both read "M deliver@Top" after the kind letter. The via part added below
    // tells them apart.
    QString out = QString(QLatin1Char(m->kind_letter())) + QLatin1Char(m->type) + QLatin1Char(' ') +
                  event_text(m->for_event()) + QLatin1Char('@') + o_type_name(m->in_o_type());
    // Bounds the recursion even if the links formed a circle. Depths 0 to 8 add their origin and
    // depth 9 gives only its head, so a chain shows at most ten heads, and differences beyond that
    // do not appear in the text.
    if (depth > 8) return out;
    if (const auto* a = mm_as<MM_ACQUIRED_METHOD>(m))
        out += QStringLiteral(" via[%1 %2]")
                   .arg(dependency_text(a->via_dependency), method_text(a->via_method, depth + 1));
    if (const auto* i = mm_as<MM_INHERITED_METHOD>(m))
        out += QStringLiteral(" via[%1 %2]")
                   .arg(inheritance_text(i->via_inheritance), method_text(i->via_method, depth + 1));
    if (const auto* s = mm_as<MM_SPECIALISED_METHOD>(m))
        out += QStringLiteral(" of[%1]").arg(method_text(s->inherited_method, depth + 1));
    if (const auto* l = mm_as<MM_ALIASED_METHOD>(m))
        out += QStringLiteral(" of[%1]").arg(method_text(l->acquired_method, depth + 1));
    return out;
}
inline QString state_text(const MM_STATE* s) {
    if (!s) return QStringLiteral("-");
    // The letter makes the state's type part of the comparison: an initial state start reads
    // Istart, a final state done reads Fdone, and other states get S.
    const QString kind = mm_as<MM_INITIAL_STATE>(s) ? QStringLiteral("I")
                         : mm_as<MM_FINAL_STATE>(s) ? QStringLiteral("F")
                                                    : QStringLiteral("S");
    return kind + s->name();
}
inline QString attributes_text(const LINKED_LIST_MM<MM_ATTRIBUTE>& list) {
    QStringList out;
    // Example: [number:String "the account's number" "number > 0" "int"]. The last text appears
    // for attributes of object types only, and a missing datatype shows as a dash.
    for (const MM_ATTRIBUTE* a : list) {
        QString t = QStringLiteral("%1:%2 %3 %4")
                        .arg(a->name(), a->datatype ? a->datatype->name() : QStringLiteral("-"), quoted(a->description),
                             quoted(a->validation_rule));
        if (const auto* oa = mm_as<MM_OBJECT_TYPE_ATTRIBUTE>(a)) t += QLatin1Char(' ') + quoted(oa->implementation);
        out << t;
    }
    return QLatin1Char('[') + out.join(QStringLiteral("; ")) + QLatin1Char(']');
}

// The model, list by list in list order.
inline QString model_text(const MM_DB& db) {
    QStringList out;
    // Only primitive datatypes get a line; other entries of this list are skipped.
    for (const MM_DATATYPE* d : db.datatype_list)
        if (mm_as<MM_PRIMITIVE_DATATYPE>(d)) out << QStringLiteral("datatype ") + d->name();
    for (const MM_OBJECT_TYPE* o : db.o_type_list) {
        // Only multiple-propagation constraints are collected, as "primary / alternate" path
        // texts. Constraints of another kind leave no trace in the text, so a comparison cannot
        // notice their loss.
        QStringList constraints;
        for (const MM_CONSTRAINT* c : o->has_constraints)
            if (const auto* m = mm_as<MM_MULTIPLE_PROPAGATION_CONSTRAINT>(c))
                constraints << m->primary_path.text() + QStringLiteral(" / ") + m->alternate_path.text();
        QStringList methods;
        for (const MM_METHOD* m : o->method_list) methods << method_text(m);
        out << QStringLiteral("o_type %1 total=%2 %3 %4 %5 constraints[%6] methods[%7]")
                   .arg(o->name(), flag(o->specialisation_total), quoted(o->description), quoted(o->constraints),
                        attributes_text(o->has_attributes), constraints.join(QStringLiteral("; ")),
                        methods.join(QStringLiteral("; ")));
    }
    for (const MM_COMMENT* c : db.comment_list) out << QStringLiteral("comment ") + quoted(c->name());
    for (const MM_EVENT* e : db.event_list)
        out << QStringLiteral("event %1 %2 %3")
                   .arg(event_text(e), quoted(e->description), attributes_text(e->event_attributes()));
    for (const MM_DEPENDENCY* d : db.dependency_list)
        out << QStringLiteral("dependency %1 optional=%2 many=%3")
                   .arg(dependency_text(d), flag(d->optional), flag(d->many));
    for (const MM_INHERITANCE* i : db.inheritance_list) out << QStringLiteral("inheritance ") + inheritance_text(i);
    for (const MM_METHOD* m : db.method_list) {
        QString alias;
        if (const auto* a = mm_as<MM_ACQUIRED_METHOD>(m))
            alias = a->has_alias_name() ? a->alias_name : QStringLiteral("<none>");
        // The method's own switch and its effective state are both shown: 0/1 is a method that is
        // not switched off itself but counts as disabled all the same.
        out << QStringLiteral("method %1 name=%2 alias=%3 disabled=%4/%5 %6 %7 %8 %9")
                   .arg(method_text(m), m->name(), alias, flag(m->is_disabled), flag(m->is_effectively_disabled()),
                        quoted(m->precondition), quoted(m->postcondition), quoted(m->implementation),
                        attributes_text(m->has_attributes));
    }
    for (const MM_ROLE_FSM* f : db.role_fsm_list) {
        QStringList states;
        for (const MM_STATE* s : f->state_list) {
            // Transitions are written under the state they leave, as target and method, so a state
            // busy with a loop and a way to done reads Sbusy{Sbusy:...,Fdone:...}. A state without
            // any reads with empty braces.
            QStringList transitions;
            for (const MM_TRANSITION* t : s->outgoing_transitions())
                transitions << state_text(t->to_state) + QLatin1Char(':') + method_text(t->method);
            states << state_text(s) + QLatin1Char('{') + transitions.join(QLatin1Char(',')) + QLatin1Char('}');
        }
        out << QStringLiteral("fsm %1 of %2 default=%3 calculated=%4 %5 [%6]")
                   .arg(f->name(), o_type_name(f->o_type), flag(f->is_default_fsm), flag(f->is_calculated_fsm),
                        quoted(f->not_used_events), states.join(QStringLiteral(" ")));
    }
    return out.join(QLatin1Char('\n'));
}

inline QString points_text(const EDG_POLYLINE& line) {
    QStringList out;
    for (const QPoint& p : line.points()) out << point(p);
    return out.join(QString());
}

// One view: its EDG figures, table and state-machine figures in list order.
inline QString view_text(const SUB_VIEW_MODEL& view) {
    QStringList out;
    out << QStringLiteral("view %1 main=%2").arg(view.title, flag(view.main_view));
    // Boxes are compared by centre and contract flag only; their size is not in the text. Each
    // figure must have its model element, which is dereferenced unchecked here and below.
    for (const EDG_O_TYPE* f : view.edg_db->o_type_list)
        out << QStringLiteral(" box %1 %2 contract=%3")
                   .arg(f->mm_element->name(), point(f->center()), flag(f->is_contract));
    for (const EDG_DEPENDENCY* f : view.edg_db->dependency_list)
        out << QStringLiteral(" dep %1 %2").arg(dependency_text(f->mm_element), points_text(f->master_polyline()));
    for (const EDG_INHERITANCE* f : view.edg_db->inheritance_list)
        out << QStringLiteral(" inh %1 %2").arg(inheritance_text(f->mm_element), points_text(f->super_polyline()));
    for (const EDG_COMMENT* f : view.edg_db->comment_list)
        out << QStringLiteral(" comment %1 %2").arg(quoted(f->mm_element->name()), point(f->center()));
    // The table and the state machines are optional in a view and are skipped when null, whereas
    // edg_db must be set.
    if (view.oet) {
        QString table = view.oet->layout_dump();
        // The dump carries numbers that change with each reading. "#12" is removed altogether,
        // while "under=12" becomes "under=*", which still shows that a number stood there.
        table.replace(QRegularExpression(QStringLiteral("#\\d+")), QString());
        table.replace(QRegularExpression(QStringLiteral("under=\\d+")), QStringLiteral("under=*"));
        out << table;
    }
    if (view.fsm_db) {
        for (const FSM_ROLE* role : view.fsm_db->fsm_role_list) {
            out << QStringLiteral(" machine %1 of %2")
                       .arg(role->mm_element->name(), o_type_name(role->mm_element->o_type));
            for (const FSM_STATE* s : role->state_list) {
                out << QStringLiteral("  state %1 %2").arg(state_text(s->mm_element), point(s->center()));
                // A state's list may also hold transitions that end there; the test on from_state
                // prints a transition under its source only. Points 2 and 3 are read, so the
                // polyline needs at least four points.
                for (const FSM_TRANSITION* t : s->transition_list)
                    if (t->from_state == s)
                        // The ends sit on raster points the file does not keep.
                        out << QStringLiteral("   curve to %1 %2%3 label %4")
                                   .arg(state_text(t->to_state->mm_element), point(t->polyline->point(2)),
                                        point(t->polyline->point(3)), point(t->fsm_name_box->coord));
            }
        }
    }
    return out.join(QLatin1Char('\n'));
}

inline QString views_text(const PROJECT& p) {
    QStringList out;
    // The main view comes first and the sub-views follow in the database's order, so a changed
    // order of sub-views shows up as a difference.
    out << view_text(*p.main_view);
    for (const SUB_VIEW_MODEL* v : p.database->sub_views) out << view_text(*v);
    return out.join(QLatin1Char('\n'));
}

// The file with its time stamp blanked and every id replaced by its rank of
// first appearance, so that two saves of the same project compare equal.
inline QString renumbered(const QByteArray& file) {
    QString text = QString::fromUtf8(file);
    text.replace(QRegularExpression(QStringLiteral("timestamp=\"[^\"]*\"")), QStringLiteral("timestamp=\"\""));
    // Group 1 is an attribute name, group 2 its digits. An attribute that holds an id but is
    // absent from this list keeps its raw number and makes equal projects compare unequal. The
    // word boundary keeps event from matching inside for_event, and values that are not all digits
    // stay untouched.
    static const QRegularExpression reference(QStringLiteral(
        "\\b(id|idref|master|dependent|super|sub|source|sink|event|inheritance|specialised_method|datatype|for_event|"
        "in_o_type|via_method|via_dependency|via_inheritance|acquired_method|inherited_method|o_type|from_state|"
        "to_state|method)=\"(\\d+)\""));
    // One table serves all the attributes, so an element's id and the references to it get the
    // same number. The ids 70, 12, 70 in file order become #1, #2, #1, and cross-references remain
    // comparable.
    QHash<QString, int> rank;
    QString out;
    qsizetype last = 0;
    // The matches refer to positions in text, which is left unchanged from here on; the result is
    // assembled separately so that these positions stay valid.
    auto it = reference.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        // Copies everything since the previous id, including the attribute name and the opening
        // quote, and stops just before the digits.
        out += text.mid(last, m.capturedStart(2) - last);
        const QString id = m.captured(2);
        // The size is taken before the insertion, so the first id gets 1 and the ranks have no
        // gaps.
        if (!rank.contains(id)) rank.insert(id, static_cast<int>(rank.size()) + 1);
        out += QLatin1Char('#') + QString::number(rank.value(id));
        last = m.capturedEnd(2);
    }
    // Adds what follows the last id. With no match at all, last is still 0 and the whole text is
    // returned.
    out += text.mid(last);
    return out;
}

}  // namespace kvx_test
