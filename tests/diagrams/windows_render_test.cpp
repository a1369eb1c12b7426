// Renders the EDG and OET windows of a small model to PNG files: into
// $TORVALE_RENDER_DIR when it is set (to look at them, e.g. under xvfb-run
// with QT_QPA_PLATFORM=xcb), else into a temporary folder.
#include "diagrams/figures/oet.h"
#include "diagrams/sub_view.h"
#include "editing/update_evh.h"
#include "diagrams/figures/oet_steps.h"
#include "tests/diagrams/edg_tools_support.h"
#include "tests/support/deadlines.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Looks at every second pixel in both directions, which is enough for boxes and text but can miss
// a lone thin line on an odd row. An empty image gives false.
bool has_dark_pixels(const QImage& image) {
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            if (qGray(image.pixel(x, y)) < 60) return true;
    return false;
}

TEST(WindowsRender, EdgAndOetWindowsOfASmallModel) {
    ENGINE_FIXTURE engine;
    const DRAW_HOOKS steps = make_diagram_steps();
    auto main_view = SUB_VIEW_MODEL::make_main_view(steps);
    ASSERT_NE(main_view->oet, nullptr);
    // Registered before the model is built, so that the view hears of each object as it is
    // created.
    engine.evh->add_observer(main_view->draw_evh);
    SUB_VIEW view(main_view.get(), nullptr, engine.evh.get());

    CREATE_EVH* c = engine.evh->create_evh;
    EDG_DB* db = main_view->edg_db;
    // create_o_type takes no position, so the coordinate has to be set before each call. The new
    // type is then fetched by its name, so the names must differ.
    auto box = [&](const QString& name, QPoint at) {
        db->set_last_clicked_coordinate(at);
        c->create_o_type(0, name, "cr_" + name, "end_" + name);
        return engine.evh->retrieve_evh->o_type_by_name(name);
    };
    MM_OBJECT_TYPE* customer = box("Customer", {120, 80});
    MM_OBJECT_TYPE* order = box("Order", {120, 260});
    MM_OBJECT_TYPE* rush = box("RushOrder", {380, 260});
    MM_OBJECT_TYPE* product = box("Product", {380, 80});
    MM_EVENT* pay = c->add_event(0, "pay", true);
    MM_EVENT* ship = c->add_event(0, "ship", true);
    c->create_owned_method(0, 'M', pay, order);
    c->create_owned_method(0, 'M', ship, order);
    c->create_dependency(0, customer, order, 4, "places");
    c->create_dependency(0, product, order, 2, "is_in");
    c->create_inheritance(0, order, rush, "is_a");
    db->set_last_clicked_coordinate({300, 380});
    c->create_comment(0, "Every order is placed by one customer and may hold several products.");
    // Runs after all the dependencies and owned methods exist, since it goes through the finished
    // list.
    for (MM_DEPENDENCY* d : engine.evh->mm_db->dependency_list) c->acquire_dependent_methods(d);
    engine.window.go_idle();

    QString folder = qEnvironmentVariable("TORVALE_RENDER_DIR");
    QTemporaryDir temporary;
    // An unset and an empty variable are treated alike. The temporary folder is deleted with its
    // object at the end of the test, so the pictures outlast the run only when the variable names
    // a folder.
    if (folder.isEmpty()) folder = temporary.path();
    QDir().mkpath(folder);

    struct SHOT {
        DRAW_W* window;
        QString name;
    };
    for (const SHOT& shot : {SHOT{view.edg_w.get(), "edg_window.png"}, SHOT{view.oet_w.get(), "oet_window.png"}}) {
        shot.window->form->resize(760, 520);
        shot.window->form->show();
        // The form must be on the screen before it is redrawn and grabbed, or its layout may not
        // have the final size yet.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shot.window->form, test::hang_ms));
        shot.window->redraw();
        // Handles the events still queued by the redraw, so that the grab shows the finished
        // window.
        QCoreApplication::processEvents();
        const QImage image = shot.window->form->grab().toImage();
        ASSERT_TRUE(image.save(QDir(folder).filePath(shot.name))) << shot.name.toStdString();
        // Tests the area's own picture and not the grabbed window, where dark icons or text on the
        // tool bar would hide an empty diagram.
        EXPECT_TRUE(has_dark_pixels(shot.window->da()->pixmap().toImage())) << shot.name.toStdString();
        shot.window->form->hide();
    }
    // The engine is declared first and so outlives the view model; its observer is taken off
    // before the model goes, leaving the engine no pointer to a destroyed object.
    engine.evh->remove_observer(main_view->draw_evh);
}

}  // namespace
