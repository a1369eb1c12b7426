// Feeds one input to the project-file reader, on a fresh project with a main
// view each time. Built as a libFuzzer target, and linked with a replay
// main that runs a corpus through it as a plain test.
#include "diagrams/figures/sub_view_evh.h"
#include "diagrams/figures/sub_view_model.h"
#include "editing/main_evh.h"
#include "model/mm_db.h"
#include "persistence/kvx_files.h"
#include "statemachines/figures/fsm_draw_steps.h"
#include "tests/persistence/xml_io_fakes.h"

#include <QGuiApplication>
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <memory>

// Whether the last input was a project the reader took (for the replay).
bool fuzz_last_input_valid = false;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int qt_argc = 1;
    static char name[] = "kvx_fuzz";
    static char* qt_argv[] = {name, nullptr};
    (void)argc;
    (void)argv;
    static QGuiApplication application(qt_argc, qt_argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const DRAW_HOOKS steps = make_figure_steps();
    auto database = std::make_unique<TORVALE_DATABASE>();
    auto evh = std::make_unique<MAIN_EVH>(database->mm_db);
    SUB_VIEW_MAKER maker(evh.get(), steps);
    maker.set_project(database.get());
    evh->sub_view_maker = &maker;
    {
        std::unique_ptr<SUB_VIEW_MODEL> main_view = SUB_VIEW_MODEL::make_main_view(steps);
        main_view->observe(evh.get());
        test::QUIET_REPORTER reporter;
        const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
        fuzz_last_input_valid = !read_kvx_bytes(input, evh.get(), database.get(), main_view.get(), reporter);
    }
    // The project goes before its handler.
    database.reset();
    return 0;
}
