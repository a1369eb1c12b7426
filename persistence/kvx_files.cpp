/*
 * Opens and saves projects as files or byte arrays and hands failures back as messages. Both ways
 * of reading parse the input into an element tree that leaves the layout sections out, then pass
 * the tree and those left-out parts to read_root, where the parser fills the database and the main
 * view. Saving builds the complete document in memory before a byte is written. In the file
 * functions and in read_root a capturing reporter sits between the lower layers and the status
 * bar.
 */
#include "persistence/kvx_files.h"

#include "persistence/kvx_exporter.h"
#include "persistence/kvx_parser.h"
#include "persistence/xml_io_reporter.h"
#include "persistence/xml_parse.h"
#include "persistence/xml_putter.h"
#include "persistence/xml_write.h"


namespace {

// Passes the status bar's texts on and keeps the first error in place of
// showing it.
class CAPTURING_REPORTER final : public XML_IO_REPORTER {
public:
    explicit CAPTURING_REPORTER(XML_IO_REPORTER& status_bar) : status_bar_(status_bar) {}
    std::optional<QString> error;

    void show_error(const QString& message) override {
        if (!error) error = message;
    }
    void set_status_text(const QString& text) override { status_bar_.set_status_text(text); }
    void set_progress_text(const QString& text) override { status_bar_.set_progress_text(text); }
    void clear_status_label() override { status_bar_.clear_status_label(); }
    void set_busy() override { status_bar_.set_busy(); }
    void set_idle() override { status_bar_.set_idle(); }

private:
    XML_IO_REPORTER& status_bar_;
};

// Reads the tree, which is the reading's own and is emptied part by part as
// the model is made, and then its layouts sections, left out of it, from the
// input; the failure message names the file (when it has a name) and what in
// it is wrong.
std::optional<QString> read_root(const XML_ELEMENT* root, std::vector<XML_DEFERRED_PART>& layouts,
                                 const QByteArray* input, MAIN_EVH* handler, TORVALE_DATABASE* database,
                                 SUB_VIEW_MODEL* main_view, CAPTURING_REPORTER& reporter,
                                 const QString& shown_file = QString()) {
    KVX_PARSER parser(root, handler, database, main_view, reporter);
    parser.set_release_read_parts(true);
    // The sections and the input go in by address before process() runs, so both have to live
    // until it returns. A null input means that the tree came from a file.
    parser.set_deferred_parts(&layouts, input);
    if (!parser.process()) {
        if (!reporter.error) reporter.error = KVX_CST::invalid_file_message();
        // Just the general message is extended; a more exact one caught by the reporter is
        // returned as it stands. For byte arrays shown_file is empty, so the message stays bare,
        // without the parser's detail.
        if (*reporter.error == KVX_CST::invalid_file_message() && !shown_file.isEmpty()) {
            *reporter.error += QStringLiteral("In ") + shown_file;
            if (!parser.failure_detail().isEmpty()) *reporter.error += QStringLiteral(": ") + parser.failure_detail();
            *reporter.error += QLatin1Char('\n');
        }
    }
    // An error reported along the way counts as a failure even when process() returned true.
    return reporter.error;
}

}  // namespace

std::optional<QString> read_kvx_file(const QString& file, MAIN_EVH* handler, TORVALE_DATABASE* database,
                                     SUB_VIEW_MODEL* main_view, XML_IO_REPORTER& status_bar) {
    CAPTURING_REPORTER reporter(status_bar);
    XML_INPUTTER input = XML_INPUTTER::make_with_progress(
        file, reporter, {KVX_PARSER::deferred_section_name(), KVX_PARSER::deferred_section_depth});
    if (input.error()) return reporter.error ? reporter.error : std::optional<QString>(KVX_CST::invalid_file_message());
    return read_root(input.root_element(), input.deferred_parts(), nullptr, handler, database, main_view, reporter,
                     input.shown_name());
}

std::optional<QString> read_kvx_bytes(const QByteArray& bytes, MAIN_EVH* handler, TORVALE_DATABASE* database,
                                      SUB_VIEW_MODEL* main_view, XML_IO_REPORTER& status_bar) {
    CAPTURING_REPORTER reporter(status_bar);
    XML_TREE_BUILDER builder;
    builder.defer_contents_of(KVX_PARSER::deferred_section_name(), KVX_PARSER::deferred_section_depth);
    const QString message = parse_xml(bytes, builder, builder);
    if (!message.isEmpty()) return message;
    // The builder owns the tree and the left-out parts and the caller owns the bytes; all of them
    // outlive this call.
    return read_root(builder.document().root_element(), builder.deferred_parts(), &bytes, handler, database, main_view,
                     reporter);
}

QByteArray kvx_bytes(const QString& base_name, const TORVALE_DATABASE& database, const SUB_VIEW_MODEL* main_view) {
    return xml_to_bytes(KVX_EXPORTER(database, main_view, base_name));
}

std::optional<QString> write_kvx_file(const QString& file, const QString& base_name, const TORVALE_DATABASE& database,
                                      const SUB_VIEW_MODEL* main_view, XML_IO_REPORTER& status_bar) {
    CAPTURING_REPORTER reporter(status_bar);
    const KVX_EXPORTER document(database, main_view, base_name);
    // The constructor does the writing, so the outcome can be asked for right after it. The
    // document is held by reference to the finished tree and must be complete by now.
    XML_OUTPUTTER output(file, document, reporter);
    if (output.failed())
        return reporter.error ? reporter.error
                              : std::optional<QString>(file + QStringLiteral(" cannot be opened in write mode"));
    return std::nullopt;
}
