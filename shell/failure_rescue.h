// What the program does with a failure that nothing below has handled: a
// backup of the project, a message that says where it is, and a failure
// report appended to "exception_trace.log" in the working directory.
#pragma once

#include <QString>

#include <exception>
#include <functional>

class MAIN_W;

class FAILURE_RESCUE {
public:
    // The message after a backup was written to path, or could not be.
    static QString message(const QString& path, bool written);
    static QString trace_file_name();
    // Describes the failure: its kind and text.
    static QString describe(const std::exception_ptr& failure);
    // Appends one report (the description, the context, the time and the
    // chain of calls that were running) to the trace file and prints it.
    static void append_report(const QString& description, const QString& context);
    // Backs the project of the window up (never over an existing file),
    // shows the message modal to the window and appends the report. The
    // window may be null (it was never made): then only the report is
    // written. A failure inside the rescue abandons the backup and the
    // message; the report is written all the same. The backup's path, or
    // an empty string when none was written.
    static QString rescue(MAIN_W* window, const QString& description, const QString& context);
};
