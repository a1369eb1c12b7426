// Writes a large document over a file through the XML output, for the tests
// that kill a writer part way:
//   xml_write_helper <file> <variant> <items>
// The document depends only on the variant and the item count. "writing" on
// the standard output says the document is built and the write starts,
// "written" that the write has ended.
#include "persistence/xml_putter.h"

#include <QCoreApplication>

#include <cstdio>


namespace {

class STDERR_REPORTER final : public XML_IO_REPORTER {
public:
    void show_error(const QString& message) override { std::fprintf(stderr, "%s\n", qPrintable(message)); }
    void set_status_text(const QString&) override {}
    void set_progress_text(const QString&) override {}
    void clear_status_label() override {}
    void set_busy() override {}
    void set_idle() override {}
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: xml_write_helper <file> <variant> <items>\n");
        return 2;
    }
    const QString variant = QString::fromLocal8Bit(argv[2]);
    const int items = QByteArray(argv[3]).toInt();

    XML_DOCUMENT document;
    document.set_xml_declaration(true);
    XML_ELEMENT& root = document.make_root(QStringLiteral("document"));
    root.set_attribute(QStringLiteral("variant"), variant);
    root.reserve_children(static_cast<std::size_t>(items));
    for (int i = 0; i < items; ++i) {
        XML_ELEMENT& item = root.append_element(QStringLiteral("item"));
        item.set_attribute(QStringLiteral("n"), QString::number(i));
        item.set_attribute(QStringLiteral("variant"), variant);
        item.append_text(QStringLiteral("text of item %1 in %2").arg(i).arg(variant));
    }
    STDERR_REPORTER reporter;
    std::fputs("writing\n", stdout);
    std::fflush(stdout);
    const XML_OUTPUTTER output(QString::fromLocal8Bit(argv[1]), document, reporter);
    std::fputs("written\n", stdout);
    std::fflush(stdout);
    return output.failed() ? 1 : 0;
}
