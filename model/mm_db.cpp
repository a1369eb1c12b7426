/*
 * Numbers the elements a model takes in and steers where its commands are recorded. Opening a
 * group or a fresh history stacks the active command list, and a pop brings it back; a group also
 * holds a list window open until its pop. While a project is read, commands can live in a separate
 * store that is emptied between groups.
 */
#include "model/mm_db.h"

template class CURSOR_LIST<COMMAND*>;

MM_DB::MM_DB() {
    // Adopted elements keep a pointer to numbering_, so they reach the list window through it.
    numbering_.list_batch = &list_batch_;
    computed_method_list = make<LINKED_LIST_MM_METHOD>();
    command_list = make<COMMAND_LIST>();
    active_command_list = command_list;
}

void MM_DB::adopt(MM_ELEMENT& element) {
    if (element.numbering_) return;
    element.numbering_ = &numbering_;
    element.internal_id = ++numbering_.last_object_number;
    element.dense_index_ = numbering_.next_dense_index[static_cast<int>(mm_index_family(element.kind()))]++;
}

void MM_DB::reset_computed_method_list() { computed_method_list = make<LINKED_LIST_MM_METHOD>(); }

void MM_DB::push_command_list() {
    command_list_stack.push_back(active_command_list);
    command_list = make<COMMAND_LIST>();
    active_command_list = command_list;
}

void MM_DB::enter_command_list(COMMAND_LIST* list) {
    command_list_stack.push_back(active_command_list);
    active_command_list = list;
    // The group's members run in the lists' window until it closes.
    group_windows_.push_back(command_list_stack.size());
    begin_list_batch();
}

void MM_DB::pop_command_list() {
    if (command_list_stack.empty()) {
        active_command_list = command_list;
        for (; !group_windows_.empty(); group_windows_.pop_back()) end_list_batch();
        return;
    }
    // Taken before the pop, to match the size enter_command_list recorded after its push. A group
    // entered on an empty stack records 1; a history pushed inside it pops at depth 2 and leaves
    // that window open.
    const std::size_t depth = command_list_stack.size();
    active_command_list = command_list_stack.back();
    command_list_stack.pop_back();
    while (!group_windows_.empty() && group_windows_.back() >= depth) {
        group_windows_.pop_back();
        end_list_batch();
    }
}

void MM_DB::keep_commands_apart() {
    if (passing_commands_) return;
    passing_commands_ = std::make_unique<MM_STORE>();
    passing_stack_depth_ = command_list_stack.size();
}

bool MM_DB::drop_passing_commands() {
    if (!passing_commands_) return false;
    if (active_command_list != command_list || command_list_stack.size() != passing_stack_depth_) return false;
    // The list is emptied first, so it never points to deleted commands.
    command_list->wipe_out();
    passing_commands_->clear();
    return true;
}

void MM_DB::stop_keeping_commands_apart() {
    if (!passing_commands_) return;
    // Lists may still point to commands that could not be dropped, so their store is kept whole.
    if (!drop_passing_commands()) kept_command_stores_.push_back(std::move(passing_commands_));
    passing_commands_.reset();
}

TORVALE_DATABASE::TORVALE_DATABASE() : owned_db_(std::make_unique<MM_DB>()) { mm_db = owned_db_.get(); }

MM_OBJECT_TYPE* AS_SEARCH_O_TYPE_BY_NAME::search(const QString& name) const {
    return mm_db->o_type_list.first_named(name);
}

MM_EVENT* AS_SEARCH_EVENT_BY_NAME::search(const QString& name) const { return mm_db->event_list.first_named(name); }
