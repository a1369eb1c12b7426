// What the main window needs of the layers above it and of the project-file
// layer. main() plugs the real implementations in; tests plug in fakes. A
// service that is not plugged in leaves its menu entries disabled.
#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class DIAGRAM_EXPORT_PORT;
class DIALOG_PORT;
class DRAW_AREA;
class FSM_EVH;
class MAIN_EVH;
class MM_OBJECT_TYPE;
class MM_ROLE_FSM;
class OET;
class OPTIONS;
class PREFERENCES_FILTERS;
class QWidget;
class STATUS_BAR;
class SUB_VIEW_MODEL;
class TORVALE_DATABASE;
class QUrl;
class XML_IO_REPORTER;
struct UPDATE_SETTINGS;

// The outcome of reading or writing a file: ok, or the message that says
// what failed.
struct FILE_RESULT {
    bool ok = true;
    QString message;
    static FILE_RESULT success() { return {}; }
    static FILE_RESULT failure(const QString& message) { return {false, message}; }
};

// Reads and writes project files. The handler works on the database given
// to read while it is read; a failed read is thrown away by the caller.
// Neither operation shows a dialog: the caller shows the message.
class PROJECT_FILES {
public:
    virtual ~PROJECT_FILES() = default;
    // Builds the model and the layouts of every view from the file into the
    // database (fresh and empty), through the handler.
    virtual FILE_RESULT read(const QString& file, TORVALE_DATABASE* database, MAIN_EVH* handler,
                             STATUS_BAR* status_bar) = 0;
    // Writes the whole project under the file name, replacing the file only
    // when the whole document was written. base_name names the project
    // inside the file.
    virtual FILE_RESULT write(const QString& file, const QString& base_name, TORVALE_DATABASE* database,
                              MAIN_EVH* handler) = 0;
};

// What the settings file holds: the main window's options, its sort filters
// and the key update installers are checked against.
struct SETTINGS_VALUES {
    OPTIONS* options = nullptr;
    PREFERENCES_FILTERS* filters = nullptr;
    UPDATE_SETTINGS* update = nullptr;
};

// Reads and writes the settings file ("config.xml") into and from the
// values; what fails is shown through the reporter (the main window's error
// dialog and status bar).
class SETTINGS_FILE {
public:
    virtual ~SETTINGS_FILE() = default;
    virtual FILE_RESULT read(const QString& file, const SETTINGS_VALUES& values, XML_IO_REPORTER& reporter) = 0;
    virtual FILE_RESULT write(const QString& file, const SETTINGS_VALUES& values, XML_IO_REPORTER& reporter) = 0;
};

// The message dialogs. Each is modal and keeps every other window of the
// program out of reach while it is up.
class SHELL_MESSAGES {
public:
    virtual ~SHELL_MESSAGES() = default;
    // The error dialog; a null title keeps the dialog's own title.
    virtual void show_error(QWidget* parent, const QString& title, const QString& text) = 0;
    virtual void show_warning(QWidget* parent, const QString& text) = 0;
};

// The project file dialogs.
class PROJECT_FILE_DIALOGS {
public:
    virtual ~PROJECT_FILE_DIALOGS() = default;
    // The file chosen to open, exactly as chosen; none when cancelled.
    virtual std::optional<QString> choose_file_to_open(QWidget* parent) = 0;
    // The file name to save the project under, ending in ".kvx", the
    // replacement of an existing file confirmed; none when cancelled.
    virtual std::optional<QString> choose_file_to_save(QWidget* parent, const QString& suggested_name,
                                                       const QString& folder) = 0;
};

// The toolkit-level parts of one diagram page of the notebook.
enum class DIAGRAM_TOOL {
    pen,
    delete_tool,
    o_type,
    dependency,
    inheritance,
    create_method,
    alias,
    switch_tool,
    state,
    initial_state,
    final_state,
    transition,
    hide_disabled,  // the OET bar's button that hides disabled methods
};

class DIAGRAM_PAGE {
public:
    virtual ~DIAGRAM_PAGE() = default;
    // The widget the notebook shows.
    virtual QWidget* page() = 0;
    // The page's drawing area; null when it has none.
    virtual DRAW_AREA* drawing_area() { return nullptr; }
    // The page's tool bar; null when it has none.
    virtual QWidget* tool_bar() { return nullptr; }
    // Whether the tool bar has the tool's toggle button; the other three
    // queries are only asked for tools it has.
    virtual bool has_tool(DIAGRAM_TOOL tool) const = 0;
    virtual bool tool_selected(DIAGRAM_TOOL tool) const = 0;
    virtual bool tool_enabled(DIAGRAM_TOOL tool) const = 0;
    // Presses the tool's button as a click does.
    virtual void press_tool(DIAGRAM_TOOL tool) = 0;
    virtual bool can_zoom() const { return false; }
    virtual void zoom_in() {}
    virtual void zoom_out() {}
    virtual void zoom_normal() {}
    virtual void redraw() {}
    // Grows the drawing area to the visible part of the page, then redraws.
    virtual void fit_to_window() {}
    virtual void set_busy() {}
    virtual void set_idle() {}
};

// The notebook's three diagram windows and the model they show.
class SUB_VIEW_PORT {
public:
    virtual ~SUB_VIEW_PORT() = default;
    virtual DIAGRAM_PAGE* edg_w() = 0;
    virtual DIAGRAM_PAGE* oet_w() = 0;
    virtual DIAGRAM_PAGE* fsm_w() = 0;
    // The window last made active by the notebook; the EDG window before.
    DIAGRAM_PAGE* actieve_view = nullptr;
    DIAGRAM_PAGE* active_view() { return actieve_view ? actieve_view : edg_w(); }
    // The title of the view shown: "Main View" or the sub-view's name.
    virtual QString title() const = 0;
    // The figure models of the view shown; null when the pages draw none.
    virtual SUB_VIEW_MODEL* shown_model() const { return nullptr; }
    // The project now in use: the main view of that database is shown. Also
    // called with the previous project when an open failed.
    virtual void show_project(TORVALE_DATABASE* database) = 0;
    // After a project file was read: the layout's final touches.
    virtual void project_read() {}
    // Redraws the window last made active.
    virtual void redraw_active_view() { active_view()->redraw(); }
    // The state-machine window shows the machine (none: no machine) and then
    // the object type.
    virtual void show_fsm(MM_ROLE_FSM* machine, MM_OBJECT_TYPE* o_type) {
        (void)machine;
        (void)o_type;
    }
    // What the state-machine window shows: its machine and its object type
    // (null for none).
    virtual MM_ROLE_FSM* shown_fsm() const { return nullptr; }
    virtual MM_OBJECT_TYPE* shown_o_type() const { return nullptr; }
    // The three windows show the view (the project's main view or one of its
    // sub-views); the title follows through title().
    virtual void show_view_model(SUB_VIEW_MODEL* model) { (void)model; }
    // The EDG and OET editing tools: usable, or out of reach with the pen
    // selected (a sub-view is shown, not edited).
    virtual void set_editing_tools(bool enabled) { (void)enabled; }
};

// The main window's status row as a long command reports through it.
class STATUS_PORT {
public:
    virtual ~STATUS_PORT() = default;
    virtual void set_status_text(const QString& text) = 0;
    // The progress text; the row shows it only in verbose mode.
    virtual void set_progress_text(const QString& text) = 0;
    // Empties the status label; the status text stays as it was.
    virtual void empty_status_label() = 0;
};

// What a dialog may ask of the element tree beside the diagrams.
class ELEMENT_TREE_PORT {
public:
    virtual ~ELEMENT_TREE_PORT() = default;
    // Every category again, sorted with the present filter prefixes.
    virtual void reload() = 0;
    // Selects the node of the view made last, which shows that view.
    virtual void select_last_view() = 0;
    // The view's node shows its title again, and the diagrams show the view.
    virtual void show_changed_view(SUB_VIEW_MODEL* view) = 0;
};

// The main window's parts as the dialogs and exports work with them: its
// handler, its element tree, the diagram pages of its view and its
// project's file name. Each is null (empty) while there is no main window.
class MAIN_WINDOW_PARTS {
public:
    virtual ~MAIN_WINDOW_PARTS() = default;
    virtual MAIN_EVH* main_handler() const = 0;
    virtual ELEMENT_TREE_PORT* main_tree() const = 0;
    virtual SUB_VIEW_PORT* main_views() const = 0;
    virtual QString main_project_name() const = 0;
};

// What the main view's three diagram windows are made with.
struct MAIN_VIEW_PARTS {
    // The windows' parent: the main window.
    QWidget* parent = nullptr;
    MAIN_EVH* handler = nullptr;
    // The open project's main view.
    SUB_VIEW_MODEL* main_view = nullptr;
    // The state-machine handler, which draws into the state-machine window.
    FSM_EVH* fsm_handler = nullptr;
    // The export and print dialogs, handed to the drawing areas.
    DIAGRAM_EXPORT_PORT* exports = nullptr;
    // Whether the notebook shows the page now; true before there is a
    // notebook.
    std::function<bool(const QWidget* page)> page_shown;
};

// What the exports of the view the main window shows work with.
struct VIEW_EXPORT_PARTS {
    // The window the dialogs are modal to.
    QWidget* window = nullptr;
    // The diagram pages of the view shown.
    SUB_VIEW_PORT* views = nullptr;
    // Locks the window while the files are written.
    MAIN_EVH* handler = nullptr;
    STATUS_PORT* status = nullptr;
    SHELL_MESSAGES* messages = nullptr;
    // The project, its file name and the writer of its document.
    TORVALE_DATABASE* database = nullptr;
    QString project_name;
    PROJECT_FILES* project_files = nullptr;
};

// Everything main() plugs into the main window.
struct SHELL_SERVICES {
    // The engine's dialogs.
    DIALOG_PORT* dialogs = nullptr;
    // The diagrams' export and print dialogs, handed to the drawing areas.
    DIAGRAM_EXPORT_PORT* exports = nullptr;
    SHELL_MESSAGES* messages = nullptr;
    PROJECT_FILE_DIALOGS* file_dialogs = nullptr;
    PROJECT_FILES* project_files = nullptr;
    SETTINGS_FILE* settings_file = nullptr;
    // Makes the three diagram windows of the main view once the handler
    // exists (their draw handler registers as an observer); placeholder
    // pages when not set.
    std::function<std::unique_ptr<SUB_VIEW_PORT>(const MAIN_VIEW_PARTS&)> make_views;
    // Shows the Settings window over the options, beside the parent.
    std::function<void(QWidget* parent, OPTIONS* options)> show_options;
    // Shows the learning report of the handler's model, modal to the parent.
    std::function<void(QWidget* parent, MAIN_EVH* handler)> show_learning_report;
    // "Generate Report...": the options, then the file, then the text report
    // of the handler's model with the table's order of the main view; an
    // error dialog names a file that cannot be written.
    std::function<void(QWidget* parent, MAIN_EVH* handler, OET* table, SHELL_MESSAGES* messages)> generate_text_report;
    // A folder chosen in the folder dialog with the title, starting in the
    // working directory; none when cancelled.
    std::function<std::optional<QString>(QWidget* parent, const QString& title)> choose_folder;
    // Runs the update check against the update settings; every newer
    // version is announced in a dialog modal to the parent.
    std::function<void(QWidget* parent, MAIN_EVH* handler, UPDATE_SETTINGS* settings, XML_IO_REPORTER& reporter)>
        check_for_updates;
    // Shows the model's consistency report beside the parent.
    std::function<void(QWidget* parent, MAIN_EVH* handler)> show_consistency_report;
    // Shows the code-generator verification report, modal to the parent.
    std::function<void(QWidget* parent, MAIN_EVH* handler)> show_code_gen_report;
    // "Export All Images": the graph, the table and every machine of the
    // view shown as pictures in the folder; true when every file was written.
    std::function<bool(const VIEW_EXPORT_PARTS& parts, const QString& folder)> export_all_images;
    // "Generate XML Report...": the project document, the style sheet and
    // the pictures in the folder; true when every file was written.
    std::function<bool(const VIEW_EXPORT_PARTS& parts, const QString& folder)> export_xml_report;
    // Opens a document in the desktop's viewer; false when it could not.
    std::function<bool(const QUrl&)> open_document;
    // The dialog that renames a sub-view and changes its object types, for
    // the view's node of the element tree.
    std::function<void(QWidget* parent, MAIN_EVH* handler, SUB_VIEW_MODEL* view, ELEMENT_TREE_PORT* tree)>
        modify_sub_view;
    // The filter preferences: the prefixes the element tree ignores when it
    // sorts; the tree is sorted again when they are stored.
    std::function<void(QWidget* parent, MAIN_EVH* handler, PREFERENCES_FILTERS* filters, ELEMENT_TREE_PORT* tree)>
        show_filter_preferences;
    // Asks whether to save the changes of the named project: "Yes", "No" or
    // anything else for cancel. The exit dialog when not set.
    std::function<QString(QWidget* parent, const QString& name)> ask_save_changes;
};
