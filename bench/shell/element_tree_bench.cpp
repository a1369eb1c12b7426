// The element tree: a reload of a large model, and one notification, which
// must cost about the same however many nodes the tree holds.
#include "editing/create_evh.h"
#include "editing/main_evh.h"
#include "shell/element_tree.h"
#include "shell/main_w.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <random>

namespace {

// The settings of the run in a folder of their own (the application is
// main's).
void application() {
    static QTemporaryDir settings;
    qputenv("TORVALE_SETTINGS_DIR", settings.path().toLocal8Bit());
}

// A main window whose model holds n object types, each with an event and an
// owned method, named in a shuffled order. The views follow nothing while
// it is built.
struct LARGE_MODEL {
    std::unique_ptr<MAIN_W> window;
    MM_EVENT* spare = nullptr;

    explicit LARGE_MODEL(int n) {
        application();
        window = std::make_unique<MAIN_W>(SHELL_SERVICES{});
        window->initialize();
        window->project()->detach_views();
        ELEMENT_TREE* tree = window->element_tree();
        tree->set_following(false);
        MAIN_EVH* evh = window->main_evh();
        std::vector<int> order(static_cast<std::size_t>(n));
        std::iota(order.begin(), order.end(), 0);
        std::shuffle(order.begin(), order.end(), std::mt19937(7));
        for (int i : order) {
            const QString suffix = QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'));
            evh->create_evh->add_o_type(0, QStringLiteral("T") + suffix);
            MM_OBJECT_TYPE* o = evh->mm_db->o_type_list.last();
            MM_EVENT* e = evh->create_evh->add_event(0, QStringLiteral("e") + suffix, true);
            if (o && e) evh->create_evh->create_owned_method(0, 'M', e, o);
        }
        spare = evh->create_evh->add_event(0, QStringLiteral("m_spare"), true);
        tree->set_following(true);
        tree->reload();
    }
};

// A reload of the tree shown (the filters changed): every node sorted again.
void BM_TreeReload(benchmark::State& state) {
    LARGE_MODEL model(static_cast<int>(state.range(0)));
    for (auto _ : state) model.window->element_tree()->reload();
    state.counters["nodes"] = model.window->element_tree()->objects_node()->childCount() +
                              model.window->element_tree()->events_node()->childCount();
}
BENCHMARK(BM_TreeReload)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The tree built from nothing, as after New and Open: every node dropped,
// then made again.
void BM_TreeBuild(benchmark::State& state) {
    LARGE_MODEL model(static_cast<int>(state.range(0)));
    ELEMENT_TREE* tree = model.window->element_tree();
    for (auto _ : state) {
        tree->on_mm_db_replaced(nullptr, nullptr);
        tree->reload();
    }
}
BENCHMARK(BM_TreeBuild)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// An event's node added and removed: two notifications.
void BM_TreeNotification(benchmark::State& state) {
    LARGE_MODEL model(static_cast<int>(state.range(0)));
    ELEMENT_TREE* tree = model.window->element_tree();
    tree->on_delete(model.spare);
    for (auto _ : state) {
        tree->on_add(model.spare);
        tree->on_delete(model.spare);
    }
    state.counters["nodes"] = tree->events_node()->childCount();
}
BENCHMARK(BM_TreeNotification)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

// An object type changed: its node's text and those of its lines again.
void BM_TreeModification(benchmark::State& state) {
    LARGE_MODEL model(static_cast<int>(state.range(0)));
    ELEMENT_TREE* tree = model.window->element_tree();
    MM_OBJECT_TYPE* o = model.window->main_evh()->mm_db->o_type_list.first();
    for (auto _ : state) tree->on_modify(o);
}
BENCHMARK(BM_TreeModification)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
