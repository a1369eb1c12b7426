#include "editing/cc_commands.h"

#include "editing/aa_commands.h"
#include "editing/ad_commands.h"
#include "editing/at_tests.h"
#include "editing/main_evh.h"
#include "model/ac_creators.h"

#include <algorithm>
#include <vector>

namespace {

bool grouping_on(MAIN_EVH* evh) { return evh->options().option_group_undo_redo().value(); }

// Opens the group: its list of members becomes the active list.
template <class GROUP>
GROUP* open_group(MAIN_EVH* evh) {
    if (!grouping_on(evh)) return nullptr;
    GROUP* group = COMMAND::make<GROUP>(evh);
    group->execute();  // no member yet: runs nothing, records nothing
    evh->mm_db->enter_command_list(group->commands);
    return group;
}

// Closes the group that open_group returned. A group that is not the
// innermost open one is left alone, so a stray call cannot unbalance the
// nesting.
void close_group(MAIN_EVH* evh, COMPLEX_COMMAND* group) {
    if (!group) return;
    MM_DB* db = evh->mm_db;
    if (db->active_command_list != group->commands) return;
    db->pop_command_list();
    if (group->commands->is_empty()) return;
    group->add_to_history();
    if (db->command_list == db->active_command_list) evh->history->refresh_entries();
}

// The caption of a group comes from its first (or last) member that the
// user asked for; a consequence that a step brought along (a method switched
// on or off) names a group only when it is all the group holds.
QString first_caption(const COMMAND_LIST* commands) {
    for (COMMAND* c : *commands)
        if (!c->is_consequence()) return c->description();
    return commands->is_empty() ? QString() : commands->first()->description();
}

QString last_caption(const COMMAND_LIST* commands) {
    for (int i = commands->count(); i >= 1; --i)
        if (!commands->i_th(i)->is_consequence()) return commands->i_th(i)->description();
    return commands->is_empty() ? QString() : commands->last()->description();
}

// A fixed cascade that went through refreshes the Undo and Redo entries, as
// an atomic command does: its members ran before it was recorded.
void refresh_entries(COMMAND* cascade) {
    if (cascade->error->no_error()) cascade->main_evh->history->refresh_entries();
}

}  // namespace

// ---------------------------------------------------------------------------

QString CC_CASCADE::description() const { return first_caption(commands); }

CC_CASCADE* CC_CASCADE::begin(MAIN_EVH* main_evh) { return open_group<CC_CASCADE>(main_evh); }

void CC_CASCADE::end(MAIN_EVH* main_evh, CC_CASCADE* group) { close_group(main_evh, group); }

QString CC_DEL_CASCADE::description() const { return last_caption(commands); }

CC_DEL_CASCADE* CC_DEL_CASCADE::begin(MAIN_EVH* main_evh) { return open_group<CC_DEL_CASCADE>(main_evh); }

void CC_DEL_CASCADE::end(MAIN_EVH* main_evh, CC_DEL_CASCADE* group) { close_group(main_evh, group); }

// ---------------------------------------------------------------------------

CC_ADD_O_TYPE::CC_ADD_O_TYPE(MAIN_EVH* evh, int id, const QString& name) : COMPLEX_COMMAND(evh, true) {
    o_type = AC_O_TYPE(mm_db, error).create_o_type(id, name);
    MM_ROLE_FSM* fsm = nullptr;
    MM_INITIAL_STATE* initial = nullptr;
    MM_STATE* exists = nullptr;
    MM_FINAL_STATE* ended = nullptr;
    if (o_type) {
        add_command(COMMAND::make<AA_O_TYPE>(evh, o_type, false));
        fsm = AC_ROLE_FSM(mm_db, error).create_role_fsm(0, o_type, QStringLiteral("Default"));
    }
    if (fsm) {
        fsm->set_default();
        add_command(COMMAND::make<AA_ROLE_FSM>(evh, fsm, false));
        initial = AC_INITIAL_STATE(mm_db, error).create_initial_state(0, fsm, QStringLiteral("initial"));
    }
    if (initial) {
        add_command(COMMAND::make<AA_INITIAL_STATE>(evh, initial, false));
        exists = AC_STATE(mm_db, error).create_state(0, fsm, QStringLiteral("exists"));
    }
    if (exists) {
        add_command(COMMAND::make<AA_STATE>(evh, exists, false));
        ended = AC_FINAL_STATE(mm_db, error).create_final_state(0, fsm, QStringLiteral("ended"));
    }
    if (ended) {
        add_command(COMMAND::make<AA_FINAL_STATE>(evh, ended, false));
    } else {
        // The counter ran out or the id was invalid: keep the reason for
        // execute, which would otherwise clear it.
        build_failed_ = true;
        build_error_type_ = error->error_type;
        build_error_message_ = error->message;
    }
}

void CC_ADD_O_TYPE::execute() {
    if (build_failed_) {
        error->set_error(build_error_type_, nullptr, build_error_message_);
        return;
    }
    COMPLEX_COMMAND::execute();
    refresh_entries(this);
}

QString CC_ADD_O_TYPE::description() const { return first_caption(commands); }

// ---------------------------------------------------------------------------

CC_DEL_O_TYPE::CC_DEL_O_TYPE(MAIN_EVH* evh, MM_OBJECT_TYPE* element) : COMPLEX_COMMAND(evh, true), o_type(element) {
    if (!o_type) return;
    MM_ROLE_FSM* fsm = nullptr;
    for (MM_ROLE_FSM* f : o_type->fsm_list) {
        if (f && f->is_default_fsm) {
            fsm = f;
            break;
        }
    }
    if (fsm) {
        std::vector<MM_STATE*> states;
        for (MM_STATE* s : fsm->state_list)
            if (s) states.push_back(s);

        // The machine's transitions, each once, last found first: undoing
        // puts them back in the order they were found.
        std::vector<MM_TRANSITION*> transitions;
        for (MM_STATE* s : states)
            for (MM_TRANSITION* t : s->transition_list)
                if (t && std::find(transitions.begin(), transitions.end(), t) == transitions.end())
                    transitions.push_back(t);
        for (auto it = transitions.rbegin(); it != transitions.rend(); ++it)
            add_command(COMMAND::make<AD_TRANSITION>(evh, *it, false));

        // Every state but the initial one, last first, chosen by its kind;
        // the initial state may only go once it is the machine's last state.
        // Undoing adds the initial state first and the others in their order.
        std::vector<MM_INITIAL_STATE*> initials;
        for (auto it = states.rbegin(); it != states.rend(); ++it) {
            MM_STATE* s = *it;
            if (auto* initial = mm_as<MM_INITIAL_STATE>(s))
                initials.push_back(initial);
            else if (auto* final_state = mm_as<MM_FINAL_STATE>(s))
                add_command(COMMAND::make<AD_FINAL_STATE>(evh, final_state, false));
            else
                add_command(COMMAND::make<AD_STATE>(evh, s, false));
        }
        initial_states_ = static_cast<int>(initials.size());
        for (MM_INITIAL_STATE* initial : initials) {
            COMMAND* c = COMMAND::make<AD_INITIAL_STATE>(evh, initial, false);
            if (!first_initial_state_deletion_) first_initial_state_deletion_ = c;
            add_command(c);
        }
        add_command(COMMAND::make<AD_ROLE_FSM>(evh, fsm, false));
    }
    o_type_deletion_ = COMMAND::make<AD_O_TYPE>(evh, o_type, false);
    add_command(o_type_deletion_);
}

void CC_DEL_O_TYPE::execute() {
    error->reset();
    if (!o_type_deletion_) return;
    // Refuse before anything is removed: the members that can refuse are the
    // object type's own deletion and, in a machine with more than one initial
    // state, the deletion of an initial state. Running the refusing member
    // alone reports the reason to the observers as usual.
    AT_O_TYPE(mm_db, error, o_type).check_delete();
    if (!error->no_error()) {
        o_type_deletion_->execute();
        return;
    }
    if (initial_states_ > 1) {
        first_initial_state_deletion_->execute();
        return;
    }
    COMPLEX_COMMAND::execute();
    refresh_entries(this);
}

QString CC_DEL_O_TYPE::description() const { return last_caption(commands); }
