// Projects whose names are far longer than a window shows, opened in the
// main window with its three diagrams: an object type named with 1 MB or
// 50 MB of letters, or with 200,000 combining marks on one letter, master of
// 50 dependencies; beside them the same project with a short name.
//
// Goals: each project opens within a second of a Release build, and the
// element tree and the three pages paint in about the time they take with a
// short name: a name costs what is shown of it, once per change.
#include "editing/main_evh.h"
#include "model/mm_db.h"
#include "shell/diagram_views.h"
#include "shell/element_tree.h"
#include "shell/kvx_project_files.h"
#include "shell/main_w.h"

#include <QApplication>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

enum NAME_KIND { short_name, one_mb, fifty_mb, combining_marks };

QString name_of(NAME_KIND kind) {
    switch (kind) {
        case short_name: return QStringLiteral("Customer");
        case one_mb: return QStringLiteral("N") + QString(1 << 20, QLatin1Char('x'));
        case fifty_mb: return QStringLiteral("N") + QString(50 << 20, QLatin1Char('x'));
        case combining_marks: return QStringLiteral("a") + QString(200000, QChar(0x0301));
    }
    return {};
}

// A project whose first object type, its event and a machine of the second
// object type bear the name; the first is the master of 50 dependencies.
QByteArray project_with(const QString& name) {
    QString dependencies;
    for (int i = 0; i < 50; ++i)
        dependencies += QStringLiteral("<kvx:el.dependency id=\"%1\" name=\"d%1\" master=\"1\" dependent=\"%2\" "
                                       "many=\"True\" optional=\"False\"/>\n")
                            .arg(1000 + i)
                            .arg(2 + i % 2);
    const QString text = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<kvx:torvale xmlns:kvx="https://torvale.org/torvale/kvx/1.1">
 <kvx:project name="t">
  <kvx:metamodel>
   <kvx:object_types>
    <kvx:el.object_type id="1" name="%1" specialisation_total="False"/>
    <kvx:el.object_type id="2" name="Order" specialisation_total="False"/>
    <kvx:el.object_type id="3" name="Line" specialisation_total="False"/>
   </kvx:object_types>
   <kvx:events>
    <kvx:el.event id="10" name="buy" type="default"/>
    <kvx:el.event id="11" name="%1" type="default"/>
   </kvx:events>
   <kvx:dependencies>
%2   </kvx:dependencies>
   <kvx:methods>
    <kvx:el.method id="30" name="buy" type="O/C" for_event="10" in_o_type="2"/>
    <kvx:el.method id="31" name="%1" type="O/M" for_event="11" in_o_type="2"/>
   </kvx:methods>
   <kvx:fsms>
    <kvx:el.fsm id="40" name="%1" o_type="2" is_default_fsm="False" is_calculated_fsm="False">
     <kvx:state_list>
      <kvx:el.state id="41" name="start" type="Initial"/>
      <kvx:el.state id="42" name="%1" type="Default"/>
     </kvx:state_list>
    </kvx:el.fsm>
   </kvx:fsms>
  </kvx:metamodel>
 </kvx:project>
</kvx:torvale>
)");
    return text.arg(name, dependencies).toUtf8();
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
        if (!out.open(QIODevice::WriteOnly) || out.write(project_with(name_of(kind))) < 0) std::abort();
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
