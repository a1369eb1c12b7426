/*
 * Runs a walk over a parsed tree and turns its failures into one message. Both fail() and
 * required_attribute() abandon the walk by throwing, so an heir can use them at any depth without
 * passing errors back up; process() catches what they throw.
 */
#include "persistence/in_xml.h"

#include <exception>


namespace {

// Thrown by a walk to abandon it; caught by IN_XML::process.
struct WALK_FAILURE {};

}  // namespace

const QString& IN_XML::invalid_xml_message() {
    static const QString value = QStringLiteral("Invalid XML!\nImport of the model aborted.\n");
    return value;
}

IN_XML::IN_XML(const XML_ELEMENT* node, XML_IO_REPORTER& reporter, const QString& status_text)
    : node_(node), reporter_(reporter) {
    reporter_.set_status_text(status_text);
}

bool IN_XML::process() {
    bool completed = false;
    // A second call does no walk, shows no error and returns false, whatever the first one
    // returned.
    if (!tried_ && !done_) {
        done_ = true;
        try {
            if (node_ == nullptr) fail();
            process_node();
            completed = true;
        } catch (const WALK_FAILURE&) {
        } catch (const XML_WALK_FAILURE& failure) {
            // This handler stands before the one for std::exception, its base, or the detail would
            // be lost.
            failure_detail_ = failure.detail;
        } catch (const std::exception&) {}
        if (!completed) {
            tried_ = true;
            show_error(invalid_xml_message());
        }
    }
    reporter_.clear_status_label();
    return completed;
}

void IN_XML::fail() { throw WALK_FAILURE{}; }

const QString& IN_XML::required_attribute(const XML_ELEMENT& element, QStringView name) {
    const QString* value = element.attribute(name);
    if (value == nullptr)
        throw XML_WALK_FAILURE(
            QStringLiteral("the element %1 lacks its attribute %2").arg(element.qualified_name(), name.toString()));
    return *value;
}
