#pragma once

// The settings file "config.xml": read into and written from the options,
// the sort filters and the update settings through the settings document
// (persistence/in_config.h).

#include "persistence/xml_io_reporter.h"
#include "settings/options.h"
#include "settings/update_settings.h"

#include <QString>


// The settings file "config.xml" in the settings folder, which is created
// when missing.
QString config_file_path();

// Reads the settings file when it exists: the options, filters and update
// settings it holds are applied; failures are shown. Returns whether the
// file existed (the main window's first run is when it did not).
bool read_config_file(const QString& path, XML_IO_REPORTER& reporter, OPTIONS& options, PREFERENCES_FILTERS& filters,
                      UPDATE_SETTINGS* update = nullptr);

// Writes the settings file; false (after showing why) when it could not be
// written, in which case the previous file is unchanged.
bool write_config_file(const QString& path, XML_IO_REPORTER& reporter, const PREFERENCES_FILTERS& filters,
                       const UPDATE_SETTINGS* update = nullptr);
