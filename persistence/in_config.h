#pragma once

#include "persistence/in_xml.h"
#include "settings/options.h"
#include "settings/prj_cst.h"
#include "settings/update_settings.h"
#include "persistence/xml_io_reporter.h"
#include "persistence/xml_tree.h"

#include <QString>


// An empty settings document: the XML declaration, then the root element
// "TORVALE.config" in no namespace.
class CONFIG_DOCUMENT final : public XML_DOCUMENT {
public:
    CONFIG_DOCUMENT();
};

// Fills a settings document: "TORVALE.version" with the product version,
// then "filters" with one "filter" per sort filter in list order, then
// "update_public_key" when the update settings name a key file.
class EXPORT_CONFIG : public PRJ_CST {
public:
    EXPORT_CONFIG(CONFIG_DOCUMENT& document, const PREFERENCES_FILTERS& filters,
                  const UPDATE_SETTINGS* update = nullptr);
};

// Reads the settings document into the options (each saved to the
// preference store as it is set), the sort filters and the update settings.
class IN_CONFIG final : public IN_XML, public PRJ_CST {
public:
    IN_CONFIG(const XML_ELEMENT* root, XML_IO_REPORTER& reporter, OPTIONS& options,
              PREFERENCES_FILTERS& preferences_filters, UPDATE_SETTINGS* update = nullptr);

    // The text of "TORVALE.version" once read.
    const QString& project_version() const { return project_version_; }

    // The message for a version mark other than this product's.
    static QString older_version_message();

protected:
    void process_node() override;

private:
    void process_options(const XML_ELEMENT& element);
    void process_edg_notation(const XML_ELEMENT& element);
    void process_filters(const XML_ELEMENT& element);

    QString project_version_;
    OPTIONS& options_;
    PREFERENCES_FILTERS& preferences_filters_;
    UPDATE_SETTINGS* update_;
};
