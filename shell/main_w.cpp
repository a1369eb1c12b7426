/*
 * Assembles the main window and owns the project, the event handlers and the diagram windows. The
 * constructor makes only the menus; initialize must follow and builds the rest in dependency
 * order, which the destructor takes down with care for the plain pointers between the parts. Model
 * notifications arrive through on_model_event, where errors become message boxes. A nesting
 * counter, busy_depth_, is shared by set_busy, set_idle and eventFilter to lock the window against
 * input during long work.
 */
#include "shell/main_w.h"

#include "diagrams/figures/sub_view_evh.h"
#include "diagrams/figures/sub_view_model.h"
#include "editing/command.h"
#include "settings/visible_text.h"
#include "statemachines/figures/fsm_db.h"
#include "statemachines/figures/fsm_draw_steps.h"
#include "statemachines/fsm_evh.h"
#include "shell/element_tree.h"
#include "widgets/icons.h"
#include "shell/placeholder_views.h"
#include "shell/status_bar.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QMenu>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

// The parameter hides the member of the same name and has been moved from, so the body must not
// read services directly.
MAIN_W::MAIN_W(SHELL_SERVICES services, const QString& title)
    : services(std::move(services)), figure_steps(make_figure_steps()) {
    setWindowTitle(title);
    setWindowIcon(SHELL_ICONS::pixmap_by_name(QStringLiteral("icon")));
    build_widgets();
    // No position of its own: the window manager places the window, with
    // its frame and title bar on the screen.
}

MAIN_W::~MAIN_W() {
    // A window destroyed while busy still filters the whole application's events, so the filter
    // comes off before the members go.
    if (busy_depth_ > 0) qApp->removeEventFilter(this);
    if (main_evh_ && element_tree_) main_evh_->remove_observer(element_tree_);
    // The handler goes before the project whose model it works on; the
    // windows first of all, then the project's views stop listening. The
    // notebook's page changes while its pages go mean nothing any more.
    if (notebook_) QObject::disconnect(notebook_, nullptr, this, nullptr);
    owned_views_.reset();
    if (project_) project_->detach_views();
    if (main_evh_) {
        // The handler holds plain pointers to two objects owned here; they are cleared before any
        // of the three is destroyed.
        main_evh_->fsm_evh = nullptr;
        main_evh_->sub_view_maker = nullptr;
    }
    main_evh_.reset();
    fsm_evh.reset();
    sub_view_maker.reset();
    project_.reset();
}

// Points the view maker and the state-machine handler at the present project, which must exist.
// The layout port is null when the project has no main view or that view has no fsm_db.
void MAIN_W::attach_project_services() {
    if (sub_view_maker) sub_view_maker->set_project(project_->database());
    SUB_VIEW_MODEL* view = project_->main_view();
    if (fsm_evh) fsm_evh->set_layout_port(view && view->fsm_db ? view->fsm_db->layout_port() : nullptr);
}

// Takes the tree out and registers it again, which puts it behind the other observers as long as
// add_observer appends.
void MAIN_W::keep_tree_last() {
    if (!element_tree_ || !main_evh_) return;
    main_evh_->remove_observer(element_tree_);
    main_evh_->add_observer(element_tree_);
}

// The pointers are borrowed from this window and page_shown captures it, so the parts must not be
// used after the window is gone.
MAIN_VIEW_PARTS MAIN_W::main_view_parts() {
    MAIN_VIEW_PARTS parts;
    parts.parent = this;
    parts.handler = main_evh_.get();
    parts.main_view = project_ ? project_->main_view() : nullptr;
    parts.fsm_handler = fsm_evh.get();
    parts.exports = services.exports;
    // The notebook is made after the windows.
    parts.page_shown = [this](const QWidget* page) { return !notebook_ || notebook_->currentWidget() == page; };
    return parts;
}

void MAIN_W::modify_sub_view(SUB_VIEW_MODEL* view) {
    if (services.modify_sub_view) services.modify_sub_view(this, main_evh_.get(), view, element_tree_);
}

void MAIN_W::build_widgets() { build_menus(); }

// The order matters: the handler works on the project's model, the state-machine handler and the
// view maker need the handler, and the diagram windows are given all of them.
void MAIN_W::initialize() {
    project_ = std::make_unique<PROJECT>(figure_steps);
    main_evh_ = std::make_unique<MAIN_EVH>(project_->database()->mm_db);
    main_evh_->set_main_window(this);
    main_evh_->dialogs = services.dialogs;
    fsm_evh = std::make_unique<FSM_EVH>(main_evh_->mm_db, main_evh_->error, main_evh_.get());
    main_evh_->fsm_evh = fsm_evh.get();
    sub_view_maker = std::make_unique<SUB_VIEW_MAKER>(main_evh_.get(), figure_steps);
    main_evh_->sub_view_maker = sub_view_maker.get();
    project_->attach_views(main_evh_.get());
    attach_project_services();
    main_evh_->add_observer(this);
    if (services.make_views) owned_views_ = services.make_views(main_view_parts());
    // A missing or empty maker still leaves a views object, so the code below can use views_
    // without testing it.
    if (!owned_views_) owned_views_ = std::make_unique<PLACEHOLDER_SUB_VIEW>();
    views_ = owned_views_.get();
    element_tree_ = new ELEMENT_TREE(this);
    element_tree_place_ = element_tree_;
    main_evh_->add_observer(element_tree_);
    sub_view_maker->add_tree_item = [this](SUB_VIEW_MODEL* view) {
        element_tree_->views_node()->add_view(view);
        keep_tree_last();
    };

    form_ = new QWidget(this);
    auto* column = new QVBoxLayout(form_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    setCentralWidget(form_);
    already_saved_ = false;
    // This runs before the notebook and the status bar are made, so whatever it reaches must cope
    // without them, as set_status_text does.
    new_project();
    set_modified(false);

    notebook_ = new QTabWidget(form_);
    split_area_ = new QSplitter(Qt::Horizontal, form_);
    status_bar_ = new STATUS_BAR(this);
    notebook_->addTab(views_->edg_w()->page(), QStringLiteral("EDG"));
    notebook_->addTab(views_->oet_w()->page(), QStringLiteral("OET"));
    notebook_->addTab(views_->fsm_w()->page(), QStringLiteral("FSM"));

    auto* upper = new QFrame(form_);
    upper->setFrameShape(QFrame::HLine);
    upper->setFrameShadow(QFrame::Sunken);
    column->addWidget(upper);
    split_area_->addWidget(element_tree_);
    split_area_->addWidget(notebook_);
    // Extra width goes to the notebook, at index 1, rather than to the tree.
    split_area_->setStretchFactor(1, 1);
    column->addWidget(split_area_, 1);
    views_->actieve_view = views_->edg_w();
    // Connected after the pages are added, because adding the first tab already emits
    // currentChanged.
    connect(notebook_, &QTabWidget::currentChanged, this, &MAIN_W::on_notebook_selection);
    set_accelerators();
    read_settings();

    auto* lower = new QFrame(form_);
    lower->setFrameShape(QFrame::HLine);
    lower->setFrameShadow(QFrame::Sunken);
    lower->setMinimumHeight(5);
    column->addWidget(lower);
    column->addWidget(status_bar_);
    enable_service_entries();
    update_title();
}

// ---------------------------------------------------------------------------
// Title and names

void MAIN_W::update_title() {
    // A modified project "plan" gives "plan* - ", the views' title and " - TORVALE". The views may
    // not exist yet, and their part is then left empty.
    QString title = project_name_without_extension();
    if (modified) title += QLatin1Char('*');
    title += QStringLiteral(" - ");
    if (views_) title += views_->title();
    title += QStringLiteral(" - TORVALE");
    setWindowTitle(visible_text(title));
}

void MAIN_W::set_project_name(const QString& name) {
    project_name_ = name;
    update_title();
}

// Proposes the folder of the current project, or the working directory when no name is set.
QString MAIN_W::default_project_name() const {
    const QString folder = project_name_.isEmpty() ? QDir::currentPath() : project_directory();
    return QDir(folder).filePath(new_project_file_name());
}

QString MAIN_W::backup_file_name() {
    const QDir here(QDir::currentPath());
    QString name = here.filePath(PRJ_CST::backup_file_name());
    const QString stem = PROJECT_NAMES::name_without_extension(PRJ_CST::backup_file_name());
    const QString extension = PROJECT_NAMES::file_extension(PRJ_CST::backup_file_name());
    // Counts up until a name is free: with the plain name and the one ending in "-1" both taken,
    // the result ends in "-2" before the extension. Nothing is created here.
    for (int n = 1; QFileInfo::exists(name); ++n)
        name = here.filePath(stem + QLatin1Char('-') + QString::number(n) + extension);
    return name;
}

// ---------------------------------------------------------------------------
// Undo and redo

void MAIN_W::undo_command() {
    if (is_locked()) return;
    // The qualified call runs the base class's undo on the handler's current model.
    MAIN_WINDOW_PORT::undo(main_evh_->mm_db);
}

void MAIN_W::redo_command() {
    if (is_locked()) return;
    MAIN_WINDOW_PORT::redo(main_evh_->mm_db);
}

void MAIN_W::entries_changed() {
    // The entries can change before the menu actions exist; there is nothing to update then.
    if (!undo_action) return;
    undo_action->setText(visible_text(undo_entry.text));
    undo_action->setEnabled(undo_entry.enabled);
    // Redo is offered only while there is a command to redo.
    const bool can_redo = redo_entry.enabled && (!history || history->can_redo());
    redo_action->setText(visible_text(redo_entry.text));
    redo_action->setEnabled(can_redo);
}

// ---------------------------------------------------------------------------
// Busy lock and engine hooks

void MAIN_W::set_busy() {
    // Calls nest: after two set_busy calls the depth is 2, only the first has locked the window,
    // and only the second set_idle unlocks it.
    if (busy_depth_++ > 0) return;
    setCursor(Qt::BusyCursor);
    // Key presses that arrive meanwhile are dropped.
    qApp->installEventFilter(this);
    element_tree_place_->setEnabled(false);
    for (QMenu* menu : {file_menu, edit_menu, view_menu, tool_menu, model_menu, help_menu})
        menu->menuAction()->setEnabled(false);
    // The shortcuts are objects of their own, so disabling the menus would not stop them.
    for (QShortcut* s : accelerators) s->setEnabled(false);
    status_bar_->set_busy();
}

void MAIN_W::set_idle() {
    // A set_idle without a matching set_busy is ignored, which keeps the depth from going below
    // zero.
    if (busy_depth_ == 0) return;
    if (--busy_depth_ > 0) return;
    unsetCursor();
    qApp->removeEventFilter(this);
    element_tree_place_->setEnabled(true);
    // All six menus are enabled again, whatever their state was before the lock.
    for (QMenu* menu : {file_menu, edit_menu, view_menu, tool_menu, model_menu, help_menu})
        menu->menuAction()->setEnabled(true);
    for (QShortcut* s : accelerators) s->setEnabled(true);
    status_bar_->set_idle();
}

bool MAIN_W::eventFilter(QObject* watched, QEvent* event) {
    if (busy_depth_ > 0) {
        switch (event->type()) {
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
            case QEvent::Shortcut: {
                auto* widget = qobject_cast<QWidget*>(watched);
                // Only widgets inside this window lose their keys; a dialog is a window of its own
                // and stays usable while the main window is busy.
                if (widget && widget->window() == this) return true;
                break;
            }
            default: break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MAIN_W::set_main_view_busy() {
    for (DIAGRAM_PAGE* page : {views_->edg_w(), views_->oet_w(), views_->fsm_w()}) page->set_busy();
}

void MAIN_W::set_main_view_idle() {
    for (DIAGRAM_PAGE* page : {views_->edg_w(), views_->oet_w(), views_->fsm_w()}) page->set_idle();
}

void MAIN_W::redraw_main_view() {
    if (views_) views_->redraw_active_view();
}

void MAIN_W::set_status_text(const QString& text) {
    if (status_bar_) status_bar_->set_status_text(text);
}

// The action waits until control returns to the event loop. With the window as context, it is
// dropped if the window is destroyed first.
void MAIN_W::run_at_idle(std::function<void()> action) { QTimer::singleShot(0, this, std::move(action)); }

// ---------------------------------------------------------------------------
// Model notifications

void MAIN_W::on_model_event(MM_ELEMENT* element) {
    // Errors raised while reading_ is set do not each open a message box.
    if (reading_) return;
    // The type name is what justifies the cast, so it has to be tested first.
    if (element && element->type_name() == QStringLiteral("ERROR")) show_error(static_cast<MM_ERROR*>(element));
}

// Gives the error type and the message on separate lines, then a third line such as "TYPE : name"
// if the error refers to an element.
QString MAIN_W::error_text(const MM_ERROR* error) {
    QString text = error->error_type + QLatin1Char('\n') + error->message;
    if (error->mm_element)
        text += QLatin1Char('\n') + error->mm_element->type_name() + QStringLiteral(" : ") +
                error->mm_element->display_name();
    return text;
}

void MAIN_W::show_error(MM_ERROR* error) {
    if (services.messages) services.messages->show_error(this, QStringLiteral("Error"), error_text(error));
}

void MAIN_W::report_failure(const QString& text) {
    if (services.messages) services.messages->show_error(this, QStringLiteral("Error"), text);
}

void MAIN_W::closeEvent(QCloseEvent* event) {
    // Once quitting_ is set, the close is accepted without calling exit() again.
    if (quitting_) {
        event->accept();
        return;
    }
    // The close box does what File > Exit does.
    event->ignore();
    // The event is already ignored, so the window stays open unless exit() itself ends it.
    exit();
}
