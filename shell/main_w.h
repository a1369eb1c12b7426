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

    SHELL_SERVICES services;
    // The figure steps and factories every view of the window's projects is
    // made with; they outlive the projects.
    DRAW_HOOKS figure_steps;
    std::unique_ptr<MAIN_EVH> main_evh;
    // The state-machine handler (minimise, calculate, check) and the maker
    // of sub-views, plugged into the handler.
    std::unique_ptr<FSM_EVH> fsm_evh;
    std::unique_ptr<SUB_VIEW_MAKER> sub_view_maker;
    QWidget* form = nullptr;
    STATUS_BAR* status_bar = nullptr;
    QTabWidget* notebook = nullptr;
    QSplitter* split_area = nullptr;
    // The element tree beside the notebook, and its place in the split area
    // (the tree itself).
    ELEMENT_TREE* element_tree = nullptr;
    QWidget* element_tree_place = nullptr;
    std::unique_ptr<OPTIONS> owned_options;
    PREFERENCES_FILTERS preferences_filters;
    // Kept in the settings file: the key update installers are checked against.
    UPDATE_SETTINGS update_settings;
    std::unique_ptr<PROJECT> project;
    QString project_name;
    bool already_saved = false;
    bool first_time = false;
    // Set at the end of start-up by the root; the status bar lets the
    // toolkit draw pending changes only from then on.
    QApplication* application = nullptr;

    // ---- Menus (File, Edit, View, Tools, Model, Help) ----------------------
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
    // The keyboard accelerators, in the order they are made.
    std::vector<QShortcut*> accelerators;

    // ---- The diagrams -------------------------------------------------------
    SUB_VIEW_PORT* main_sub_view() const { return views_; }

    // ---- Title and file names -----------------------------------------------
    void update_title() override;
    void set_project_name(const QString& name);
    QString project_file_name() const { return PROJECT_NAMES::file_name(project_name); }
    QString project_directory() const { return PROJECT_NAMES::directory(project_name); }
    QString project_name_without_extension() const { return PROJECT_NAMES::name_without_extension(project_name); }
    QString project_base_name() const override { return PROJECT_NAMES::base_name(project_name); }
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
    // Copies an open input file into an open output file, 51200 bytes at a time.
    static void copy_file(QIODevice& source, QIODevice& target);

    // ---- Exports --------------------------------------------------------------
    // "Export All Images": the folder dialog, then the images into that folder.
    void export_all_images_dialog();
    // The graph, the table and every machine of the view shown as PNG files
    // at zoom 100 in the folder, each drawn on an area of its own, no two
    // under one name. The files that could not be written are listed in one
    // error dialog; true when every file was written.
    bool export_all_images(const QString& directory);
    // The names export_all_images writes, in its order: the graph, the
    // table, then the machines of the model whose object type the view
    // shows, each with the machine it draws (null for the two diagrams).
    struct IMAGE_FILE {
        QString name;  // without folder and extension
        MM_ROLE_FSM* machine = nullptr;
    };
    std::vector<IMAGE_FILE> image_files();
    // "Generate XML Report...": the folder dialog, then the report there.
    void export_xml_report();
    // The project document, the style sheet and the images into the folder,
    // which becomes the working directory. An existing document is replaced
    // only when the user agrees; the files that could not be written are
    // listed in one error dialog. False when nothing was written or a file
    // could not be.
    bool export_xml_report_to(const QString& directory);
    // Copies the style sheet unless source and target are one file; the
    // target is replaced only by a whole copy, and never when it is marked
    // read-only or may not be written. True when the target holds the style
    // sheet afterwards.
    static bool copy_style_sheet(const QString& source, const QString& target);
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
    void build_widgets();
    void build_menus();
    void set_up_actions();
    void set_accelerators();
    // "Yes", "No" or anything else for the question about unsaved changes.
    QString ask_about_changes();
    // Saves for the question's "Yes": in place or through Save As.
    void save_for_question();
    // Shows a file error in an error dialog titled "Error".
    void report_failure(const QString& text);
    // Writes the images of export_all_images; the line of each file that
    // could not be written, or none when the view has no diagrams to draw.
    std::optional<QStringList> write_all_images(const QString& directory);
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
};
