// The main window's menus, accelerators and the commands of the View and
// Tools menus.
#include "shell/main_w.h"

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
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>

namespace {

QAction* item(QMenu* menu, const QString& caption, const char* pixmap = nullptr) {
    QAction* a = menu->addAction(caption);
    if (pixmap) a->setIcon(SHELL_ICONS::pixmap_by_name(QString::fromLatin1(pixmap)));
    // The shortcut in the caption is a label; the keys are the accelerators.
    a->setShortcutContext(Qt::WidgetShortcut);
    return a;
}

QMenu* sub_menu(QMenu* menu, const QString& caption) {
    return menu->addMenu(caption);
}

QAction* radio(QMenu* menu, QActionGroup* group, const QString& caption, const char* pixmap = nullptr) {
    QAction* a = item(menu, caption, pixmap);
    a->setCheckable(true);
    group->addAction(a);
    return a;
}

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
    for (MM_DATATYPE* d : db->datatype_list)
        if (mm_as<MM_PRIMITIVE_DATATYPE>(d)) out.push_back(d);
    return out;
}


}  // namespace

void MAIN_W::build_menus() {
    QMenuBar* bar = menuBar();

    file_menu = bar->addMenu(QStringLiteral("File"));
    new_entry = item(file_menu, QStringLiteral("New...\tCtrl+N"), "create-new");
    open_entry = item(file_menu, QStringLiteral("Open...\tCtrl+O"), "open");
    save_entry = item(file_menu, QStringLiteral("Save\tCtrl+S"), "save");
    save_as_entry = item(file_menu, QStringLiteral("Save As..."));
    file_menu->addSeparator();
    print_entry = item(file_menu, QStringLiteral("Print..."), "print");
    file_menu->addSeparator();
    image_entry = item(file_menu, QStringLiteral("Export Image"), "Export_paint");
    images_entry = item(file_menu, QStringLiteral("Export All Images"), "Export_paint");
    file_menu->addSeparator();
    export_oet_entry = item(file_menu, QStringLiteral("Export OET to tabbed text"), "Export_excell");
    file_menu->addSeparator();
    pref_entry = item(file_menu, QStringLiteral("Filter Preferences..."));
    options_entry = item(file_menu, QStringLiteral("Settings..."));
    update_entry = item(file_menu, QStringLiteral("Check for updates"));
    file_menu->addSeparator();
    exit_entry = item(file_menu, QStringLiteral("Exit"));

    edit_menu = bar->addMenu(QStringLiteral("Edit"));
    undo_action = item(edit_menu, undo_caption(), "undo");
    redo_action = item(edit_menu, redo_caption(), "redo");
    past_actions_entry = item(edit_menu, QStringLiteral("Past Actions..."));
    edit_menu->addSeparator();
    add_datatype_entry = item(edit_menu, QStringLiteral("Add Datatype..."));
    modify_datatype_entry = sub_menu(edit_menu, QStringLiteral("Modify Datatype"));
    delete_datatype_entry = sub_menu(edit_menu, QStringLiteral("Delete Datatype"));
    edit_menu->addSeparator();
    add_o_type_entry = item(edit_menu, QStringLiteral("Add O-Type..."));
    modify_o_type_entry = sub_menu(edit_menu, QStringLiteral("Modify O-Type"));
    delete_o_type_entry = sub_menu(edit_menu, QStringLiteral("Delete O-Type"));
    edit_menu->addSeparator();
    add_fsm_entry = sub_menu(edit_menu, QStringLiteral("Add FSM"));
    modify_fsm_entry = sub_menu(edit_menu, QStringLiteral("Modify FSM"));
    delete_fsm_entry = sub_menu(edit_menu, QStringLiteral("Delete FSM"));
    edit_menu->addSeparator();
    add_event_entry = item(edit_menu, QStringLiteral("Add Event..."));
    modify_event_entry = sub_menu(edit_menu, QStringLiteral("Modify Event"));
    delete_event_entry = sub_menu(edit_menu, QStringLiteral("Delete Event"));
    edit_menu->addSeparator();
    add_method_entry = sub_menu(edit_menu, QStringLiteral("Add Method"));
    modify_method_entry = sub_menu(edit_menu, QStringLiteral("Modify Method"));
    delete_method_entry = sub_menu(edit_menu, QStringLiteral("Delete Method"));
    edit_menu->addSeparator();
    modify_dependency_entry = sub_menu(edit_menu, QStringLiteral("Modify Dependency"));
    delete_dependency_entry = sub_menu(edit_menu, QStringLiteral("Delete Dependency"));
    edit_menu->addSeparator();
    modify_inheritance_entry = sub_menu(edit_menu, QStringLiteral("Modify Inheritance"));
    delete_inheritance_entry = sub_menu(edit_menu, QStringLiteral("Delete Inheritance"));

    view_menu = bar->addMenu(QStringLiteral("View"));
    auto* pages = new QActionGroup(this);
    view_edg_entry = radio(view_menu, pages, QStringLiteral("EDG"));
    view_oet_entry = radio(view_menu, pages, QStringLiteral("OET"));
    view_fsm_entry = radio(view_menu, pages, QStringLiteral("FSM"));
    view_menu->addSeparator();
    active_fsm_entry = sub_menu(view_menu, QStringLiteral("Active FSM"));
    view_menu->addSeparator();
    show_otree_entry = item(view_menu, QStringLiteral("Show Element Tree"));
    show_otree_entry->setCheckable(true);
    show_otree_entry->setChecked(true);
    hide_disabled_methods_entry = item(view_menu, QStringLiteral("Hide Disabled Methods in OET"));
    hide_disabled_methods_entry->setCheckable(true);
    view_menu->addSeparator();
    zoom_in_entry = item(view_menu, QStringLiteral("Zoom In"), "zoom_plus");
    zoom_out_entry = item(view_menu, QStringLiteral("Zoom Out"), "zoom_min");
    zoom_normal_entry = item(view_menu, QStringLiteral("Zoom Normal"), "zoom_normal");
    view_menu->addSeparator();
    add_subview_entry = item(view_menu, QStringLiteral("Add Subview..."));

    tool_menu = bar->addMenu(QStringLiteral("Tools"));
    edg_tool_menu = sub_menu(tool_menu, QStringLiteral("Set EDG Active Tool"));
    auto* edg_tools = new QActionGroup(this);
    edg_pen_tool_entry = radio(edg_tool_menu, edg_tools, QStringLiteral("Pen Tool"), "Pen");
    edg_delete_tool_entry = radio(edg_tool_menu, edg_tools, QStringLiteral("Delete Tool"), "Delete");
    edg_object_tool_entry = radio(edg_tool_menu, edg_tools, QStringLiteral("Add Object Tool"), "O_type");
    edg_dependency_tool_entry = radio(edg_tool_menu, edg_tools, QStringLiteral("Add Dependency Tool"), "Dependency");
    edg_inheritance_tool_entry =
        radio(edg_tool_menu, edg_tools, QStringLiteral("Add Inheritance Tool"), "Inheritance");
    oet_tool_menu = sub_menu(tool_menu, QStringLiteral("Set OET Active Tool"));
    auto* oet_tools = new QActionGroup(this);
    oet_pen_tool_entry = radio(oet_tool_menu, oet_tools, QStringLiteral("Pen Tool"), "Pen");
    oet_delete_tool_entry = radio(oet_tool_menu, oet_tools, QStringLiteral("Delete Tool"), "Delete");
    oet_method_tool_entry = radio(oet_tool_menu, oet_tools, QStringLiteral("Add Method Tool"), "Eo_cr_method_new");
    oet_alias_method_tool_entry = radio(oet_tool_menu, oet_tools, QStringLiteral("Alias Method Tool"), "alias");
    oet_switch_tool_entry =
        radio(oet_tool_menu, oet_tools, QStringLiteral("Switch Events/Classes Tool"), "switch_horizontal_left");
    fsm_tool_menu = sub_menu(tool_menu, QStringLiteral("Set FSM Active Tool"));
    auto* fsm_tools = new QActionGroup(this);
    fsm_pen_tool_entry = radio(fsm_tool_menu, fsm_tools, QStringLiteral("Pen Tool"), "Pen");
    fsm_delete_tool_entry = radio(fsm_tool_menu, fsm_tools, QStringLiteral("Delete Tool"), "Delete");
    fsm_initial_state_tool_entry =
        radio(fsm_tool_menu, fsm_tools, QStringLiteral("Initial State Tool"), "Initial_state");
    fsm_state_tool_entry = radio(fsm_tool_menu, fsm_tools, QStringLiteral("State Tool"), "State");
    fsm_final_state_tool_entry = radio(fsm_tool_menu, fsm_tools, QStringLiteral("Final State Tool"), "Final_state");
    fsm_transition_tool_entry = radio(fsm_tool_menu, fsm_tools, QStringLiteral("Transition Tool"), "Transition");

    model_menu = bar->addMenu(QStringLiteral("Model"));
    report_entry = item(model_menu, QStringLiteral("Generate Report..."));
    xml_report_entry = item(model_menu, QStringLiteral("Generate XML Report..."));
    learning_entry = item(model_menu, QStringLiteral("Learning Report"));
    model_menu->addSeparator();
    verify_all_entry = item(model_menu, QStringLiteral("Verify Model consistency"));
    verify_code_gen = item(model_menu, QStringLiteral("Verify Code gen requirements"));
    verify_fsm_entry = sub_menu(model_menu, QStringLiteral("Verify FSM"));

    help_menu = bar->addMenu(QStringLiteral("Help"));
    contents_entry = item(help_menu, QStringLiteral("Contents\tF1"));
    help_menu->addSeparator();
    about_entry = item(help_menu, QStringLiteral("About TORVALE..."));

    undo_action->setEnabled(false);
    redo_action->setEnabled(false);
}

void MAIN_W::set_up_actions() {
    connect(oet_tool_menu, &QMenu::aboutToShow, this, &MAIN_W::sync_oet_tools);
    connect(edg_tool_menu, &QMenu::aboutToShow, this, &MAIN_W::sync_edg_tools);
    connect(fsm_tool_menu, &QMenu::aboutToShow, this, &MAIN_W::sync_fsm_tools);
    connect(active_fsm_entry, &QMenu::aboutToShow, this, [this] { fill_active_fsm_menu(active_fsm_entry); });
    const struct {
        QMenu* menu;
        std::function<std::vector<MM_ELEMENT*>(MM_DB*)> list;
        bool deletes;
    } flat[] = {
        {modify_datatype_entry, primitive_datatypes, false},
        {delete_datatype_entry, primitive_datatypes, true},
        {modify_o_type_entry, [](MM_DB* db) { return elements_of(db->o_type_list); }, false},
        {delete_o_type_entry, [](MM_DB* db) { return elements_of(db->o_type_list); }, true},
        {modify_event_entry, [](MM_DB* db) { return elements_of(db->event_list); }, false},
        {delete_event_entry, [](MM_DB* db) { return elements_of(db->event_list); }, true},
        {modify_dependency_entry, [](MM_DB* db) { return elements_of(db->dependency_list); }, false},
        {delete_dependency_entry, [](MM_DB* db) { return elements_of(db->dependency_list); }, true},
        {modify_inheritance_entry, [](MM_DB* db) { return elements_of(db->inheritance_list); }, false},
        {delete_inheritance_entry, [](MM_DB* db) { return elements_of(db->inheritance_list); }, true},
    };
    for (const auto& f : flat) {
        QMenu* menu = f.menu;
        const auto list = f.list;
        const bool deletes = f.deletes;
        connect(menu, &QMenu::aboutToShow, this, [this, menu, list, deletes] {
            if (deletes) fill_delete_menu(menu, list(main_evh->mm_db));
            else fill_modify_menu(menu, list(main_evh->mm_db));
        });
    }
    const struct {
        QMenu* menu;
        void (MAIN_W::*fill)(QMenu*);
    } two_level[] = {
        {add_fsm_entry, &MAIN_W::fill_add_fsm_menu},         {add_method_entry, &MAIN_W::fill_add_method_menu},
        {modify_method_entry, &MAIN_W::fill_modify_method_menu}, {delete_method_entry, &MAIN_W::fill_delete_method_menu},
        {modify_fsm_entry, &MAIN_W::fill_modify_fsm_menu},   {delete_fsm_entry, &MAIN_W::fill_delete_fsm_menu},
        {verify_fsm_entry, &MAIN_W::fill_verify_fsm_menu},
    };
    for (const auto& t : two_level) {
        QMenu* menu = t.menu;
        const auto fill = t.fill;
        connect(menu, &QMenu::aboutToShow, this, [this, menu, fill] { (this->*fill)(menu); });
    }
    connect(add_datatype_entry, &QAction::triggered, this, [this] { main_evh->ask_new_datatype(this); });
    connect(add_o_type_entry, &QAction::triggered, this, [this] { main_evh->ask_new_o_type(this); });
    connect(add_event_entry, &QAction::triggered, this, [this] { main_evh->ask_new_event(this); });
    connect(add_subview_entry, &QAction::triggered, this, [this] { main_evh->ask_new_view(this); });
    connect(past_actions_entry, &QAction::triggered, this, &MAIN_W::show_past_actions);
    connect(pref_entry, &QAction::triggered, this, [this] {
        if (services.show_filter_preferences)
            services.show_filter_preferences(this, main_evh.get(), &preferences_filters, element_tree);
    });
    connect(new_entry, &QAction::triggered, this, &MAIN_W::new_project);
    connect(open_entry, &QAction::triggered, this, &MAIN_W::open_project_dialog);
    connect(save_entry, &QAction::triggered, this, &MAIN_W::save);
    connect(save_as_entry, &QAction::triggered, this, &MAIN_W::save_as);
    connect(options_entry, &QAction::triggered, this, [this] {
        if (services.show_options) services.show_options(this, options);
    });
    connect(update_entry, &QAction::triggered, this, [this] {
        if (!services.check_for_updates) return;
        SHELL_REPORTER reporter(this);
        services.check_for_updates(this, main_evh.get(), &update_settings, reporter);
    });
    connect(learning_entry, &QAction::triggered, this, [this] {
        if (services.show_learning_report) services.show_learning_report(this, main_evh.get());
    });
    connect(verify_all_entry, &QAction::triggered, this, [this] {
        if (services.show_consistency_report) services.show_consistency_report(this, main_evh.get());
    });
    connect(verify_code_gen, &QAction::triggered, this, [this] {
        if (services.show_code_gen_report) services.show_code_gen_report(this, main_evh.get());
    });
    connect(about_entry, &QAction::triggered, this, [this] { ABOUT_DIALOG::show_about(this); });
    connect(contents_entry, &QAction::triggered, this,
            [this] { HELP_COMMAND::open_contents(this, services.open_document, services.messages); });
    connect(print_entry, &QAction::triggered, this, [this] { print_page(views_->active_view()); });
    connect(image_entry, &QAction::triggered, this, [this] { export_page_image(views_->active_view()); });
    connect(images_entry, &QAction::triggered, this, &MAIN_W::export_all_images_dialog);
    connect(export_oet_entry, &QAction::triggered, this, &MAIN_W::export_main_oet_table);
    connect(xml_report_entry, &QAction::triggered, this, &MAIN_W::export_xml_report);
    connect(report_entry, &QAction::triggered, this, [this] {
        if (!services.generate_text_report) return;
        SUB_VIEW_MODEL* main_view = project ? project->main_view() : nullptr;
        services.generate_text_report(this, main_evh.get(), main_view ? main_view->oet : nullptr, services.messages);
    });
    connect(exit_entry, &QAction::triggered, this, &MAIN_W::exit);
    connect(undo_action, &QAction::triggered, this, &MAIN_W::undo_command);
    connect(redo_action, &QAction::triggered, this, &MAIN_W::redo_command);
    connect(view_menu, &QMenu::aboutToShow, this, &MAIN_W::sync_view_menu);
    connect(view_edg_entry, &QAction::triggered, this, [this] { show_page(views_->edg_w()); });
    connect(view_oet_entry, &QAction::triggered, this, [this] { show_page(views_->oet_w()); });
    connect(view_fsm_entry, &QAction::triggered, this, [this] { show_page(views_->fsm_w()); });
    connect(show_otree_entry, &QAction::triggered, this, &MAIN_W::on_show_element_tree);
    connect(zoom_in_entry, &QAction::triggered, this, [this] { views_->active_view()->zoom_in(); });
    connect(zoom_out_entry, &QAction::triggered, this, [this] { views_->active_view()->zoom_out(); });
    connect(zoom_normal_entry, &QAction::triggered, this, [this] { views_->active_view()->zoom_normal(); });

    const struct {
        QAction* entry;
        int window;  // 0 EDG, 1 OET, 2 FSM
        DIAGRAM_TOOL tool;
    } tools[] = {
        {edg_pen_tool_entry, 0, DIAGRAM_TOOL::pen},
        {edg_delete_tool_entry, 0, DIAGRAM_TOOL::delete_tool},
        {edg_dependency_tool_entry, 0, DIAGRAM_TOOL::dependency},
        {edg_inheritance_tool_entry, 0, DIAGRAM_TOOL::inheritance},
        {edg_object_tool_entry, 0, DIAGRAM_TOOL::o_type},
        {oet_pen_tool_entry, 1, DIAGRAM_TOOL::pen},
        {oet_delete_tool_entry, 1, DIAGRAM_TOOL::delete_tool},
        {oet_method_tool_entry, 1, DIAGRAM_TOOL::create_method},
        {oet_alias_method_tool_entry, 1, DIAGRAM_TOOL::alias},
        {oet_switch_tool_entry, 1, DIAGRAM_TOOL::switch_tool},
        {fsm_pen_tool_entry, 2, DIAGRAM_TOOL::pen},
        {fsm_delete_tool_entry, 2, DIAGRAM_TOOL::delete_tool},
        {fsm_state_tool_entry, 2, DIAGRAM_TOOL::state},
        {fsm_initial_state_tool_entry, 2, DIAGRAM_TOOL::initial_state},
        {fsm_final_state_tool_entry, 2, DIAGRAM_TOOL::final_state},
        {fsm_transition_tool_entry, 2, DIAGRAM_TOOL::transition},
        {hide_disabled_methods_entry, 1, DIAGRAM_TOOL::hide_disabled},
    };
    for (const auto& t : tools) {
        const int window = t.window;
        const DIAGRAM_TOOL tool = t.tool;
        connect(t.entry, &QAction::triggered, this, [this, window, tool] {
            DIAGRAM_PAGE* page = window == 0 ? views_->edg_w() : window == 1 ? views_->oet_w() : views_->fsm_w();
            press_tool(page, tool);
        });
    }
}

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
        auto* shortcut = new QShortcut(a.keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, a.run);
        accelerators.push_back(shortcut);
    }
    // F1 runs the Contents entry's command; nothing while it is disabled.
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    help->setContext(Qt::WindowShortcut);
    connect(help, &QShortcut::activated, this, [this] {
        if (contents_entry->isEnabled()) contents_entry->trigger();
    });
    accelerators.push_back(help);
}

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
    const bool areas = views_->edg_w()->drawing_area() && views_->oet_w()->drawing_area() &&
                       views_->fsm_w()->drawing_area();
    for (QAction* a : {print_entry, image_entry, export_oet_entry}) a->setEnabled(areas && services.exports);
    images_entry->setEnabled(areas && static_cast<bool>(services.choose_folder));
    xml_report_entry->setEnabled(areas && services.choose_folder && services.project_files);
    // Zoom and tool entries work on the windows' tool bars when they have them.
    const bool zoom = views_->edg_w()->can_zoom() || views_->oet_w()->can_zoom() || views_->fsm_w()->can_zoom();
    for (QAction* a : {zoom_in_entry, zoom_out_entry, zoom_normal_entry}) a->setEnabled(zoom);
    edg_tool_menu->menuAction()->setEnabled(views_->edg_w()->has_tool(DIAGRAM_TOOL::pen));
    oet_tool_menu->menuAction()->setEnabled(views_->oet_w()->has_tool(DIAGRAM_TOOL::pen));
    fsm_tool_menu->menuAction()->setEnabled(views_->fsm_w()->has_tool(DIAGRAM_TOOL::pen));
    hide_disabled_methods_entry->setEnabled(views_->oet_w()->has_tool(DIAGRAM_TOOL::hide_disabled));
}

// ---------------------------------------------------------------------------
// View and tools

void MAIN_W::show_page(DIAGRAM_PAGE* page) {
    const int index = notebook->indexOf(page->page());
    if (index < 0) return;
    if (notebook->currentIndex() == index) on_notebook_selection(index);
    else notebook->setCurrentIndex(index);
}

void MAIN_W::on_notebook_selection(int index) {
    QWidget* selected = notebook->widget(index);
    if (selected == views_->edg_w()->page()) {
        views_->actieve_view = views_->edg_w();
        view_edg_entry->setChecked(true);
    } else if (selected == views_->fsm_w()->page()) {
        views_->actieve_view = views_->fsm_w();
        view_fsm_entry->setChecked(true);
    } else if (selected == views_->oet_w()->page()) {
        views_->actieve_view = views_->oet_w();
        view_oet_entry->setChecked(true);
    }
    views_->redraw_active_view();
    views_->active_view()->fit_to_window();
    status_bar->set_status_text(QString());
}

void MAIN_W::press_tool(DIAGRAM_PAGE* page, DIAGRAM_TOOL tool) {
    if (page->has_tool(tool)) page->press_tool(tool);
}

namespace {

struct TOOL_ENTRY {
    DIAGRAM_TOOL tool;
    QAction* entry;
};

// Selects the entry of the first selected button; the entries stay as they
// are when none is.
void select_first_selected(DIAGRAM_PAGE* page, std::initializer_list<TOOL_ENTRY> entries) {
    for (const TOOL_ENTRY& e : entries) {
        if (page->has_tool(e.tool) && page->tool_selected(e.tool)) {
            e.entry->setChecked(true);
            return;
        }
    }
}

}  // namespace

void MAIN_W::sync_edg_tools() {
    select_first_selected(views_->edg_w(), {{DIAGRAM_TOOL::pen, edg_pen_tool_entry},
                                            {DIAGRAM_TOOL::delete_tool, edg_delete_tool_entry},
                                            {DIAGRAM_TOOL::o_type, edg_object_tool_entry},
                                            {DIAGRAM_TOOL::dependency, edg_dependency_tool_entry},
                                            {DIAGRAM_TOOL::inheritance, edg_inheritance_tool_entry}});
}

void MAIN_W::sync_oet_tools() {
    select_first_selected(views_->oet_w(), {{DIAGRAM_TOOL::pen, oet_pen_tool_entry},
                                            {DIAGRAM_TOOL::delete_tool, oet_delete_tool_entry},
                                            {DIAGRAM_TOOL::create_method, oet_method_tool_entry},
                                            {DIAGRAM_TOOL::alias, oet_alias_method_tool_entry},
                                            {DIAGRAM_TOOL::switch_tool, oet_switch_tool_entry}});
}

void MAIN_W::sync_fsm_tools() {
    DIAGRAM_PAGE* page = views_->fsm_w();
    const std::initializer_list<TOOL_ENTRY> entries = {{DIAGRAM_TOOL::pen, fsm_pen_tool_entry},
                                                       {DIAGRAM_TOOL::delete_tool, fsm_delete_tool_entry},
                                                       {DIAGRAM_TOOL::state, fsm_state_tool_entry},
                                                       {DIAGRAM_TOOL::initial_state, fsm_initial_state_tool_entry},
                                                       {DIAGRAM_TOOL::final_state, fsm_final_state_tool_entry},
                                                       {DIAGRAM_TOOL::transition, fsm_transition_tool_entry}};
    select_first_selected(page, entries);
    for (const TOOL_ENTRY& e : entries) e.entry->setEnabled(page->has_tool(e.tool) && page->tool_enabled(e.tool));
}

void MAIN_W::sync_view_menu() {
    DIAGRAM_PAGE* oet = views_->oet_w();
    hide_disabled_methods_entry->setChecked(oet->has_tool(DIAGRAM_TOOL::hide_disabled) &&
                                            oet->tool_selected(DIAGRAM_TOOL::hide_disabled));
}

void MAIN_W::on_show_element_tree() {
    const bool shown = show_otree_entry->isChecked();
    // The tree, then the EDG tool bar with it.
    if (element_tree) element_tree->setVisible(shown);
    if (QWidget* bar = views_->edg_w()->tool_bar()) bar->setVisible(shown);
    views_->redraw_active_view();
    views_->active_view()->fit_to_window();
}

namespace {

// Empties a menu that is refilled: its items and the sub-menus of the last
// opening go.
void empty_menu(QMenu* menu) {
    for (QMenu* old : menu->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) old->deleteLater();
    menu->clear();
}

void add_empty_text(QMenu* menu, const QString& text) {
    menu->addAction(text)->setEnabled(false);
}

}  // namespace

void MAIN_W::show_past_actions() {
    if (is_locked()) return;
    ACTIONS_W window(this);
    window.exec();
}

void MAIN_W::fill_items(QMenu* menu, const std::vector<MM_ELEMENT*>& elements,
                        const std::function<QString(MM_ELEMENT*)>& text, const std::function<void(MM_ELEMENT*)>& run,
                        const QString& empty) {
    empty_menu(menu);
    for (MM_ELEMENT* e : elements) {
        QAction* a = menu->addAction(visible_text(text(e)));
        connect(a, &QAction::triggered, this, [run, e] { run(e); });
    }
    if (menu->isEmpty()) add_empty_text(menu, empty);
}

void MAIN_W::fill_delete_menu(QMenu* menu, const std::vector<MM_ELEMENT*>& elements) {
    fill_items(
        menu, elements, [](MM_ELEMENT* e) { return QStringLiteral("delete ") + e->display_name(); },
        [this](MM_ELEMENT* e) { main_evh->delete_evh->delete_in_group(e); }, QStringLiteral("-- no items --"));
}

void MAIN_W::fill_modify_menu(QMenu* menu, const std::vector<MM_ELEMENT*>& elements) {
    fill_items(
        menu, elements, [](MM_ELEMENT* e) { return QStringLiteral("modify ") + e->display_name(); },
        [this](MM_ELEMENT* e) { main_evh->open_element_window(this, e); }, QStringLiteral("-- no items --"));
}

void MAIN_W::fill_add_fsm_menu(QMenu* menu) {
    fill_items(
        menu, elements_of(main_evh->mm_db->o_type_list),
        [](MM_ELEMENT* e) { return QStringLiteral("Add FSM for object-type ") + e->name() + QStringLiteral("..."); },
        [this](MM_ELEMENT* e) { main_evh->ask_new_fsm(this, dynamic_cast<MM_OBJECT_TYPE*>(e)); },
        QStringLiteral("-- no items --"));
}

void MAIN_W::fill_per_o_type(QMenu* menu, const QString& prefix, const QString& empty,
                             const std::function<INNER_FILLING(MM_OBJECT_TYPE*)>& inner) {
    empty_menu(menu);
    if (MM_DB* db = main_evh ? main_evh->mm_db : nullptr) {
        for (MM_OBJECT_TYPE* o_type : db->o_type_list) {
            QMenu* sub = menu->addMenu(visible_text(prefix + o_type->name()));
            INNER_FILLING fill = inner(o_type);
            connect(sub, &QMenu::aboutToShow, this, [sub, fill] { fill(sub); });
        }
    }
    if (menu->isEmpty()) add_empty_text(menu, empty);
}

void MAIN_W::fill_add_method_menu(QMenu* menu) {
    fill_per_o_type(menu, QStringLiteral("Add method in object-type "),
                    QStringLiteral("-- no object-types to add methods for --"), [this](MM_OBJECT_TYPE* o_type) {
                        return INNER_FILLING([this, o_type](QMenu* sub) {
                            fill_items(
                                sub, elements_of(main_evh->mm_db->event_list),
                                [](MM_ELEMENT* e) { return QStringLiteral("add method for ") + e->name(); },
                                [this, o_type](MM_ELEMENT* e) {
                                    main_evh->ask_new_method(this, dynamic_cast<MM_EVENT*>(e), o_type);
                                },
                                QStringLiteral("-- no events --"));
                        });
                    });
}

void MAIN_W::fill_modify_method_menu(QMenu* menu) {
    fill_per_o_type(menu, QStringLiteral("Modify method in object-type "),
                    QStringLiteral("-- no object-types to modify methods for --"), [this](MM_OBJECT_TYPE* o_type) {
                        const auto* list = &o_type->method_list;
                        return INNER_FILLING([this, list](QMenu* sub) { fill_modify_menu(sub, elements_of(*list)); });
                    });
}

void MAIN_W::fill_delete_method_menu(QMenu* menu) {
    fill_per_o_type(menu, QStringLiteral("Delete method in object-type "),
                    QStringLiteral("-- no object-types to delete methods for --"), [this](MM_OBJECT_TYPE* o_type) {
                        const auto* list = &o_type->method_list;
                        return INNER_FILLING([this, list](QMenu* sub) { fill_delete_menu(sub, elements_of(*list)); });
                    });
}

void MAIN_W::fill_modify_fsm_menu(QMenu* menu) {
    fill_per_o_type(menu, QStringLiteral("Modify FSM for object-type "),
                    QStringLiteral("-- no object-types to modify FSM for --"), [this](MM_OBJECT_TYPE* o_type) {
                        const auto* list = &o_type->fsm_list;
                        return INNER_FILLING([this, list](QMenu* sub) { fill_modify_menu(sub, elements_of(*list)); });
                    });
}

void MAIN_W::fill_delete_fsm_menu(QMenu* menu) {
    fill_per_o_type(menu, QStringLiteral("Delete FSM for object-type "),
                    QStringLiteral("-- no object-types to delete FSM for --"), [this](MM_OBJECT_TYPE* o_type) {
                        // The machines that can go, as they are when the menu opens.
                        const std::vector<MM_ROLE_FSM*> machines = o_type->non_default_fsms();
                        const std::vector<MM_ELEMENT*> list(machines.begin(), machines.end());
                        return INNER_FILLING([this, list](QMenu* sub) { fill_delete_menu(sub, list); });
                    });
}

void MAIN_W::fill_verify_fsm_menu(QMenu* menu) {
    fill_per_o_type(menu, QStringLiteral("FSM for object-type "),
                    QStringLiteral("-- no object-types to verify FSM for --"), [this](MM_OBJECT_TYPE* o_type) {
                        const auto* list = &o_type->fsm_list;
                        return INNER_FILLING([this, list](QMenu* sub) {
                            fill_items(
                                sub, elements_of(*list),
                                [](MM_ELEMENT* e) { return QStringLiteral("Verify ") + e->name(); },
                                [this](MM_ELEMENT* e) { main_evh->open_fsm_report(this, dynamic_cast<MM_ROLE_FSM*>(e)); },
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
                                sub, elements_of(*list), [](MM_ELEMENT* e) { return QStringLiteral("Show ") + e->name(); },
                                [this, o_type](MM_ELEMENT* e) {
                                    show_page(views_->fsm_w());
                                    views_->show_fsm(dynamic_cast<MM_ROLE_FSM*>(e), o_type);
                                },
                                QStringLiteral("-- no items --"));
                        });
                    });
}
