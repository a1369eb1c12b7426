#pragma once

#include "model/mm_db.h"
#include "persistence/kvx_cst.h"
#include "persistence/xml_tree.h"

#include <QDateTime>
#include <QString>

class EDG_DB;
class FSM_DB;
class FSM_ROLE;
class FSM_STATE;
class OET;
class SUB_VIEW_MODEL;

// The XML document of a whole project: the instructions, the root, the model
// section and the layout of every view, built in memory in one go. Making the
// object builds the document; XML_OUTPUTTER writes it.
//
// Ids and references are the elements' object numbers (internal_id), which
// stay the same for an element's whole life.
class KVX_EXPORTER : public XML_DOCUMENT, public KVX_CST {
public:
    // The views are the main view (none: written without figures) and the
    // database's sub-views, in that order. project_name is the base name the
    // file gives the project. The namespace URI and the schema location
    // start with namespace_base.
    KVX_EXPORTER(const TORVALE_DATABASE& database, const SUB_VIEW_MODEL* main_view, const QString& project_name,
                 const QDateTime& moment = QDateTime::currentDateTimeUtc(),
                 const QString& namespace_base = default_namespace_base());

    XML_ELEMENT* meta_model = nullptr;
    XML_ELEMENT* draw_model = nullptr;

private:
    XML_ELEMENT& element(XML_ELEMENT& parent, const QString& name);
    void put(XML_ELEMENT& e, const QString& name, const QString& value);
    void put(XML_ELEMENT& e, const QString& name, int value) { put(e, name, QString::number(value)); }
    void put_id(XML_ELEMENT& e, const QString& name, const MM_ELEMENT* referred);
    void put_flag(XML_ELEMENT& e, const QString& name, bool value) { put(e, name, boolean_text(value)); }
    void text_child(XML_ELEMENT& parent, const QString& name, const QString& text);

    void export_meta_model();
    void export_object_type(XML_ELEMENT& list);
    void export_constraints(XML_ELEMENT& list, const MM_OBJECT_TYPE* o_type);
    void export_comment(XML_ELEMENT& list);
    void export_event(XML_ELEMENT& list);
    void export_dependency(XML_ELEMENT& list);
    void export_inheritance(XML_ELEMENT& list);
    void export_datatype(XML_ELEMENT& list);
    void export_method(XML_ELEMENT& list);
    void export_fsm(XML_ELEMENT& list);
    void export_state(XML_ELEMENT& list, const MM_ROLE_FSM* fsm);
    void export_transition(XML_ELEMENT& list, const MM_STATE* state);
    void export_attribute(XML_ELEMENT& list, const LINKED_LIST_MM<MM_ATTRIBUTE>& attributes);

    void export_views(const TORVALE_DATABASE& database, const SUB_VIEW_MODEL* main_view);
    void export_view(const SUB_VIEW_MODEL* view, bool is_main);
    void export_add_list(XML_ELEMENT& view, const EDG_DB& edg_db);
    void export_edg_view(XML_ELEMENT& edg, const EDG_DB* edg_db);
    void export_oet_view(XML_ELEMENT& oet, const OET* table);
    void export_fsm_view(XML_ELEMENT& fsm, const FSM_DB* fsm_db);
    void export_state_layout(XML_ELEMENT& role_fsm, const FSM_ROLE& role);
    void export_transition_layout(XML_ELEMENT& list, const FSM_STATE& figure);

    const MM_DB* mm_db_;
};
