#pragma once

#include "model/mm_elements.h"
#include "persistence/kvx_vocabulary.h"
#include "settings/prj_cst.h"

#include <QDateTime>
#include <QString>


// The constants of the project file format, shared by its writer and reader.
class KVX_CST : public PRJ_CST, public DEP_CST {
public:
    // The format version: "kvx.version" and the last segment of the
    // namespace URI.
    static const QString& kvx_version();
    // The scheme and host that start the namespace URI and the schema
    // location, ending in "/": this writer's or reader's own, the default
    // one until it is set.
    static const QString& default_namespace_base();
    const QString& namespace_base() const { return namespace_base_; }
    void set_namespace_base(const QString& base);
    // namespace_base, "torvale/kvx/" and the format version.
    QString namespace_uri() const;
    // The namespace URI of version 1.1, a blank, "kvxSchema.xsd".
    QString schema_location() const;
    static const QString& xsi_namespace_uri();
    // The prefix every element of the file carries.
    static const QString& prefix();
    // The data of the style-sheet instruction.
    static QString stylesheet_instruction_data();
    // The moment in the file's form, in UTC: "THU JUN 07 9:05:03 GMT 2007".
    static QString timestamp_text(const QDateTime& moment);
    // The moment as it is given, "THU JUN 07 9:05:03 2007", with the zone
    // between the time and the year when one is named: English day and
    // month names whatever the user's language, the hour without a leading
    // zero.
    static QString moment_text(const QDateTime& moment, QStringView zone = {});

    // Booleans as the file writes them.
    static const QString& boolean_text(bool value) { return value ? KVX_NAME::true_value : KVX_NAME::false_value; }
    // "A", "L", "I", "S", "O" or "?", then "/" and the type letter.
    static QString method_code(const MM_METHOD* method);
    // The cardinality code for the "optional" and "many" values.
    static int cardinality_code(bool optional, bool many);

    // The one message for every project file that cannot be read.
    static const QString& invalid_file_message();
    // The status text while a project is read.
    static const QString& importing_status_text();

    int return_code = 0;  // not used by the writer or the reader

private:
    QString namespace_base_ = default_namespace_base();
};
