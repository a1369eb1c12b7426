// The time the main window takes to answer each file of the hostile-files
// table (tests/support/hostile_files.h) and of its larger forms while an
// edited project is open: from Open to the window idle again, the file
// opened or refused with its message. Goal: every file answered within 1 s.
// For each file that opens, the time to show the property window of its
// second object type (with its name and description) is measured too, and
// so is libxml2's bare streaming parse of the same bytes: the floor under
// the reader's parse (the answer's time over it is the ratio to watch).
#include "dialogs/element_dialogs.h"
#include "tests/support/hostile_files.h"

#include <QCoreApplication>
#include <QEvent>

#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <cstring>

namespace {

const std::vector<hostile::FILE_CASE>& rows() {
    static const std::vector<hostile::FILE_CASE> table = hostile::all_files();
    return table;
}

void BM_AnswerHostileFile(benchmark::State& state) {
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
    ->DenseRange(0, int(hostile::all_files().size()) - 1)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// The files that open.
void opened_rows(benchmark::internal::Benchmark* b) {
    const std::vector<hostile::FILE_CASE> table = hostile::all_files();
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].answer == hostile::ANSWER::opened) b->Arg(int(i));
}

// libxml2's streaming parse of the file's bytes with no handlers, without
// the network: what the reader's own parse is made of, without the reader.
void BM_BareParse(benchmark::State& state) {
    const hostile::FILE_CASE& row = rows().at(std::size_t(state.range(0)));
    const QByteArray bytes = row.make();
    state.SetLabel(row.label);
    for (auto _ : state) {
        xmlSAXHandler handler;
        std::memset(&handler, 0, sizeof handler);
        handler.initialized = XML_SAX2_MAGIC;
        xmlParserCtxtPtr context = xmlCreateMemoryParserCtxt(bytes.constData(), int(bytes.size()));
        if (context == nullptr) {
            state.SkipWithError("libxml2 made no parser");
            break;
        }
        xmlCtxtUseOptions(context, XML_PARSE_NONET | XML_PARSE_HUGE);
        xmlSAXHandlerPtr own = context->sax;
        context->sax = &handler;
        xmlParseDocument(context);
        const bool whole = context->wellFormed != 0;
        context->sax = own;
        xmlFreeParserCtxt(context);
        if (!whole) {
            state.SkipWithError("libxml2 refused the file");
            break;
        }
    }
    state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(BM_BareParse)->Apply(opened_rows)->Iterations(3)->Unit(benchmark::kMillisecond);

// The property window of the opened file's second object type, from its
// opening to the window idle again.
void BM_ShowPropertyWindow(benchmark::State& state) {
    const hostile::FILE_CASE& row = rows().at(std::size_t(state.range(0)));
    state.SetLabel(row.label);
    hostile::WINDOW program;
    program.open(program.write(QStringLiteral("hostile.kvx"), row.make()));
    MM_OBJECT_TYPE* second =
        program.shell->db()->o_type_list.count() == 2 ? program.shell->db()->o_type_list.last() : nullptr;
    if (second == nullptr || !program.shell->messages.shown.empty()) {
        state.SkipWithError("the file did not open");
        return;
    }
    for (auto _ : state) {
        ELEMENT_DIALOGS::open_window(ELEMENT_WINDOW_KIND::o_type_w, &program.window(), second, program.shell->evh());
        hostile::run_until_idle();
        state.PauseTiming();
        program.shell->evh()->close_all_windows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ShowPropertyWindow)->Apply(opened_rows)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
