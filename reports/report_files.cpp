#include "reports/report_files.h"

#include "persistence/file_replacement.h"

bool REPORT_FILES::write_text(const QString& file_name, const QString& text) {
    QString crlf = text;
    crlf.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    crlf.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return write_bytes(file_name, crlf.toUtf8());
}

bool REPORT_FILES::write_bytes(const QString& file_name, const QByteArray& bytes) {
    return FILE_REPLACEMENT::write(file_name, bytes) == FILE_REPLACEMENT::RESULT::written;
}

QString REPORT_FILES::cannot_write(const QString& file_name) {
    return file_name + QStringLiteral(" cannot be opened in write mode");
}

QString REPORT_FILES::table_field(const QString& text, QChar separator) {
    const bool formula = !text.isEmpty() && QStringLiteral("=+-@\t\r").contains(text.front());
    const bool special = text.contains(separator) || text.contains(QLatin1Char('"')) ||
                         text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
    if (!formula && !special) return text;
    QString inner = text;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    if (formula) inner.prepend(QLatin1Char('\''));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

QString REPORT_FILES::date_text(const QDateTime& moment) {
    static const char* const days[] = {"MON", "TUE", "WED", "THU", "FRI", "SAT", "SUN"};
    static const char* const months[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                         "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    const QDate date = moment.date();
    const QTime time = moment.time();
    return QStringLiteral("%1 %2 %3 %4:%5:%6 %7")
        .arg(QLatin1String(days[date.dayOfWeek() - 1]))
        .arg(QLatin1String(months[date.month() - 1]))
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(time.hour())
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(time.second(), 2, 10, QLatin1Char('0'))
        .arg(date.year(), 4, 10, QLatin1Char('0'));
}
