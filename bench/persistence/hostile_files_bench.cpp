// The time the main window takes to answer each file of the hostile-files
// table (tests/support/hostile_files.h) while an edited project is open:
// from Open to the window idle again, the file opened or refused with its
// message. Goal: every file answered within 1 s.
#include "tests/support/hostile_files.h"

#include <benchmark/benchmark.h>

namespace {

const std::vector<hostile::FILE_CASE>& rows()
{
    static const std::vector<hostile::FILE_CASE> table = hostile::files();
    return table;
}

void BM_AnswerHostileFile(benchmark::State& state)
{
    const hostile::FILE_CASE& row = rows().at(std::size_t(state.range(0)));
    const QByteArray bytes = row.make();
    state.SetLabel(row.label);
    for (auto _ : state) {
        state.PauseTiming();
        auto program = std::make_unique<hostile::WINDOW>();
        const QString file = program->write(QStringLiteral("hostile.kvx"), bytes);
        state.ResumeTiming();
        program->open(file);
        state.PauseTiming();
        const bool answered = row.answer == hostile::ANSWER::refused ? program->shell->messages.shown.size() == 1
                                                                     : program->shell->messages.shown.empty();
        program.reset();
        state.ResumeTiming();
        if (!answered) {
            state.SkipWithError("not answered as the table says");
            break;
        }
    }
}
BENCHMARK(BM_AnswerHostileFile)
    ->DenseRange(0, int(hostile::files().size()) - 1)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

} // namespace
