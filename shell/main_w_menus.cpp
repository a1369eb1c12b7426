// The main window's menus, accelerators and the commands of the View and
// Tools menus.
#include "shell/main_w.h"

#include "diagrams/draw_area.h"
#include "diagrams/figures/sub_view_model.h"
#include "editing/delete_evh.h"
#include "model/mm_elements.h"
#include "settings/visible_text.h"
#include "shell/about_dialog.h"
#include "shell/actions_w.h"
#include "shell/element_tree.h"
#include "shell/help_command.h"
#include "widgets/icons.h"
#include "shell/shell_reporter.h"
#include "shell/status_bar.h"

#include <QAction>
#include <QDir>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>

#include <map>

namespace {

// Copies the pointers, not the elements, into a vector of the base type, so lists of different
// element types can feed the same filling methods. The order of the list is kept and an empty list
// gives an empty vector. A filling loops over this copy and not over the model's own list.
template <class T>
std::vector<MM_ELEMENT*> elements_of(const LINKED_LIST_MM<T>& list) {
    std::vector<MM_ELEMENT*> out;
    for (T* e : list) out.push_back(e);
    return out;
}

// The datatypes that are no object types: the object types have menus of
// their own.
std::vector<MM_ELEMENT*> primitive_datatypes(MM_DB* db) {
    std::vector<MM_ELEMENT*> out;
    // The list holds more than one kind of datatype; mm_as gives null for the others and they are
    // skipped, with the list's order kept.
    for (MM_DATATYPE* d : db->datatype_list)
        if (mm_as<MM_PRIMITIVE_DATATYPE>(d)) out.push_back(d);
    return out;
}

// These wrappers have the plain signature, from MM_DB* to a vector of MM_ELEMENT*, that
// delete_items and modify_items in menu_rows take as a function pointer. The template can't be
// passed there itself, since it takes a list and not the database.
std::vector<MM_ELEMENT*> o_types(MM_DB* db) { return elements_of(db->o_type_list); }
std::vector<MM_ELEMENT*> events(MM_DB* db) { return elements_of(db->event_list); }
std::vector<MM_ELEMENT*> dependencies(MM_DB* db) { return elements_of(db->dependency_list); }
std::vector<MM_ELEMENT*> inheritances(MM_DB* db) { return elements_of(db->inheritance_list); }

}  // namespace

// One row of the menu bar. A menu row makes a menu in the menu bar (in is
// null) or a sub-menu, and runs its command each time the menu opens; an
// entry row runs its command when chosen. The keys are shown after the
// caption; the accelerators are what presses them.
struct MAIN_W::MENU_ROW {
    // check and checked both make a tick entry and differ only in the state it starts with: off
    // for check, on for checked. radio also puts the entry in the exclusive group of its menu.
    enum KIND { menu, entry, check, checked, radio, separator };
    KIND kind;
    // A pointer to member and not a QMenu*, because the table is made before any menu exists.
    // build_menus reads the member when it reaches the row, so the parent must have been made by
    // an earlier row.
    QMenu* MAIN_W::*in;
    // The member that keeps the entry or the menu, and the object name it is
    // found by: the member's name.
    QAction* MAIN_W::*action;
    // An entry row sets action and leaves this null, a menu row does the reverse, and a separator
    // has neither. build_menus writes through the one that fits the kind without testing it.
    QMenu* MAIN_W::*sub;
    const char* id;
    const char* caption;
    // Text for display, such as "Ctrl+S", or null for none. Changing it does not change which key
    // works: that is set in set_accelerators, and the two have to be kept alike by hand.
    const char* keys;
    const char* icon;
    // Empty for menus with fixed contents, such as File and Edit; build_menus then connects
    // nothing to their opening. For the other menus it refills the items or brings their ticks up
    // to date.
    std::function<void()> run;

    // The defaults let a separator be written with its kind and menu alone, and a fixed menu stop
    // at its caption. The parameters are positional, so a row that needs a later one must write
    // nullptr for those it skips.
    MENU_ROW(KIND kind, QMenu* MAIN_W::*in, QAction* MAIN_W::*action = nullptr, QMenu* MAIN_W::*sub = nullptr,
             const char* id = nullptr, const char* caption = nullptr, const char* keys = nullptr,
             const char* icon = nullptr, std::function<void()> run = {})
        : kind(kind), in(in), action(action), sub(sub), id(id), caption(caption), keys(keys), icon(icon),
          run(std::move(run)) {}
};

// The member of an entry or a menu, with its name as the row's id.
#define TORVALE_ENTRY(member) &MAIN_W::member, nullptr, #member
// Both macros expand to three constructor arguments: action, sub and id. TORVALE_MENU(file_menu)
// becomes nullptr, &MAIN_W::file_menu, "file_menu", while TORVALE_ENTRY fills the first slot and
// nulls the second. Renaming a member therefore also renames the object it is found by.
#define TORVALE_MENU(member) nullptr, &MAIN_W::member, #member

// The order of the rows is the order on screen, and it is also a rule: a menu's row has to stand
// before the rows that go into it. tool_menu comes before edg_tool_menu, which comes before
// edg_pen_tool_entry; the other way round, build_menus would read a menu member that is not set
// yet. Nothing is created here, and the commands run later, so they may use members that are
// filled after this call.
std::vector<MAIN_W::MENU_ROW> MAIN_W::menu_rows() {
    using R = MENU_ROW;
    // Gives the command that refills a delete menu. The menu member, the handler and its database
    // are read when the menu opens, not when the table is made, so the items come from the model
    // that is current at that moment.
    auto delete_items = [this](QMenu* MAIN_W::*menu, std::vector<MM_ELEMENT*> (*list)(MM_DB*)) {
        return [this, menu, list] { fill_delete_menu(this->*menu, list(main_evh_->mm_db)); };
    };
    auto modify_items = [this](QMenu* MAIN_W::*menu, std::vector<MM_ELEMENT*> (*list)(MM_DB*)) {
        return [this, menu, list] { fill_modify_menu(this->*menu, list(main_evh_->mm_db)); };
    };
    // For menus whose filling method gathers its own elements, often in sub-menus for each object
    // type. It binds a method of this class to the menu member, both looked up at opening.
    auto fill = [this](QMenu* MAIN_W::*menu, void (MAIN_W::*filling)(QMenu*)) {
        return [this, menu, filling] { (this->*filling)(this->*menu); };
    };
    // The windows are looked up when the entry is chosen: a new project
    // brings new ones.
    auto edg_tool = [this](DIAGRAM_TOOL tool) { return [this, tool] { press_tool(views_->edg_w(), tool); }; };
    // Also serves the Hide Disabled Methods entry of the View menu, which is a tick and not a tool
    // choice. It goes through the same press_tool, and sync_view_menu reads the resulting state
    // back.
    auto oet_tool = [this](DIAGRAM_TOOL tool) { return [this, tool] { press_tool(views_->oet_w(), tool); }; };
    auto fsm_tool = [this](DIAGRAM_TOOL tool) { return [this, tool] { press_tool(views_->fsm_w(), tool); }; };
    constexpr auto file = &MAIN_W::file_menu;
    constexpr auto edit = &MAIN_W::edit_menu;
    constexpr auto view = &MAIN_W::view_menu;
    constexpr auto tools = &MAIN_W::tool_menu;
    constexpr auto model = &MAIN_W::model_menu;
    constexpr auto help = &MAIN_W::help_menu;
    constexpr auto edg_tools = &MAIN_W::edg_tool_menu;
    constexpr auto oet_tools = &MAIN_W::oet_tool_menu;
    constexpr auto fsm_tools = &MAIN_W::fsm_tool_menu;
    // The rows are copied out of an initializer list into the vector, so whatever a command
    // captures has to be copyable.
    return {
        {R::menu, nullptr, TORVALE_MENU(file_menu), "File"},
        {R::entry, file, TORVALE_ENTRY(new_entry), "New...", "Ctrl+N", "create-new", [this] { new_project(); }},
        {R::entry, file, TORVALE_ENTRY(open_entry), "Open...", "Ctrl+O", "open", [this] { open_project_dialog(); }},
        {R::entry, file, TORVALE_ENTRY(save_entry), "Save", "Ctrl+S", "save", [this] { save(); }},
        {R::entry, file, TORVALE_ENTRY(save_as_entry), "Save As...", nullptr, nullptr, [this] { save_as(); }},
        {R::separator, file},
        {R::entry, file, TORVALE_ENTRY(print_entry), "Print...", nullptr, "print",
         [this] { print_page(views_->active_view()); }},
        {R::separator, file},
        {R::entry, file, TORVALE_ENTRY(image_entry), "Export Image", nullptr, "Export_paint",
         [this] { export_page_image(views_->active_view()); }},
        {R::entry, file, TORVALE_ENTRY(images_entry), "Export All Images", nullptr, "Export_paint",
         [this] { export_all_images_dialog(); }},
        {R::separator, file},
        {R::entry, file, TORVALE_ENTRY(export_oet_entry), "Export OET to tabbed text", nullptr, "Export_excell",
         [this] { export_main_oet_table(); }},
        {R::separator, file},
        {R::entry, file, TORVALE_ENTRY(pref_entry), "Filter Preferences...", nullptr, nullptr,
         [this] {
             // The service may be absent. enable_service_entries greys the entry in that case, and
             // this test keeps the command harmless if that has not been done yet. The other
             // service commands below test in the same way.
             if (services.show_filter_preferences)
                 services.show_filter_preferences(this, main_evh_.get(), &preferences_filters_, element_tree_);
         }},
        {R::entry, file, TORVALE_ENTRY(options_entry), "Settings...", nullptr, nullptr,
         [this] {
             if (services.show_options) services.show_options(this, options);
         }},
        {R::entry, file, TORVALE_ENTRY(update_entry), "Check for updates", nullptr, nullptr,
         [this] {
             if (!services.check_for_updates) return;
             // The reporter is a local of this command, so it exists only until the service
             // returns.
             SHELL_REPORTER reporter(this);
             services.check_for_updates(this, main_evh_.get(), &update_settings, reporter);
         }},
        {R::separator, file},
        {R::entry, file, TORVALE_ENTRY(exit_entry), "Exit", nullptr, nullptr, [this] { exit(); }},

        {R::menu, nullptr, TORVALE_MENU(edit_menu), "Edit"},
        {R::entry, edit, TORVALE_ENTRY(undo_action), "Undo", "Ctrl+Z", "undo", [this] { undo_command(); }},
        {R::entry, edit, TORVALE_ENTRY(redo_action), "Redo", "Ctrl+Y", "redo", [this] { redo_command(); }},
        {R::entry, edit, TORVALE_ENTRY(past_actions_entry), "Past Actions...", nullptr, nullptr,
         [this] { show_past_actions(); }},
        {R::separator, edit},
        {R::entry, edit, TORVALE_ENTRY(add_datatype_entry), "Add Datatype...", nullptr, nullptr,
         [this] { main_evh_->ask_new_datatype(this); }},
        {R::menu, edit, TORVALE_MENU(modify_datatype_entry), "Modify Datatype", nullptr, nullptr,
         modify_items(&MAIN_W::modify_datatype_entry, primitive_datatypes)},
        {R::menu, edit, TORVALE_MENU(delete_datatype_entry), "Delete Datatype", nullptr, nullptr,
         delete_items(&MAIN_W::delete_datatype_entry, primitive_datatypes)},
        {R::separator, edit},
        {R::entry, edit, TORVALE_ENTRY(add_o_type_entry), "Add O-Type...", nullptr, nullptr,
         [this] { main_evh_->ask_new_o_type(this); }},
        {R::menu, edit, TORVALE_MENU(modify_o_type_entry), "Modify O-Type", nullptr, nullptr,
         modify_items(&MAIN_W::modify_o_type_entry, o_types)},
        {R::menu, edit, TORVALE_MENU(delete_o_type_entry), "Delete O-Type", nullptr, nullptr,
         delete_items(&MAIN_W::delete_o_type_entry, o_types)},
        {R::separator, edit},
        {R::menu, edit, TORVALE_MENU(add_fsm_entry), "Add FSM", nullptr, nullptr,
         fill(&MAIN_W::add_fsm_entry, &MAIN_W::fill_add_fsm_menu)},
        {R::menu, edit, TORVALE_MENU(modify_fsm_entry), "Modify FSM", nullptr, nullptr,
         fill(&MAIN_W::modify_fsm_entry, &MAIN_W::fill_modify_fsm_menu)},
        {R::menu, edit, TORVALE_MENU(delete_fsm_entry), "Delete FSM", nullptr, nullptr,
         fill(&MAIN_W::delete_fsm_entry, &MAIN_W::fill_delete_fsm_menu)},
        {R::separator, edit},
        {R::entry, edit, TORVALE_ENTRY(add_event_entry), "Add Event...", nullptr, nullptr,
         [this] { main_evh_->ask_new_event(this); }},
        {R::menu, edit, TORVALE_MENU(modify_event_entry), "Modify Event", nullptr, nullptr,
         modify_items(&MAIN_W::modify_event_entry, events)},
        {R::menu, edit, TORVALE_MENU(delete_event_entry), "Delete Event", nullptr, nullptr,
         delete_items(&MAIN_W::delete_event_entry, events)},
        {R::separator, edit},
        {R::menu, edit, TORVALE_MENU(add_method_entry), "Add Method", nullptr, nullptr,
         fill(&MAIN_W::add_method_entry, &MAIN_W::fill_add_method_menu)},
        {R::menu, edit, TORVALE_MENU(modify_method_entry), "Modify Method", nullptr, nullptr,
         fill(&MAIN_W::modify_method_entry, &MAIN_W::fill_modify_method_menu)},
        {R::menu, edit, TORVALE_MENU(delete_method_entry), "Delete Method", nullptr, nullptr,
         fill(&MAIN_W::delete_method_entry, &MAIN_W::fill_delete_method_menu)},
        {R::separator, edit},
        {R::menu, edit, TORVALE_MENU(modify_dependency_entry), "Modify Dependency", nullptr, nullptr,
         modify_items(&MAIN_W::modify_dependency_entry, dependencies)},
        {R::menu, edit, TORVALE_MENU(delete_dependency_entry), "Delete Dependency", nullptr, nullptr,
         delete_items(&MAIN_W::delete_dependency_entry, dependencies)},
        {R::separator, edit},
        {R::menu, edit, TORVALE_MENU(modify_inheritance_entry), "Modify Inheritance", nullptr, nullptr,
         modify_items(&MAIN_W::modify_inheritance_entry, inheritances)},
        {R::menu, edit, TORVALE_MENU(delete_inheritance_entry), "Delete Inheritance", nullptr, nullptr,
         delete_items(&MAIN_W::delete_inheritance_entry, inheritances)},

        {R::menu, nullptr, TORVALE_MENU(view_menu), "View", nullptr, nullptr, [this] { sync_view_menu(); }},
        {R::radio, view, TORVALE_ENTRY(view_edg_entry), "EDG", nullptr, nullptr,
         [this] { show_page(views_->edg_w()); }},
        {R::radio, view, TORVALE_ENTRY(view_oet_entry), "OET", nullptr, nullptr,
         [this] { show_page(views_->oet_w()); }},
        {R::radio, view, TORVALE_ENTRY(view_fsm_entry), "FSM", nullptr, nullptr,
         [this] { show_page(views_->fsm_w()); }},
        {R::separator, view},
        {R::menu, view, TORVALE_MENU(active_fsm_entry), "Active FSM", nullptr, nullptr,
         fill(&MAIN_W::active_fsm_entry, &MAIN_W::fill_active_fsm_menu)},
        {R::separator, view},
        {R::checked, view, TORVALE_ENTRY(show_otree_entry), "Show Element Tree", nullptr, nullptr,
         [this] { on_show_element_tree(); }},
        {R::check, view, TORVALE_ENTRY(hide_disabled_methods_entry), "Hide Disabled Methods in OET", nullptr, nullptr,
         oet_tool(DIAGRAM_TOOL::hide_disabled)},
        {R::separator, view},
        {R::entry, view, TORVALE_ENTRY(zoom_in_entry), "Zoom In", nullptr, "zoom_plus",
         [this] { views_->active_view()->zoom_in(); }},
        {R::entry, view, TORVALE_ENTRY(zoom_out_entry), "Zoom Out", nullptr, "zoom_min",
         [this] { views_->active_view()->zoom_out(); }},
        {R::entry, view, TORVALE_ENTRY(zoom_normal_entry), "Zoom Normal", nullptr, "zoom_normal",
         [this] { views_->active_view()->zoom_normal(); }},
        {R::separator, view},
        {R::entry, view, TORVALE_ENTRY(add_subview_entry), "Add Subview...", nullptr, nullptr,
         [this] { main_evh_->ask_new_view(this); }},

        {R::menu, nullptr, TORVALE_MENU(tool_menu), "Tools"},
        {R::menu, tools, TORVALE_MENU(edg_tool_menu), "Set EDG Active Tool", nullptr, nullptr,
         [this] { sync_edg_tools(); }},
        {R::radio, edg_tools, TORVALE_ENTRY(edg_pen_tool_entry), "Pen Tool", nullptr, "Pen",
         edg_tool(DIAGRAM_TOOL::pen)},
        {R::radio, edg_tools, TORVALE_ENTRY(edg_delete_tool_entry), "Delete Tool", nullptr, "Delete",
         edg_tool(DIAGRAM_TOOL::delete_tool)},
        {R::radio, edg_tools, TORVALE_ENTRY(edg_object_tool_entry), "Add Object Tool", nullptr, "O_type",
         edg_tool(DIAGRAM_TOOL::o_type)},
        {R::radio, edg_tools, TORVALE_ENTRY(edg_dependency_tool_entry), "Add Dependency Tool", nullptr, "Dependency",
         edg_tool(DIAGRAM_TOOL::dependency)},
        {R::radio, edg_tools, TORVALE_ENTRY(edg_inheritance_tool_entry), "Add Inheritance Tool", nullptr, "Inheritance",
         edg_tool(DIAGRAM_TOOL::inheritance)},
        {R::menu, tools, TORVALE_MENU(oet_tool_menu), "Set OET Active Tool", nullptr, nullptr,
         [this] { sync_oet_tools(); }},
        {R::radio, oet_tools, TORVALE_ENTRY(oet_pen_tool_entry), "Pen Tool", nullptr, "Pen",
         oet_tool(DIAGRAM_TOOL::pen)},
        {R::radio, oet_tools, TORVALE_ENTRY(oet_delete_tool_entry), "Delete Tool", nullptr, "Delete",
         oet_tool(DIAGRAM_TOOL::delete_tool)},
        {R::radio, oet_tools, TORVALE_ENTRY(oet_method_tool_entry), "Add Method Tool", nullptr, "Eo_cr_method_new",
         oet_tool(DIAGRAM_TOOL::create_method)},
        {R::radio, oet_tools, TORVALE_ENTRY(oet_alias_method_tool_entry), "Alias Method Tool", nullptr, "alias",
         oet_tool(DIAGRAM_TOOL::alias)},
        {R::radio, oet_tools, TORVALE_ENTRY(oet_switch_tool_entry), "Switch Events/Classes Tool", nullptr,
         "switch_horizontal_left", oet_tool(DIAGRAM_TOOL::switch_tool)},
        {R::menu, tools, TORVALE_MENU(fsm_tool_menu), "Set FSM Active Tool", nullptr, nullptr,
         [this] { sync_fsm_tools(); }},
        {R::radio, fsm_tools, TORVALE_ENTRY(fsm_pen_tool_entry), "Pen Tool", nullptr, "Pen",
         fsm_tool(DIAGRAM_TOOL::pen)},
        {R::radio, fsm_tools, TORVALE_ENTRY(fsm_delete_tool_entry), "Delete Tool", nullptr, "Delete",
         fsm_tool(DIAGRAM_TOOL::delete_tool)},
        {R::radio, fsm_tools, TORVALE_ENTRY(fsm_initial_state_tool_entry), "Initial State Tool", nullptr,
         "Initial_state", fsm_tool(DIAGRAM_TOOL::initial_state)},
        {R::radio, fsm_tools, TORVALE_ENTRY(fsm_state_tool_entry), "State Tool", nullptr, "State",
         fsm_tool(DIAGRAM_TOOL::state)},
        {R::radio, fsm_tools, TORVALE_ENTRY(fsm_final_state_tool_entry), "Final State Tool", nullptr, "Final_state",
         fsm_tool(DIAGRAM_TOOL::final_state)},
        {R::radio, fsm_tools, TORVALE_ENTRY(fsm_transition_tool_entry), "Transition Tool", nullptr, "Transition",
         fsm_tool(DIAGRAM_TOOL::transition)},

        {R::menu, nullptr, TORVALE_MENU(model_menu), "Model"},
        {R::entry, model, TORVALE_ENTRY(report_entry), "Generate Report...", nullptr, nullptr,
         [this] {
             if (!services.generate_text_report) return;
             // The report takes the OET of the project's main view, not of the view on screen.
             // Without a project or a main view the service is given null for it.
             SUB_VIEW_MODEL* main_view = project_ ? project_->main_view() : nullptr;
             services.generate_text_report(this, main_evh_.get(), main_view ? main_view->oet : nullptr,
                                           services.messages);
         }},
        {R::entry, model, TORVALE_ENTRY(xml_report_entry), "Generate XML Report...", nullptr, nullptr,
         [this] { export_xml_report(); }},
        {R::entry, model, TORVALE_ENTRY(learning_entry), "Learning Report", nullptr, nullptr,
         [this] {
             if (services.show_learning_report) services.show_learning_report(this, main_evh_.get());
         }},
        {R::separator, model},
        {R::entry, model, TORVALE_ENTRY(verify_all_entry), "Verify Model consistency", nullptr, nullptr,
         [this] {
             if (services.show_consistency_report) services.show_consistency_report(this, main_evh_.get());
         }},
        {R::entry, model, TORVALE_ENTRY(verify_code_gen), "Verify Code gen requirements", nullptr, nullptr,
         [this] {
             if (services.show_code_gen_report) services.show_code_gen_report(this, main_evh_.get());
         }},
        {R::menu, model, TORVALE_MENU(verify_fsm_entry), "Verify FSM", nullptr, nullptr,
         fill(&MAIN_W::verify_fsm_entry, &MAIN_W::fill_verify_fsm_menu)},

        {R::menu, nullptr, TORVALE_MENU(help_menu), "Help"},
        {R::entry, help, TORVALE_ENTRY(contents_entry), "Contents", "F1", nullptr,
         [this] { HELP_COMMAND::open_contents(this, services.open_document, services.messages); }},
        {R::separator, help},
        {R::entry, help, TORVALE_ENTRY(about_entry), "About TORVALE...", nullptr, nullptr,
         [this] { ABOUT_DIALOG::show_about(this); }},
    };
}

#undef TORVALE_ENTRY
#undef TORVALE_MENU

// Turns the rows into menus and actions in one pass and stores each in its member. It has to run
// before anything that uses those members, such as enable_service_entries and the sync methods,
// which do not test them for null.
void MAIN_W::build_menus() {
    // The radio entries of one menu are one group.
    std::map<QMenu*, QActionGroup*> groups;
    // The rows are taken by non-const reference so that their commands can be moved into the
    // connections. The temporary vector lives until the loop ends.
    for (MENU_ROW& row : menu_rows()) {
        // Read at this row and not earlier: a sub-menu's member has its value only once the row
        // that makes it has been handled.
        QMenu* in = row.in ? this->*row.in : nullptr;
        // Separators leave the loop before the caption and the members are used, because they have
        // neither. They must name a menu, as in is used here without a test.
        if (row.kind == MENU_ROW::separator) {
            in->addSeparator();
            continue;
        }
        QString caption = QString::fromUtf8(row.caption);
        // Qt shows the part after a tab in the shortcut column of the menu, so "Save" with
        // "Ctrl+S" appears as two aligned texts. The tab does not bind the key.
        if (row.keys) caption += QLatin1Char('\t') + QString::fromLatin1(row.keys);
        if (row.kind == MENU_ROW::menu) {
            // Either call makes the menu as a child of the menu or the menu bar it is added to,
            // which then owns it; the member is just a way to reach it.
            QMenu* menu = in ? in->addMenu(caption) : menuBar()->addMenu(caption);
            menu->setObjectName(QString::fromLatin1(row.id));
            this->*row.sub = menu;
            // aboutToShow comes before the menu is drawn, so items added or ticked by the command
            // are already there when the user sees it. It comes at every opening, which is why the
            // fillings start by emptying the menu.
            if (row.run) connect(menu, &QMenu::aboutToShow, this, std::move(row.run));
            continue;
        }
        QAction* a = in->addAction(caption);
        a->setObjectName(QString::fromLatin1(row.id));
        if (row.icon) a->setIcon(SHELL_ICONS::pixmap_by_name(QString::fromLatin1(row.icon)));
        // The shortcut in the caption is a label; the keys are the accelerators.
        a->setShortcutContext(Qt::WidgetShortcut);
        // Every action kind except entry can be ticked. This has to come before setChecked, since
        // a tick has no effect on an action that is not checkable. For a checked row the result is
        // true and true, for check and radio true and false, for entry false and false.
        a->setCheckable(row.kind != MENU_ROW::entry);
        a->setChecked(row.kind == MENU_ROW::checked);
        if (row.kind == MENU_ROW::radio) {
            // A reference into the map, so the group made for the first radio row of a menu is
            // found again by the next ones. View and the three tool menus get a group apiece, so
            // choosing a tool in one does not untick a tool in another. The groups are owned by
            // the window and outlive the map.
            QActionGroup*& group = groups[in];
            if (!group) group = new QActionGroup(this);
            group->addAction(a);
        }
        this->*row.action = a;
        // The command hangs on triggered, which comes from a user's choice or a call to trigger(),
        // and not from setChecked. The sync methods and on_notebook_selection rely on this: they
        // can tick entries without running the commands. The checked flag the signal carries is
        // dropped, as the commands take no argument.
        connect(a, &QAction::triggered, this, std::move(row.run));
    }
    // Both members exist only after the loop. This greys the menu entries alone: Ctrl+Z and Ctrl+Y
    // call undo_command and redo_command directly and do not look at it.
    undo_action->setEnabled(false);
    redo_action->setEnabled(false);
}

// Binds the keys that the captions in menu_rows merely show. A new key needs a row here as well as
// the keys text there. Most keys call the command itself and so bypass the enabled state of the
// menu entry.
void MAIN_W::set_accelerators() {
    const struct {
        QKeySequence keys;
        void (MAIN_W::*run)();
    } table[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_N), &MAIN_W::new_project},
        {QKeySequence(Qt::CTRL | Qt::Key_O), &MAIN_W::open_project_dialog},
        {QKeySequence(Qt::CTRL | Qt::Key_S), &MAIN_W::save},
        {QKeySequence(Qt::CTRL | Qt::Key_Z), &MAIN_W::undo_command},
        {QKeySequence(Qt::CTRL | Qt::Key_Y), &MAIN_W::redo_command},
    };
    for (const auto& a : table) {
        // The window is the parent and deletes the shortcut.
        auto* shortcut = new QShortcut(a.keys, this);
        // The key works wherever the focus is within this window, not just when one certain widget
        // has it.
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, a.run);
        accelerators.push_back(shortcut);
    }
    // F1 runs the Contents entry's command; nothing while it is disabled.
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    help->setContext(Qt::WindowShortcut);
    // Goes through the action and not the command, so the key follows the state that
    // enable_service_entries gives the entry. contents_entry is read at the key press, so it need
    // not exist when this is connected, but build_menus must have run before the first press.
    connect(help, &QShortcut::activated, this, [this] {
        if (contents_entry->isEnabled()) contents_entry->trigger();
    });
    accelerators.push_back(help);
}

// Greys the entries whose service, drawing area or tool is absent. It reads the state once and
// follows no later change, so it has to run again when the services or the windows are replaced.
// The menus and the three windows must exist before the call.
void MAIN_W::enable_service_entries() {
    pref_entry->setEnabled(static_cast<bool>(services.show_filter_preferences));
    options_entry->setEnabled(static_cast<bool>(services.show_options));
    update_entry->setEnabled(static_cast<bool>(services.check_for_updates));
    learning_entry->setEnabled(static_cast<bool>(services.show_learning_report));
    verify_all_entry->setEnabled(static_cast<bool>(services.show_consistency_report));
    verify_code_gen->setEnabled(static_cast<bool>(services.show_code_gen_report));
    contents_entry->setEnabled(static_cast<bool>(services.open_document));
    report_entry->setEnabled(static_cast<bool>(services.generate_text_report));
    // The exports need drawing areas, and their dialogs or a folder dialog.
    const bool areas =
        views_->edg_w()->drawing_area() && views_->oet_w()->drawing_area() && views_->fsm_w()->drawing_area();
    // All three windows need a drawing area, even though Print and Export Image use just the
    // active one. If the FSM window has none, Print stays grey while the EDG is on screen too.
    for (QAction* a : {print_entry, image_entry, export_oet_entry}) a->setEnabled(areas && services.exports);
    // The same two services that export_all_images_dialog and export_all_images test. The XML
    // entry asks for project_files as well, which view_export_parts hands on to the service.
    images_entry->setEnabled(areas && services.choose_folder && services.export_all_images);
    xml_report_entry->setEnabled(areas && services.choose_folder && services.project_files &&
                                 services.export_xml_report);
    // Zoom and tool entries work on the windows' tool bars when they have them.
    const bool zoom = views_->edg_w()->can_zoom() || views_->oet_w()->can_zoom() || views_->fsm_w()->can_zoom();
    for (QAction* a : {zoom_in_entry, zoom_out_entry, zoom_normal_entry}) a->setEnabled(zoom);
    // The pen tool stands for the whole set: a window without it has its tool menu greyed.
    // Disabling the menu's action greys the line in the Tools menu, so the sub-menu can't be
    // opened.
    edg_tool_menu->menuAction()->setEnabled(views_->edg_w()->has_tool(DIAGRAM_TOOL::pen));
    oet_tool_menu->menuAction()->setEnabled(views_->oet_w()->has_tool(DIAGRAM_TOOL::pen));
    fsm_tool_menu->menuAction()->setEnabled(views_->fsm_w()->has_tool(DIAGRAM_TOOL::pen));
    // Tested on its own, since this entry sits in the View menu and is not reached by greying the
    // OET tool menu.
    hide_disabled_methods_entry->setEnabled(views_->oet_w()->has_tool(DIAGRAM_TOOL::hide_disabled));
}

// ---------------------------------------------------------------------------
// View and tools

void MAIN_W::show_page(DIAGRAM_PAGE* page) {
    // indexOf gives -1 for a page that is not in the notebook, and the request is then ignored.
    const int index = notebook_->indexOf(page->page());
    if (index < 0) return;
    // The notebook emits no change signal when the index stays the same, so the handler is called
    // directly. Choosing EDG while the EDG is on screen thus still redraws it and fits it to the
    // window. In the other branch the change of index announces itself.
    if (notebook_->currentIndex() == index)
        on_notebook_selection(index);
    else
        notebook_->setCurrentIndex(index);
}

// Brings the active view and the radio entry of the View menu in line with the selected tab. If
// the tab is none of the three pages, both stay as they were and the view that was active is
// redrawn.
void MAIN_W::on_notebook_selection(int index) {
    QWidget* selected = notebook_->widget(index);
    if (selected == views_->edg_w()->page()) {
        views_->actieve_view = views_->edg_w();
        // Ticking the entry unticks the other two through their group and does not emit triggered,
        // so show_page is not entered again from here.
        view_edg_entry->setChecked(true);
    } else if (selected == views_->fsm_w()->page()) {
        views_->actieve_view = views_->fsm_w();
        view_fsm_entry->setChecked(true);
    } else if (selected == views_->oet_w()->page()) {
        views_->actieve_view = views_->oet_w();
        view_oet_entry->setChecked(true);
    }
    // This and the fit act on the active view, so they have to follow the assignment above; placed
    // before it, they would treat the page being left.
    views_->redraw_active_view();
    views_->active_view()->fit_to_window();
    status_bar_->set_status_text(QString());
}

// A window may lack a tool, and pressing it is then skipped. The tool commands of the menus come
// through here, so they need no test of their own.
void MAIN_W::press_tool(DIAGRAM_PAGE* page, DIAGRAM_TOOL tool) {
    if (page->has_tool(tool)) page->press_tool(tool);
}

namespace {

// Pairs a tool of a page with the menu entry that mirrors it. The pairs in the sync methods must
// match the tools given to the same entries in menu_rows, or the tick would show on a different
// tool than the entry presses.
struct TOOL_ENTRY {
    DIAGRAM_TOOL tool;
    QAction* entry;
};

// Selects the entry of the first selected button; the entries stay as they
// are when none is.
void select_first_selected(DIAGRAM_PAGE* page, std::initializer_list<TOOL_ENTRY> entries) {
    // The order of the pairs decides if more than one tool is selected: with pen and delete both
    // selected, pen gets the tick because it is listed first. The entry's group unticks the
    // previous one, so no entry has to be cleared here.
    for (const TOOL_ENTRY& e : entries) {
        if (page->has_tool(e.tool) && page->tool_selected(e.tool)) {
            e.entry->setChecked(true);
            return;
        }
    }
}

}  // namespace

// Runs each time the sub-menu opens, so a tool picked elsewhere, for instance on the tool bar, has
// its tick before the menu shows.
void MAIN_W::sync_edg_tools() {
    select_first_selected(views_->edg_w(), {{DIAGRAM_TOOL::pen, edg_pen_tool_entry},
                                            {DIAGRAM_TOOL::delete_tool, edg_delete_tool_entry},
                                            {DIAGRAM_TOOL::o_type, edg_object_tool_entry},
                                            {DIAGRAM_TOOL::dependency, edg_dependency_tool_entry},
                                            {DIAGRAM_TOOL::inheritance, edg_inheritance_tool_entry}});
}

// Same method as for the EDG, with the OET's own tools. The hide_disabled tool is left out because
// it is a separate switch, handled in sync_view_menu, and not one of the exclusive choices.
void MAIN_W::sync_oet_tools() {
    select_first_selected(views_->oet_w(), {{DIAGRAM_TOOL::pen, oet_pen_tool_entry},
                                            {DIAGRAM_TOOL::delete_tool, oet_delete_tool_entry},
                                            {DIAGRAM_TOOL::create_method, oet_method_tool_entry},
                                            {DIAGRAM_TOOL::alias, oet_alias_method_tool_entry},
                                            {DIAGRAM_TOOL::switch_tool, oet_switch_tool_entry}});
}

void MAIN_W::sync_fsm_tools() {
    DIAGRAM_PAGE* page = views_->fsm_w();
    // Kept in a named list because it is used twice; the array behind it lives as long as the
    // variable.
    const std::initializer_list<TOOL_ENTRY> entries = {{DIAGRAM_TOOL::pen, fsm_pen_tool_entry},
                                                       {DIAGRAM_TOOL::delete_tool, fsm_delete_tool_entry},
                                                       {DIAGRAM_TOOL::state, fsm_state_tool_entry},
                                                       {DIAGRAM_TOOL::initial_state, fsm_initial_state_tool_entry},
                                                       {DIAGRAM_TOOL::final_state, fsm_final_state_tool_entry},
                                                       {DIAGRAM_TOOL::transition, fsm_transition_tool_entry}};
    select_first_selected(page, entries);
    // Unlike the EDG and OET tools, the FSM tools can be present and yet disabled for the moment,
    // so each entry takes over that state as well. A tool that is absent greys its entry, and
    // has_tool is asked first so that tool_enabled is not called for it.
    for (const TOOL_ENTRY& e : entries) e.entry->setEnabled(page->has_tool(e.tool) && page->tool_enabled(e.tool));
}

void MAIN_W::sync_view_menu() {
    // Choosing the entry flips its tick by itself, whatever the tool then does. Reading the tool
    // again at each opening makes the tick agree with it. The radio entries need nothing here, as
    // on_notebook_selection keeps them right.
    DIAGRAM_PAGE* oet = views_->oet_w();
    hide_disabled_methods_entry->setChecked(oet->has_tool(DIAGRAM_TOOL::hide_disabled) &&
                                            oet->tool_selected(DIAGRAM_TOOL::hide_disabled));
}

void MAIN_W::on_show_element_tree() {
    // Qt flips the tick before it emits triggered, so this is already the new state, the one to be
    // shown.
    const bool shown = show_otree_entry->isChecked();
    // The tree, then the EDG tool bar with it.
    if (element_tree_) element_tree_->setVisible(shown);
    if (QWidget* bar = views_->edg_w()->tool_bar()) bar->setVisible(shown);
    // Hiding or showing the two changes the room left for the diagram, so the active view is
    // redrawn and fitted again, in the order on_notebook_selection uses.
    views_->redraw_active_view();
    views_->active_view()->fit_to_window();
}

namespace {

// Empties a menu that is refilled: its items and the sub-menus of the last
// opening go.
void empty_menu(QMenu* menu) {
    // clear() removes the actions but leaves the sub-menu widgets alive as children, so they would
    // pile up with each opening. Direct children are enough, since a deeper menu goes with its
    // parent. deleteLater puts off the deletion until control is back in the event loop, so a menu
    // that is still handling a signal is not destroyed under it.
    for (QMenu* old : menu->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) old->deleteLater();
    menu->clear();
}

// A disabled line that tells the user the menu is empty; it has no command connected.
void add_empty_text(QMenu* menu, const QString& text) { menu->addAction(text)->setEnabled(false); }

}  // namespace

void MAIN_W::show_past_actions() {
    // While the window is locked the entry does nothing. Otherwise exec() holds this call until
    // the dialog closes, so the local window lives exactly as long as it is needed.
    if (is_locked()) return;
    ACTIONS_W window(this);
    window.exec();
}

// The common filling of the item menus: text is called now for every element, run later for the
// chosen one. The actions hold raw element pointers, so they are good only as long as the elements
// exist; the refill at the next opening replaces them.
void MAIN_W::fill_items(QMenu* menu, const std::vector<MM_ELEMENT*>& elements,
                        const std::function<QString(MM_ELEMENT*)>& text, const std::function<void(MM_ELEMENT*)>& run,
                        const QString& empty) {
    empty_menu(menu);
    for (MM_ELEMENT* e : elements) {
        QAction* a = menu->addAction(visible_text(text(e)));
        // run and e are captured by value. The parameter run is a reference that is gone once the
        // filling returns, long before the user chooses an item.
        connect(a, &QAction::triggered, this, [run, e] { run(e); });
    }
    // The menu was emptied at the start, so it is empty here exactly when there were no elements.
    if (menu->isEmpty()) add_empty_text(menu, empty);
}

// The delete handler is looked up when an item is chosen. Items are captioned with display_name,
// for example "delete " followed by that text.
void MAIN_W::fill_delete_menu(QMenu* menu, const std::vector<MM_ELEMENT*>& elements) {
    fill_items(
        menu, elements, [](MM_ELEMENT* e) { return QStringLiteral("delete ") + e->display_name(); },
        [this](MM_ELEMENT* e) { main_evh_->delete_evh->delete_in_group(e); }, QStringLiteral("-- no items --"));
}

void MAIN_W::fill_modify_menu(QMenu* menu, const std::vector<MM_ELEMENT*>& elements) {
    fill_items(
        menu, elements, [](MM_ELEMENT* e) { return QStringLiteral("modify ") + e->display_name(); },
        [this](MM_ELEMENT* e) { main_evh_->open_element_window(this, e); }, QStringLiteral("-- no items --"));
}

// A flat menu with one item for each object type. The cast gets back the type that elements_of
// widened; it succeeds because the list holds object types.
void MAIN_W::fill_add_fsm_menu(QMenu* menu) {
    fill_items(
        menu, elements_of(main_evh_->mm_db->o_type_list),
        [](MM_ELEMENT* e) { return QStringLiteral("Add FSM for object-type ") + e->name() + QStringLiteral("..."); },
        [this](MM_ELEMENT* e) { main_evh_->ask_new_fsm(this, dynamic_cast<MM_OBJECT_TYPE*>(e)); },
        QStringLiteral("-- no items --"));
}

// Builds a menu in two stages. inner is called at once for each object type and returns the
// filling of its sub-menu, but that filling runs only when the sub-menu opens. With 20 object
// types and 50 events, opening Add Method makes 20 sub-menus, and the 50 items are made just for
// the one the user enters, instead of 1000 at once.
void MAIN_W::fill_per_o_type(QMenu* menu, const QString& prefix, const QString& empty,
                             const std::function<INNER_FILLING(MM_OBJECT_TYPE*)>& inner) {
    empty_menu(menu);
    // Without a handler or a database the loop is skipped and the menu shows the empty text, the
    // same as for a model with no object types.
    if (MM_DB* db = main_evh_ ? main_evh_->mm_db : nullptr) {
        for (MM_OBJECT_TYPE* o_type : db->o_type_list) {
            QMenu* sub = menu->addMenu(visible_text(prefix + o_type->name()));
            INNER_FILLING fill = inner(o_type);
            // The filling is copied into the connection because the local one ends with this turn
            // of the loop. Opening the same sub-menu twice runs it twice, and fill_items empties
            // the sub-menu first, so items are not doubled.
            connect(sub, &QMenu::aboutToShow, this, [sub, fill] { fill(sub); });
        }
    }
    if (menu->isEmpty()) add_empty_text(menu, empty);
}

void MAIN_W::fill_add_method_menu(QMenu* menu) {
    fill_per_o_type(menu, QStringLiteral("Add method in object-type "),
                    QStringLiteral("-- no object-types to add methods for --"), [this](MM_OBJECT_TYPE* o_type) {
                        // Two levels of capture: the outer lambda picks the object type, the inner
                        // one keeps it for the sub-menu. The event list is read when the sub-menu
                        // opens, and the chosen event and the kept type go together to the new
                        // method.
                        return INNER_FILLING([this, o_type](QMenu* sub) {
                            fill_items(
                                sub, elements_of(main_evh_->mm_db->event_list),
                                [](MM_ELEMENT* e) { return QStringLiteral("add method for ") + e->name(); },
                                [this, o_type](MM_ELEMENT* e) {
                                    main_evh_->ask_new_method(this, dynamic_cast<MM_EVENT*>(e), o_type);
                                },
                                QStringLiteral("-- no events --"));
                        });
                    });
}

void MAIN_W::fill_modify_method_menu(QMenu* menu) {
    fill_per_o_type(menu, QStringLiteral("Modify method in object-type "),
                    QStringLiteral("-- no object-types to modify methods for --"), [this](MM_OBJECT_TYPE* o_type) {
                        // A pointer to the object type's own list, not a copy: elements_of reads
                        // it when the sub-menu opens, so the methods are those of that moment. The
                        // object type has to exist until then.
                        const auto* list = &o_type->method_list;
                        return INNER_FILLING([this, list](QMenu* sub) { fill_modify_menu(sub, elements_of(*list)); });
                    });
}

void MAIN_W::fill_delete_method_menu(QMenu* menu) {
    fill_per_o_type(menu, QStringLiteral("Delete method in object-type "),
                    QStringLiteral("-- no object-types to delete methods for --"), [this](MM_OBJECT_TYPE* o_type) {
                        // The list itself is reached through the pointer at opening, while the
                        // items are made from a copy of its pointers.
                        const auto* list = &o_type->method_list;
                        return INNER_FILLING([this, list](QMenu* sub) { fill_delete_menu(sub, elements_of(*list)); });
                    });
}

void MAIN_W::fill_modify_fsm_menu(QMenu* menu) {
    fill_per_o_type(menu, QStringLiteral("Modify FSM for object-type "),
                    QStringLiteral("-- no object-types to modify FSM for --"), [this](MM_OBJECT_TYPE* o_type) {
                        // Takes the full list of machines, where the delete menu below takes those
                        // of non_default_fsms.
                        const auto* list = &o_type->fsm_list;
                        return INNER_FILLING([this, list](QMenu* sub) { fill_modify_menu(sub, elements_of(*list)); });
                    });
}

void MAIN_W::fill_delete_fsm_menu(QMenu* menu) {
    fill_per_o_type(menu, QStringLiteral("Delete FSM for object-type "),
                    QStringLiteral("-- no object-types to delete FSM for --"), [this](MM_OBJECT_TYPE* o_type) {
                        // The machines that can go, as they are when the menu opens.
                        const std::vector<MM_ROLE_FSM*> machines = o_type->non_default_fsms();
                        // The machines are widened to the base type in a vector of their own,
                        // which the filling captures by value. A pointer, as the other menus use,
                        // would be left pointing at a local that ends with this call.
                        const std::vector<MM_ELEMENT*> list(machines.begin(), machines.end());
                        return INNER_FILLING([this, list](QMenu* sub) { fill_delete_menu(sub, list); });
                    });
}

void MAIN_W::fill_verify_fsm_menu(QMenu* menu) {
    fill_per_o_type(
        menu, QStringLiteral("FSM for object-type "), QStringLiteral("-- no object-types to verify FSM for --"),
        [this](MM_OBJECT_TYPE* o_type) {
            // Every machine of the type can be verified, so the full list is used. The cast back
            // to MM_ROLE_FSM holds because fsm_list contains machines.
            const auto* list = &o_type->fsm_list;
            return INNER_FILLING([this, list](QMenu* sub) {
                fill_items(
                    sub, elements_of(*list), [](MM_ELEMENT* e) { return QStringLiteral("Verify ") + e->name(); },
                    [this](MM_ELEMENT* e) { main_evh_->open_fsm_report(this, dynamic_cast<MM_ROLE_FSM*>(e)); },
                    QStringLiteral("-- no items --"));
            });
        });
}

void MAIN_W::fill_active_fsm_menu(QMenu* menu) {
    fill_per_o_type(menu, QStringLiteral("FSM for object-type "),
                    QStringLiteral("-- no object-types to add FSM for --"), [this](MM_OBJECT_TYPE* o_type) {
                        const auto* list = &o_type->fsm_list;
                        return INNER_FILLING([this, list, o_type](QMenu* sub) {
                            fill_items(
                                sub, elements_of(*list),
                                [](MM_ELEMENT* e) { return QStringLiteral("Show ") + e->name(); },
                                [this, o_type](MM_ELEMENT* e) {
                                    // The page is brought to the front first, which makes the FSM
                                    // window the active view, and then the chosen machine is shown
                                    // in it together with its object type.
                                    show_page(views_->fsm_w());
                                    views_->show_fsm(dynamic_cast<MM_ROLE_FSM*>(e), o_type);
                                },
                                QStringLiteral("-- no items --"));
                        });
                    });
}

// ---------------------------------------------------------------------------
// Exports: the folder and the view's parts here, the files in the services

VIEW_EXPORT_PARTS MAIN_W::view_export_parts() {
    // Gathered afresh for each export, so the parts belong to the project that is open now. The
    // handler pointer is borrowed from its owner in this window and not handed over. The database
    // is null when no project is open.
    VIEW_EXPORT_PARTS parts;
    parts.window = this;
    parts.views = views_;
    parts.handler = main_evh_.get();
    parts.status = status_bar_;
    parts.messages = services.messages;
    parts.database = project_ ? project_->database() : nullptr;
    parts.project_name = project_name_;
    parts.project_files = services.project_files;
    return parts;
}

void MAIN_W::export_all_images_dialog() {
    if (!services.choose_folder) return;
    const std::optional<QString> folder =
        services.choose_folder(this, QStringLiteral("Export all graphics files to a directory"));
    // No value means that the user gave no folder, and nothing is exported or changed.
    if (!folder) return;
    // This changes the current directory of the whole process and is not undone afterwards, so
    // relative paths used later start from the chosen folder. The XML export does not do this.
    QDir::setCurrent(*folder);
    export_all_images(*folder);
}

bool MAIN_W::export_all_images(const QString& directory) {
    // Without the service the result is false and the parts are not gathered; otherwise it is the
    // service's own answer. The dialog method above ignores the result.
    return services.export_all_images && services.export_all_images(view_export_parts(), directory);
}

// Only asks for the folder; the work is in export_xml_report_to, which can also be called with a
// known directory and no dialog.
void MAIN_W::export_xml_report() {
    if (!services.choose_folder) return;
    const std::optional<QString> folder =
        services.choose_folder(this, QStringLiteral("Export a full xml report to a directory"));
    if (!folder) return;
    export_xml_report_to(*folder);
}

bool MAIN_W::export_xml_report_to(const QString& directory) {
    return services.export_xml_report && services.export_xml_report(view_export_parts(), directory);
}

void MAIN_W::export_page_image(DIAGRAM_PAGE* page) {
    // A page without a drawing area is passed over silently. The menu gives the active view as the
    // page, so the image is of the diagram on screen.
    if (DRAW_AREA* area = page->drawing_area()) area->export_image();
}

void MAIN_W::print_page(DIAGRAM_PAGE* page) {
    if (DRAW_AREA* area = page->drawing_area()) area->print();
}

void MAIN_W::export_main_oet_table() {
    // Takes the OET window's area whichever page is active, unlike print_page and
    // export_page_image, which work on the page they are given.
    DRAW_AREA* area = views_->oet_w()->drawing_area();
    // The port is optional: an area without one exports nothing. The test of the area comes first,
    // as the port is read through it.
    if (area && area->export_port) area->export_port->export_tabbed_text(*area);
}
