// The dialog that announces one newer version and offers to fetch it.
#pragma once

#include "reports/report_d.h"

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

    // Announces the version (its line, e.g. "2.8 build 050101 linux") with
    // its notes, shown as plain text, modal to the parent. When the user
    // chooses "Update now", download runs after the dialog has closed.
    static void announce(MAIN_EVH* evh, QWidget* parent, const QString& version_line, const QString& notes,
                         std::function<void()> download);
};
