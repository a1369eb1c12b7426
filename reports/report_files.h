// What the report writers share: the whole text written at once, as UTF-8
// with CR LF line ends, the old file kept when writing fails; the fields of
// a ";" table; the date of a report's first line.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

class REPORT_FILES {
public:
    // Writes the text (line ends "\n") to the file as UTF-8 with "\r\n" line
    // ends; the file is replaced only once all of it was written. False when
    // it could not be.
    static bool write_text(const QString& file_name, const QString& text);
    // The bytes as they are, written the same way. A file that is marked
    // read-only or that the user may not write is never replaced; a file
    // that is replaced keeps its mode.
    static bool write_bytes(const QString& file_name, const QByteArray& bytes);
    // The message of a file that could not be written.
    static QString cannot_write(const QString& file_name);
    // The field as a spreadsheet reads it back: quoted (inner quotes
    // doubled) when it holds the separator, a quote or a line break; a
    // field a spreadsheet would take for a formula is quoted and starts
    // with an apostrophe. Every other field is left as it is.
    static QString table_field(const QString& text, QChar separator);
    // "THU JUN 07 9:05:03 2007": English day and month names whatever the
    // user's language, the hour without a leading zero.
    static QString date_text(const QDateTime& moment);
};
