#pragma once

#include "persistence/xml_io_reporter.h"
#include "persistence/xml_tree.h"

#include <QString>
#include <QStringView>

#include <exception>
#include <utility>


// Thrown by a walk that can say what it found wrong: the element or id at
// fault, in words.
struct XML_WALK_FAILURE : std::exception {
    QString detail;
    explicit XML_WALK_FAILURE(QString what = QString()) : detail(std::move(what)) {}
    const char* what() const noexcept override { return "invalid document"; }
};

// Base of the walkers over a parsed tree (the settings file, the update
// description). process() runs the heir's walk once; any failure in it
// abandons the walk where it happened and shows the one message
// "Invalid XML!\nImport of the model aborted.\n". What the walk had already
// applied stays.
class IN_XML {
public:
    static const QString& invalid_xml_message();

    IN_XML(const IN_XML&) = delete;
    IN_XML& operator=(const IN_XML&) = delete;
    virtual ~IN_XML() = default;

    // Runs the walk unless it has run already; true when it ran to its end.
    // The status label is empty afterwards.
    bool process();
    bool tried() const { return tried_; }
    // What the failed walk said of the element or id at fault; empty when it
    // said nothing or did not fail.
    const QString& failure_detail() const { return failure_detail_; }
    const XML_ELEMENT* node() const { return node_; }

protected:
    // Keeps the node and shows the status text.
    IN_XML(const XML_ELEMENT* node, XML_IO_REPORTER& reporter, const QString& status_text);

    // The heir's walk over node(); fails by calling fail() or by throwing.
    virtual void process_node() = 0;

    void show_error(const QString& message) const { reporter_.show_error(message); }
    XML_IO_REPORTER& status_bar() const { return reporter_; }

    // Abandons the walk.
    [[noreturn]] static void fail();
    // The value of the attribute; abandons the walk when it is missing.
    static const QString& required_attribute(const XML_ELEMENT& element, QStringView name);

private:
    const XML_ELEMENT* node_;
    XML_IO_REPORTER& reporter_;
    bool tried_ = false;
    bool done_ = false;
    QString failure_detail_;
};
