// The main window with its real diagram windows and the real project files:
// what the notebook shows follows the open project, a project keeps its
// layout and its pictures through Save and Open in either notation, and a
// failed Open leaves the open project with its views exactly as they were.
#include "diagrams/figures/edg_db.h"
#include "diagrams/figures/edg_o_type.h"
#include "diagrams/draw_area.h"
#include "diagrams/edg_w.h"
#include "diagrams/figures/oet.h"
#include "diagrams/figures/painter_canvas.h"
#include "diagrams/figures/sub_view_model.h"
#include "editing/delete_evh.h"
#include "shell/diagram_views.h"
#include "shell/kvx_project_files.h"
#include "statemachines/figures/fsm_db.h"
#include "statemachines/fsm_evh.h"
#include "statemachines/fsm_w.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/model_dump.h"
#include "tests/support/main_window_entries.h"

#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

struct PROGRAM {
    KVX_PROJECT_FILES files;
    std::unique_ptr<SHELL_FIXTURE> shell;
    MAIN_VIEW_WINDOWS* views = nullptr;

    PROGRAM() {
        shell = std::make_unique<SHELL_FIXTURE>([this](SHELL_SERVICES& s) {
            s.project_files = &files;
            s.make_views = [this](const MAIN_VIEW_PARTS& parts) {
                auto v = std::make_unique<MAIN_VIEW_WINDOWS>(parts);
                views = v.get();
                return std::unique_ptr<SUB_VIEW_PORT>(std::move(v));
            };
        });
    }
    MAIN_W& w() { return *shell->window; }
    MAIN_EVH* evh() { return shell->evh(); }
    SUB_VIEW_MODEL* main_view() { return w().project()->main_view(); }
    EDG_O_TYPE* box(const QString& name, SUB_VIEW_MODEL* view = nullptr) {
        for (EDG_O_TYPE* o : (view ? view : main_view())->edg_db->o_type_list)
            if (o->mm_element->name() == name) return o;
        return nullptr;
    }
    MM_OBJECT_TYPE* o_type(const QString& name) {
        for (MM_OBJECT_TYPE* o : shell->db()->o_type_list)
            if (o->name() == name) return o;
        return nullptr;
    }
    // Two object types, the second moved, and a sub-view of the first.
    void build_project() {
        evh()->create_evh->add_o_type(0, QStringLiteral("Customer"));
        evh()->create_evh->add_o_type(0, QStringLiteral("Order"));
        box(QStringLiteral("Order"))->set_center(QPoint(420, 260));
        evh()->create_evh->create_sub_view(QStringLiteral("Customers"), {o_type(QStringLiteral("Customer"))});
    }
    // Alpha between Beta below it and Gamma above it, master of both by two
    // optional-many dependencies, and a sub-view of Alpha and Beta; in each
    // view a box moved as the pen drags it, its labels along.
    void build_lines() {
        EDG_DB* db = main_view()->edg_db;
        for (const auto& [name, at] : {std::pair{"Alpha", QPoint(200, 300)}, std::pair{"Beta", QPoint(230, 560)},
                                       std::pair{"Gamma", QPoint(170, 80)}}) {
            db->set_last_clicked_coordinate(at);
            evh()->create_evh->add_o_type(0, QString::fromLatin1(name));
        }
        db->last_clicked_coordinate.reset();
        MM_OBJECT_TYPE* alpha = o_type(QStringLiteral("Alpha"));
        MM_OBJECT_TYPE* beta = o_type(QStringLiteral("Beta"));
        evh()->create_evh->create_dependency(0, alpha, beta, 2, QStringLiteral("ab"));
        evh()->create_evh->create_dependency(0, alpha, o_type(QStringLiteral("Gamma")), 2, QStringLiteral("ag"));
        box(QStringLiteral("Alpha"))->move(60, 30);
        evh()->create_evh->create_sub_view(QStringLiteral("Lines"), {alpha, beta});
        box(QStringLiteral("Beta"), w().project()->database()->sub_views.back())->move(250, 300);
    }
    QString layout() {
        QString out;
        for (EDG_O_TYPE* o : main_view()->edg_db->o_type_list)
            out += o->mm_element->name() + QLatin1Char('@') + QString::number(o->center().x()) + QLatin1Char(',') +
                   QString::number(o->center().y()) + QLatin1Char(' ');
        return out;
    }
    // The graph of every view as the drawing area draws it in the notation.
    std::vector<QImage> pictures(bool vorane) {
        std::vector<QImage> out;
        std::vector<SUB_VIEW_MODEL*> all{main_view()};
        for (SUB_VIEW_MODEL* v : w().project()->database()->sub_views) all.push_back(v);
        for (SUB_VIEW_MODEL* v : all) {
            for (int pass = 0; pass < 2; ++pass) v->edg_db->layout();
            QImage image(1000, 700, QImage::Format_RGB32);
            image.fill(Qt::white);
            {
                QPainter painter(&image);
                PAINTER_CANVAS canvas(painter);
                DRAW_CONTEXT context{canvas, 100, vorane};
                v->edg_db->draw(context);
            }
            out.push_back(image);
        }
        return out;
    }
};

// The pixels in which two pictures of one size differ.
int differing_pixels(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

TEST(ProgramViews, NotebookShowsTheOpenProjectsMainView) {
    PROGRAM p;
    ASSERT_NE(p.views, nullptr);
    QTabWidget* notebook = p.w().notebook();
    ASSERT_EQ(notebook->count(), 3);
    EXPECT_EQ(notebook->widget(0), p.views->sub_view().edg_w->form);
    EXPECT_EQ(notebook->widget(1), p.views->sub_view().oet_w->form);
    EXPECT_EQ(notebook->widget(2), p.views->sub_view().fsm_w->form);
    EXPECT_EQ(p.views->sub_view().edg_w->edg_db, p.main_view()->edg_db);
    EXPECT_EQ(p.views->sub_view().oet_w->oet, p.main_view()->oet);
    EXPECT_EQ(p.views->fsm_window()->fsm_db, p.main_view()->fsm_db);
    // The state-machine handler is plugged in, drawing on the FSM page.
    EXPECT_EQ(p.evh()->fsm_evh, p.w().fsm_handler());
    EXPECT_EQ(p.w().fsm_handler()->drawing_area, p.views->fsm_window()->fsm_da());

    // An object type appears in the graph and as a column of the table; Undo
    // takes both away.
    p.evh()->create_evh->add_o_type(0, QStringLiteral("Customer"));
    EXPECT_NE(p.box(QStringLiteral("Customer")), nullptr);
    ASSERT_NE(p.main_view()->oet, nullptr);
    EXPECT_EQ(p.main_view()->oet->order().columns.size(), 1u);
    p.w().undo_command();
    EXPECT_EQ(p.box(QStringLiteral("Customer")), nullptr);
    EXPECT_EQ(p.main_view()->oet->order().columns.size(), 0u);

    // New gives the windows the new project's main view.
    SUB_VIEW_MODEL* before = p.main_view();
    p.w().new_project();
    EXPECT_NE(p.main_view(), before);
    EXPECT_EQ(p.views->sub_view().edg_w->edg_db, p.main_view()->edg_db);
    EXPECT_EQ(p.views->fsm_window()->fsm_db, p.main_view()->fsm_db);
}

TEST(ProgramViews, SaveAndOpenKeepTheLayoutWhateverTheExtensionsCase) {
    for (const int notation : {OPTIONS::vorane_notation, OPTIONS::uml_notation}) {
        const bool vorane = notation == OPTIONS::vorane_notation;
        SCOPED_TRACE(vorane ? "VORANE notation" : "UML notation");
        PROGRAM p;
        p.w().options->set_edg_notation(notation);
        p.build_project();
        p.build_lines();
        const QString layout = p.layout();
        const std::vector<QImage> saved = p.pictures(vorane);
        const QString file = p.shell->path(QStringLiteral("shop.KVX"));
        p.shell->file_dialogs.save_answers.push_back(file);
        p.w().save_as();
        ASSERT_TRUE(QFileInfo::exists(file)) << p.shell->messages.shown.size();
        EXPECT_EQ(p.w().windowTitle(), QStringLiteral("shop - Main View - TORVALE"));

        p.w().new_project();
        EXPECT_EQ(p.layout(), QString());
        p.w().open_project(file);
        EXPECT_TRUE(p.shell->messages.shown.empty()) << p.shell->messages.shown.front().toStdString();
        // The model's object types in their order, each where it was drawn.
        EXPECT_EQ(p.layout(), layout);
        ASSERT_EQ(p.w().project()->database()->sub_views.size(), 2u);
        EXPECT_NE(p.box(QStringLiteral("Customer"), p.w().project()->database()->sub_views.front()), nullptr);
        // Every view looks as it was saved, its cardinality labels at their
        // line ends.
        const std::vector<QImage> opened = p.pictures(vorane);
        ASSERT_EQ(opened.size(), saved.size());
        for (std::size_t v = 0; v < saved.size(); ++v)
            EXPECT_EQ(differing_pixels(opened[v], saved[v]), 0) << "view " << v;
        // Save writes in place: the name ends in the project extension.
        p.shell->file_dialogs.save_answers.clear();
        p.evh()->create_evh->add_o_type(0, QStringLiteral("Product"));
        p.w().save();
        EXPECT_TRUE(p.shell->file_dialogs.save_suggestions.size() == 1u);
        EXPECT_FALSE(p.w().windowTitle().contains(QLatin1Char('*')));
    }
}

TEST(ProgramViews, FailedOpenLeavesTheProjectWithItsViews) {
    PROGRAM p;
    p.build_project();
    SUB_VIEW_MODEL* view = p.w().project()->database()->sub_views.front();
    const QString layout = p.layout();
    const QString model = dump_model(*p.shell->db());
    const QString title = p.w().windowTitle();

    QFile broken(p.shell->path(QStringLiteral("broken.kvx")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("<?xml version=\"1.0\"?><project><model><o_type_list><o_type id=\"x\"/></o_type_list>");
    broken.close();
    p.w().open_project(broken.fileName());
    ASSERT_EQ(p.shell->messages.shown.size(), 1u);
    EXPECT_EQ(p.layout(), layout);
    EXPECT_EQ(dump_model(*p.shell->db()), model);
    EXPECT_EQ(p.w().windowTitle(), title);
    EXPECT_EQ(p.views->sub_view().edg_w->edg_db, p.main_view()->edg_db);
    ASSERT_EQ(p.w().project()->database()->sub_views.size(), 1u);
    EXPECT_NE(p.box(QStringLiteral("Customer"), view), nullptr);

    // The views still follow the model: both lose the deleted object type,
    // and Undo brings it back where it was.
    p.evh()->delete_evh->delete_element(p.o_type(QStringLiteral("Customer")), true, false);
    EXPECT_EQ(p.box(QStringLiteral("Customer")), nullptr);
    EXPECT_EQ(p.box(QStringLiteral("Customer"), view), nullptr);
    p.w().undo_command();
    EXPECT_EQ(p.layout(), layout);
}

TEST(ProgramViews, ActiveFsmMenuShowsAMachineOnTheFsmPage) {
    PROGRAM p;
    QMenu* menu = main_menu(p.w(), "active_fsm_entry");
    EXPECT_TRUE(menu->menuAction()->isEnabled());
    emit menu->aboutToShow();
    EXPECT_EQ(menu_entries(menu), QStringList{"-- no object-types to add FSM for --"});
    EXPECT_FALSE(menu->actions().front()->isEnabled());

    p.evh()->create_evh->add_o_type(0, QStringLiteral("Customer"));
    p.evh()->create_evh->add_o_type(0, QStringLiteral("Order"));
    MM_OBJECT_TYPE* order = p.o_type(QStringLiteral("Order"));
    p.evh()->create_evh->create_role_fsm(0, order, QStringLiteral("life"), false);
    emit menu->aboutToShow();
    EXPECT_EQ(menu_entries(menu), (QStringList{">FSM for object-type Customer", ">FSM for object-type Order"}));
    QMenu* inner = menu->actions().at(1)->menu();
    emit inner->aboutToShow();
    QStringList shows;
    for (MM_ROLE_FSM* m : order->fsm_list) shows << QStringLiteral("Show ") + m->name();
    EXPECT_EQ(menu_entries(inner), shows);
    ASSERT_TRUE(shows.contains(QStringLiteral("Show life")));
    MM_ROLE_FSM* life = nullptr;
    for (MM_ROLE_FSM* m : order->fsm_list)
        if (m->name() == QStringLiteral("life")) life = m;

    inner->actions().at(shows.indexOf(QStringLiteral("Show life")))->trigger();
    EXPECT_EQ(p.w().notebook()->currentWidget(), p.views->sub_view().fsm_w->form);
    FSM_DB* fsm_db = p.main_view()->fsm_db;
    ASSERT_NE(fsm_db->current_fsm_role, nullptr);
    EXPECT_EQ(fsm_db->current_fsm_role->mm_element, life);
    EXPECT_EQ(fsm_db->current_o_type, order);

    // Each object type lists its own machines, or says it has none.
    QMenu* first = menu->actions().at(0)->menu();
    emit first->aboutToShow();
    QStringList expected;
    for (MM_ROLE_FSM* m : p.o_type(QStringLiteral("Customer"))->fsm_list)
        expected << QStringLiteral("Show ") + m->name();
    if (expected.isEmpty()) expected << QStringLiteral("-- no items --");
    EXPECT_EQ(menu_entries(first), expected);
}

// In the program, with its element tree and its menus, Undo and Redo of the
// shown machine's creation leave the page on a machine of the model.
TEST(ProgramViews, UndoAndRedoOfTheShownMachineLeaveAMachineThatExists) {
    PROGRAM p;
    p.evh()->create_evh->add_o_type(0, QStringLiteral("Customer"));
    p.evh()->create_evh->add_o_type(0, QStringLiteral("Order"));
    MM_OBJECT_TYPE* order = p.o_type(QStringLiteral("Order"));
    // Another machine, whatever machines the object types come with.
    p.evh()->create_evh->create_role_fsm(0, p.o_type(QStringLiteral("Customer")), QStringLiteral("spare"), false);
    p.evh()->create_evh->create_role_fsm(0, order, QStringLiteral("life"), false);
    MM_ROLE_FSM* life = order->fsm_list.last();
    ASSERT_EQ(life->name(), QStringLiteral("life"));
    p.views->show_fsm(life, order);
    FSM_DB* fsm_db = p.main_view()->fsm_db;
    const auto shown = [&]() -> MM_ROLE_FSM* {
        return fsm_db->current_fsm_role ? fsm_db->current_fsm_role->mm_element : nullptr;
    };
    ASSERT_EQ(shown(), life);
    p.w().undo_command();
    ASSERT_FALSE(p.evh()->mm_db->role_fsm_list.has(life));
    ASSERT_NE(shown(), nullptr);
    EXPECT_TRUE(p.evh()->mm_db->role_fsm_list.has(shown()));
    EXPECT_EQ(fsm_db->current_o_type, shown()->o_type);
    p.w().redo_command();
    ASSERT_TRUE(p.evh()->mm_db->role_fsm_list.has(life));
    ASSERT_NE(shown(), nullptr);
    EXPECT_TRUE(p.evh()->mm_db->role_fsm_list.has(shown()));
}

// A layout change is no command: Undo and Redo back to the saved position
// leave the project modified, so Exit still asks.
TEST(ProgramViews, ALayoutChangeKeepsTheProjectModifiedThroughUndo) {
    PROGRAM p;
    p.build_project();
    p.shell->file_dialogs.save_answers.push_back(p.shell->path(QStringLiteral("shop.kvx")));
    p.w().save_as();
    ASSERT_FALSE(p.w().modified);
    p.box(QStringLiteral("Order"))->set_center(QPoint(500, 300));
    p.views->sub_view().edg_w->da()->mark_project_modified();
    EXPECT_TRUE(p.w().modified);
    p.evh()->create_evh->add_o_type(0, QStringLiteral("Product"));
    p.w().undo_command();
    EXPECT_TRUE(p.w().modified);
    p.w().redo_command();
    p.w().undo_command();
    EXPECT_TRUE(p.w().windowTitle().contains(QLatin1Char('*')));
    p.shell->answers.push_back(QStringLiteral("Cancel"));
    p.w().exit();
    EXPECT_EQ(p.shell->questions.size(), 1u);
    // Saving clears it.
    p.w().save();
    EXPECT_FALSE(p.w().modified);
}

}  // namespace
