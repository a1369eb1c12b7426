/*
 * Adapts the project-file functions to the main window's interface: a reporter on the stack passes
 * progress to the status bar, and an optional error text becomes a FILE_RESULT.
 */
#include "shell/kvx_project_files.h"

#include "persistence/kvx_files.h"
#include "model/mm_db.h"
#include "persistence/xml_io_reporter.h"
#include "shell/status_bar.h"

namespace {

// The status bar as the project-file layer reports through it; errors come
// back as the result, for the main window to show.
class STATUS_BAR_REPORTER final : public XML_IO_REPORTER {
public:
    explicit STATUS_BAR_REPORTER(STATUS_BAR* bar) : bar_(bar) {}
    // Dropped here, since the same call's failure text is returned through result_of and would
    // otherwise be reported twice.
    void show_error(const QString&) override {}
    void set_status_text(const QString& text) override {
        if (bar_) bar_->set_status_text(text);
    }
    void set_progress_text(const QString& text) override {
        if (bar_) bar_->set_progress_text(text);
    }
    void clear_status_label() override { set_status_text(QString()); }
    void set_busy() override {
        if (bar_) bar_->set_busy();
    }
    void set_idle() override {
        if (bar_) bar_->set_idle();
    }

private:
    // Borrowed, and may be null; the calls then do nothing.
    STATUS_BAR* bar_;
};

// An empty optional means success; a text in it is the reason for the failure.
FILE_RESULT result_of(const std::optional<QString>& failure) {
    return failure ? FILE_RESULT::failure(*failure) : FILE_RESULT::success();
}

}  // namespace

FILE_RESULT KVX_PROJECT_FILES::read(const QString& file, TORVALE_DATABASE* database, MAIN_EVH* handler,
                                    STATUS_BAR* status_bar) {
    STATUS_BAR_REPORTER reporter(status_bar);
    // The database is dereferenced without a test, so read needs one, unlike write.
    return result_of(read_kvx_file(file, handler, database, database->main_view, reporter));
}

FILE_RESULT KVX_PROJECT_FILES::write(const QString& file, const QString& base_name, TORVALE_DATABASE* database,
                                     MAIN_EVH* handler) {
    (void)handler;
    if (!database) return FILE_RESULT::failure(file + QStringLiteral(" cannot be opened in write mode"));
    // Writing gets no status bar, so it shows no progress.
    STATUS_BAR_REPORTER reporter(nullptr);
    return result_of(write_kvx_file(file, base_name, *database, database->main_view, reporter));
}
