// The project files of the main window, read and written by the
// project-file layer.
#pragma once

#include "shell/shell_ports.h"

#include <functional>

class SUB_VIEW_MODEL;

class KVX_PROJECT_FILES : public PROJECT_FILES {
public:
    // The main view's layout is the project's own main view; main_view gives
    // it for a project that has none. Without either, that layout is written
    // empty and not read.
    explicit KVX_PROJECT_FILES(std::function<SUB_VIEW_MODEL*()> main_view = {}) : main_view_(std::move(main_view)) {}

    FILE_RESULT read(const QString& file, TORVALE_DATABASE* database, MAIN_EVH* handler,
                     STATUS_BAR* status_bar) override;
    FILE_RESULT write(const QString& file, const QString& base_name, TORVALE_DATABASE* database,
                      MAIN_EVH* handler) override;

private:
    SUB_VIEW_MODEL* main_view() const { return main_view_ ? main_view_() : nullptr; }
    SUB_VIEW_MODEL* view_of(TORVALE_DATABASE* database) const;
    std::function<SUB_VIEW_MODEL*()> main_view_;
};
