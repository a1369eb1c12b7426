/*
 * Sets up a project database with its main view already in place, and connects that view and the
 * sub-views to a notification handler or disconnects them again. The destructor detaches the views
 * first, while the database that leads to them still exists.
 */
#include "shell/project.h"

#include "diagrams/figures/sub_view_model.h"

#include <QFileInfo>

PROJECT::PROJECT(const DRAW_HOOKS& figure_steps) : database_(std::make_unique<TORVALE_DATABASE>()) {
    database_->main_view = database_->store().keep(SUB_VIEW_MODEL::make_main_view(figure_steps));
}

PROJECT::~PROJECT() {
    // The handler the views listen to may be gone before the project.
    detach_views();
}

SUB_VIEW_MODEL* PROJECT::main_view() const { return database_->main_view; }

void PROJECT::attach_views(EVENT_DISPATCHER_SUBJECT* handler) {
    if (database_->main_view) database_->main_view->attach(handler);
    for (SUB_VIEW_MODEL* view : database_->sub_views) view->attach(handler);
}

void PROJECT::detach_views() {
    if (database_->main_view) database_->main_view->detach();
    for (SUB_VIEW_MODEL* view : database_->sub_views) view->detach();
}

// A directory, or a path at which nothing exists, gives false.
bool PROJECT::file_exists(const QString& path) { return QFileInfo(path).isFile(); }
