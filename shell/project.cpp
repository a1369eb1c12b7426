#include "shell/project.h"

#include "diagrams/figures/sub_view_model.h"

#include <QFileInfo>

PROJECT::PROJECT(MAIN_W* main_w, const DRAW_HOOKS& figure_steps)
    : main_w(main_w), database_(std::make_unique<TORVALE_DATABASE>()) {
    database_->main_view = database_->store().keep(SUB_VIEW_MODEL::make_main_view(figure_steps));
}

PROJECT::~PROJECT() {
    // The handler the views listen to may be gone before the project.
    detach_views();
}

SUB_VIEW_MODEL* PROJECT::main_view() const {
    return database_->main_view;
}

void PROJECT::attach_views(EVENT_DISPATCHER_SUBJECT* handler) {
    if (database_->main_view) database_->main_view->attach(handler);
    for (SUB_VIEW_MODEL* view : database_->sub_views) view->attach(handler);
}

void PROJECT::detach_views() {
    if (database_->main_view) database_->main_view->detach();
    for (SUB_VIEW_MODEL* view : database_->sub_views) view->detach();
}

bool PROJECT::file_exists(const QString& path) {
    return QFileInfo(path).isFile();
}

QString PROJECT_NAMES::file_name(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.mid(slash + 1);
}

QString PROJECT_NAMES::directory(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0) return QString();
    // The root folder keeps its separator.
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

QString PROJECT_NAMES::name_without_extension(const QString& path) {
    const QString name = file_name(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

QString PROJECT_NAMES::file_extension(const QString& path) {
    const QString name = file_name(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}

QString PROJECT_NAMES::base_name(const QString& path) {
    return name_without_extension(path);
}

QString PROJECT_NAMES::with_extension(const QString& name, const QString& extension) {
    if (extension.isEmpty() || name.endsWith(extension, Qt::CaseInsensitive)) return name;
    return name + extension;
}
