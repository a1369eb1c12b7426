// The program's main window: menus, notebook of the three diagrams beside
// the element tree, status bar; the open project, its file name and flags.
#pragma once

#include "diagrams/figures/draw_hooks.h"
#include "editing/event_dispatcher.h"
#include "editing/main_evh.h"
#include "editing/ports.h"
#include "settings/options.h"
#include "settings/prj_cst.h"
#include "settings/update_settings.h"
#include "shell/project.h"
#include "shell/ports/shell_ports.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class ELEMENT_TREE;
class FSM_EVH;
class MM_ROLE_FSM;
class QAction;
class SUB_VIEW_MAKER;
class QActionGroup;
class QApplication;
class QMenu;
class QShortcut;
class QSplitter;
class QTabWidget;
class QVBoxLayout;
class STATUS_BAR;

class MAIN_W : public QMainWindow, public MAIN_WINDOW_PORT, public EVENT_DISPATCHER_OBSERVER, public PRJ_CST {
    Q_OBJECT
public:
    // Builds the window, its menus and their callbacks; initialize() then
    // starts the first project.
    explicit MAIN_W(SHELL_SERVICES services, const QString& title = QString());
    ~MAIN_W() override;

    // Second stage: the handler, the first project, the notebook, the
    // status bar, the accelerators and the settings.
    void initialize();

    // The services the window was made with.
    const SHELL_SERVICES& shell_services() const { return services; }
    // The state-machine handler plugged into the main handler.
    FSM_EVH* fsm_handler() const { return fsm_evh.get(); }
    // Set at the end of start-up by the root; the status bar lets the
    // toolkit draw pending changes only from then on.
    void set_application(QApplication* root) { application_ = root; }
    bool has_application() const { return application_ != nullptr; }

    // The handler of the open project's model.
    MAIN_EVH* main_evh() const { return main_evh_.get(); }
    // The open project, its file name, and whether it was saved under that
    // name or read from it.
    PROJECT* project() const { return project_.get(); }
    const QString& project_name() const { return project_name_; }
    bool already_saved() const { return already_saved_; }
    // Whether no settings file was found at start-up (the first run), and
    // the element tree's sort filters the settings file keeps.
    bool first_time() const { return first_time_; }
    void set_first_time(bool first) { first_time_ = first; }
    PREFERENCES_FILTERS& preferences_filters() { return preferences_filters_; }
    // The window's widgets: the central widget, the status row, the notebook
    // of the three diagrams, the split area and the element tree in it.
    QWidget* form() const { return form_; }
    STATUS_BAR* status_bar() const { return status_bar_; }
    QTabWidget* notebook() const { return notebook_; }
    QSplitter* split_area() const { return split_area_; }
    ELEMENT_TREE* element_tree() const { return element_tree_; }
    QWidget* element_tree_place() const { return element_tree_place_; }

private:
    SHELL_SERVICES services;
    // The figure steps and factories every view of the window's projects is
    // made with; they outlive the projects.
    DRAW_HOOKS figure_steps;

    std::unique_ptr<MAIN_EVH> main_evh_;
    // The state-machine handler (minimise, calculate, check) and the maker
    // of sub-views, plugged into the handler.
    std::unique_ptr<FSM_EVH> fsm_evh;
    std::unique_ptr<SUB_VIEW_MAKER> sub_view_maker;
    QWidget* form_ = nullptr;
    STATUS_BAR* status_bar_ = nullptr;
    QTabWidget* notebook_ = nullptr;
    QSplitter* split_area_ = nullptr;
    // The element tree beside the notebook, and its place in the split area
    // (the tree itself).
    ELEMENT_TREE* element_tree_ = nullptr;
    QWidget* element_tree_place_ = nullptr;
    std::unique_ptr<OPTIONS> owned_options;

    // The element tree's sort filters, kept in the settings file.
    PREFERENCES_FILTERS preferences_filters_;

    // Kept in the settings file: the key update installers are checked against.
    UPDATE_SETTINGS update_settings;
    std::unique_ptr<PROJECT> project_;
    QString project_name_;
    bool already_saved_ = false;

    // No settings file was found at start-up.
    bool first_time_ = false;

    QApplication* application_ = nullptr;

public:
    // ---- Menus (File, Edit, View, Tools, Model, Help) ----------------------
    // Every menu and entry carries its member's name as its object name
    // ("file_menu", "new_entry", "undo_action", ...): callers find it with
    // findChild<QMenu*> or findChild<QAction*>; the members are the window's.

    // ---- The diagrams -------------------------------------------------------
    SUB_VIEW_PORT* main_sub_view() const { return views_; }

    // ---- Title and file names -----------------------------------------------
    void update_title() override;
    void set_project_name(const QString& name);
    QString project_file_name() const { return PROJECT_NAMES::file_name(project_name_); }
    QString project_directory() const { return PROJECT_NAMES::directory(project_name_); }
    QString project_name_without_extension() const { return PROJECT_NAMES::name_without_extension(project_name_); }
    QString project_base_name() const override { return PROJECT_NAMES::base_name(project_name_); }
    static QString file_extension(const QString& name) { return PROJECT_NAMES::file_extension(name); }
    // Whether the name ends in ".kvx", in any case.
    static bool is_project_file_name(const QString& name);
    QString default_project_name() const;
    // A name in the working directory for the crash backup that is no file
    // of the user's: "save.kvx", or "save-1.kvx", "save-2.kvx", ... when
    // that exists.
    static QString backup_file_name();

    // ---- Project commands -----------------------------------------------------
    void new_project();
    void open_project_dialog();
    void save();
    void save_as();
    void exit();
    // Opens the file; chosen says it came from the open dialog (a name that
    // does not exist then counts as chosen by the user).
    void open_project(const QString& file, bool chosen = false);
    void reset_workspace(const QString& name);
    // Writes the project under project_name; true when it was written.
    bool save_project();
    void show_open_dialog();
    void quit();

    // ---- Exports --------------------------------------------------------------
    // "Export All Images": the folder dialog, then the images into that folder.
    void export_all_images_dialog();
    // The view shown as pictures in the folder, through the service; true
    // when every file was written.
    bool export_all_images(const QString& directory);
    // "Generate XML Report...": the folder dialog, then the report there.
    void export_xml_report();
    // The XML report of the project into the folder, through the service;
    // true when every file was written.
    bool export_xml_report_to(const QString& directory);
    // Runs the draw area's export or print of the page, when it has an area.
    void export_page_image(DIAGRAM_PAGE* page);
    void print_page(DIAGRAM_PAGE* page);
    void export_main_oet_table();

    // ---- Settings -------------------------------------------------------------
    static QString settings_file_name();
    // The options, sort filters and update settings the settings file holds.
    SETTINGS_VALUES settings_values();
    void read_settings();
    void write_settings();

    // ---- Undo and redo --------------------------------------------------------
    void undo_command();
    void redo_command();
    void entries_changed() override;

    // ---- View and tools -------------------------------------------------------
    void show_page(DIAGRAM_PAGE* page);
    void on_notebook_selection(int index);
    void sync_edg_tools();
    void sync_oet_tools();
    void sync_fsm_tools();
    void sync_view_menu();
    // ---- Model-editing menus, filled from the model each time they open ----
    // "delete " / "modify " + display name per element, "-- no items --"
    // when there is none.
    void fill_delete_menu(QMenu* menu, const std::vector<MM_ELEMENT*>& elements);
    void fill_modify_menu(QMenu* menu, const std::vector<MM_ELEMENT*>& elements);
    // "Add FSM for object-type " + name + "..." per object type.
    void fill_add_fsm_menu(QMenu* menu);
    // A sub-menu per object type, filled when it opens.
    void fill_add_method_menu(QMenu* menu);
    void fill_modify_method_menu(QMenu* menu);
    void fill_delete_method_menu(QMenu* menu);
    void fill_modify_fsm_menu(QMenu* menu);
    void fill_delete_fsm_menu(QMenu* menu);
    void fill_verify_fsm_menu(QMenu* menu);
    // "Active FSM": a sub-menu per object type whose items show one of its
    // state machines on the FSM page.
    void fill_active_fsm_menu(QMenu* menu);
    void on_show_element_tree();
    // The dialog that renames the sub-view and changes its object types.
    void modify_sub_view(SUB_VIEW_MODEL* view);
    // The past actions: a window that lists the history and undoes down to
    // the command chosen.
    void show_past_actions();
    void press_tool(DIAGRAM_PAGE* page, DIAGRAM_TOOL tool);

    // ---- Busy lock and engine hooks -------------------------------------------
    void set_busy() override;
    void set_idle() override;
    bool is_locked() const { return busy_depth_ > 0; }
    void set_main_view_busy() override;
    void set_main_view_idle() override;
    void redraw_main_view() override;
    void set_status_text(const QString& text) override;
    void run_at_idle(std::function<void()> action) override;

    // ---- Model notifications --------------------------------------------------
    void on_add(MM_ELEMENT* element) override { on_model_event(element); }
    void on_delete(MM_ELEMENT* element) override { on_model_event(element); }
    void on_modify(MM_ELEMENT* element) override { on_model_event(element); }
    void on_model_event(MM_ELEMENT* element);
    void show_error(MM_ERROR* error);
    // The three lines an editing error is shown with.
    static QString error_text(const MM_ERROR* error);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // One row of the menu bar, in the order shown: a menu, an entry or a
    // separator; the entry's command, or what a menu does when it opens.
    struct MENU_ROW;
    std::vector<MENU_ROW> menu_rows();
    void build_widgets();
    // Makes the menus and entries of menu_rows() and connects them.
    void build_menus();
    void set_accelerators();
    // "Yes", "No" or anything else for the question about unsaved changes.
    QString ask_about_changes();
    // Saves for the question's "Yes": in place or through Save As.
    void save_for_question();
    // Shows a file error in an error dialog titled "Error".
    void report_failure(const QString& text);
    // What the exports of the view shown work with.
    VIEW_EXPORT_PARTS view_export_parts();
    // Makes the project the current one and the handler work on it; the
    // previous project is handed back.
    std::unique_ptr<PROJECT> install_project(std::unique_ptr<PROJECT> fresh);
    void enable_service_entries();
    // What the main view's diagram windows are made with.
    MAIN_VIEW_PARTS main_view_parts();
    // The state-machine handler lays out in the open project's main view,
    // and new sub-views join the open project.
    void attach_project_services();
    // The tree hears of every change after the views it may switch to a new
    // state machine in.
    void keep_tree_last();

    // The inner filling of a two-level menu for one object type, made when
    // the outer menu opens and run whenever the sub-menu opens.
    using INNER_FILLING = std::function<void(QMenu*)>;
    void fill_per_o_type(QMenu* menu, const QString& prefix, const QString& empty,
                         const std::function<INNER_FILLING(MM_OBJECT_TYPE*)>& inner);
    // One item per element, or the greyed empty text.
    void fill_items(QMenu* menu, const std::vector<MM_ELEMENT*>& elements,
                    const std::function<QString(MM_ELEMENT*)>& text, const std::function<void(MM_ELEMENT*)>& run,
                    const QString& empty);

    std::unique_ptr<SUB_VIEW_PORT> owned_views_;
    SUB_VIEW_PORT* views_ = nullptr;
    int busy_depth_ = 0;
    bool quitting_ = false;
    // While a file is read, refused creations are the reader's to report
    // (once), not one dialog each.
    bool reading_ = false;

    // The menus and entries, made by build_menus.
    QMenu* file_menu = nullptr;
    QMenu* edit_menu = nullptr;
    QMenu* view_menu = nullptr;
    QMenu* tool_menu = nullptr;
    QMenu* model_menu = nullptr;
    QMenu* help_menu = nullptr;
    QAction *new_entry = nullptr, *open_entry = nullptr, *save_entry = nullptr, *save_as_entry = nullptr;
    QAction *print_entry = nullptr, *image_entry = nullptr, *images_entry = nullptr, *export_oet_entry = nullptr;
    QAction *pref_entry = nullptr, *options_entry = nullptr, *update_entry = nullptr, *exit_entry = nullptr;
    QAction *undo_action = nullptr, *redo_action = nullptr, *past_actions_entry = nullptr;
    QAction *add_datatype_entry = nullptr, *add_o_type_entry = nullptr, *add_event_entry = nullptr;
    QMenu *modify_datatype_entry = nullptr, *delete_datatype_entry = nullptr;
    QMenu *modify_o_type_entry = nullptr, *delete_o_type_entry = nullptr;
    QMenu *add_fsm_entry = nullptr, *modify_fsm_entry = nullptr, *delete_fsm_entry = nullptr;
    QMenu *modify_event_entry = nullptr, *delete_event_entry = nullptr;
    QMenu *add_method_entry = nullptr, *modify_method_entry = nullptr, *delete_method_entry = nullptr;
    QMenu *modify_dependency_entry = nullptr, *delete_dependency_entry = nullptr;
    QMenu *modify_inheritance_entry = nullptr, *delete_inheritance_entry = nullptr;
    QAction *view_edg_entry = nullptr, *view_oet_entry = nullptr, *view_fsm_entry = nullptr;
    QMenu* active_fsm_entry = nullptr;
    QAction *show_otree_entry = nullptr, *hide_disabled_methods_entry = nullptr;
    QAction *zoom_in_entry = nullptr, *zoom_out_entry = nullptr, *zoom_normal_entry = nullptr;
    QAction* add_subview_entry = nullptr;
    QMenu *edg_tool_menu = nullptr, *oet_tool_menu = nullptr, *fsm_tool_menu = nullptr;
    QAction *edg_pen_tool_entry = nullptr, *edg_delete_tool_entry = nullptr, *edg_object_tool_entry = nullptr,
            *edg_dependency_tool_entry = nullptr, *edg_inheritance_tool_entry = nullptr;
    QAction *oet_pen_tool_entry = nullptr, *oet_delete_tool_entry = nullptr, *oet_method_tool_entry = nullptr,
            *oet_alias_method_tool_entry = nullptr, *oet_switch_tool_entry = nullptr;
    QAction *fsm_pen_tool_entry = nullptr, *fsm_delete_tool_entry = nullptr, *fsm_initial_state_tool_entry = nullptr,
            *fsm_state_tool_entry = nullptr, *fsm_final_state_tool_entry = nullptr,
            *fsm_transition_tool_entry = nullptr;
    QAction *report_entry = nullptr, *xml_report_entry = nullptr, *learning_entry = nullptr;
    QAction *verify_all_entry = nullptr, *verify_code_gen = nullptr;
    QMenu* verify_fsm_entry = nullptr;
    QAction *contents_entry = nullptr, *about_entry = nullptr;
    // The keyboard accelerators (children of the window), in the order they
    // are made.
    std::vector<QShortcut*> accelerators;
};
