// Opening and saving projects of 1,000 and 10,000 object types (with events,
// methods, dependencies, state machines and layouts), beside a bare
// QXmlStreamReader pass and a bare QXmlStreamWriter pass over the same file,
// and the parses of the same bytes into a document by pugixml and libxml2.
// Goals: open at most 10 times the pugixml parse, save at most 2 times the
// bare write, and the 10,000 case at most 12 times the 1,000 case.
#include "diagrams/figures/edg_db.h"
#include "diagrams/figures/sub_view_evh.h"
#include "diagrams/figures/sub_view_model.h"
#include "editing/create_evh.h"
#include "persistence/kvx_files.h"
#include "persistence/xml_parse.h"
#include "statemachines/figures/fsm_draw_steps.h"
#include "tests/persistence/kvx_test_support.h"
#include "tests/support/fake_ports.h"

#include <QApplication>
#include <QBuffer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <pugixml.hpp>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <string>

namespace {

using kvx_test::PROJECT;

// Object types in a shallow tree of dependencies (each the dependent of the
// one a tenth of its number), each with its creating and ending event and
// method and one more event and method; every tenth has a state machine of
// its own; boxes moved off their first places.
void build(PROJECT& p, int o_types) {
    CREATE_EVH& c = *p.evh->create_evh;
    std::vector<MM_OBJECT_TYPE*> made;
    for (int i = 0; i < o_types; ++i) {
        const QString name = QStringLiteral("T%1").arg(i);
        c.create_o_type(0, name, "cr_" + name, "end_" + name);
        auto* o = mm_as<MM_OBJECT_TYPE>(c.take_last_object());
        made.push_back(o);
        if (i > 0) c.create_dependency(0, made[std::size_t(i / 10)], o, 1 + i % 4, QString());
        MM_EVENT* e = c.add_event(0, QStringLiteral("use_%1").arg(i), true);
        c.create_owned_method(0, 'M', e, o);
        if (i % 10 == 0) {
            c.create_role_fsm(0, o, QStringLiteral("life%1").arg(i), false);
            auto* f = mm_as<MM_ROLE_FSM>(c.take_last_object());
            c.add_initial_state(0, f, "start");
            c.add_state(0, f, "busy");
            c.add_final_state(0, f, "done");
            std::vector<MM_STATE*> s(f->state_list.begin(), f->state_list.end());
            std::vector<MM_METHOD*> m(o->method_list.begin(), o->method_list.end());
            c.add_transition(0, s[0], s[1], m[0]);
            c.add_transition(0, s[1], s[1], m.back());
            c.add_transition(0, s[1], s[2], m.size() > 1 ? m[1] : m[0]);
        }
    }
    int k = 0;
    for (EDG_O_TYPE* f : p.main_view->edg_db->o_type_list) {
        f->set_center(QPoint(100 + 160 * (k % 100), 100 + 120 * (k / 100)));
        ++k;
    }
    p.main_view->edg_db->layout();
}

struct SAVED {
    std::unique_ptr<PROJECT> project;
    QByteArray file;
};

SAVED& saved(int o_types) {
    // Kept to the end of the process: the projects' figures are not to be
    // destroyed after the application, among the static objects.
    static auto* cache = new std::map<int, SAVED>;
    SAVED& s = (*cache)[o_types];
    if (!s.project) {
        s.project = std::make_unique<PROJECT>();
        build(*s.project, o_types);
        s.file = kvx_bytes("bench", *s.project->database, s.project->main_view.get());
        // TORVALE_KVX_BENCH_DUMP names a folder that gets each file made, to
        // be opened in the program or profiled on its own.
        const QString dump = qEnvironmentVariable("TORVALE_KVX_BENCH_DUMP");
        if (!dump.isEmpty()) {
            QFile out(dump + QStringLiteral("/project_%1.kvx").arg(o_types));
            if (out.open(QIODevice::WriteOnly)) out.write(s.file);
        }
    }
    return s;
}

// The file of a project of that size: the one in the folder that
// TORVALE_KVX_BENCH_FILES names when it holds one (so that an opening can be
// measured, or profiled, in a process that made no project), else the saved
// project's.
const QByteArray& project_file(int o_types) {
    static auto* files = new std::map<int, QByteArray>;
    auto [at, fresh] = files->try_emplace(o_types);
    if (fresh) {
        const QString folder = qEnvironmentVariable("TORVALE_KVX_BENCH_FILES");
        QFile in(folder + QStringLiteral("/project_%1.kvx").arg(o_types));
        if (!folder.isEmpty() && in.open(QIODevice::ReadOnly))
            at->second = in.readAll();
        else
            at->second = saved(o_types).file;
    }
    return at->second;
}

// A figure of /proc/self/status in bytes ("VmHWM", "VmRSS"); 0 when unknown.
double status_bytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0) return std::stod(line.substr(key.size())) * 1024.0;
    return 0;
}

// Starts the peak of the resident memory anew at what is resident now;
// false when the system does not let it.
bool reset_peak_memory() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return bool(clear);
}

void BM_Save(benchmark::State& state) {
    SAVED& s = saved(int(state.range(0)));
    for (auto _ : state) {
        QByteArray bytes = kvx_bytes("bench", *s.project->database, s.project->main_view.get());
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["bytes"] = double(s.file.size());
}

void BM_BareWrite(benchmark::State& state) {
    SAVED& s = saved(int(state.range(0)));
    // The file's events, read once; the pass writes them again.
    struct EVENT {
        QXmlStreamReader::TokenType type;
        QString name;
        QXmlStreamAttributes attributes;
        QString text;
    };
    std::vector<EVENT> events;
    QXmlStreamReader reader(s.file);
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd()) {
        const auto t = reader.readNext();
        if (t == QXmlStreamReader::StartElement)
            events.push_back({t, reader.qualifiedName().toString(), reader.attributes(), {}});
        else if (t == QXmlStreamReader::EndElement)
            events.push_back({t, {}, {}, {}});
        else if (t == QXmlStreamReader::Characters && !reader.isWhitespace())
            events.push_back({t, {}, {}, reader.text().toString()});
    }
    qsizetype written = 0;
    for (auto _ : state) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QXmlStreamWriter writer(&buffer);
        writer.setAutoFormatting(true);
        writer.setAutoFormattingIndent(2);
        writer.writeStartDocument();
        for (const EVENT& e : events) {
            if (e.type == QXmlStreamReader::StartElement) {
                writer.writeStartElement(e.name);
                writer.writeAttributes(e.attributes);
            } else if (e.type == QXmlStreamReader::EndElement) {
                writer.writeEndElement();
            } else {
                writer.writeCharacters(e.text);
            }
        }
        writer.writeEndDocument();
        benchmark::DoNotOptimize(bytes.data());
        written = bytes.size();
    }
    // The pass writes as much as the project's save: compare with BM_Save's.
    state.counters["bytes"] = double(written);
}

void BM_Open(benchmark::State& state) {
    const QByteArray& file = project_file(int(state.range(0)));
    // The peak of the first opening above what was resident before it, in
    // files' sizes (the goal: at most 5).
    double peak = -1;
    // Of the resident memory the first opening added, the part that is
    // pages of files (the code of libraries run for the first time, fonts)
    // rather than memory allocated.
    double file_pages = 0;
    for (auto _ : state) {
        double resident = 0;
        double resident_files = 0;
        if (peak < 0) {
            state.PauseTiming();
            resident = reset_peak_memory() ? status_bytes("VmRSS") : 0;
            resident_files = status_bytes("RssFile");
            state.ResumeTiming();
        }
        auto p = std::make_unique<PROJECT>();
        test::QUIET_REPORTER reporter;
        if (read_kvx_bytes(file, p->evh.get(), p->database.get(), p->main_view.get(), reporter)) {
            state.SkipWithError("the saved project was refused");
            break;
        }
        state.PauseTiming();
        if (peak < 0) {
            peak = resident > 0 ? (status_bytes("VmHWM") - resident) / double(file.size()) : 0;
            file_pages = (status_bytes("RssFile") - resident_files) / double(file.size());
        }
        p.reset();
        state.ResumeTiming();
    }
    state.counters["bytes"] = double(file.size());
    state.counters["peak_per_byte"] = peak;
    state.counters["file_pages_per_byte"] = file_pages;
}

// The opening the program does: from the file on disk, with the progress
// stage in the chain.
void BM_OpenFile(benchmark::State& state) {
    const QByteArray& file = project_file(int(state.range(0)));
    // A folder of the run's own: another run beside this one writes its own.
    const QTemporaryDir folder;
    if (!folder.isValid()) {
        state.SkipWithError("no folder for the file could be made");
        return;
    }
    const QString name = folder.filePath(QStringLiteral("bench_%1.kvx").arg(state.range(0)));
    {
        QFile out(name);
        if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size()) {
            state.SkipWithError("the file could not be written");
            return;
        }
    }
    // The first opening's time, the one the program pays: when it is the
    // process's first, it faults in memory and code that the later ones
    // find in use.
    double first_ms = -1;
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        auto p = std::make_unique<PROJECT>();
        test::QUIET_REPORTER reporter;
        if (read_kvx_file(name, p->evh.get(), p->database.get(), p->main_view.get(), reporter)) {
            state.SkipWithError("the saved project was refused");
            break;
        }
        state.PauseTiming();
        if (first_ms < 0)
            first_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        p.reset();
        state.ResumeTiming();
    }
    state.counters["bytes"] = double(file.size());
    state.counters["first_ms"] = first_ms;
}

// The opening from the file on disk (as BM_OpenFile) and pugixml's parse of
// the same bytes (as BM_PugixmlParse), one after the other in each
// iteration, so that both meet the same load of the machine: "ratio" is the
// opening's time over the parse's.
void BM_OpenOverPugixml(benchmark::State& state) {
    const QByteArray& file = project_file(int(state.range(0)));
    const QTemporaryDir folder;
    if (!folder.isValid()) {
        state.SkipWithError("no folder for the file could be made");
        return;
    }
    const QString name = folder.filePath(QStringLiteral("ratio_%1.kvx").arg(state.range(0)));
    {
        QFile out(name);
        if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size()) {
            state.SkipWithError("the file could not be written");
            return;
        }
    }
    using CLOCK = std::chrono::steady_clock;
    double open_seconds = 0;
    double parse_seconds = 0;
    for (auto _ : state) {
        // The faster of two parses in a row: the first may meet pages that
        // the last opening has just given back.
        double parse = std::numeric_limits<double>::max();
        for (int i = 0; i < 2; ++i) {
            const auto parse_start = CLOCK::now();
            pugi::xml_document document;
            if (!document.load_buffer(file.constData(), std::size_t(file.size()), pugi::parse_default)) {
                state.SkipWithError("pugixml refused the file");
                break;
            }
            benchmark::DoNotOptimize(document.first_child());
            parse = std::min(parse, std::chrono::duration<double>(CLOCK::now() - parse_start).count());
        }
        if (parse == std::numeric_limits<double>::max()) break;
        const auto open_start = CLOCK::now();
        auto p = std::make_unique<PROJECT>();
        test::QUIET_REPORTER reporter;
        if (read_kvx_file(name, p->evh.get(), p->database.get(), p->main_view.get(), reporter)) {
            state.SkipWithError("the saved project was refused");
            break;
        }
        const auto open_end = CLOCK::now();
        state.PauseTiming();
        p.reset();
        state.ResumeTiming();
        parse_seconds += parse;
        open_seconds += std::chrono::duration<double>(open_end - open_start).count();
    }
    state.counters["ratio"] = parse_seconds > 0 ? open_seconds / parse_seconds : 0;
    state.counters["bytes"] = double(file.size());
}

void BM_BareRead(benchmark::State& state) {
    const QByteArray& file = project_file(int(state.range(0)));
    for (auto _ : state) {
        QXmlStreamReader reader(file);
        qsizetype attributes = 0;
        while (!reader.atEnd())
            if (reader.readNext() == QXmlStreamReader::StartElement) attributes += reader.attributes().size();
        benchmark::DoNotOptimize(attributes);
    }
    state.counters["bytes"] = double(file.size());
}

// The parse of the file into our element tree, nothing more; its peak and
// what stays resident, in files' sizes.
void BM_ParseTree(benchmark::State& state) {
    const QByteArray& file = project_file(int(state.range(0)));
    double peak = -1;
    double kept = 0;
    for (auto _ : state) {
        double resident = 0;
        if (peak < 0) {
            state.PauseTiming();
            resident = reset_peak_memory() ? status_bytes("VmRSS") : 0;
            state.ResumeTiming();
        }
        XML_TREE_BUILDER builder;
        if (!parse_xml(file, builder, builder).isEmpty()) {
            state.SkipWithError("the saved project was refused");
            break;
        }
        if (peak < 0) {
            state.PauseTiming();
            peak = resident > 0 ? (status_bytes("VmHWM") - resident) / double(file.size()) : 0;
            kept = resident > 0 ? (status_bytes("VmRSS") - resident) / double(file.size()) : 0;
            state.ResumeTiming();
        }
    }
    state.counters["bytes"] = double(file.size());
    state.counters["peak_per_byte"] = peak;
    state.counters["tree_per_byte"] = kept;
}

// The parse of the file into pugixml's document, nothing more.
void BM_PugixmlParse(benchmark::State& state) {
    const QByteArray& file = project_file(int(state.range(0)));
    for (auto _ : state) {
        pugi::xml_document document;
        const pugi::xml_parse_result result =
            document.load_buffer(file.constData(), std::size_t(file.size()), pugi::parse_default);
        if (!result) {
            state.SkipWithError("pugixml refused the file");
            break;
        }
        benchmark::DoNotOptimize(document.first_child());
    }
    state.counters["bytes"] = double(file.size());
}

// The parse of the file into libxml2's tree, without the network and
// without entity substitution.
void BM_Libxml2Parse(benchmark::State& state) {
    const QByteArray& file = project_file(int(state.range(0)));
    for (auto _ : state) {
        xmlDocPtr document = xmlReadMemory(file.constData(), int(file.size()), "bench.kvx", nullptr,
                                           XML_PARSE_NONET | XML_PARSE_COMPACT | XML_PARSE_HUGE);
        if (document == nullptr) {
            state.SkipWithError("libxml2 refused the file");
            break;
        }
        xmlFreeDoc(document);
    }
    state.counters["bytes"] = double(file.size());
}

}  // namespace

BENCHMARK(BM_PugixmlParse)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Libxml2Parse)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseTree)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_BareRead)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Open)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_OpenFile)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_OpenOverPugixml)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BareWrite)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
