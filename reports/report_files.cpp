/*
 * Prepares text, table fields and dates for the report writers and passes finished bytes to
 * FILE_REPLACEMENT, whose result becomes a plain true or false.
 */
#include "reports/report_files.h"

#include "persistence/file_replacement.h"
#include "persistence/kvx_cst.h"

bool REPORT_FILES::write_text(const QString& file_name, const QString& text) {
    QString crlf = text;
    // Pairs are reduced to "\n" first; otherwise the next step would turn "\r\n" into "\r\r\n".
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
    // Only the first character counts, so "-5" is also taken for a formula and becomes "'-5"
    // inside quotes. With ";" as separator, a;b is merely quoted.
    const bool formula = !text.isEmpty() && QStringLiteral("=+-@\t\r").contains(text.front());
    const bool special = text.contains(separator) || text.contains(QLatin1Char('"')) ||
                         text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
    if (!formula && !special) return text;
    QString inner = text;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    if (formula) inner.prepend(QLatin1Char('\''));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

QString REPORT_FILES::date_text(const QDateTime& moment) { return KVX_CST::moment_text(moment); }
