// The small input dialogs through which the main event handler starts a
// creation or a modification.
#include "editing/create_evh.h"
#include "editing/main_evh.h"
#include "editing/update_evh.h"

namespace {

const QString& error_title() {
    static const QString s = QStringLiteral("Error");
    return s;
}

}  // namespace

// With the compatibility option off, a name passes without the dialogs being asked. With it on,
// the name must satisfy check_code_gen_name, so a handler without dialogs refuses it silently. The
// error is shown with a null window because the asking window is not passed in.
bool MAIN_EVH::passes_naming_check(const QString& name) {
    if (!options().option_code_gen_compatibility().value()) return true;
    if (dialogs && dialogs->check_code_gen_name(name)) return true;
    if (dialogs)
        dialogs->show_error(nullptr, error_title(), QStringLiteral("This is incompatible with the codegenerator"));
    return false;
}

void MAIN_EVH::ask_new_datatype(QObject* window) {
    if (!dialogs) return;
    const std::optional<QString> answer = dialogs->ask_string(window, QStringLiteral("Datatypes"), QString());
    // Only a cancelled dialog leaves the optional empty. Confirming an empty line gives an empty
    // string, which is passed on to the create handler.
    if (answer) create_evh->add_primitive_datatype(0, *answer);
}

void MAIN_EVH::ask_new_event(QObject* window) {
    if (!dialogs) return;
    const std::optional<QString> answer = dialogs->ask_string(window, QStringLiteral("Events"), QString());
    // The cancel test must come first, because the naming check dereferences the answer.
    if (!answer || !passes_naming_check(*answer)) return;
    create_evh->add_event(0, *answer, true);
}

void MAIN_EVH::ask_new_o_type(QObject* window) {
    if (dialogs) dialogs->open_dialog(ELEMENT_DIALOG::name_o_type, window, nullptr, nullptr);
}

void MAIN_EVH::ask_new_fsm(QObject* window, MM_OBJECT_TYPE* o_type) {
    if (dialogs) dialogs->open_dialog(ELEMENT_DIALOG::add_fsm, window, o_type, nullptr);
}

// Both refusals come before the dialog opens, since methods of alias and specialisation events are
// made with other tools.
void MAIN_EVH::ask_new_method(QObject* window, MM_EVENT* event, MM_OBJECT_TYPE* o_type) {
    if (!dialogs) return;
    if (mm_as<MM_ALIAS>(event)) {
        dialogs->show_error(window, error_title(),
                            QStringLiteral("can't add method for an alias-event (Use the Alias-tool and select the "
                                           "Acquired Method you want to alias))"));
        return;
    }
    if (mm_as<MM_SPECIALISATION>(event)) {
        dialogs->show_error(window, error_title(),
                            QStringLiteral("can't add method for a specialisation-event. (Use the pen-tool to "
                                           "specialize an inherited method)"));
        return;
    }
    // Clears the outcome of an earlier command, so that it is not taken for a result of this
    // dialog.
    error->reset();
    dialogs->open_dialog(ELEMENT_DIALOG::add_method, window, event, o_type);
}

void MAIN_EVH::ask_new_view(QObject* window) {
    if (dialogs) dialogs->open_dialog(ELEMENT_DIALOG::add_view, window, nullptr, nullptr);
}

void MAIN_EVH::ask_alias_name(QObject* window, MM_ACQUIRED_METHOD* method) {
    if (!dialogs || !method) return;
    MM_OBJECT_TYPE* o = method->in_o_type();
    // Without an object type the count stays 0, so such a method is turned away by the same test
    // as one that stands alone for its event. An alias needs at least two methods of the event to
    // tell apart.
    const std::size_t acquired = o ? o->methods_for_event_of_kind(method->for_event()).size() : 0;
    if (acquired < 2) {
        dialogs->show_error(window, error_title(), QStringLiteral("number of methods for event < 1"));
        return;
    }
    if (method->is_effectively_disabled()) {
        dialogs->show_error(window, error_title(), QStringLiteral("acquired method is disabled"));
        return;
    }
    const std::optional<QString> answer = dialogs->ask_string(window, QStringLiteral("Alias Name"), method->name());
    // Cancel, empty text and the unchanged pre-filled name all end here quietly. This runs before
    // the naming check, so confirming an old name that breaks the rules shows no error and makes
    // no command.
    if (!answer || answer->isEmpty() || *answer == method->name()) return;
    if (!passes_naming_check(*answer)) return;
    update_evh->modify_alias(method, *answer);
}

void MAIN_EVH::open_fsm_report(QObject* window, MM_ROLE_FSM* fsm) {
    if (dialogs) dialogs->open_dialog(ELEMENT_DIALOG::fsm_report, window, fsm, nullptr);
}
