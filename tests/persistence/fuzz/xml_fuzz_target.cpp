// Feeds one input to the XML layer alone: the parse into the element tree
// with every limit (as a project file is read, its layouts left out and read
// on their own after; and again, read whole by each of the two parsers,
// which must make the same tree), then the settings reader on the tree.
// Built as a libFuzzer target without any widget library, and linked with
// a replay main that runs a corpus through it as a plain test.
#include "persistence/in_config.h"
#include "persistence/xml_parse.h"
#include "persistence/xml_progress.h"
#include "persistence/xml_tree.h"
#include "tests/persistence/xml_io_fakes.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <memory>

namespace {

// Drops every other element of a deferred part once it is read whole, as
// the project reader drops the layouts it has used.
class DROPPING_WATCHER final : public XML_CLOSE_WATCHER {
public:
    void on_close(XML_ELEMENT& element, int depth) override {
        XML_ELEMENT* parent = element.parent();
        if (depth == 0 || parent == nullptr || parent->children().empty() || (++closed_ % 2) == 0) return;
        if (parent->children().back().get() == &element) parent->release_child_at(parent->children().size() - 1);
    }

private:
    unsigned closed_ = 0;
};

// Everything of a tree, node by node, as one text to compare.
void dump_node(const XML_NODE& node, QString& out) {
    switch (node.kind()) {
        case XML_NODE::KIND::text:
            out += QStringLiteral("T[") + static_cast<const XML_TEXT&>(node).text() + QStringLiteral("]");
            break;
        case XML_NODE::KIND::comment:
            out += QStringLiteral("C[") + static_cast<const XML_COMMENT&>(node).text() + QStringLiteral("]");
            break;
        case XML_NODE::KIND::processing_instruction: {
            const auto& pi = static_cast<const XML_PROCESSING_INSTRUCTION&>(node);
            out += QStringLiteral("P[") + pi.target() + QStringLiteral("|") + pi.data() + QStringLiteral("]");
            break;
        }
        case XML_NODE::KIND::element: {
            const auto& e = static_cast<const XML_ELEMENT&>(node);
            out += QStringLiteral("E[") + e.prefix() + QStringLiteral("|") + e.name() + QStringLiteral("|") +
                   e.namespace_uri();
            for (const XML_NAMESPACE_DECLARATION& d : e.namespace_declarations())
                out += QStringLiteral(" ns(") + d.prefix + QStringLiteral("=") + d.namespace_uri + QStringLiteral(")");
            for (const XML_ATTRIBUTE& a : e.attributes())
                out += QStringLiteral(" @(") + a.qualified_name() + QStringLiteral("|") + a.namespace_uri() +
                       QStringLiteral("=") + a.value + QStringLiteral(")");
            for (const auto& child : e.children())
                if (child) dump_node(*child, out);
            out += QStringLiteral("]");
            break;
        }
    }
}

QString dump(const XML_DOCUMENT& document) {
    QString out = document.has_xml_declaration() ? QStringLiteral("D") : QStringLiteral("-");
    for (const auto& node : document.nodes()) dump_node(*node, out);
    return out;
}

// A settings store that cannot be written: the options the settings reader
// sets are saved nowhere.
QString unwritable_store;

}  // namespace

// Whether the last input was a document the parser took (for the replay).
bool fuzz_last_input_valid = false;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    (void)argc;
    (void)argv;
    static int qt_argc = 1;
    static char name[] = "xml_fuzz";
    static char* qt_argv[] = {name, nullptr};
    static QCoreApplication application(qt_argc, qt_argv);
    static QTemporaryDir folder;
    // A path below a file: its folder can never be made.
    const QString file = folder.filePath(QStringLiteral("file"));
    std::FILE* made = std::fopen(file.toLocal8Bit().constData(), "w");
    if (made != nullptr) std::fclose(made);
    unwritable_store = file + QStringLiteral("/stored_preferences.xml");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));

    // As a project file is read: its layouts sections left out of the tree,
    // each read afterwards on its own.
    XML_TREE_BUILDER project;
    project.defer_contents_of(QStringLiteral("drawmodel"), 2);
    fuzz_last_input_valid = parse_xml(input, project, project).isEmpty();
    if (!fuzz_last_input_valid) return 0;
    for (XML_DEFERRED_PART& part : project.deferred_parts()) {
        DROPPING_WATCHER watcher;
        read_deferred_part(part, input, watcher);
    }

    // Read whole (through the stage that reports progress, as files are
    // read), the two parsers make the same tree.
    test::QUIET_REPORTER reporter;
    XML_TREE_BUILDER whole;
    PROGRESS_CALLBACKS progress(reporter, &whole);
    const QString fast_message = parse_xml(input, progress, whole);
    XML_TREE_BUILDER by_tokens;
    XML_PARSE_STAGE pass_on(&by_tokens);
    const QString token_message = parse_xml(input, pass_on, by_tokens);
    const QString fast_tree = dump(whole.document());
    const QString token_tree = dump(by_tokens.document());
    if (fast_message != token_message || fast_tree != token_tree) {
        qsizetype at = 0;
        while (at < fast_tree.size() && at < token_tree.size() && fast_tree[at] == token_tree[at]) ++at;
        std::fprintf(stderr, "The parsers differ.\nfaster parser: %s\n  %s\ntoken parser: %s\n  %s\n",
                     qPrintable(fast_message), qPrintable(fast_tree.mid(std::max<qsizetype>(0, at - 40), 120)),
                     qPrintable(token_message), qPrintable(token_tree.mid(std::max<qsizetype>(0, at - 40), 120)));
        std::abort();
    }

    // The settings reader on the tree.
    OPTIONS options(unwritable_store);
    PREFERENCES_FILTERS filters;
    UPDATE_SETTINGS update;
    IN_CONFIG settings(whole.document().root_element(), reporter, options, filters, &update);
    settings.process();
    return 0;
}
