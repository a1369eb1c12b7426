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
#include "shell/element_tree.h"
#include "shell/help_command.h"
#include "shell/main_w.h"

TORVALE_PROGRAM::TORVALE_PROGRAM() {
    dialogs.reports = &reports;
    dialogs.windows = &windows;
    dialogs.tree = &tree_port;
    windows.install(services());
}

TORVALE_PROGRAM::~TORVALE_PROGRAM() {
    windows.release();
}

SHELL_SERVICES TORVALE_PROGRAM::services() {
    SHELL_SERVICES services;
    services.dialogs = &dialogs;
    services.messages = &dialogs;
    services.file_dialogs = &file_dialogs;
    services.settings_file = &settings_file;
    services.project_files = &project_files;
    services.exports = &exports;
    services.generate_text_report = generate_text_report;
    services.choose_folder = [](MAIN_W* window, const QString& title) {
        SELECT_IMAGES_DIR_D dialog(window, title);
        return dialog.run();
    };
    services.check_for_updates = update_check_command(PRJ_CST::update_url());
    services.make_views = [](MAIN_W* window) { return std::make_unique<MAIN_VIEW_WINDOWS>(window); };
    services.show_options = [](MAIN_W* window) { OPTIONS_D::make(window->options, window); };
    services.show_learning_report = [](MAIN_W* window) {
        LEARNING_D report(window->main_evh.get(), window);
        report.exec();
    };
    services.show_consistency_report = [](MAIN_W* window) {
        CONSISTENCY_REPORT_D::show_report(window->main_evh.get(), window);
    };
    services.show_code_gen_report = [](MAIN_W* window) {
        const std::unique_ptr<CODE_GEN_D> report = CODE_GEN_D::make(window->main_evh.get(), window);
        report->exec();
    };
    services.open_document = &HELP_COMMAND::open_in_desktop;
    services.modify_sub_view = [this](MAIN_W* window, TREE_VIEW_OBJECT* node) {
        MODIFY_SUB_VIEW dialog(node->sub_view_model, &tree_port, window, window);
        dialog.exec();
    };
    services.show_filter_preferences = [this](MAIN_W* window) {
        PREFERENCES_D dialog(window, &tree_port);
        ANY_W::disable_windows_except(&dialog);
        dialog.exec();
        ANY_W::enable_all_windows();
    };
    return services;
}
