/*
 * Passes errors, texts and busy signals on to the main window's message service and status bar,
 * looking the target up at each call and doing nothing when it is absent. The settings file
 * functions hand their reporter down to the config file code.
 */
#include "shell/shell_reporter.h"

#include "persistence/config_file.h"
#include "shell/main_w.h"
#include "shell/status_bar.h"

void SHELL_REPORTER::show_error(const QString& message) {
    if (window_->shell_services().messages)
        window_->shell_services().messages->show_error(window_, QStringLiteral("Error"), message);
}

void SHELL_REPORTER::set_status_text(const QString& text) {
    if (window_->status_bar()) window_->status_bar()->set_status_text(text);
}

void SHELL_REPORTER::set_progress_text(const QString& text) {
    if (window_->status_bar()) window_->status_bar()->set_progress_text(text);
}

// Runs as an ordinary status text, so the bar also replaces its stored text and may process
// events, which its empty_status_label does not do.
void SHELL_REPORTER::clear_status_label() { set_status_text(QString()); }

void SHELL_REPORTER::set_busy() {
    if (window_->status_bar()) window_->status_bar()->set_busy();
}

void SHELL_REPORTER::set_idle() {
    if (window_->status_bar()) window_->status_bar()->set_idle();
}

FILE_RESULT CONFIG_SETTINGS_FILE::read(const QString& file, const SETTINGS_VALUES& values, XML_IO_REPORTER& reporter) {
    // options and filters are dereferenced here, so a caller must supply both; writing reads
    // filters but not options.
    read_config_file(file, reporter, *values.options, *values.filters, values.update);
    return FILE_RESULT::success();
}

FILE_RESULT CONFIG_SETTINGS_FILE::write(const QString& file, const SETTINGS_VALUES& values, XML_IO_REPORTER& reporter) {
    write_config_file(file, reporter, *values.filters, values.update);
    return FILE_RESULT::success();
}
