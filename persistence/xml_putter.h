#pragma once

#include "http/http_client.h"
#include "persistence/xml_io_reporter.h"
#include "persistence/xml_parse.h"
#include "persistence/xml_progress.h"
#include "persistence/xml_tree.h"

#include <QString>

#include <vector>


// Base of XML input and output: the name read or written (a file name, or
// an "http://" or "https://" address) and the window that shows failures.
class XML_PUTTER {
public:
    XML_PUTTER(const XML_PUTTER&) = delete;
    XML_PUTTER& operator=(const XML_PUTTER&) = delete;
    virtual ~XML_PUTTER() = default;

    const QString& filename() const { return filename_; }
    // The name as messages show it: an address without its user name and password.
    QString shown_name() const;
    // The error dialog titled "Error", modal to the main window.
    void show_error(const QString& message) const { reporter_.show_error(message); }

protected:
    XML_PUTTER(QString filename, XML_IO_REPORTER& reporter) : reporter_(reporter), filename_(std::move(filename)) {}

    XML_IO_REPORTER& reporter_;
    QString filename_;
};

// The elements whose contents a tree leaves out, to be read later
// (XML_TREE_BUILDER::defer_contents_of); no name: none.
struct XML_DEFERRAL {
    QString local_name;
    int depth = -1;
};

// Reads one XML document into an element tree; making the object does the
// read. Every failure is shown in the error dialog and leaves error() true
// and no root element.
class XML_INPUTTER final : public XML_PUTTER {
public:
    enum class PROGRESS { quiet, reported };

    // The largest answer read from an address.
    static constexpr qint64 max_answer_bytes = HTTP_REQUEST::default_max_bytes;

    XML_INPUTTER(QString name, XML_IO_REPORTER& reporter, PROGRESS progress = PROGRESS::quiet,
                 XML_DEFERRAL deferral = {});
    // With the progress stage between the parser and the tree builder.
    static XML_INPUTTER make_with_progress(QString name, XML_IO_REPORTER& reporter, XML_DEFERRAL deferral = {}) {
        return XML_INPUTTER(std::move(name), reporter, PROGRESS::reported, std::move(deferral));
    }

    bool error() const { return error_; }
    // The root of the parsed document; none after a failed read.
    XML_ELEMENT* root_element() const { return error_ ? nullptr : tree_pipe_.document().root_element(); }
    // The parsed document (empty after a failed read); the caller may take it.
    XML_DOCUMENT& document() { return tree_pipe_.document(); }
    // The parts left out of the tree, each with its own copy of its bytes.
    std::vector<XML_DEFERRED_PART>& deferred_parts() { return tree_pipe_.deferred_parts(); }

private:
    void read(PROGRESS progress);
    void read_file(XML_PARSE_STAGE& first);
    void read_url(XML_PARSE_STAGE& first);
    void fail(const QString& message);

    XML_TREE_BUILDER tree_pipe_;
    bool error_ = false;
};

// The HTTP request that posts a document: its body is content, sent under
// contenttype ("text/html" unless set), with a Content-Length in bytes.
class HTTP_POST_PROTOCOL {
public:
    explicit HTTP_POST_PROTOCOL(QString address) : address_(std::move(address)) {}

    QString content;
    QString contenttype = QStringLiteral("text/html");

    HTTP_RESULT perform() const;

private:
    QString address_;
};

// Writes one document indented to a file, or posts it to an address; making
// the object does the write. A file is written whole or not at all: the
// text goes to a temporary file beside the target, reaches the disk, and then
// replaces the target, so that a failure at any point leaves the previous
// file as it was. Failures are shown and make failed() true.
class XML_OUTPUTTER final : public XML_PUTTER {
public:
    XML_OUTPUTTER(QString name, const XML_DOCUMENT& document, XML_IO_REPORTER& reporter);

    bool failed() const { return failed_; }
    // The server's answer after a post; empty before and for a file.
    const QString& reply() const { return reply_; }

private:
    void save();
    void save_to_file();
    void post_to_url();
    void fail(const QString& message);

    const XML_DOCUMENT& document_;
    QString reply_;
    bool failed_ = false;
};
