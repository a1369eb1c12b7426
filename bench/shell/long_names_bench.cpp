// Projects whose names are far longer than a window shows, opened in the
// main window with its three diagrams: an object type named with 1 MB of
// letters, with the longest name a project file may hold (10 million
// characters), or with 200,000 combining marks on one letter, master of 50
// dependencies; beside them the same project with a short name.
//
// Goals: each project opens within a second of a Release build, and the
// element tree and the three pages paint in about the time they take with a
// short name: a name costs what is shown of it, once per change.
#include "editing/main_evh.h"
#include "model/mm_db.h"
#include "persistence/xml_parse.h"
#include "shell/diagram_views.h"
#include "shell/element_tree.h"
#include "shell/kvx_project_files.h"
#include "shell/main_w.h"
#include "tests/support/long_name_project.h"

#include <QApplication>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

enum NAME_KIND { short_name, one_mb, longest, combining_marks };

QString name_of(NAME_KIND kind) {
    switch (kind) {
        case short_name: return QStringLiteral("Customer");
        case one_mb: return QStringLiteral("N") + QString(1 << 20, QLatin1Char('x'));
        case longest: return QStringLiteral("N") + QString(xml_max_text_length - 1, QLatin1Char('x'));
        case combining_marks: return QStringLiteral("a") + QString(200000, QChar(0x0301));
    }
    return {};
}

// The program's main window with the real project files and diagrams, in a
// settings folder of its own, and the project file of the name kind.
struct PROGRAM {
    QTemporaryDir folder;
    KVX_PROJECT_FILES files;
    std::unique_ptr<MAIN_W> window;
    MAIN_VIEW_WINDOWS* views = nullptr;
    QString file;

    explicit PROGRAM(NAME_KIND kind) {
        qputenv("TORVALE_SETTINGS_DIR", folder.path().toLocal8Bit());
        SHELL_SERVICES services;
        services.project_files = &files;
        services.make_views = [this](const MAIN_VIEW_PARTS& parts) {
            auto made = std::make_unique<MAIN_VIEW_WINDOWS>(parts);
            views = made.get();
            return std::unique_ptr<SUB_VIEW_PORT>(std::move(made));
        };
        window = std::make_unique<MAIN_W>(services);
        window->initialize();
        window->resize(1200, 800);
        window->show();
        file = folder.filePath(QStringLiteral("long.kvx"));
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(long_name_project(name_of(kind), 50)) < 0) std::abort();
    }
    void open() {
        window->open_project(file);
        QApplication::processEvents();
    }
    // The element tree and each page of the notebook painted.
    void paint() {
        benchmark::DoNotOptimize(window->element_tree()->grab());
        for (int i = 0; i < window->notebook()->count(); ++i) {
            window->notebook()->setCurrentIndex(i);
            benchmark::DoNotOptimize(window->notebook()->currentWidget()->grab());
        }
    }
};

// Opening the file: read, the model and its diagrams made, the tree filled.
void BM_OpenLongNameProject(benchmark::State& state) {
    PROGRAM program(static_cast<NAME_KIND>(state.range(0)));
    for (auto _ : state) program.open();
    if (program.window->main_evh()->mm_db->o_type_list.count() != 3) {
        state.SkipWithError("the project was not read");
        return;
    }
}
BENCHMARK(BM_OpenLongNameProject)
    ->ArgName("kind")
    ->DenseRange(short_name, combining_marks)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Painting the tree and the three pages of the project opened.
void BM_PaintLongNameProject(benchmark::State& state) {
    PROGRAM program(static_cast<NAME_KIND>(state.range(0)));
    program.open();
    program.views->show_fsm(program.window->main_evh()->mm_db->o_type_list.i_th(2)->fsm_list.last(),
                            program.window->main_evh()->mm_db->o_type_list.i_th(2));
    for (auto _ : state) program.paint();
}
BENCHMARK(BM_PaintLongNameProject)
    ->ArgName("kind")
    ->DenseRange(short_name, combining_marks)
    ->Unit(benchmark::kMillisecond);

}  // namespace
