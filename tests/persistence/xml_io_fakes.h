#pragma once

#include "persistence/xml_io_reporter.h"

#include <QString>
#include <QStringList>

#include <vector>


namespace test {

// Shows nothing: for readings and writings whose messages no one looks at.
class QUIET_REPORTER final : public XML_IO_REPORTER {
public:
    void show_error(const QString&) override {}
    void set_status_text(const QString&) override {}
    void set_progress_text(const QString&) override {}
    void clear_status_label() override {}
    void set_busy() override {}
    void set_idle() override {}
};

// Records everything the XML input and output tell the main window, in
// order: "error:", "status:", "progress:", "clear", "busy", "idle".
class RECORDING_REPORTER final : public XML_IO_REPORTER {
public:
    QStringList errors;
    QStringList log;

    void show_error(const QString& message) override {
        errors.append(message);
        log.append(QStringLiteral("error:") + message);
    }
    void set_status_text(const QString& text) override { log.append(QStringLiteral("status:") + text); }
    void set_progress_text(const QString& text) override { log.append(QStringLiteral("progress:") + text); }
    void clear_status_label() override { log.append(QStringLiteral("clear")); }
    void set_busy() override { log.append(QStringLiteral("busy")); }
    void set_idle() override { log.append(QStringLiteral("idle")); }

    QStringList entries_starting(const QString& prefix) const { return log.filter(prefix); }
};

// Shows nothing; answers "Update now" as told and keeps what it was shown.
class SCRIPTED_UPDATE_DIALOG final : public UPDATE_DIALOG_PORT {
public:
    struct REPORT {
        QString header;
        QString notes;
        bool can_update;
    };

    bool answer_update_now = false;
    std::vector<REPORT> reports;

    bool show_update_report(const QString& header, const QString& notes, bool can_update) override {
        reports.push_back(REPORT{header, notes, can_update});
        return answer_update_now && can_update;
    }
};

}  // namespace test
