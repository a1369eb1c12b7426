// The project commands (New, Open, Save, Save As, Exit) and the settings
// file at start and exit.
#include "shell/main_w.h"

#include "diagrams/figures/edg_db.h"
#include "diagrams/figures/sub_view_model.h"
#include "settings/settings_folder.h"
#include "shell/element_tree.h"
#include "shell/exit_dialog.h"
#include "shell/shell_reporter.h"
#include "shell/status_bar.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTimer>

#include <ctime>

namespace {

// How long an opening takes, and its parts; off unless
// QT_LOGGING_RULES="torvale.open.info=true".
Q_LOGGING_CATEGORY(opening_log, "torvale.open", QtWarningMsg)

// The file keeps no place of a cardinality label: each view's labels,
// made beside their line ends before the boxes took their places, go
// beside their ends as the lines now run. The first layout puts each end
// on the side facing its line; the second spreads the sides the ends left.
void place_cardinality_labels(TORVALE_DATABASE* database) {
    if (!database) return;
    std::vector<SUB_VIEW_MODEL*> views{database->main_view};
    views.insert(views.end(), database->sub_views.begin(), database->sub_views.end());
    for (SUB_VIEW_MODEL* view : views) {
        if (!view || !view->edg_db) continue;
        for (int pass = 0; pass < 2; ++pass) view->edg_db->layout();
        for (EDG_DEPENDENCY* line : view->edg_db->dependency_list) {
            line->place_boxes(line->master_line);
            line->place_boxes(line->dependent_line);
        }
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Asking about changes

QString MAIN_W::ask_about_changes() {
    if (services.ask_save_changes) return services.ask_save_changes(this, project_file_name());
    EXIT_DIALOG dialog(project_file_name(), this);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.exec();
    return dialog.selected_button;
}

void MAIN_W::save_for_question() {
    if (already_saved_)
        save();
    else
        save_as();
}

// ---------------------------------------------------------------------------
// Commands

void MAIN_W::new_project() {
    if (is_locked()) return;
    if (!modified) {
        reset_workspace(default_project_name());
        return;
    }
    const QString answer = ask_about_changes();
    if (answer == EXIT_DIALOG_NAMES::no_label()) {
        reset_workspace(default_project_name());
    } else if (answer == EXIT_DIALOG_NAMES::yes_label()) {
        save_for_question();
        if (!modified) reset_workspace(default_project_name());
    }
}

void MAIN_W::open_project_dialog() {
    if (is_locked()) return;
    if (modified) {
        const QString answer = ask_about_changes();
        if (answer == EXIT_DIALOG_NAMES::no_label())
            reset_workspace(default_project_name());
        else if (answer == EXIT_DIALOG_NAMES::yes_label())
            save_for_question();
    }
    if (!modified) show_open_dialog();
}

void MAIN_W::show_open_dialog() {
    if (!services.file_dialogs) return;
    const std::optional<QString> file = services.file_dialogs->choose_file_to_open(this);
    if (file) open_project(*file, true);
}

void MAIN_W::save() {
    if (is_locked()) return;
    // Only a ".kvx" name can be written; any other makes Save ask for one.
    if (already_saved_ && is_project_file_name(project_name_))
        save_project();
    else
        save_as();
}

void MAIN_W::save_as() {
    if (is_locked() || !services.file_dialogs) return;
    const std::optional<QString> file =
        services.file_dialogs->choose_file_to_save(this, project_name_without_extension(), project_directory());
    if (!file) return;
    // A failed save leaves the project bound to the file it had.
    const QString previous = project_name_;
    set_project_name(*file);
    if (!save_project()) set_project_name(previous);
}

void MAIN_W::exit() {
    write_settings();
    if (!modified) {
        quit();
        return;
    }
    const QString answer = ask_about_changes();
    if (answer == EXIT_DIALOG_NAMES::no_label()) {
        quit();
    } else if (answer == EXIT_DIALOG_NAMES::yes_label()) {
        save_for_question();
        if (!modified) quit();
    }
}

void MAIN_W::quit() {
    quitting_ = true;
    hide();
    if (application_) application_->quit();
}

// ---------------------------------------------------------------------------
// Opening, resetting and writing

bool MAIN_W::is_project_file_name(const QString& name) {
    return file_extension(name).compare(project_extension(), Qt::CaseInsensitive) == 0;
}

std::unique_ptr<PROJECT> MAIN_W::install_project(std::unique_ptr<PROJECT> fresh) {
    std::unique_ptr<PROJECT> previous = std::move(project_);
    // The project being left keeps its views as they are: they stop
    // listening before the handler turns to the other model.
    if (previous) previous->detach_views();
    project_ = std::move(fresh);
    MM_DB* db = project_->database()->mm_db;
    main_evh_->set_mm_db(db);
    project_->attach_views(main_evh_.get());
    attach_project_services();
    // The error status may name an element of the model being left.
    main_evh_->error->reset();
    if (views_) views_->show_project(project_->database());
    if (element_tree_) {
        keep_tree_last();
        element_tree_->reload();
    }
    return previous;
}

void MAIN_W::reset_workspace(const QString& name) {
    already_saved_ = false;
    std::unique_ptr<PROJECT> previous = install_project(std::make_unique<PROJECT>(figure_steps));
    project_name_ = name;
    reset_history(main_evh_->mm_db);
    update_title();
    // Nothing refers to the previous project any more.
    previous.reset();
}

void MAIN_W::open_project(const QString& file, bool chosen) {
    const QFileInfo info(file);
    if (info.isDir()) {
        report_failure(file + QStringLiteral(" is a folder, not a project file."));
        return;
    }
    if (info.exists() && (!info.isFile() || !QFile(file).open(QIODevice::ReadOnly))) {
        // Something there that cannot be read (a special file, no right to
        // read it): never mistaken for a name still free for a new project.
        report_failure(file + QStringLiteral(" cannot be opened in read mode!"));
        return;
    }
    if (!PROJECT::file_exists(file)) {
        // An empty project that will be saved under that name.
        reset_workspace(file);
        already_saved_ = chosen;
        views_->project_read();
        return;
    }
    if (!is_project_file_name(file)) {
        // Not a project file: an empty project of that name; Save asks for
        // a project file name.
        reset_workspace(file);
        already_saved_ = true;
        views_->project_read();
        return;
    }
    if (!services.project_files) {
        report_failure(file + QStringLiteral(" cannot be opened: this program cannot read project files yet."));
        return;
    }

    // The file is read into a fresh project; the current one stays until
    // the reading succeeded, and comes back unchanged when it failed.
    const bool was_modified = history->modified;
    const int was_saved_at = history->saved_position;
    QElapsedTimer clock;
    clock.start();
    const std::clock_t processor_start = std::clock();
    main_evh_->set_busy();
    std::unique_ptr<PROJECT> previous = install_project(std::make_unique<PROJECT>(figure_steps));
    reading_ = true;
    // The tree is built once, after the reading.
    element_tree_->set_following(false);
    const FILE_RESULT result = services.project_files->read(file, project_->database(), main_evh_.get(), status_bar_);
    element_tree_->set_following(true);
    reading_ = false;
    const qint64 read_ms = clock.elapsed();
    if (!result.ok) {
        install_project(std::move(previous));
        // The history of the project that stays is as it was.
        history->saved_position = was_saved_at;
        history->modified = was_modified;
        history->refresh_entries();
        update_title();
        main_evh_->set_not_busy();
        report_failure(result.message);
        return;
    }
    project_name_ = file;
    already_saved_ = true;
    place_cardinality_labels(project_->database());
    // The reader's views are the project's now.
    keep_tree_last();
    element_tree_->reload();
    const qint64 tree_ms = clock.elapsed();
    // What the reading created cannot be undone.
    reset_history(main_evh_->mm_db);
    update_title();
    main_evh_->set_not_busy();
    previous.reset();
    views_->project_read();
    qCInfo(opening_log,
           "opened %s in %lld ms (processor %lld ms): reading %lld ms, element tree %lld ms, drawing %lld ms",
           qUtf8Printable(file), clock.elapsed(),
           static_cast<long long>((std::clock() - processor_start) * 1000 / CLOCKS_PER_SEC), read_ms, tree_ms - read_ms,
           clock.elapsed() - tree_ms);
    // The picture is painted when the window's pending updates are done.
    if (opening_log().isInfoEnabled())
        QTimer::singleShot(0, this, [clock, name = file] {
            qCInfo(opening_log, "shown %s %lld ms after its opening began", qUtf8Printable(name), clock.elapsed());
        });
}

bool MAIN_W::save_project() {
    const QString folder = project_directory();
    if (!folder.isEmpty() && !QFileInfo(folder).isDir()) QDir().mkdir(folder);
    if (!is_project_file_name(project_name_)) {
        report_failure(project_name_ + QStringLiteral(" was not saved: a project file name ends in ") +
                       project_extension() + QStringLiteral("."));
        return false;
    }
    if (!services.project_files) {
        report_failure(project_name_ + QStringLiteral(" was not saved: this program cannot write project files yet."));
        return false;
    }
    const FILE_RESULT result =
        services.project_files->write(project_name_, project_base_name(), project_->database(), main_evh_.get());
    if (!result.ok) {
        report_failure(result.message);
        return false;
    }
    already_saved_ = true;
    mark_saved(main_evh_->mm_db);
    update_title();
    return true;
}

// ---------------------------------------------------------------------------
// Settings

QString MAIN_W::settings_file_name() { return QDir(settings_folder()).filePath(config_file_name()); }

void MAIN_W::read_settings() {
    QDir().mkpath(settings_folder());
    const QString file = settings_file_name();
    owned_options = std::make_unique<OPTIONS>();
    options = owned_options.get();
    preferences_filters_.sort_filters().clear();
    if (QFileInfo(file).isFile()) {
        first_time_ = false;
        if (services.settings_file) {
            SHELL_REPORTER reporter(this);
            const FILE_RESULT result = services.settings_file->read(file, settings_values(), reporter);
            if (!result.ok) report_failure(result.message);
        }
    } else {
        first_time_ = true;
    }
}

SETTINGS_VALUES MAIN_W::settings_values() { return {options, &preferences_filters_, &update_settings}; }

void MAIN_W::write_settings() {
    if (!services.settings_file) return;
    QDir().mkpath(settings_folder());
    SHELL_REPORTER reporter(this);
    const FILE_RESULT result = services.settings_file->write(settings_file_name(), settings_values(), reporter);
    if (!result.ok) report_failure(result.message);
}
