/*
 * Joins the program's parts into one set of services for the main window. The constructor links
 * the parts to each other, then hands the window holder a table of pointers to them and of
 * callbacks. Most callbacks build a dialog when called and run it before they return, so no dialog
 * is kept between calls.
 */
#include "app/torvale_program.h"

#include "dialogs/any_w.h"
#include "dialogs/options_d.h"
#include "dialogs/preferences_d.h"
#include "dialogs/sub_view_dialogs.h"
#include "reports/code_gen_d.h"
#include "reports/consistency_report_d.h"
#include "reports/learning_d.h"
#include "reports/text_report.h"
#include "update/update_d.h"
#include "shell/diagram_views.h"
#include "shell/help_command.h"

TORVALE_PROGRAM::TORVALE_PROGRAM() {
    dialogs.reports = &reports;
    dialogs.main_window = &windows;
    exports.main_window = &windows;
    // Comes after the links above, so the dialogs and exports already know the window holder when
    // it receives them.
    windows.install(services());
}

// The body runs before any member is destroyed, so the release happens while all the parts still
// exist. main also calls release before this, so it may run a second time here.
TORVALE_PROGRAM::~TORVALE_PROGRAM() { windows.release(); }

// The table holds addresses of this object's members, so it must not be used after the program
// object is gone.
SHELL_SERVICES TORVALE_PROGRAM::services() {
    SHELL_SERVICES services;
    services.dialogs = &dialogs;
    services.messages = &dialogs;
    services.file_dialogs = &file_dialogs;
    services.settings_file = &settings_file;
    services.project_files = &project_files;
    services.exports = &exports;
    services.generate_text_report = generate_text_report;
    services.choose_folder = [](QWidget* parent, const QString& title) {
        SELECT_IMAGES_DIR_D dialog(parent, title);
        return dialog.run();
    };
    services.check_for_updates = update_check_command(PRJ_CST::update_url());
    services.export_all_images = &VIEW_EXPORTS::export_all_images;
    services.export_xml_report = &VIEW_EXPORTS::export_xml_report;
    services.make_views = [](const MAIN_VIEW_PARTS& parts) { return std::make_unique<MAIN_VIEW_WINDOWS>(parts); };
    services.show_options = [](QWidget* parent, OPTIONS* options) { OPTIONS_D::make(options, parent); };
    services.show_learning_report = [](QWidget* parent, MAIN_EVH* handler) {
        LEARNING_D report(handler, parent);
        report.exec();
    };
    services.show_consistency_report = [](QWidget* parent, MAIN_EVH* handler) {
        CONSISTENCY_REPORT_D::show_report(handler, parent);
    };
    services.show_code_gen_report = [](QWidget* parent, MAIN_EVH* handler) {
        // The pointer owns the report until exec returns; the report is then destroyed with it.
        const std::unique_ptr<CODE_GEN_D> report = CODE_GEN_D::make(handler, parent);
        report->exec();
    };
    services.open_document = &HELP_COMMAND::open_in_desktop;
    services.modify_sub_view = [](QWidget* parent, MAIN_EVH* handler, SUB_VIEW_MODEL* view, ELEMENT_TREE_PORT* tree) {
        MODIFY_SUB_VIEW dialog(view, handler, tree, parent);
        dialog.exec();
    };
    services.show_filter_preferences = [](QWidget* parent, MAIN_EVH* handler, PREFERENCES_FILTERS* filters,
                                          ELEMENT_TREE_PORT* tree) {
        PREFERENCES_D dialog(parent, handler, filters, tree);
        // The dialog must exist first, because it is the one window left out.
        ANY_W::disable_windows_except(&dialog);
        dialog.exec();
        ANY_W::enable_all_windows();
    };
    return services;
}
