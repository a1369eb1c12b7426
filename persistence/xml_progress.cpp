/*
 * Turns parse events into status bar messages. Both start-tag handlers, one given the whole reader
 * and one a bare name, call the base class first, leave the status bar alone when it returns
 * false, and otherwise show the result of start_tag_text. That method keeps finished texts in a
 * fixed table, so a repeated name seldom needs a new string.
 */
#include "persistence/xml_progress.h"

#include <QXmlStreamReader>

#include <cstddef>


PROGRESS_CALLBACKS::PROGRESS_CALLBACKS(XML_IO_REPORTER& status_bar, XML_PARSE_STAGE* next)
    : XML_PARSE_STAGE(next), status_bar_(status_bar) {
    status_bar_.set_status_text(QStringLiteral("Building tree nodes"));
}

bool PROGRESS_CALLBACKS::on_token(const QXmlStreamReader& reader) {
    const bool go_on = XML_PARSE_STAGE::on_token(reader);
    if (!go_on) return false;
    if (reader.tokenType() == QXmlStreamReader::StartElement)
        status_bar_.set_progress_text(start_tag_text(reader.name()));
    else if (reader.tokenType() == QXmlStreamReader::EndDocument)
        status_bar_.clear_status_label();
    return true;
}

bool PROGRESS_CALLBACKS::on_start_tag(QStringView local_name) {
    if (!XML_PARSE_STAGE::on_start_tag(local_name)) return false;
    status_bar_.set_progress_text(start_tag_text(local_name));
    return true;
}

const QString& PROGRESS_CALLBACKS::start_tag_text(QStringView local_name) {
    static constexpr QStringView lead = u"start tag: ";
    const auto is_for = [&](const QString& text) {
        return text.size() == lead.size() + local_name.size() && QStringView(text).mid(lead.size()) == local_name;
    };
    // Elements of one name often come in a row: the last text is looked at
    // first.
    if (last_ != nullptr && is_for(*last_)) return *last_;
    constexpr std::size_t kept = 128;
    // Sized once and never again, so last_ and the returned references keep pointing at live
    // slots.
    if (start_tag_texts_.empty()) start_tag_texts_.resize(kept);
    // (A document uses a few dozen names: their lengths and ends tell them
    // apart well enough.)
    const std::size_t place =
        local_name.isEmpty()
            ? 0
            : std::size_t(local_name.size()) * 31u + local_name.front().unicode() * 7u + local_name.back().unicode();
    QString& text = start_tag_texts_[place % kept];
    // Names that fall on one slot overwrite each other, so a returned text holds only until the
    // next call. An unused slot has size 0 and cannot match, since lead alone has 11 characters.
    if (!is_for(text)) text = lead.toString().append(local_name);
    last_ = &text;
    return text;
}

void PROGRESS_CALLBACKS::on_end_document() {
    XML_PARSE_STAGE::on_end_document();
    status_bar_.clear_status_label();
}
