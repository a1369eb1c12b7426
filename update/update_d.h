// The dialog that announces one newer version and offers to fetch it.
#pragma once

#include "settings/update_settings.h"
#include "persistence/xml_io_reporter.h"
#include "reports/report_d.h"

#include <QString>

#include <functional>
#include <vector>

class QLabel;
class QPushButton;

class UPDATE_D : public REPORT_D {
    Q_OBJECT
public:
    explicit UPDATE_D(MAIN_EVH* evh, QWidget* parent = nullptr);

    QLabel* label = nullptr;
    QPushButton* ok_button = nullptr;
    QPushButton* update_button = nullptr;
    // Run, first to last, after "Update now" has closed the dialog.
    std::vector<std::function<void()>> update_actions;
    bool update_chosen = false;

    void build_widgets() override;
    void build_layout() override;
    void set_actions() override;

    // Announces a version: the header in the header format, the notes as
    // plain text, modal to the parent. "Update now" is offered only when
    // can_update; true when the user chose it (the dialog has closed then).
    static bool show_update_report(MAIN_EVH* evh, QWidget* parent, const QString& header, const QString& notes,
                                   bool can_update);
};

// The update check's dialogs, modal to the window.
class UPDATE_REPORTS : public UPDATE_DIALOG_PORT {
public:
    UPDATE_REPORTS(QWidget* window, MAIN_EVH* evh) : window_(window), evh_(evh) {}
    bool show_update_report(const QString& header, const QString& notes, bool can_update) override;

private:
    QWidget* window_;
    MAIN_EVH* evh_;
};

// The command of "Check for updates": reads the update description at the
// address and announces every newer version in dialogs modal to the window;
// the status texts and errors go to the reporter.
std::function<void(QWidget* window, MAIN_EVH* evh, UPDATE_SETTINGS* settings, XML_IO_REPORTER& reporter)>
update_check_command(const QString& address);
