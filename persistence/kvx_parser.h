#pragma once

#include "persistence/in_xml.h"
#include "persistence/kvx_hash.h"

#include <memory>

class DRAW_EVH;
class EDG_DB;
class FSM_DB;
class FSM_STATE;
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
    void process_drawmodel_node(const XML_ELEMENT& drawmodel);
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
    void process_transition_layouts(const XML_ELEMENT& list, FSM_STATE& figure, bool is_default);

    MAIN_EVH* main_evh_;
    TORVALE_DATABASE* database_;
    SUB_VIEW_MODEL* main_view_;
    std::unique_ptr<KVX_HASH> ht_;
    int metamodel_count_ = 0;
    bool release_read_parts_ = false;
};
