#pragma once

#include "persistence/in_xml.h"
#include "persistence/kvx_hash.h"
#include "persistence/xml_parse.h"

#include <memory>
#include <vector>

class DRAW_EVH;
class EDG_DB;
class FSM_DB;
class FSM_LABEL_PLACEMENT_HOLD;
class FSM_ROLE;
class FSM_STATE;
class KVX_STREAMED_POINTS;
class MAIN_EVH;
class OET;
class SUB_VIEW_MODEL;
class TORVALE_DATABASE;

// Reads a parsed project file into a project through the editing engine:
// registers every element of the model section by its id (one table per
// kind), makes the model elements kind by kind, then makes the sub-views
// and gives every view its layout back.
//
// The project should be fresh: a reading that fails leaves it half made, and
// the caller drops it. Any fault in the file (a missing attribute, a
// duplicate or malformed id, a reference to nothing or in a cycle, a creation
// the engine refuses, a point count or index out of range) ends the reading
// with the one message "Invalid XML!\nImport of the model aborted.\n"; the
// engine's refusals show no message of their own meanwhile. A reading that
// succeeds leaves an unmodified project with an empty history.
class KVX_PARSER : public IN_XML, public KVX_CST {
public:
    // main_view is the view that gets the layout of the file's main view
    // (none: that layout is not read); the sub-views are made in database.
    KVX_PARSER(const XML_ELEMENT* root, MAIN_EVH* main_evh, TORVALE_DATABASE* database, SUB_VIEW_MODEL* main_view,
               XML_IO_REPORTER& status_bar);
    ~KVX_PARSER() override;

    // The id tables of the reading (after process()).
    KVX_HASH* ht() const { return ht_.get(); }

    // The tree is the reading's own: the parts of the model section it has
    // made its elements from are emptied as it goes (KVX_HASH::
    // release_read_parts), which lowers the peak memory of a large reading.
    // Off by default: the tree stays as it was read.
    void set_release_read_parts(bool release) { release_read_parts_ = release; }

    // The layouts sections the tree holds without their contents, and the
    // input they are read from (see XML_TREE_BUILDER::defer_contents_of):
    // each is read once the model is made, and each view, diagram, table and
    // machine's layout is used and dropped as soon as it is read whole, so
    // that the layouts' tree never stands beside the whole model.
    void set_deferred_parts(std::vector<XML_DEFERRED_PART>* parts, const QByteArray* input) {
        deferred_parts_ = parts;
        deferred_input_ = input;
    }

    // The local name and depth of the elements whose contents a reading
    // leaves out of the tree for set_deferred_parts.
    static const QString& deferred_section_name();
    static constexpr int deferred_section_depth = 2;

protected:
    void process_node() override;

private:
    void show_progress(const QString& text) const { status_bar().set_progress_text(text); }

    void process_project_node(const XML_ELEMENT& project);
    void process_metamodel_node(const XML_ELEMENT& metamodel);
    void process_o_types_node(const XML_ELEMENT& list);
    void process_constraints_node(const XML_ELEMENT& list);
    void process_fsms_node(const XML_ELEMENT& list);
    void process_states_node(const XML_ELEMENT& list, int fsm_id, bool is_default);
    void process_transitions_node(const XML_ELEMENT& list, int state_id, bool is_default);
    void register_children(const XML_ELEMENT& list, const char* progress, QStringView entry_name,
                           QStringView other_name, KVX_TABLE& table);

    // ---- Layouts ----------------------------------------------------------------
    class LAYOUT_STREAM;
    void process_drawmodel_node(const XML_ELEMENT& drawmodel);
    void process_deferred_drawmodel(XML_DEFERRED_PART& part);
    // A view's title and kind, and the view that takes its layouts: the
    // main view, or the sub-view made from its list of object types.
    SUB_VIEW_MODEL* view_target(const XML_ELEMENT& view, const XML_ELEMENT* add_list);
    void process_view_child(const XML_ELEMENT& e, SUB_VIEW_MODEL& target);
    SUB_VIEW_MODEL* process_add_list_node(const XML_ELEMENT& add_list, const QString& title);
    void process_view_node(const XML_ELEMENT& view, SUB_VIEW_MODEL* target);
    void process_edg_node(const XML_ELEMENT& edg, EDG_DB& edg_db);
    void process_o_type_positions(const XML_ELEMENT& list, EDG_DB& edg_db);
    void process_comment_positions(const XML_ELEMENT& list, EDG_DB& edg_db);
    void process_dependency_lines(const XML_ELEMENT& list, EDG_DB& edg_db);
    void process_inheritance_lines(const XML_ELEMENT& list, EDG_DB& edg_db);
    void process_oet_node(const XML_ELEMENT& oet_node, OET& oet);
    void process_fsm_node(const XML_ELEMENT& fsm_node, FSM_DB& fsm_db);
    void process_state_positions(const XML_ELEMENT& states, FSM_DB& fsm_db);
    void begin_state_positions();
    void process_role_positions(const XML_ELEMENT& role_fsm, FSM_DB& fsm_db, std::vector<FSM_ROLE*>& file_order);
    static void finish_state_positions(FSM_DB& fsm_db, const std::vector<FSM_ROLE*>& file_order);
    void process_transition_layouts(const XML_ELEMENT& list, FSM_STATE& figure, FSM_DB& fsm_db, bool is_default);

    MAIN_EVH* main_evh_;
    TORVALE_DATABASE* database_;
    SUB_VIEW_MODEL* main_view_;
    std::unique_ptr<KVX_HASH> ht_;
    int metamodel_count_ = 0;
    bool release_read_parts_ = false;
    std::vector<XML_DEFERRED_PART>* deferred_parts_ = nullptr;
    const QByteArray* deferred_input_ = nullptr;
    // The lines' points the layouts stream took in place of their elements,
    // while it reads.
    const KVX_STREAMED_POINTS* streamed_points_ = nullptr;
    // The label placement of the views' machines, held from the making of
    // the model to the end of the layouts.
    std::vector<std::unique_ptr<FSM_LABEL_PLACEMENT_HOLD>> label_holds_;
};
