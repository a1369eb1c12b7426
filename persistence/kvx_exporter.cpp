/*
 * Builds the XML tree of a project file from the model database and the views, all within the
 * constructor. The tree has two halves under the project element: the metamodel holds the objects
 * with their ids and properties, and the drawmodel holds positions that point back to those
 * objects by idref. The export methods append to the element they are given, so the order of the
 * calls is the order of the elements in the file. Cross-references are ids, and a null one leaves
 * its attribute out.
 */
#include "persistence/kvx_exporter.h"

#include "diagrams/figures/edg_db.h"
#include "diagrams/figures/oet.h"
#include "diagrams/figures/sub_view_model.h"
#include "persistence/kvx_vocabulary.h"
#include "statemachines/figures/fsm_db.h"


KVX_EXPORTER::KVX_EXPORTER(const TORVALE_DATABASE& database, const SUB_VIEW_MODEL* main_view,
                           const QString& project_name, const QDateTime& moment, const QString& namespace_base)
    : mm_db_(database.mm_db) {
    // The base comes first, since schema_location() and namespace_uri() below are built from it.
    set_namespace_base(namespace_base);
    set_xml_declaration(true);
    // Appended before the root is made, so that the instruction stands ahead of it in the
    // document.
    append(std::make_unique<XML_PROCESSING_INSTRUCTION>(KVX_NAME::xml_stylesheet, stylesheet_instruction_data()));
    // The namespace declarations stand among the root's attributes in the
    // file's fixed order, so the elements carry the prefix without a
    // namespace of their own and nothing declares it a second time.
    XML_ELEMENT& root = make_root(KVX_NAME::torvale, QString(), prefix());
    put(root, KVX_NAME::xmlns_xsi, xsi_namespace_uri());
    put(root, KVX_NAME::xsi_schema_location, schema_location());
    put(root, KVX_NAME::xmlns_kvx, namespace_uri());
    put(root, KVX_NAME::kvx_version, kvx_version());
    put(root, KVX_NAME::timestamp, timestamp_text(moment));

    XML_ELEMENT& project = element(root, KVX_NAME::project);
    put(project, KVX_NAME::name, project_name);
    put(project, KVX_NAME::torvale_version, product_version());
    put(project, KVX_NAME::torvale_subversion, product_subversion());
    put(project, KVX_NAME::torvale_build, product_build());

    // Each section pointer must be set before the call that uses it: export_meta_model() fills
    // meta_model, and export_view() appends to draw_model.
    meta_model = &element(project, KVX_NAME::metamodel);
    export_meta_model();
    draw_model = &element(project, KVX_NAME::drawmodel);
    export_views(database, main_view);
}

// ---------------------------------------------------------------------------
// Helpers

XML_ELEMENT& KVX_EXPORTER::element(XML_ELEMENT& parent, const QString& name) {
    // Gives the child the file's prefix but an empty namespace, which is the arrangement the root
    // element is made with.
    return append_element(parent, name, QString(), prefix());
}

void KVX_EXPORTER::put(XML_ELEMENT& e, const QString& name, const QString& value) {
    // Attributes are appended as they come, so the order of the put() calls for an element fixes
    // the order in which the file lists them.
    e.append_attribute(XML_ATTRIBUTE(names().of_qualified(name, QString()), value));
}

void KVX_EXPORTER::put_id(XML_ELEMENT& e, const QString& name, const MM_ELEMENT* referred) {
    // A null reference leaves the attribute out altogether instead of writing an empty id, so
    // callers can pass optional references without a check.
    if (referred != nullptr) put(e, name, referred->internal_id);
}

void KVX_EXPORTER::text_child(XML_ELEMENT& parent, const QString& name, const QString& text) {
    // The child is made even for an empty text and then has no content, so the file shows the
    // element where nothing was entered.
    XML_ELEMENT& child = element(parent, name);
    if (!text.isEmpty()) append_text(child, text);
}

// ---------------------------------------------------------------------------
// Model section

void KVX_EXPORTER::export_meta_model() {
    // The section's eight lists are made in this order, even when the model has nothing to put in
    // them.
    export_object_type(element(*meta_model, KVX_NAME::object_types));
    export_comment(element(*meta_model, KVX_NAME::comments));
    export_event(element(*meta_model, KVX_NAME::events));
    export_dependency(element(*meta_model, KVX_NAME::dependencies));
    export_inheritance(element(*meta_model, KVX_NAME::inheritances));
    export_datatype(element(*meta_model, KVX_NAME::datatypes));
    export_method(element(*meta_model, KVX_NAME::methods));
    export_fsm(element(*meta_model, KVX_NAME::fsms));
}

void KVX_EXPORTER::export_object_type(XML_ELEMENT& list) {
    for (const MM_OBJECT_TYPE* o : mm_db_->o_type_list) {
        XML_ELEMENT& e = element(list, KVX_NAME::el_object_type);
        put_id(e, KVX_NAME::id, o);
        put(e, KVX_NAME::name, o->name());
        put_flag(e, KVX_NAME::specialisation_total, o->specialisation_total);
        text_child(e, KVX_NAME::description, o->description);
        text_child(e, KVX_NAME::constraints, o->constraints);
        export_constraints(element(e, KVX_NAME::multiple_propagation_constraints), o);
        export_attribute(element(e, KVX_NAME::has_attributes), o->has_attributes);
    }
}

void KVX_EXPORTER::export_constraints(XML_ELEMENT& list, const MM_OBJECT_TYPE* o_type) {
    for (const MM_CONSTRAINT* c : o_type->has_constraints) {
        const auto* mpc = mm_as<MM_MULTIPLE_PROPAGATION_CONSTRAINT>(c);
        // Constraints of other kinds are skipped and do not appear in the file.
        if (mpc == nullptr) continue;
        XML_ELEMENT& e = element(list, KVX_NAME::el_multiple_propagation_constraint);
        // The source is the dependent at the end of the primary path and the sink is the master at
        // its start. For a path of two dependencies, B on A and then C on B, the source is C and
        // the sink is A. Where there is no first or last dependency, the attribute that needs it
        // is left out.
        const MM_DEPENDENCY* first = mpc->primary_path.first();
        const MM_DEPENDENCY* last = mpc->primary_path.last();
        const MM_OBJECT_TYPE* source = last ? last->dependent : nullptr;
        put_id(e, KVX_NAME::source, source);
        put_id(e, KVX_NAME::sink, first ? first->master : nullptr);
        // The event is that of the source's creating method; without a source or such a method the
        // attribute is left out.
        if (const MM_METHOD* creating = source ? source->creating_method() : nullptr)
            put_id(e, KVX_NAME::event, creating->for_event());
        put(e, KVX_NAME::primary, mpc->primary_path.key_text());
        put(e, KVX_NAME::alternate, mpc->alternate_path.key_text());
        put_id(e, KVX_NAME::id, mpc);
        append_text(e, mpc->constraint_text());
    }
}

// Serves object types, events and methods alike. The implementation child appears only for
// attributes of the object type class, so the shape of the element depends on the class of the
// attribute.
void KVX_EXPORTER::export_attribute(XML_ELEMENT& list, const LINKED_LIST_MM<MM_ATTRIBUTE>& attributes) {
    for (const MM_ATTRIBUTE* a : attributes) {
        XML_ELEMENT& e = element(list, KVX_NAME::el_attribute);
        put_id(e, KVX_NAME::id, a);
        put(e, KVX_NAME::name, a->name());
        put_id(e, KVX_NAME::datatype, a->datatype);
        text_child(e, KVX_NAME::description, a->description);
        text_child(e, KVX_NAME::validation_rule, a->validation_rule);
        if (const auto* oa = mm_as<MM_OBJECT_TYPE_ATTRIBUTE>(a))
            text_child(e, KVX_NAME::implementation, oa->implementation);
    }
}

void KVX_EXPORTER::export_comment(XML_ELEMENT& list) {
    for (const MM_COMMENT* c : mm_db_->comment_list) {
        XML_ELEMENT& e = element(list, KVX_NAME::el_comment);
        put_id(e, KVX_NAME::id, c);
        put(e, KVX_NAME::name, c->name());
    }
}

void KVX_EXPORTER::export_event(XML_ELEMENT& list) {
    for (const MM_EVENT* ev : mm_db_->event_list) {
        XML_ELEMENT& e = element(list, KVX_NAME::el_event);
        put_id(e, KVX_NAME::id, ev);
        put(e, KVX_NAME::name, ev->name());
        // An alias or a specialisation is recognised by its class. The type attribute and the
        // child element below rest on the same two casts, which keeps them in agreement; an event
        // that is neither gets the default type and no such child.
        const auto* alias = mm_as<MM_ALIAS>(ev);
        const auto* specialisation = mm_as<MM_SPECIALISATION>(ev);
        put(e, KVX_NAME::type,
            alias            ? KVX_NAME::event_type_alias
            : specialisation ? KVX_NAME::event_type_specialisation
                             : KVX_NAME::event_type_default);
        if (alias != nullptr) {
            XML_ELEMENT& a = element(e, KVX_NAME::alias);
            put_id(a, KVX_NAME::event, alias->event);
        }
        if (specialisation != nullptr) {
            XML_ELEMENT& s = element(e, KVX_NAME::specialisation);
            put_id(s, KVX_NAME::event, specialisation->event);
            put_id(s, KVX_NAME::inheritance, specialisation->inheritance);
            put_id(s, KVX_NAME::specialised_method, specialisation->specialised_method);
        }
        text_child(e, KVX_NAME::description, ev->description);
        // An alias shares the attributes of its event, which carries them.
        XML_ELEMENT& attributes = element(e, KVX_NAME::has_attributes);
        if (alias == nullptr) export_attribute(attributes, ev->l_attributes);
    }
}

void KVX_EXPORTER::export_dependency(XML_ELEMENT& list) {
    // Both ends are ids of object types, whose list stands earlier in the file.
    for (const MM_DEPENDENCY* d : mm_db_->dependency_list) {
        XML_ELEMENT& e = element(list, KVX_NAME::el_dependency);
        put_id(e, KVX_NAME::id, d);
        put(e, KVX_NAME::name, d->name());
        put_id(e, KVX_NAME::master, d->master);
        put_id(e, KVX_NAME::dependent, d->dependent);
        put_flag(e, KVX_NAME::many, d->many);
        put_flag(e, KVX_NAME::optional, d->optional);
    }
}

void KVX_EXPORTER::export_inheritance(XML_ELEMENT& list) {
    for (const MM_INHERITANCE* i : mm_db_->inheritance_list) {
        XML_ELEMENT& e = element(list, KVX_NAME::el_inheritance);
        put_id(e, KVX_NAME::id, i);
        put(e, KVX_NAME::name, i->name());
        put_id(e, KVX_NAME::super, i->super_type);
        put_id(e, KVX_NAME::sub, i->sub_type);
    }
}

void KVX_EXPORTER::export_datatype(XML_ELEMENT& list) {
    for (const MM_DATATYPE* d : mm_db_->datatype_list) {
        // Datatypes that are not primitive are passed over, so this list may be shorter than the
        // model's.
        if (mm_as<MM_PRIMITIVE_DATATYPE>(d) == nullptr) continue;
        XML_ELEMENT& e = element(list, KVX_NAME::el_datatype);
        put_id(e, KVX_NAME::id, d);
        put(e, KVX_NAME::name, d->name());
    }
}

void KVX_EXPORTER::export_method(XML_ELEMENT& list) {
    for (const MM_METHOD* m : mm_db_->method_list) {
        XML_ELEMENT& e = element(list, KVX_NAME::el_method);
        put_id(e, KVX_NAME::id, m);
        put(e, KVX_NAME::name, m->name());
        put_flag(e, KVX_NAME::computed, m->computed);
        // is_disabled is the method's own flag, while disabled is the result of
        // is_effectively_disabled(), so the two are written separately.
        put_flag(e, KVX_NAME::is_disabled, m->is_disabled);
        put_flag(e, KVX_NAME::disabled, m->is_effectively_disabled());
        put_id(e, KVX_NAME::for_event, m->for_event());
        put_id(e, KVX_NAME::in_o_type, m->in_o_type());
        put(e, KVX_NAME::type, method_code(m));
        text_child(e, KVX_NAME::precondition, m->precondition);
        text_child(e, KVX_NAME::postcondition, m->postcondition);
        text_child(e, KVX_NAME::implementation, m->implementation);
        if (const auto* a = mm_as<MM_ACQUIRED_METHOD>(m)) {
            XML_ELEMENT& r = element(e, KVX_NAME::acquired);
            put_id(r, KVX_NAME::via_method, a->via_method);
            put_id(r, KVX_NAME::via_dependency, a->via_dependency);
        } else if (const auto* l = mm_as<MM_ALIASED_METHOD>(m)) {
            XML_ELEMENT& r = element(e, KVX_NAME::aliased);
            put_id(r, KVX_NAME::for_event, l->alias());
            put_id(r, KVX_NAME::acquired_method, l->acquired_method);
        } else if (const auto* i = mm_as<MM_INHERITED_METHOD>(m)) {
            XML_ELEMENT& r = element(e, KVX_NAME::inherited);
            put_id(r, KVX_NAME::via_inheritance, i->via_inheritance);
            put_id(r, KVX_NAME::via_method, i->via_method);
        } else if (const auto* s = mm_as<MM_SPECIALISED_METHOD>(m)) {
            XML_ELEMENT& r = element(e, KVX_NAME::specialised);
            put_id(r, KVX_NAME::inherited_method, s->inherited_method);
            put_id(r, KVX_NAME::for_event, s->specialisation());
        }
        export_attribute(element(e, KVX_NAME::has_attributes), m->has_attributes);
    }
}

void KVX_EXPORTER::export_fsm(XML_ELEMENT& list) {
    // States are nested in their state machine and transitions in their state, rather than in
    // lists of their own; the object type is only referred to by id.
    for (const MM_ROLE_FSM* f : mm_db_->role_fsm_list) {
        XML_ELEMENT& e = element(list, KVX_NAME::el_fsm);
        put_id(e, KVX_NAME::id, f);
        put(e, KVX_NAME::name, f->name());
        put_id(e, KVX_NAME::o_type, f->o_type);
        put_flag(e, KVX_NAME::is_default_fsm, f->is_default_fsm);
        put_flag(e, KVX_NAME::is_calculated_fsm, f->is_calculated_fsm);
        text_child(e, KVX_NAME::not_used_events, f->not_used_events);
        export_state(element(e, KVX_NAME::state_list), f);
    }
}

void KVX_EXPORTER::export_state(XML_ELEMENT& list, const MM_ROLE_FSM* fsm) {
    for (const MM_STATE* s : fsm->state_list) {
        XML_ELEMENT& e = element(list, KVX_NAME::el_state);
        put_id(e, KVX_NAME::id, s);
        put(e, KVX_NAME::name, s->name());
        // Final is tested before initial; a state that is neither gets the default type.
        put(e, KVX_NAME::type,
            mm_as<MM_FINAL_STATE>(s)     ? KVX_NAME::state_type_final
            : mm_as<MM_INITIAL_STATE>(s) ? KVX_NAME::state_type_initial
                                         : KVX_NAME::state_type_default);
        put_flag(e, KVX_NAME::backward_accessible, s->backward_accessible);
        put_flag(e, KVX_NAME::forward_accessible, s->forward_accessible);
        put(e, KVX_NAME::group_id, s->groupid);
        put_flag(e, KVX_NAME::has_equivalents, s->has_equivalents);
        export_transition(element(e, KVX_NAME::outgoing_transitions), s);
    }
}

void KVX_EXPORTER::export_transition(XML_ELEMENT& list, const MM_STATE* state) {
    // Transitions are reached through the outgoing list of a state, so a transition stands under
    // the state it leaves; the state it enters is named only by id.
    for (const MM_TRANSITION* t : state->outgoing_transitions()) {
        XML_ELEMENT& e = element(list, KVX_NAME::el_transition);
        put_id(e, KVX_NAME::id, t);
        put(e, KVX_NAME::name, t->name());
        put_id(e, KVX_NAME::from_state, t->from_state);
        put_id(e, KVX_NAME::to_state, t->to_state);
        put_id(e, KVX_NAME::method, t->method);
        put_flag(e, KVX_NAME::non_determinism, t->non_determinism);
    }
}

// ---------------------------------------------------------------------------
// Layout section

void KVX_EXPORTER::export_views(const TORVALE_DATABASE& database, const SUB_VIEW_MODEL* main_view) {
    // The main view is written first, even when it is null. The loop then skips it, so it does not
    // appear twice when the database lists it among the sub views.
    export_view(main_view, true);
    for (const SUB_VIEW_MODEL* view : database.sub_views)
        if (view != nullptr && view != main_view) export_view(view, false);
}

// A null view still yields a skeleton: the title "Main View" and the edg, oet and fsm elements
// with their empty lists. Null can come only with is_main, since export_views() filters it out of
// the sub views.
void KVX_EXPORTER::export_view(const SUB_VIEW_MODEL* view, bool is_main) {
    XML_ELEMENT& e = element(*draw_model, KVX_NAME::view);
    put_flag(e, KVX_NAME::main_view, is_main);
    put(e, KVX_NAME::title, view != nullptr ? view->title : QStringLiteral("Main View"));
    const EDG_DB* edg_db = view != nullptr ? view->edg_db : nullptr;
    // Only sub views carry an add_list; one without a diagram database gets an empty list, so the
    // element is there for each of them.
    if (!is_main && edg_db != nullptr)
        export_add_list(e, *edg_db);
    else if (!is_main)
        element(e, KVX_NAME::add_list);
    export_edg_view(element(e, KVX_NAME::edg), edg_db);
    export_oet_view(element(e, KVX_NAME::oet), view != nullptr ? view->oet : nullptr);
    export_fsm_view(element(e, KVX_NAME::fsm), view != nullptr ? view->fsm_db : nullptr);
}

void KVX_EXPORTER::export_add_list(XML_ELEMENT& view, const EDG_DB& edg_db) {
    XML_ELEMENT& list = element(view, KVX_NAME::add_list);
    // One entry per object type figure, in the order of the figure list; the entry holds the id of
    // the model object, not of the figure.
    for (const EDG_O_TYPE* f : edg_db.o_type_list)
        put_id(element(list, KVX_NAME::o_type), KVX_NAME::idref, f->mm_element);
}

namespace {

// Writes one child per point, made by element_of, in the order of the line. Points are counted
// from 1, both when they are fetched and in the index attribute. A line from (10,20) to (30,20)
// gives x 10, y 20, index 1 and then x 30, y 20, index 2.
template <class LINE>
void put_points(XML_ELEMENT& line, const EDG_POLYLINE& points, XML_NAMES& names, LINE&& element_of) {
    for (int i = 1; i <= points.count(); ++i) {
        XML_ELEMENT& p = element_of(line);
        const QPoint at = points.point(i);
        p.append_attribute(XML_ATTRIBUTE(names.of_qualified(KVX_NAME::x, QString()), QString::number(at.x())));
        p.append_attribute(XML_ATTRIBUTE(names.of_qualified(KVX_NAME::y, QString()), QString::number(at.y())));
        p.append_attribute(XML_ATTRIBUTE(names.of_qualified(KVX_NAME::index, QString()), QString::number(i)));
    }
}

}  // namespace

void KVX_EXPORTER::export_edg_view(XML_ELEMENT& edg, const EDG_DB* edg_db) {
    // The four lists are made before the null check, so a view without a diagram still has them,
    // and their order does not depend on the loops that fill them.
    XML_ELEMENT& o_types = element(edg, KVX_NAME::o_types);
    XML_ELEMENT& dependencies = element(edg, KVX_NAME::dependencies);
    XML_ELEMENT& inheritances = element(edg, KVX_NAME::inheritances);
    XML_ELEMENT& comments = element(edg, KVX_NAME::comments);
    if (edg_db == nullptr) return;
    auto point_element = [this](XML_ELEMENT& line) -> XML_ELEMENT& { return element(line, KVX_NAME::point); };
    for (const EDG_O_TYPE* f : edg_db->o_type_list) {
        XML_ELEMENT& e = element(o_types, KVX_NAME::pos);
        put_id(e, KVX_NAME::idref, f->mm_element);
        put(e, KVX_NAME::x, f->center().x());
        put(e, KVX_NAME::y, f->center().y());
        put_flag(e, KVX_NAME::is_contract, f->is_contract);
    }
    for (const EDG_DEPENDENCY* f : edg_db->dependency_list) {
        XML_ELEMENT& e = element(dependencies, KVX_NAME::line);
        put_id(e, KVX_NAME::idref, f->mm_element);
        // x and y on the line element are a single reference point; the course of the line is in
        // its point children.
        const QPoint reference = f->master_line_points();
        put(e, KVX_NAME::x, reference.x());
        put(e, KVX_NAME::y, reference.y());
        // The count matches the point children that put_points() adds next, because both use the
        // same polyline.
        put(e, KVX_NAME::point_count, f->master_polyline().count());
        put_points(e, f->master_polyline(), names(), point_element);
    }
    for (const EDG_INHERITANCE* f : edg_db->inheritance_list) {
        XML_ELEMENT& e = element(inheritances, KVX_NAME::line);
        put_id(e, KVX_NAME::idref, f->mm_element);
        // The middle of the line's two ends, halved toward zero.
        const EDG_POLYLINE& line = f->super_polyline();
        // A line without points gives (0,0), as it has no ends to ask for. Bends between the ends
        // do not count. Ends at x 10 and 25 give 17, and ends at -10 and -25 give -17.
        const QPoint middle = line.is_empty() ? QPoint()
                                              : QPoint((line.first_point().x() + line.last_point().x()) / 2,
                                                       (line.first_point().y() + line.last_point().y()) / 2);
        put(e, KVX_NAME::x, middle.x());
        put(e, KVX_NAME::y, middle.y());
        put(e, KVX_NAME::point_count, f->super_polyline().count());
        put_points(e, f->super_polyline(), names(), point_element);
    }
    for (const EDG_COMMENT* f : edg_db->comment_list) {
        XML_ELEMENT& e = element(comments, KVX_NAME::pos);
        put_id(e, KVX_NAME::idref, f->mm_element);
        put(e, KVX_NAME::x, f->center().x());
        put(e, KVX_NAME::y, f->center().y());
    }
}

void KVX_EXPORTER::export_oet_view(XML_ELEMENT& oet, const OET* table) {
    // Both sequences are made before the null check, so a view without a table still has them,
    // empty.
    XML_ELEMENT& events = element(oet, KVX_NAME::event_sequence);
    XML_ELEMENT& classes = element(oet, KVX_NAME::class_sequence);
    if (table == nullptr) return;
    // The index is raised before it is written, so rows are numbered from 1 in header order; it
    // goes back to 0 below so that the columns start at 1 too.
    int index = 0;
    for (const OET_EVENT* row : table->event_header.events) {
        XML_ELEMENT& e = element(events, KVX_NAME::seq);
        put_id(e, KVX_NAME::idref, row->mm_element);
        put(e, KVX_NAME::index, ++index);
    }
    index = 0;
    for (const OET_O_TYPE* column : table->o_type_header.o_types) {
        XML_ELEMENT& e = element(classes, KVX_NAME::seq);
        put_id(e, KVX_NAME::idref, column->mm_element);
        put(e, KVX_NAME::index, ++index);
    }
}

void KVX_EXPORTER::export_fsm_view(XML_ELEMENT& fsm, const FSM_DB* fsm_db) {
    XML_ELEMENT& states = element(fsm, KVX_NAME::states);
    // Without a state machine database the states element stays, empty.
    if (fsm_db == nullptr) return;
    for (const FSM_ROLE* role : fsm_db->fsm_role_list) {
        XML_ELEMENT& e = element(states, KVX_NAME::role_fsm);
        put_id(e, KVX_NAME::idref, role->mm_element);
        export_state_layout(e, *role);
    }
}

void KVX_EXPORTER::export_state_layout(XML_ELEMENT& role_fsm, const FSM_ROLE& role) {
    // The states follow the order of the figures, and each carries its centre and then the layout
    // of the transitions that leave it.
    for (const FSM_STATE* figure : role.state_list) {
        XML_ELEMENT& e = element(role_fsm, KVX_NAME::state);
        put_id(e, KVX_NAME::idref, figure->mm_element);
        put(e, KVX_NAME::x, figure->center().x());
        put(e, KVX_NAME::y, figure->center().y());
        export_transition_layout(element(e, KVX_NAME::outgoing_transitions), *figure);
    }
}

void KVX_EXPORTER::export_transition_layout(XML_ELEMENT& list, const FSM_STATE& figure) {
    // A figure without a model state has no transitions to look up, so its list stays empty.
    if (figure.mm_element == nullptr) return;
    // The walk follows the model's transitions, not the drawn curves, so a transition without a
    // figure is still listed, with its idref alone.
    for (const MM_TRANSITION* t : figure.mm_element->outgoing_transitions()) {
        XML_ELEMENT& e = element(list, KVX_NAME::transition);
        put_id(e, KVX_NAME::idref, t);
        const FSM_TRANSITION* curve = figure.transition_by_mm_element(t);
        // Points 2 and 3 are read below as the control points between two ends, which takes at
        // least four points. With fewer, or with no curve, neither bezier nor label is written.
        if (curve == nullptr || curve->polyline == nullptr || curve->polyline->count() < 4) continue;
        XML_ELEMENT& bezier = element(e, KVX_NAME::bezier);
        // The ends are not written. For the points (0,0), (10,40), (50,40) and (60,0), x1 and y1
        // become 10 and 40, and x2 and y2 become 50 and 40.
        put(bezier, KVX_NAME::x1, curve->polyline->point(2).x());
        put(bezier, KVX_NAME::y1, curve->polyline->point(2).y());
        put(bezier, KVX_NAME::x2, curve->polyline->point(3).x());
        put(bezier, KVX_NAME::y2, curve->polyline->point(3).y());
        XML_ELEMENT& label = element(e, KVX_NAME::label);
        put(label, KVX_NAME::x, curve->fsm_name_box->coord.x());
        put(label, KVX_NAME::y, curve->fsm_name_box->coord.y());
    }
}
