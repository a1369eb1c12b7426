// The main of the benchmark programs that need a Qt application: the
// application lives on main's stack for the whole run and is gone before
// the program's static objects are destroyed (an application destroyed
// among them, after parts of Qt it needs, brings the program down on exit).
#include <benchmark/benchmark.h>

#ifdef TORVALE_BENCH_WIDGETS
#include <QApplication>
using BENCH_APPLICATION = QApplication;
#else
#include <QGuiApplication>
using BENCH_APPLICATION = QGuiApplication;
#endif

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    BENCH_APPLICATION application(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
