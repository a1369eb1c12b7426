/*
 * Shows the update announcement as a modal dialog and reports whether the user chose to install.
 * UPDATE_REPORTS passes the update check's requests on to UPDATE_D with a fixed window and event
 * handler, and update_check_command ties both to an address.
 */
#include "update/update_d.h"

#include "update/in_version_check.h"

#include <QLabel>
#include <QPushButton>

UPDATE_D::UPDATE_D(MAIN_EVH* evh, QWidget* parent) : REPORT_D(parent) { make(QStringLiteral("Update report"), evh); }

void UPDATE_D::build_widgets() {
    label = new QLabel(QStringLiteral("Update report"), this);
    ok_button = new QPushButton(QStringLiteral("Ok"), this);
    update_button = new QPushButton(QStringLiteral("Update now"), this);
}

void UPDATE_D::build_layout() { lay_out_report(label, ok_button, update_button, 400, 400); }

void UPDATE_D::set_actions() {
    connect(ok_button, &QPushButton::clicked, this, [this] { close_report(); });
    connect(update_button, &QPushButton::clicked, this, [this] {
        // Set before closing, because show_update_report reads the flag once exec() has returned.
        // "Ok" leaves it false.
        update_chosen = true;
        close_report();
    });
}

bool UPDATE_D::show_update_report(MAIN_EVH* evh, QWidget* parent, const QString& header, const QString& notes,
                                  bool can_update) {
    UPDATE_D dialog(evh, parent);
    dialog.update_button->setVisible(can_update);
    dialog.append(header, dialog.header_format);
    dialog.append(notes, dialog.default_format);
    dialog.put_text();
    dialog.setWindowModality(Qt::ApplicationModal);
    // Runs its own event loop until the dialog closes, so the dialog can live on the stack and its
    // flag can be read afterwards.
    dialog.exec();
    return can_update && dialog.update_chosen;
}

bool UPDATE_REPORTS::show_update_report(const QString& header, const QString& notes, bool can_update) {
    return UPDATE_D::show_update_report(evh_, window_, header, notes, can_update);
}

std::function<void(QWidget* window, MAIN_EVH* evh, UPDATE_SETTINGS* settings, XML_IO_REPORTER& reporter)>
update_check_command(const QString& address) {
    // The address is copied into the closure, so the command may outlive the caller's string.
    return [address](QWidget* window, MAIN_EVH* evh, UPDATE_SETTINGS* settings, XML_IO_REPORTER& reporter) {
        UPDATE_REPORTS dialogs(window, evh);
        check_for_updates(reporter, dialogs, settings, address);
    };
}
