#pragma once

#include <QString>


// What the XML input and output, the settings file and the update check
// need of the main window: its error dialog and its status bar. The main
// window plugs the real one in; tests plug in a recording fake.
class XML_IO_REPORTER {
public:
    virtual ~XML_IO_REPORTER() = default;

    // An error dialog titled "Error" with the message, modal to the main
    // window; returns when the user has closed it.
    virtual void show_error(const QString& message) = 0;
    // The status text of the status bar (shown at once).
    virtual void set_status_text(const QString& text) = 0;
    // The progress text; the status bar shows it only in verbose mode.
    virtual void set_progress_text(const QString& text) = 0;
    // Empties the status label.
    virtual void clear_status_label() = 0;
    // The status bar's busy and idle states.
    virtual void set_busy() = 0;
    virtual void set_idle() = 0;
};

// The "Update report" dialog of the update check, shown modal to the main
// window with its "Ok" and "Update now" buttons.
class UPDATE_DIALOG_PORT {
public:
    virtual ~UPDATE_DIALOG_PORT() = default;

    // Shows header (in the header format) followed by notes (plain text, in
    // the default format). "Update now" is offered only when can_update is
    // true. Returns true when the user chose "Update now".
    virtual bool show_update_report(const QString& header, const QString& notes, bool can_update) = 0;
};
