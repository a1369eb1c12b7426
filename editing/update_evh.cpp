/*
 * Turns edits of model elements into undoable commands that run through the main handler. Edits of
 * a single value share one template, which makes the command and executes it at once. A type
 * change instead runs a command for each affected method, collects those that succeeded in a group
 * and records the group as one history entry. The shared error object steers that walk: the first
 * refusal stops it. Disabling uses one command that remembers the old flag of each method it
 * touches.
 */
#include "editing/update_evh.h"

#include "editing/am_commands.h"
#include "editing/command.h"
#include "editing/create_evh.h"

#include <vector>

namespace {

// A method's type change with the changes carried on to the methods derived
// from it: one entry of the history, captioned like the change of the method
// itself. Undo takes the changes back last first.
class METHOD_TYPE_CHANGE : public COMPLEX_COMMAND {
public:
    explicit METHOD_TYPE_CHANGE(MAIN_EVH* evh) : COMPLEX_COMMAND(evh, true) {}
    // The first command is that of the method the user changed, because change_method_type adds it
    // before going on to the derived ones. An empty group has no first command to ask.
    QString description() const override { return commands->is_empty() ? QString() : commands->first()->description(); }
};

// Switches a method, and every method acquired or inherited from it, on or
// off: one command, so that Undo and Redo give every flag back.
class AM_METHOD_DISABLED : public ATOMIC_COMMAND {
public:
    // The affected methods and their old flags are recorded at construction, before do_execute
    // overwrites them. The command should therefore be executed before anything else changes those
    // flags.
    AM_METHOD_DISABLED(MAIN_EVH* evh, MM_METHOD* method, bool is_new, bool disabled)
        : ATOMIC_COMMAND(evh, method, is_new), disabled_(disabled) {
        collect(method);
    }
    void do_execute() override {
        for (const CHANGE& c : changes_) {
            c.method->is_disabled = disabled_;
            main_evh->announce_modify(c.method);
        }
    }
    void do_undo() override {
        for (auto it = changes_.rbegin(); it != changes_.rend(); ++it) {
            // Restores the recorded flag instead of inverting disabled_. If a method was on and
            // one derived from it already off, undoing "Disable" gives on and off again, not on
            // for both.
            it->method->is_disabled = it->was_disabled;
            main_evh->announce_modify(it->method);
        }
    }
    bool is_consequence() const override { return true; }
    QString description() const override {
        return (disabled_ ? QStringLiteral("Disable ") : QStringLiteral("Enable ")) + mm_element->type_name() +
               QLatin1Char(' ') + mm_element->display_name();
    }

private:
    struct CHANGE {
        MM_METHOD* method;
        bool was_disabled;
    };
    // Walks depth first through acquired and inherited methods, so a method stands in the list
    // before those first reached through it.
    void collect(MM_METHOD* m) {
        if (!m) return;
        for (const CHANGE& c : changes_)
            if (c.method == m) return;  // a damaged model may derive a method twice
        // Recorded before the recursion, so that a path leading back to this method meets the
        // duplicate test and ends.
        changes_.push_back({m, m->is_disabled});
        for (MM_ACQUIRED_METHOD* a : m->acquired_methods) collect(a);
        for (MM_INHERITED_METHOD* i : m->inherited_methods) collect(i);
    }
    bool disabled_;
    std::vector<CHANGE> changes_;
};

// Without an element there is nothing to change and nothing to record.
template <class C, class G, class V>
void run(MAIN_EVH* evh, G* element, V value) {
    if (!element) return;
    // The caller names C, while G and V are deduced, so C needs a constructor taking handler,
    // element, is_new and value in this order. Passing true asks for a history entry of its own.
    COMMAND::make<C>(evh, element, true, value)->execute();
}

}  // namespace

const QString& UPDATE_EVH::method_type_question() {
    static const QString text =
        QStringLiteral("This will delete all corresponding transitions \nin all finite state machines.\nAre you sure?");
    return text;
}

void UPDATE_EVH::modify_specialisation(MM_OBJECT_TYPE* o_type, bool abstract) {
    run<AM_SPECIALISATION>(parent, o_type, abstract);
}

void UPDATE_EVH::modify_dependency_type(MM_DEPENDENCY* dependency, int cardinality_code) {
    run<AM_DEPENDENCY>(parent, dependency, cardinality_code);
}

void UPDATE_EVH::modify_precondition(MM_METHOD* method, const QString& text) {
    run<AM_METHOD_PRECONDITION>(parent, method, text);
}

void UPDATE_EVH::modify_implementation(MM_METHOD* method, const QString& text) {
    run<AM_METHOD_IMPLEMENTATION>(parent, method, text);
}

void UPDATE_EVH::modify_postcondition(MM_METHOD* method, const QString& text) {
    run<AM_METHOD_POSTCONDITION>(parent, method, text);
}

void UPDATE_EVH::modify_alias(MM_ACQUIRED_METHOD* method, const QString& alias_name) {
    run<AM_METHOD_ALIAS>(parent, method, alias_name);
}

void UPDATE_EVH::modify_o_type_description(MM_OBJECT_TYPE* o_type, const QString& text) {
    run<AM_O_TYPE_DESCRIPTION>(parent, o_type, text);
}

void UPDATE_EVH::modify_o_type_constraints(MM_OBJECT_TYPE* o_type, const QString& text) {
    run<AM_O_TYPE_CONSTRAINTS>(parent, o_type, text);
}

void UPDATE_EVH::modify_event_description(MM_EVENT* event, const QString& text) {
    run<AM_EVENT_DESCRIPTION>(parent, event, text);
}

void UPDATE_EVH::modify_attribute_description(MM_ATTRIBUTE* attribute, const QString& text) {
    run<AM_ATTRIBUTE_DESCRIPTION>(parent, attribute, text);
}

void UPDATE_EVH::modify_attribute_value_rule(MM_ATTRIBUTE* attribute, const QString& text) {
    run<AM_ATTRIBUTE_VALUE_RULE>(parent, attribute, text);
}

void UPDATE_EVH::modify_attribute_implementation(MM_OBJECT_TYPE_ATTRIBUTE* attribute, const QString& text) {
    run<AM_O_TYPE_ATTRIBUTE_IMPLEMENTATION>(parent, attribute, text);
}

void UPDATE_EVH::rename_element(MM_ELEMENT* element, const QString& new_name) {
    MODIFY_NAME_EVENT(parent, element, true, new_name).execute(element);
}

void UPDATE_EVH::modify_method_type(MM_METHOD* method, char new_type, bool confirmed) {
    if (!method) return;
    // Declining leaves before any command is made, so model and history stay untouched. A caller
    // passing confirmed skips the question.
    if (!confirmed && !parent->create_evh->confirm(method_type_question())) return;
    auto* group = COMMAND::make<METHOD_TYPE_CHANGE>(parent);
    change_method_type(group, method, new_type);
    // Empty means that the very first change was refused; no entry is made and error keeps the
    // outcome.
    if (group->commands->is_empty()) return;
    // Recorded also when a method further down refused: Undo then takes back
    // the part that was made.
    group->add_to_history();
    // The commands have already run one by one, so the group is recorded and not executed. The
    // menu entries are refreshed afterwards to show the new entry.
    parent->history->refresh_entries();
}

void UPDATE_EVH::change_method_type(COMPLEX_COMMAND* group, MM_METHOD* method, char new_type) {
    // Made with is_new false, because the group, not the single change, becomes the history entry.
    COMMAND* change = COMMAND::make<AM_METHOD_TYPE>(parent, method, false, new_type);
    change->execute();
    // A refused change is not added to the group, and its derived methods are not visited. error
    // stays set, which also stops the loops further up.
    if (!error->no_error()) return;
    group->add_command(change);
    propagate_method_type(group, method, new_type);
}

void UPDATE_EVH::propagate_method_type(COMPLEX_COMMAND* group, MM_METHOD* method, char new_type) {
    // Walks a copy, so a command that alters the method's list cannot invalidate the iteration.
    const std::vector<MM_INHERITED_METHOD*> inherited_methods(method->inherited_methods.begin(),
                                                              method->inherited_methods.end());
    for (MM_INHERITED_METHOD* inherited : inherited_methods) {
        // Also catches a refusal deep in the recursion. Say M has inherited methods A and B, and A
        // has the specialised method S: the order is M, A, S, B. If S is refused, the group holds
        // M and A, and B keeps its type.
        if (!error->no_error()) break;
        change_method_type(group, inherited, new_type);
        if (inherited->specialised_method && error->no_error())
            change_method_type(group, inherited->specialised_method, new_type);
    }
}

void UPDATE_EVH::set_method_disabled(MM_METHOD* method, bool disabled) {
    // The present flag is not compared with the new one: even when they agree, derived methods may
    // still differ and are brought in line.
    if (!method) return;
    // The flags of computed copies stay out of the history, as the copies do.
    COMMAND::make<AM_METHOD_DISABLED>(parent, method, !method->computed, disabled)->execute();
}
