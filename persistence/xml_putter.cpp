/*
 * Moves XML documents between element trees and files or HTTP addresses, with the whole transfer
 * done inside a constructor. The form of the name picks the route: an address goes through an HTTP
 * request, anything else is a file path. Input collects all bytes first, then parses them through
 * an optional progress stage into tree_pipe_; output serializes the tree to a replacement file or
 * a request body. Each class has a fail method that records the failure before showing it, so
 * callers check the flag once the object is made.
 */
#include "persistence/xml_putter.h"

#include "persistence/file_replacement.h"
#include "persistence/xml_write.h"

#include <QFile>
#include <QFileInfo>


QString XML_PUTTER::shown_name() const {
    return is_http_address(filename_) ? address_for_display(filename_) : filename_;
}

// --- XML_INPUTTER ------------------------------------------------------------

XML_INPUTTER::XML_INPUTTER(QString name, XML_IO_REPORTER& reporter, PROGRESS progress, XML_DEFERRAL deferral)
    : XML_PUTTER(std::move(name), reporter) {
    // The deferral has to be in place before read, because the parse runs to its end within this
    // constructor.
    if (!deferral.local_name.isEmpty()) tree_pipe_.defer_contents_of(std::move(deferral.local_name), deferral.depth);
    read(progress);
}

void XML_INPUTTER::read(PROGRESS progress) {
    if (progress == PROGRESS::reported) {
        // The stage lives only for this block, which covers the whole parse; tree_pipe_ stays
        // behind it as the last stage.
        PROGRESS_CALLBACKS progress_stage(reporter_, &tree_pipe_);
        if (is_http_address(filename_))
            read_url(progress_stage);
        else
            read_file(progress_stage);
        // A failed read may never reach the end of the document, where the stage would clear the
        // label itself.
        if (error_) reporter_.clear_status_label();
    } else if (is_http_address(filename_)) {
        read_url(tree_pipe_);
    } else {
        read_file(tree_pipe_);
    }
}

void XML_INPUTTER::fail(const QString& message) {
    error_ = true;
    // A parse can fail with half a tree built, so both the deferred parts and the document are
    // emptied before the message is shown.
    tree_pipe_.deferred_parts().clear();
    tree_pipe_.document() = XML_DOCUMENT();
    show_error(message);
}

void XML_INPUTTER::read_file(XML_PARSE_STAGE& first) {
    // Read as bytes: the parser takes the encoding from the document itself.
    QFile file(filename_);
    if (QFileInfo(filename_).isDir() || !file.open(QIODevice::ReadOnly)) {
        fail(filename_ + QStringLiteral(" cannot be opened in read mode!"));
        return;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    const QString message = parse_xml(bytes, first, tree_pipe_);
    // Has to run while bytes is still alive, since the buffer goes when this function returns. On
    // a parse error the copies are made too, and fail then drops them.
    tree_pipe_.copy_deferred_bytes(bytes);
    if (!message.isEmpty()) fail(message + QStringLiteral("\nIn ") + shown_name());
}

void XML_INPUTTER::read_url(XML_PARSE_STAGE& first) {
    HTTP_REQUEST request(filename_);
    request.set_max_bytes(max_answer_bytes);
    const HTTP_RESULT answer = request.perform();
    if (!answer.ok()) {
        fail(http_failure_message(filename_, answer));
        return;
    }
    // From here on the body is handled like the bytes of a file, including the copying of deferred
    // parts before the error check.
    const QString message = parse_xml(answer.body, first, tree_pipe_);
    tree_pipe_.copy_deferred_bytes(answer.body);
    if (!message.isEmpty()) fail(message + QStringLiteral("\nIn ") + shown_name());
}

// --- HTTP_POST_PROTOCOL --------------------------------------------------------

HTTP_RESULT HTTP_POST_PROTOCOL::perform() const {
    HTTP_REQUEST request(address_);
    request.set_max_bytes(XML_INPUTTER::max_answer_bytes);
    // The text is encoded at the time of the call, so content and contenttype can be changed up to
    // then, and each call builds a fresh request.
    request.set_body(content.toUtf8(), contenttype);
    return request.perform();
}

// --- XML_OUTPUTTER -------------------------------------------------------------

XML_OUTPUTTER::XML_OUTPUTTER(QString name, const XML_DOCUMENT& document, XML_IO_REPORTER& reporter)
    : XML_PUTTER(std::move(name), reporter), document_(document) {
    save();
}

void XML_OUTPUTTER::fail(const QString& message) {
    failed_ = true;
    show_error(message);
}

void XML_OUTPUTTER::save() {
    if (is_http_address(filename_))
        post_to_url();
    else
        save_to_file();
}

void XML_OUTPUTTER::save_to_file() {
    FILE_REPLACEMENT file(filename_);
    if (QFileInfo(filename_).isDir() || !file.open()) {
        fail(filename_ + QStringLiteral(" cannot be opened in write mode"));
        return;
    }
    // The old file is replaced only by a whole copy that is on the disk.
    if (!write_xml(document_, file.device()) || !file.commit()) {
        // Reached when either step fails; a failed write skips commit altogether.
        file.cancel();
        fail(filename_ + QStringLiteral(" could not be written; the previous file is unchanged"));
    }
}

void XML_OUTPUTTER::post_to_url() {
    HTTP_POST_PROTOCOL request(filename_);
    // content is a QString, so the UTF-8 bytes are decoded here and encoded again in perform.
    request.content = QString::fromUtf8(xml_to_bytes(document_));
    const HTTP_RESULT answer = request.perform();
    if (!answer.ok()) {
        fail(http_failure_message(filename_, answer));
        return;
    }
    // Set only after a successful post; a failed one leaves the reply empty.
    reply_ = QString::fromUtf8(answer.body);
}
