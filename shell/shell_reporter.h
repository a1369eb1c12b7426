// The main window as the XML input and output, the settings file and the
// update check report through it: its error dialog and its status bar.
#pragma once

#include "persistence/xml_io_reporter.h"
#include "shell/ports/shell_ports.h"

class MAIN_W;

class SHELL_REPORTER : public XML_IO_REPORTER {
public:
    explicit SHELL_REPORTER(MAIN_W* window) : window_(window) {}
    void show_error(const QString& message) override;
    void set_status_text(const QString& text) override;
    void set_progress_text(const QString& text) override;
    void clear_status_label() override;
    void set_busy() override;
    void set_idle() override;

private:
    MAIN_W* window_;
};

// The settings file "config.xml" as the settings layer reads and writes it;
// what fails is shown through the reporter.
class CONFIG_SETTINGS_FILE : public SETTINGS_FILE {
public:
    FILE_RESULT read(const QString& file, const SETTINGS_VALUES& values, XML_IO_REPORTER& reporter) override;
    FILE_RESULT write(const QString& file, const SETTINGS_VALUES& values, XML_IO_REPORTER& reporter) override;
};
