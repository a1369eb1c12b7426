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

class MAIN_W;

// The update check's dialogs, modal to the main window.
class UPDATE_REPORTS : public UPDATE_DIALOG_PORT {
public:
    explicit UPDATE_REPORTS(MAIN_W* window) : window_(window) {}
    bool show_update_report(const QString& header, const QString& notes, bool can_update) override;

private:
    MAIN_W* window_;
};

// The command of "Check for updates": reads the update description at the
// address and announces every newer version.
std::function<void(MAIN_W*)> update_check_command(const QString& address);
