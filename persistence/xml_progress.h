#pragma once

#include "persistence/xml_io_reporter.h"
#include "persistence/xml_parse.h"

#include <QString>
#include <QStringView>

#include <vector>


// A stage between the parser and the tree builder that reports progress in
// the status bar: "Building tree nodes" when made, "start tag: " and the
// element's local name after each start tag, and an empty status label
// after the end of the document.
class PROGRESS_CALLBACKS final : public XML_PARSE_STAGE {
public:
    PROGRESS_CALLBACKS(XML_IO_REPORTER& status_bar, XML_PARSE_STAGE* next);

    bool on_token(const QXmlStreamReader& reader) override;
    bool needs_tokens() const override { return false; }
    bool on_start_tag(QStringView local_name) override;
    void on_end_document() override;

private:
    // "start tag: " and the name: the same few texts again for every element,
    // made once each.
    const QString& start_tag_text(QStringView local_name);

    XML_IO_REPORTER& status_bar_;
    std::vector<QString> start_tag_texts_;
    const QString* last_ = nullptr;  // in start_tag_texts_
};
