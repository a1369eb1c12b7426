/*
 * Turns an exception into a line of text, tries to save the open project under a fresh backup name
 * and logs the failure. The caller first gets the text from describe and hands it to rescue, which
 * saves, shows the message and then calls append_report in every case. The flag rescuing is shared
 * by all calls and keeps a failure during a rescue from starting a second one.
 */
#include "shell/failure_rescue.h"

#include "shell/main_w.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTextStream>

#include <cstdio>
#include <cxxabi.h>
#include <execinfo.h>
#include <typeinfo>

namespace {

// Lists at most 64 frames, innermost first. The names come as one allocated block, so a single
// free releases them all; if that block is null, each frame is shown as "?".
QString call_chain() {
    void* frames[64];
    const int n = backtrace(frames, 64);
    char** names = backtrace_symbols(frames, n);
    QString chain;
    for (int i = 0; i < n; ++i) chain += QStringLiteral("  ") + QString::fromLocal8Bit(names ? names[i] : "?") + '\n';
    std::free(names);
    return chain;
}

// Falls back to the raw name when it cannot be demangled. For example, "St13runtime_error" becomes
// "std::runtime_error". The result is allocated by the runtime and must be freed here.
QString demangled(const char* name) {
    int status = 0;
    char* plain = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    const QString text = QString::fromLatin1(status == 0 && plain ? plain : name);
    std::free(plain);
    return text;
}

bool rescuing = false;

}  // namespace

QString FAILURE_RESCUE::message(const QString& path, bool written) {
    const QString tail = QStringLiteral("\n\nPlease attach the file 'exception_trace.log' in a bug report!");
    if (written)
        return QStringLiteral("A runtime error has occured!\nA backup of the project is stored in:\n") + path + tail;
    return QStringLiteral("A runtime error has occured!\nThe backup of the project could not be stored in:\n") + path +
           tail;
}

QString FAILURE_RESCUE::trace_file_name() { return QDir::current().filePath(QStringLiteral("exception_trace.log")); }

QString FAILURE_RESCUE::describe(const std::exception_ptr& failure) {
    try {
        // Rethrowing is the way to get at the type of a held exception. A null pointer throws
        // nothing and falls through to the last return.
        if (failure) std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return demangled(typeid(e).name()) + QStringLiteral(": ") + QString::fromLocal8Bit(e.what());
    } catch (...) {
        // Names a thrown value that is no std::exception, such as "int" for a thrown integer.
        const std::type_info* type = abi::__cxa_current_exception_type();
        return type ? demangled(type->name()) : QStringLiteral("unknown failure");
    }
    return QStringLiteral("unknown failure");
}

void FAILURE_RESCUE::append_report(const QString& description, const QString& context) {
    QString report;
    QTextStream out(&report);
    out << "---- " << QDateTime::currentDateTime().toString(Qt::ISODate) << '\n';
    out << "failure: " << description << '\n';
    if (!context.isEmpty()) out << "while: " << context << '\n';
    out << "running:\n" << call_chain();
    out.flush();
    // Printed before the file is tried, so the report still comes out when the trace file cannot
    // be opened.
    std::fputs(report.toLocal8Bit().constData(), stderr);
    QFile trace(trace_file_name());
    if (trace.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) trace.write(report.toUtf8());
}

QString FAILURE_RESCUE::rescue(MAIN_W* window, const QString& description, const QString& context) {
    QString path;
    if (window && !rescuing && window->main_evh() && window->project()) {
        rescuing = true;
        try {
            path = MAIN_W::backup_file_name();
            // The window takes the backup's name before saving, and that name is not set back
            // here.
            window->set_project_name(path);
            const bool written = window->save_project();
            // The path is emptied for the caller, so the message below takes the name that was
            // tried from the window.
            if (!written) path.clear();
            if (window->shell_services().messages)
                window->shell_services().messages->show_error(
                    window, QString(), message(written ? path : window->project_name(), written));
        } catch (...) {
            // A failure of the rescue itself: no backup, no message.
            path.clear();
        }
        rescuing = false;
    }
    append_report(description, context);
    return path;
}
