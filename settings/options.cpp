/*
 * Creates the program's options as typed preferences in a PREFERENCE_SET and changes them through
 * setters that write the set back to its store. make() is the centre: it loads a new set,
 * registers each preference with its key and default, and keeps plain pointers to them for the
 * getters and setters. The set owns the objects, so those pointers are good only as long as the
 * set held in preferences_. The setters therefore need a completed make(), which the constructors
 * see to.
 */
#include "settings/options.h"


OPTIONS::OPTIONS() : OPTIONS(PREFERENCE_SET::default_store_path()) {}

// The path is kept because each later make() reads the same store again.
OPTIONS::OPTIONS(QString store_path) : store_path_(std::move(store_path)) { make(); }

void OPTIONS::make() {
    // The store is read here, before any preference exists, because each one looks up its stored
    // text at the moment it is created.
    auto preferences = std::make_unique<PREFERENCE_SET>(store_path_);
    PREFERENCE_MANAGER& general = preferences->new_manager(QStringLiteral("General"));
    PREFERENCE_MANAGER& model = preferences->new_manager(QStringLiteral("Model"));

    // The key is what ties an option to its stored value. Altering its text, even to correct the
    // spelling, makes the old entry unknown and brings back the default. It must also start with
    // the name of its manager and a dot, or the creation throws.
    option_show_learning_dependency_ = &model.new_boolean_preference(
        QStringLiteral("Model.Learning Facilities.Show learning dialog after creating dependency"), false);
    option_default_cr_e_events_ = &model.new_boolean_preference(
        QStringLiteral("Model.Consistency.Generating creating and ending events automatically"), false);
    option_default_cr_e_methods_ = &model.new_boolean_preference(
        QStringLiteral("Model.Consistency.Generating creating and ending methods automatically"), false);
    option_auto_propagation_ =
        &model.new_boolean_preference(QStringLiteral("Model.Consistency.Propagate methods automatically"), false);
    option_default_lifecycle_ = &model.new_boolean_preference(
        QStringLiteral("Model.Consistency.Create default lifecycle for finate state machines"), false);
    option_group_undo_redo_ =
        &model.new_boolean_preference(QStringLiteral("Model.Learning Facilities.Group undo/redo actions"), true);
    option_code_gen_compatibility_ = &model.new_boolean_preference(
        QStringLiteral("Model.Learning Facilities.Force code gen compatibility in naming"), true);
    option_startscreen_startup_ = &general.new_boolean_preference(QStringLiteral("General.Show start-up screen"), true);
    option_verbose_progress_ =
        &general.new_boolean_preference(QStringLiteral("General.Progressbar in verbose mode"), false);
    option_start_maximised_ = &general.new_boolean_preference(QStringLiteral("General.Start maximised"), true);
    option_directory_extention_ = &general.new_string_preference(QStringLiteral("General.Directory extention"),
                                                                 QStringLiteral("_TORVALE_IMAGES"));
    // The store keeps only key and text, so the hidden mark has to be set again at each make().
    option_directory_extention_->set_hidden(true);
    edg_notation_vorane_ =
        &general.new_boolean_preference(QStringLiteral("General.EDG notation: true=Vorane, false=UML"), true);

    general_pref_ = &general;
    model_pref_ = &model;
    // Moving the pointer leaves the set where it is, so the members assigned above stay valid. The
    // former set is destroyed here, and references taken from it before this call must not be used
    // any more.
    preferences_ = std::move(preferences);
}

// Writes the whole set even when the value did not change, so each call costs a file write.
void OPTIONS::set_boolean(BOOLEAN_PREFERENCE& preference, bool value) {
    if (preference.value() != value) preference.set_value(value);
    preferences_->save();
}

void OPTIONS::set_option_show_learning_dependency(bool value) { set_boolean(*option_show_learning_dependency_, value); }
void OPTIONS::set_option_default_cr_e_events(bool value) { set_boolean(*option_default_cr_e_events_, value); }
void OPTIONS::set_option_default_cr_e_methods(bool value) { set_boolean(*option_default_cr_e_methods_, value); }
void OPTIONS::set_option_auto_propagation(bool value) { set_boolean(*option_auto_propagation_, value); }
void OPTIONS::set_option_default_lifecycle(bool value) { set_boolean(*option_default_lifecycle_, value); }
void OPTIONS::set_option_group_undo_redo(bool value) { set_boolean(*option_group_undo_redo_, value); }
void OPTIONS::set_option_code_gen_compatibility(bool value) { set_boolean(*option_code_gen_compatibility_, value); }
void OPTIONS::set_option_startscreen_startup(bool value) { set_boolean(*option_startscreen_startup_, value); }
void OPTIONS::set_option_verbose_progress(bool value) { set_boolean(*option_verbose_progress_, value); }
void OPTIONS::set_option_start_maximised(bool value) { set_boolean(*option_start_maximised_, value); }

// Takes any text as it is, the empty one included.
void OPTIONS::set_directory_extention(const QString& text) {
    option_directory_extention_->set_value(text);
    preferences_->save();
}

void OPTIONS::set_edg_notation(int code) { set_boolean(*edg_notation_vorane_, code == vorane_notation); }

// Gives back one of the two constants, not the code that was set: after set_edg_notation(0) the
// flag is false and this returns 11.
int OPTIONS::edg_notation() const { return edg_notation_vorane_->value() ? vorane_notation : uml_notation; }
