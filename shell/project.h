// The open project and the rules that derive names from its file name.
#pragma once

#include "model/mm_db.h"
#include "persistence/project_names.h"

#include <QString>

#include <memory>

class DRAW_HOOKS;
class EVENT_DISPATCHER_SUBJECT;
class SUB_VIEW_MODEL;

// The main window's project: its project database (model, main view and
// sub-views).
class PROJECT {
public:
    // The main view is made with the figure steps, which outlive the project.
    explicit PROJECT(const DRAW_HOOKS& figure_steps);
    ~PROJECT();
    PROJECT(const PROJECT&) = delete;
    PROJECT& operator=(const PROJECT&) = delete;

    TORVALE_DATABASE* database() const { return database_.get(); }
    SUB_VIEW_MODEL* main_view() const;
    // The main view and every sub-view follow the handler's notifications,
    // or stop following them with their figures kept as they are.
    void attach_views(EVENT_DISPATCHER_SUBJECT* handler);
    void detach_views();

    static bool file_exists(const QString& path);

private:
    std::unique_ptr<TORVALE_DATABASE> database_;
};
