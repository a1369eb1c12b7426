/*
 * Builds the fixed texts and codes of the project file: namespace addresses, time stamps, method
 * and cardinality codes and messages. Constant texts are made on first use and returned by
 * reference, while those that depend on the namespace base are put together on each call, so the
 * base must be set before they are asked for.
 */
#include "persistence/kvx_cst.h"

#include <QDate>
#include <QTime>


const QString& KVX_CST::kvx_version() {
    static const QString value = QStringLiteral("1.1");
    return value;
}

const QString& KVX_CST::default_namespace_base() {
    static const QString value = QStringLiteral("https://torvale.org/");
    return value;
}

void KVX_CST::set_namespace_base(const QString& base) {
    // The texts built on the base append to it directly, so it must end in a slash: a base without
    // one gains it, and an empty base becomes "/".
    namespace_base_ = base.endsWith(QLatin1Char('/')) ? base : base + QLatin1Char('/');
}

QString KVX_CST::namespace_uri() const { return namespace_base() + QStringLiteral("torvale/kvx/") + kvx_version(); }

// The version is spelled out here, unlike in namespace_uri(), so a new value of kvx_version() does
// not reach this text.
QString KVX_CST::schema_location() const { return namespace_base() + QStringLiteral("torvale/kvx/1.1 kvxSchema.xsd"); }

const QString& KVX_CST::xsi_namespace_uri() {
    static const QString value = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
    return value;
}

const QString& KVX_CST::prefix() {
    static const QString value = QStringLiteral("kvx");
    return value;
}

QString KVX_CST::stylesheet_instruction_data() {
    return QStringLiteral("type=\"text/xsl\" href=\"") + stylesheet_file_name() + QStringLiteral("\" ");
}

// The move to UTC can change the day as well: 0:30 on JUN 07, one hour east, is written as 23:30
// on JUN 06.
QString KVX_CST::timestamp_text(const QDateTime& moment) { return moment_text(moment.toUTC(), u"GMT"); }

QString KVX_CST::moment_text(const QDateTime& moment, QStringView zone) {
    static const char* const days[] = {"MON", "TUE", "WED", "THU", "FRI", "SAT", "SUN"};
    static const char* const months[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                         "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    const QDate date = moment.date();
    const QTime time = moment.time();
    // dayOfWeek() and month() count from 1 and the arrays from 0: Thursday is 4 and takes days[3].
    QString text = QStringLiteral("%1 %2 %3 %4:%5:%6 ")
                       .arg(QLatin1String(days[date.dayOfWeek() - 1]))
                       .arg(QLatin1String(months[date.month() - 1]))
                       .arg(date.day(), 2, 10, QLatin1Char('0'))
                       .arg(time.hour())
                       .arg(time.minute(), 2, 10, QLatin1Char('0'))
                       .arg(time.second(), 2, 10, QLatin1Char('0'));
    if (!zone.isEmpty()) {
        text += zone;
        text += QLatin1Char(' ');
    }
    return text + QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
}

QString KVX_CST::method_code(const MM_METHOD* method) {
    // The first matching kind decides, and a method that matches none keeps '?'.
    char kind = '?';
    if (mm_as<MM_ACQUIRED_METHOD>(method))
        kind = 'A';
    else if (mm_as<MM_ALIASED_METHOD>(method))
        kind = 'L';
    else if (mm_as<MM_INHERITED_METHOD>(method))
        kind = 'I';
    else if (mm_as<MM_SPECIALISED_METHOD>(method))
        kind = 'S';
    else if (mm_as<MM_OWNED_METHOD>(method))
        kind = 'O';
    return QString(QLatin1Char(kind)) + QLatin1Char('/') + QLatin1Char(method->type);
}

int KVX_CST::cardinality_code(bool optional, bool many) {
    // Optional gives 1 or 2 and mandatory 3 or 4, the larger of each pair standing for many.
    if (optional) return many ? 2 : 1;
    return many ? 4 : 3;
}

const QString& KVX_CST::invalid_file_message() {
    static const QString value = QStringLiteral("Invalid XML!\nImport of the model aborted.\n");
    return value;
}

const QString& KVX_CST::importing_status_text() {
    static const QString value = QStringLiteral("Importing TORVALE model");
    return value;
}
