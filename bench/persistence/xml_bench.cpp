// Reading and writing a 2 MB and a 20 MB document through the element tree, beside a
// bare QXmlStreamReader and QXmlStreamWriter pass over the same document.
// Goal: the tree at most 1.5 times the bare pass each way.
#include "persistence/xml_putter.h"
#include "persistence/xml_write.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <map>
#include <memory>

namespace {

// Both sinks take their namespace address and prefix from this pair, so the tree and the bare
// writer give their elements the same qualified names.
const QString kvx_uri = QStringLiteral("http://localhost/torvale/kvx/1.1");
const QString kvx = QStringLiteral("kvx");

// An error reported through this class ends the process by qFatal, so a failed read or save that
// is reported can't pass as a fast time. The other calls do nothing and add next to nothing to
// what is timed.
class QUIET_REPORTER final : public XML_IO_REPORTER {
public:
    void show_error(const QString& message) override { qFatal("%s", qPrintable(message)); }
    void set_status_text(const QString&) override {}
    void set_progress_text(const QString&) override {}
    void clear_status_label() override {}
    void set_busy() override {}
    void set_idle() override {}
};

// Emits a project-like document: object types with methods and events.
template <typename SINK>
void generate(SINK& sink, int object_types) {
    // The root must be the first start: the true flag makes a sink declare the namespace, and
    // TREE_SINK needs an open element before it can append others.
    sink.start(QStringLiteral("project"), true);
    sink.attribute(QStringLiteral("kvx:name"), QStringLiteral("benchmark"));
    for (int o = 0; o < object_types; ++o) {
        sink.start(QStringLiteral("o_type"), false);
        sink.attribute(QStringLiteral("kvx:id"), QString::number(o + 1));
        sink.attribute(QStringLiteral("kvx:name"), QStringLiteral("OBJECT_TYPE_%1").arg(o));
        for (int m = 0; m < 8; ++m) {
            sink.start(QStringLiteral("method"), false);
            // With m below 8 the method numbers never meet each other: object type 3, method 2
            // gets id 302 and event 3002. The largest event number at 26,000 object types is
            // 25,999,007, well within int.
            sink.attribute(QStringLiteral("kvx:id"), QString::number(o * 100 + m));
            sink.attribute(QStringLiteral("kvx:event"), QString::number(o * 1000 + m));
            sink.attribute(QStringLiteral("kvx:kind"), QStringLiteral("modify"));
            // Text comes after the last attribute because a stream writer closes the start tag at
            // the first characters.
            sink.text(QStringLiteral("Method %1 of object type %2, with a short description.").arg(m).arg(o));
            sink.end();
        }
        sink.end();
    }
    sink.end();
}

// Builds the document in memory. The vector is the path from the root to the element being filled,
// three deep inside a method and empty after the last end. The document owns the elements, so the
// pointers are only borrowed.
struct TREE_SINK {
    XML_DOCUMENT document;
    std::vector<XML_ELEMENT*> open;

    void start(const QString& name, bool root) {
        if (root) {
            XML_ELEMENT& element = document.make_root(name, kvx_uri, kvx);
            element.declare_namespace(kvx, kvx_uri);
            open.push_back(&element);
        } else {
            // Appending to the innermost open element is what nests a method in its object type;
            // back() on an empty vector would be undefined.
            open.push_back(&document.append_element(*open.back(), name, kvx_uri, kvx));
        }
    }
    // (The names of one element's attributes differ.)
    void attribute(const QString& name, const QString& value) {
        open.back()->append_attribute(XML_ATTRIBUTE(document.names().of_qualified(name, kvx_uri), value));
    }
    void text(const QString& text) { document.append_text(*open.back(), text); }
    void end() { open.pop_back(); }
};

// Sends the same calls straight to a stream writer that the caller owns and has set up. The caller
// also writes the document's start and end.
struct WRITER_SINK {
    QXmlStreamWriter& writer;

    void start(const QString& name, bool root) {
        writer.writeStartElement(kvx + QLatin1Char(':') + name);
        // The root's start tag is still open here, so the declaration lands in it and covers every
        // element below.
        if (root) writer.writeNamespace(kvx_uri, kvx);
    }
    void attribute(const QString& name, const QString& value) { writer.writeAttribute(name, value); }
    void text(const QString& text) { writer.writeCharacters(text); }
    void end() { writer.writeEndElement(); }
};

// Each size is measured on a file of its own: 2,600 object types make about
// 2 MB, 26,000 about 20 MB.
struct FIXTURE {
    // Deleted with its contents when the fixture goes; the write benchmarks put their output here
    // too, under names of their own.
    QTemporaryDir folder;
    QString source;
    qint64 bytes = 0;
    int object_types = 0;

    explicit FIXTURE(int types) : object_types(types) {
        source = folder.filePath(QStringLiteral("source.kvx"));
        TREE_SINK sink;
        sink.document.set_xml_declaration(true);
        generate(sink, object_types);
        QFile file(source);
        file.open(QIODevice::WriteOnly);
        write_xml(sink.document, file);
        bytes = file.size();
    }
};

// Makes a size's file at its first request and hands the same one to every later benchmark of that
// size. Callers ask before their timed loop, so making it is never measured.
FIXTURE& fixture(const benchmark::State& state) {
    static std::map<int, std::unique_ptr<FIXTURE>> by_size;
    const int types = static_cast<int>(state.range(0));
    std::unique_ptr<FIXTURE>& slot = by_size[types];
    if (!slot) slot = std::make_unique<FIXTURE>(types);
    return *slot;
}

void BM_TreeRead(benchmark::State& state) {
    FIXTURE& f = fixture(state);
    QUIET_REPORTER reporter;
    for (auto _ : state) {
        XML_INPUTTER input(f.source, reporter);
        benchmark::DoNotOptimize(input.root_element());
    }
    // Rates count the source file's bytes, in the write benchmarks too, so tree and bare figures
    // of one size share the same base.
    state.SetBytesProcessed(state.iterations() * f.bytes);
}

// The same read, leaving the tree's destruction (closing the document) out
// of the timing.
void BM_TreeReadWithoutRelease(benchmark::State& state) {
    FIXTURE& f = fixture(state);
    QUIET_REPORTER reporter;
    for (auto _ : state) {
        // Held by pointer so that the tree can be destroyed at a chosen point, while the timer is
        // paused.
        auto input = std::make_unique<XML_INPUTTER>(f.source, reporter);
        benchmark::DoNotOptimize(input->root_element());
        state.PauseTiming();
        input.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * f.bytes);
}

void BM_BareRead(benchmark::State& state) {
    FIXTURE& f = fixture(state);
    for (auto _ : state) {
        QFile file(f.source);
        file.open(QIODevice::ReadOnly);
        QXmlStreamReader reader(&file);
        qint64 tokens = 0;
        while (!reader.atEnd()) {
            reader.readNext();
            ++tokens;
        }
        // An error also ends the loop above, so without this check a broken file would show as a
        // quick pass.
        if (reader.hasError()) {
            state.SkipWithError("parse error");
            break;
        }
        benchmark::DoNotOptimize(tokens);
    }
    state.SetBytesProcessed(state.iterations() * f.bytes);
}

void BM_TreeWrite(benchmark::State& state) {
    FIXTURE& f = fixture(state);
    QUIET_REPORTER reporter;
    // Read once, outside the loop: only the writing of the finished tree is timed.
    XML_INPUTTER input(f.source, reporter);
    const QString target = f.folder.filePath(QStringLiteral("tree.kvx"));
    for (auto _ : state) {
        // Opening for writing empties the previous pass's file, and the close at the end of each
        // pass, with its flush, is timed.
        QFile file(target);
        file.open(QIODevice::WriteOnly);
        write_xml(input.document(), file);
    }
    state.SetBytesProcessed(state.iterations() * f.bytes);
}

void BM_BareWrite(benchmark::State& state) {
    FIXTURE& f = fixture(state);
    const QString target = f.folder.filePath(QStringLiteral("bare.kvx"));
    for (auto _ : state) {
        QFile file(target);
        file.open(QIODevice::WriteOnly);
        QXmlStreamWriter writer(&file);
        writer.setAutoFormatting(true);
        writer.setAutoFormattingIndent(2);
        writer.writeStartDocument();
        WRITER_SINK sink{writer};
        // The strings are built as they are written, so their cost is part of this time, whereas
        // BM_TreeWrite starts from a tree already filled.
        generate(sink, f.object_types);
        writer.writeEndDocument();
    }
    state.SetBytesProcessed(state.iterations() * f.bytes);
}

// The whole save as the program does it: temporary file, disk flush, rename.
void BM_OutputterWrite(benchmark::State& state) {
    FIXTURE& f = fixture(state);
    QUIET_REPORTER reporter;
    XML_INPUTTER input(f.source, reporter);
    const QString target = f.folder.filePath(QStringLiteral("saved.kvx"));
    for (auto _ : state) {
        // From the second pass on, the target already exists and the save has to replace it.
        const XML_OUTPUTTER output(target, input.document(), reporter);
        benchmark::DoNotOptimize(output.failed());
    }
    state.SetBytesProcessed(state.iterations() * f.bytes);
}

BENCHMARK(BM_BareRead)->Arg(2600)->Arg(26000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TreeRead)->Arg(2600)->Arg(26000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TreeReadWithoutRelease)->Arg(2600)->Arg(26000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BareWrite)->Arg(2600)->Arg(26000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TreeWrite)->Arg(2600)->Arg(26000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OutputterWrite)->Arg(2600)->Arg(26000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
