#pragma once

#include "settings/preferences.h"
#include "settings/prj_cst.h"

#include <QString>
#include <QStringList>

#include <memory>


// The user options: typed preferences in the managers "General" and "Model",
// kept between runs in the preference store. Every setter saves the whole
// set to the store at once.
class OPTIONS : public PRJ_CST {
public:
    // The diagram notation as a number.
    static constexpr int vorane_notation = 10;
    static constexpr int uml_notation = 11;

    // Builds the options on the default store (see PREFERENCE_SET).
    OPTIONS();
    explicit OPTIONS(QString store_path);

    // Replace every preference object with a fresh one loaded from the store.
    void make();

    PREFERENCE_SET& preferences() { return *preferences_; }
    const PREFERENCE_SET& preferences() const { return *preferences_; }
    PREFERENCE_MANAGER& general_pref() { return *general_pref_; }
    PREFERENCE_MANAGER& model_pref() { return *model_pref_; }

    const BOOLEAN_PREFERENCE& option_show_learning_dependency() const { return *option_show_learning_dependency_; }
    const BOOLEAN_PREFERENCE& option_default_cr_e_events() const { return *option_default_cr_e_events_; }
    const BOOLEAN_PREFERENCE& option_default_cr_e_methods() const { return *option_default_cr_e_methods_; }
    const BOOLEAN_PREFERENCE& option_auto_propagation() const { return *option_auto_propagation_; }
    const BOOLEAN_PREFERENCE& option_default_lifecycle() const { return *option_default_lifecycle_; }
    const BOOLEAN_PREFERENCE& option_group_undo_redo() const { return *option_group_undo_redo_; }
    const BOOLEAN_PREFERENCE& option_code_gen_compatibility() const { return *option_code_gen_compatibility_; }
    const BOOLEAN_PREFERENCE& option_startscreen_startup() const { return *option_startscreen_startup_; }
    const BOOLEAN_PREFERENCE& option_verbose_progress() const { return *option_verbose_progress_; }
    const BOOLEAN_PREFERENCE& option_start_maximised() const { return *option_start_maximised_; }
    const STRING_PREFERENCE& option_directory_extention() const { return *option_directory_extention_; }
    const BOOLEAN_PREFERENCE& edg_notation_vorane() const { return *edg_notation_vorane_; }

    void set_option_show_learning_dependency(bool value);
    void set_option_default_cr_e_events(bool value);
    void set_option_default_cr_e_methods(bool value);
    void set_option_auto_propagation(bool value);
    void set_option_default_lifecycle(bool value);
    void set_option_group_undo_redo(bool value);
    void set_option_code_gen_compatibility(bool value);
    void set_option_startscreen_startup(bool value);
    void set_option_verbose_progress(bool value);
    void set_option_start_maximised(bool value);
    void set_directory_extention(const QString& text);
    // VORANE for vorane_notation, UML for any other code.
    void set_edg_notation(int code);
    int edg_notation() const;

private:
    void set_boolean(BOOLEAN_PREFERENCE& preference, bool value);

    QString store_path_;
    std::unique_ptr<PREFERENCE_SET> preferences_;
    PREFERENCE_MANAGER* general_pref_ = nullptr;
    PREFERENCE_MANAGER* model_pref_ = nullptr;
    BOOLEAN_PREFERENCE* option_show_learning_dependency_ = nullptr;
    BOOLEAN_PREFERENCE* option_default_cr_e_events_ = nullptr;
    BOOLEAN_PREFERENCE* option_default_cr_e_methods_ = nullptr;
    BOOLEAN_PREFERENCE* option_auto_propagation_ = nullptr;
    BOOLEAN_PREFERENCE* option_default_lifecycle_ = nullptr;
    BOOLEAN_PREFERENCE* option_group_undo_redo_ = nullptr;
    BOOLEAN_PREFERENCE* option_code_gen_compatibility_ = nullptr;
    BOOLEAN_PREFERENCE* option_startscreen_startup_ = nullptr;
    BOOLEAN_PREFERENCE* option_verbose_progress_ = nullptr;
    BOOLEAN_PREFERENCE* option_start_maximised_ = nullptr;
    STRING_PREFERENCE* option_directory_extention_ = nullptr;
    BOOLEAN_PREFERENCE* edg_notation_vorane_ = nullptr;
};

// The name prefixes that the element tree ignores when it sorts.
class PREFERENCES_FILTERS {
public:
    QStringList& sort_filters() { return sort_filters_; }
    const QStringList& sort_filters() const { return sort_filters_; }

private:
    QStringList sort_filters_;
};
