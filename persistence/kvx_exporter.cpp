#include "persistence/kvx_exporter.h"

#include "diagrams/figures/edg_db.h"
#include "diagrams/figures/oet.h"
#include "diagrams/figures/sub_view_model.h"
#include "statemachines/figures/fsm_db.h"


KVX_EXPORTER::KVX_EXPORTER(const TORVALE_DATABASE& database, const SUB_VIEW_MODEL* main_view,
                           const QString& project_name, const QDateTime& moment)
    : mm_db_(database.mm_db)
{
    set_xml_declaration(true);
    append(std::make_unique<XML_PROCESSING_INSTRUCTION>(QStringLiteral("xml-stylesheet"),
                                                        stylesheet_instruction_data()));
    // The namespace declarations stand among the root's attributes in the
    // file's fixed order, so the elements carry the prefix without a
    // namespace of their own and nothing declares it a second time.
    XML_ELEMENT& root = make_root(QStringLiteral("torvale"), QString(), prefix());
    put(root, QStringLiteral("xmlns:xsi"), xsi_namespace_uri());
    put(root, QStringLiteral("xsi:schemaLocation"), schema_location());
    put(root, QStringLiteral("xmlns:kvx"), namespace_uri());
    put(root, QStringLiteral("kvx.version"), kvx_version());
    put(root, QStringLiteral("timestamp"), timestamp_text(moment));

    XML_ELEMENT& project = element(root, QStringLiteral("project"));
    put(project, QStringLiteral("name"), project_name);
    put(project, QStringLiteral("torvale.version"), product_version());
    put(project, QStringLiteral("torvale.subversion"), product_subversion());
    put(project, QStringLiteral("torvale.build"), product_build());

    meta_model = &element(project, QStringLiteral("metamodel"));
    export_meta_model();
    draw_model = &element(project, QStringLiteral("drawmodel"));
    export_views(database, main_view);
}

// ---------------------------------------------------------------------------
// Helpers

XML_ELEMENT& KVX_EXPORTER::element(XML_ELEMENT& parent, const QString& name) const
{
    return parent.append_element(name, QString(), prefix());
}

void KVX_EXPORTER::put(XML_ELEMENT& e, const QString& name, const QString& value)
{
    e.append_attribute(XML_ATTRIBUTE(name, QString(), value));
}

void KVX_EXPORTER::put_id(XML_ELEMENT& e, const QString& name, const MM_ELEMENT* referred)
{
    if (referred != nullptr)
        put(e, name, referred->internal_id);
}

void KVX_EXPORTER::text_child(XML_ELEMENT& parent, const QString& name, const QString& text) const
{
    XML_ELEMENT& child = element(parent, name);
    if (!text.isEmpty())
        child.append_text(text);
}

// ---------------------------------------------------------------------------
// Model section

void KVX_EXPORTER::export_meta_model()
{
    export_object_type(element(*meta_model, QStringLiteral("object_types")));
    export_comment(element(*meta_model, QStringLiteral("comments")));
    export_event(element(*meta_model, QStringLiteral("events")));
    export_dependency(element(*meta_model, QStringLiteral("dependencies")));
    export_inheritance(element(*meta_model, QStringLiteral("inheritances")));
    export_datatype(element(*meta_model, QStringLiteral("datatypes")));
    export_method(element(*meta_model, QStringLiteral("methods")));
    export_fsm(element(*meta_model, QStringLiteral("fsms")));
}

void KVX_EXPORTER::export_object_type(XML_ELEMENT& list)
{
    for (const MM_OBJECT_TYPE* o : mm_db_->o_type_list) {
        XML_ELEMENT& e = element(list, QStringLiteral("el.object_type"));
        put_id(e, QStringLiteral("id"), o);
        put(e, QStringLiteral("name"), o->name());
        put_flag(e, QStringLiteral("specialisation_total"), o->specialisation_total);
        text_child(e, QStringLiteral("description"), o->description);
        text_child(e, QStringLiteral("constraints"), o->constraints);
        export_constraints(element(e, QStringLiteral("MultiplePropagationConstraints")), o);
        export_attribute(element(e, QStringLiteral("has_attributes")), o->has_attributes);
    }
}

void KVX_EXPORTER::export_constraints(XML_ELEMENT& list, const MM_OBJECT_TYPE* o_type)
{
    for (const MM_CONSTRAINT* c : o_type->has_constraints) {
        const auto* mpc = mm_as<MM_MULTIPLE_PROPAGATION_CONSTRAINT>(c);
        if (mpc == nullptr)
            continue;
        XML_ELEMENT& e = element(list, QStringLiteral("el.MultiplePropagationConstraint"));
        const MM_DEPENDENCY* first = mpc->primary_path.first();
        const MM_DEPENDENCY* last = mpc->primary_path.last();
        const MM_OBJECT_TYPE* source = last ? last->dependent : nullptr;
        put_id(e, QStringLiteral("source"), source);
        put_id(e, QStringLiteral("sink"), first ? first->master : nullptr);
        if (const MM_METHOD* creating = source ? source->creating_method() : nullptr)
            put_id(e, QStringLiteral("event"), creating->for_event());
        put(e, QStringLiteral("primary"), mpc->primary_path.key_text());
        put(e, QStringLiteral("alternate"), mpc->alternate_path.key_text());
        put_id(e, QStringLiteral("id"), mpc);
        e.append_text(mpc->constraint_text());
    }
}

void KVX_EXPORTER::export_attribute(XML_ELEMENT& list, const LINKED_LIST_MM<MM_ATTRIBUTE>& attributes)
{
    for (const MM_ATTRIBUTE* a : attributes) {
        XML_ELEMENT& e = element(list, QStringLiteral("el.attribute"));
        put_id(e, QStringLiteral("id"), a);
        put(e, QStringLiteral("name"), a->name());
        put_id(e, QStringLiteral("datatype"), a->datatype);
        text_child(e, QStringLiteral("description"), a->description);
        text_child(e, QStringLiteral("validation_rule"), a->validation_rule);
        if (const auto* oa = mm_as<MM_OBJECT_TYPE_ATTRIBUTE>(a))
            text_child(e, QStringLiteral("implementation"), oa->implementation);
    }
}

void KVX_EXPORTER::export_comment(XML_ELEMENT& list)
{
    for (const MM_COMMENT* c : mm_db_->comment_list) {
        XML_ELEMENT& e = element(list, QStringLiteral("el.comment"));
        put_id(e, QStringLiteral("id"), c);
        put(e, QStringLiteral("name"), c->name());
    }
}

void KVX_EXPORTER::export_event(XML_ELEMENT& list)
{
    for (const MM_EVENT* ev : mm_db_->event_list) {
        XML_ELEMENT& e = element(list, QStringLiteral("el.event"));
        put_id(e, QStringLiteral("id"), ev);
        put(e, QStringLiteral("name"), ev->name());
        const auto* alias = mm_as<MM_ALIAS>(ev);
        const auto* specialisation = mm_as<MM_SPECIALISATION>(ev);
        put(e, QStringLiteral("type"),
            alias            ? QStringLiteral("alias")
            : specialisation ? QStringLiteral("specialisation")
                             : QStringLiteral("default"));
        if (alias != nullptr) {
            XML_ELEMENT& a = element(e, QStringLiteral("alias"));
            put_id(a, QStringLiteral("event"), alias->event);
        }
        if (specialisation != nullptr) {
            XML_ELEMENT& s = element(e, QStringLiteral("specialisation"));
            put_id(s, QStringLiteral("event"), specialisation->event);
            put_id(s, QStringLiteral("inheritance"), specialisation->inheritance);
            put_id(s, QStringLiteral("specialised_method"), specialisation->specialised_method);
        }
        text_child(e, QStringLiteral("description"), ev->description);
        // An alias shares the attributes of its event, which carries them.
        XML_ELEMENT& attributes = element(e, QStringLiteral("has_attributes"));
        if (alias == nullptr)
            export_attribute(attributes, ev->l_attributes);
    }
}

void KVX_EXPORTER::export_dependency(XML_ELEMENT& list)
{
    for (const MM_DEPENDENCY* d : mm_db_->dependency_list) {
        XML_ELEMENT& e = element(list, QStringLiteral("el.dependency"));
        put_id(e, QStringLiteral("id"), d);
        put(e, QStringLiteral("name"), d->name());
        put_id(e, QStringLiteral("master"), d->master);
        put_id(e, QStringLiteral("dependent"), d->dependent);
        put_flag(e, QStringLiteral("many"), d->many);
        put_flag(e, QStringLiteral("optional"), d->optional);
    }
}

void KVX_EXPORTER::export_inheritance(XML_ELEMENT& list)
{
    for (const MM_INHERITANCE* i : mm_db_->inheritance_list) {
        XML_ELEMENT& e = element(list, QStringLiteral("el.inheritance"));
        put_id(e, QStringLiteral("id"), i);
        put(e, QStringLiteral("name"), i->name());
        put_id(e, QStringLiteral("super"), i->super_type);
        put_id(e, QStringLiteral("sub"), i->sub_type);
    }
}

void KVX_EXPORTER::export_datatype(XML_ELEMENT& list)
{
    for (const MM_DATATYPE* d : mm_db_->datatype_list) {
        if (mm_as<MM_PRIMITIVE_DATATYPE>(d) == nullptr)
            continue;
        XML_ELEMENT& e = element(list, QStringLiteral("el.datatype"));
        put_id(e, QStringLiteral("id"), d);
        put(e, QStringLiteral("name"), d->name());
    }
}

void KVX_EXPORTER::export_method(XML_ELEMENT& list)
{
    for (const MM_METHOD* m : mm_db_->method_list) {
        XML_ELEMENT& e = element(list, QStringLiteral("el.method"));
        put_id(e, QStringLiteral("id"), m);
        put(e, QStringLiteral("name"), m->name());
        put_flag(e, QStringLiteral("computed"), m->computed);
        put_flag(e, QStringLiteral("is_disabled"), m->is_disabled);
        put_flag(e, QStringLiteral("disabled"), m->is_effectively_disabled());
        put_id(e, QStringLiteral("for_event"), m->for_event());
        put_id(e, QStringLiteral("in_o_type"), m->in_o_type());
        put(e, QStringLiteral("type"), method_code(m));
        text_child(e, QStringLiteral("precondition"), m->precondition);
        text_child(e, QStringLiteral("postcondition"), m->postcondition);
        text_child(e, QStringLiteral("implementation"), m->implementation);
        if (const auto* a = mm_as<MM_ACQUIRED_METHOD>(m)) {
            XML_ELEMENT& r = element(e, QStringLiteral("acquired"));
            put_id(r, QStringLiteral("via_method"), a->via_method);
            put_id(r, QStringLiteral("via_dependency"), a->via_dependency);
        } else if (const auto* l = mm_as<MM_ALIASED_METHOD>(m)) {
            XML_ELEMENT& r = element(e, QStringLiteral("aliased"));
            put_id(r, QStringLiteral("for_event"), l->alias());
            put_id(r, QStringLiteral("acquired_method"), l->acquired_method);
        } else if (const auto* i = mm_as<MM_INHERITED_METHOD>(m)) {
            XML_ELEMENT& r = element(e, QStringLiteral("inherited"));
            put_id(r, QStringLiteral("via_inheritance"), i->via_inheritance);
            put_id(r, QStringLiteral("via_method"), i->via_method);
        } else if (const auto* s = mm_as<MM_SPECIALISED_METHOD>(m)) {
            XML_ELEMENT& r = element(e, QStringLiteral("specialised"));
            put_id(r, QStringLiteral("inherited_method"), s->inherited_method);
            put_id(r, QStringLiteral("for_event"), s->specialisation());
        }
        export_attribute(element(e, QStringLiteral("has_attributes")), m->has_attributes);
    }
}

void KVX_EXPORTER::export_fsm(XML_ELEMENT& list)
{
    for (const MM_ROLE_FSM* f : mm_db_->role_fsm_list) {
        XML_ELEMENT& e = element(list, QStringLiteral("el.fsm"));
        put_id(e, QStringLiteral("id"), f);
        put(e, QStringLiteral("name"), f->name());
        put_id(e, QStringLiteral("o_type"), f->o_type);
        put_flag(e, QStringLiteral("is_default_fsm"), f->is_default_fsm);
        put_flag(e, QStringLiteral("is_calculated_fsm"), f->is_calculated_fsm);
        text_child(e, QStringLiteral("not_used_events"), f->not_used_events);
        export_state(element(e, QStringLiteral("state_list")), f);
    }
}

void KVX_EXPORTER::export_state(XML_ELEMENT& list, const MM_ROLE_FSM* fsm)
{
    for (const MM_STATE* s : fsm->state_list) {
        XML_ELEMENT& e = element(list, QStringLiteral("el.state"));
        put_id(e, QStringLiteral("id"), s);
        put(e, QStringLiteral("name"), s->name());
        put(e, QStringLiteral("type"),
            mm_as<MM_FINAL_STATE>(s)     ? QStringLiteral("Final")
            : mm_as<MM_INITIAL_STATE>(s) ? QStringLiteral("Initial")
                                         : QStringLiteral("Default"));
        put_flag(e, QStringLiteral("backward_accessible"), s->backward_accessible);
        put_flag(e, QStringLiteral("forward_accessible"), s->forward_accessible);
        put(e, QStringLiteral("groupID"), s->groupid);
        put_flag(e, QStringLiteral("has_equivalents"), s->has_equivalents);
        export_transition(element(e, QStringLiteral("outgoing_transitions")), s);
    }
}

void KVX_EXPORTER::export_transition(XML_ELEMENT& list, const MM_STATE* state)
{
    for (const MM_TRANSITION* t : state->outgoing_transitions()) {
        XML_ELEMENT& e = element(list, QStringLiteral("el.transition"));
        put_id(e, QStringLiteral("id"), t);
        put(e, QStringLiteral("name"), t->name());
        put_id(e, QStringLiteral("from_state"), t->from_state);
        put_id(e, QStringLiteral("to_state"), t->to_state);
        put_id(e, QStringLiteral("method"), t->method);
        put_flag(e, QStringLiteral("non_determinism"), t->non_determinism);
    }
}

// ---------------------------------------------------------------------------
// Layout section

void KVX_EXPORTER::export_views(const TORVALE_DATABASE& database, const SUB_VIEW_MODEL* main_view)
{
    export_view(main_view, true);
    for (const SUB_VIEW_MODEL* view : database.sub_views)
        if (view != nullptr && view != main_view)
            export_view(view, false);
}

void KVX_EXPORTER::export_view(const SUB_VIEW_MODEL* view, bool is_main)
{
    XML_ELEMENT& e = element(*draw_model, QStringLiteral("view"));
    put_flag(e, QStringLiteral("main_view"), is_main);
    put(e, QStringLiteral("title"), view != nullptr ? view->title : QStringLiteral("Main View"));
    const EDG_DB* edg_db = view != nullptr ? view->edg_db : nullptr;
    if (!is_main && edg_db != nullptr)
        export_add_list(e, *edg_db);
    else if (!is_main)
        element(e, QStringLiteral("add_list"));
    export_edg_view(element(e, QStringLiteral("edg")), edg_db);
    export_oet_view(element(e, QStringLiteral("oet")), view != nullptr ? view->oet : nullptr);
    export_fsm_view(element(e, QStringLiteral("fsm")), view != nullptr ? view->fsm_db : nullptr);
}

void KVX_EXPORTER::export_add_list(XML_ELEMENT& view, const EDG_DB& edg_db)
{
    XML_ELEMENT& list = element(view, QStringLiteral("add_list"));
    for (const EDG_O_TYPE* f : edg_db.o_type_list)
        put_id(element(list, QStringLiteral("o_type")), QStringLiteral("idref"), f->mm_element);
}

namespace {

template <class LINE>
void put_points(XML_ELEMENT& line, const EDG_POLYLINE& points, LINE&& element_of)
{
    for (int i = 1; i <= points.count(); ++i) {
        XML_ELEMENT& p = element_of(line);
        const QPoint at = points.point(i);
        p.append_attribute(XML_ATTRIBUTE(QStringLiteral("x"), QString(), QString::number(at.x())));
        p.append_attribute(XML_ATTRIBUTE(QStringLiteral("y"), QString(), QString::number(at.y())));
        p.append_attribute(XML_ATTRIBUTE(QStringLiteral("index"), QString(), QString::number(i)));
    }
}

} // namespace

void KVX_EXPORTER::export_edg_view(XML_ELEMENT& edg, const EDG_DB* edg_db)
{
    XML_ELEMENT& o_types = element(edg, QStringLiteral("o_types"));
    XML_ELEMENT& dependencies = element(edg, QStringLiteral("dependencies"));
    XML_ELEMENT& inheritances = element(edg, QStringLiteral("inheritances"));
    XML_ELEMENT& comments = element(edg, QStringLiteral("comments"));
    if (edg_db == nullptr)
        return;
    auto point_element = [this](XML_ELEMENT& line) -> XML_ELEMENT& { return element(line, QStringLiteral("point")); };
    for (const EDG_O_TYPE* f : edg_db->o_type_list) {
        XML_ELEMENT& e = element(o_types, QStringLiteral("pos"));
        put_id(e, QStringLiteral("idref"), f->mm_element);
        put(e, QStringLiteral("x"), f->center().x());
        put(e, QStringLiteral("y"), f->center().y());
        put_flag(e, QStringLiteral("is_contract"), f->is_contract);
    }
    for (const EDG_DEPENDENCY* f : edg_db->dependency_list) {
        XML_ELEMENT& e = element(dependencies, QStringLiteral("line"));
        put_id(e, QStringLiteral("idref"), f->mm_element);
        const QPoint reference = f->master_line_points();
        put(e, QStringLiteral("x"), reference.x());
        put(e, QStringLiteral("y"), reference.y());
        put(e, QStringLiteral("point_count"), f->master_polyline().count());
        put_points(e, f->master_polyline(), point_element);
    }
    for (const EDG_INHERITANCE* f : edg_db->inheritance_list) {
        XML_ELEMENT& e = element(inheritances, QStringLiteral("line"));
        put_id(e, QStringLiteral("idref"), f->mm_element);
        // The middle of the line's two ends, halved toward zero.
        const EDG_POLYLINE& line = f->super_polyline();
        const QPoint middle =
            line.is_empty() ? QPoint() : QPoint((line.first_point().x() + line.last_point().x()) / 2,
                                                (line.first_point().y() + line.last_point().y()) / 2);
        put(e, QStringLiteral("x"), middle.x());
        put(e, QStringLiteral("y"), middle.y());
        put(e, QStringLiteral("point_count"), f->super_polyline().count());
        put_points(e, f->super_polyline(), point_element);
    }
    for (const EDG_COMMENT* f : edg_db->comment_list) {
        XML_ELEMENT& e = element(comments, QStringLiteral("pos"));
        put_id(e, QStringLiteral("idref"), f->mm_element);
        put(e, QStringLiteral("x"), f->center().x());
        put(e, QStringLiteral("y"), f->center().y());
    }
}

void KVX_EXPORTER::export_oet_view(XML_ELEMENT& oet, const OET* table)
{
    XML_ELEMENT& events = element(oet, QStringLiteral("event_sequence"));
    XML_ELEMENT& classes = element(oet, QStringLiteral("class_sequence"));
    if (table == nullptr)
        return;
    int index = 0;
    for (const OET_EVENT* row : table->event_header.events) {
        XML_ELEMENT& e = element(events, QStringLiteral("seq"));
        put_id(e, QStringLiteral("idref"), row->mm_element);
        put(e, QStringLiteral("index"), ++index);
    }
    index = 0;
    for (const OET_O_TYPE* column : table->o_type_header.o_types) {
        XML_ELEMENT& e = element(classes, QStringLiteral("seq"));
        put_id(e, QStringLiteral("idref"), column->mm_element);
        put(e, QStringLiteral("index"), ++index);
    }
}

void KVX_EXPORTER::export_fsm_view(XML_ELEMENT& fsm, const FSM_DB* fsm_db)
{
    XML_ELEMENT& states = element(fsm, QStringLiteral("states"));
    if (fsm_db == nullptr)
        return;
    for (const FSM_ROLE* role : fsm_db->fsm_role_list) {
        XML_ELEMENT& e = element(states, QStringLiteral("role_fsm"));
        put_id(e, QStringLiteral("idref"), role->mm_element);
        export_state_layout(e, *role);
    }
}

void KVX_EXPORTER::export_state_layout(XML_ELEMENT& role_fsm, const FSM_ROLE& role)
{
    for (const FSM_STATE* figure : role.state_list) {
        XML_ELEMENT& e = element(role_fsm, QStringLiteral("state"));
        put_id(e, QStringLiteral("idref"), figure->mm_element);
        put(e, QStringLiteral("x"), figure->center().x());
        put(e, QStringLiteral("y"), figure->center().y());
        export_transition_layout(element(e, QStringLiteral("outgoing_transitions")), *figure);
    }
}

void KVX_EXPORTER::export_transition_layout(XML_ELEMENT& list, const FSM_STATE& figure)
{
    if (figure.mm_element == nullptr)
        return;
    for (const MM_TRANSITION* t : figure.mm_element->outgoing_transitions()) {
        XML_ELEMENT& e = element(list, QStringLiteral("transition"));
        put_id(e, QStringLiteral("idref"), t);
        const FSM_TRANSITION* curve = figure.transition_by_mm_element(t);
        if (curve == nullptr || curve->polyline == nullptr || curve->polyline->count() < 4)
            continue;
        XML_ELEMENT& bezier = element(e, QStringLiteral("bezier"));
        put(bezier, QStringLiteral("x1"), curve->polyline->point(2).x());
        put(bezier, QStringLiteral("y1"), curve->polyline->point(2).y());
        put(bezier, QStringLiteral("x2"), curve->polyline->point(3).x());
        put(bezier, QStringLiteral("y2"), curve->polyline->point(3).y());
        XML_ELEMENT& label = element(e, QStringLiteral("label"));
        put(label, QStringLiteral("x"), curve->fsm_name_box->coord.x());
        put(label, QStringLiteral("y"), curve->fsm_name_box->coord.y());
    }
}
