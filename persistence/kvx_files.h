#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class MAIN_EVH;
class SUB_VIEW_MODEL;
class TORVALE_DATABASE;
class XML_IO_REPORTER;

// Opening and saving project files without dialogs: each gives the message
// of what failed (the parser's for a file that is not well-formed XML, the
// one invalid-file message for a file that does not describe a project), or
// none. The status and progress texts go to the status bar.

// Reads the file into the project (fresh: the caller drops it after a
// failure) through the handler; main_view receives the main view's layout.
std::optional<QString> read_kvx_file(const QString& file, MAIN_EVH* handler, TORVALE_DATABASE* database,
                                     SUB_VIEW_MODEL* main_view, XML_IO_REPORTER& status_bar);
std::optional<QString> read_kvx_bytes(const QByteArray& bytes, MAIN_EVH* handler, TORVALE_DATABASE* database,
                                      SUB_VIEW_MODEL* main_view, XML_IO_REPORTER& status_bar);

// Writes the whole project; the file is replaced only when all of it was
// written.
std::optional<QString> write_kvx_file(const QString& file, const QString& base_name, const TORVALE_DATABASE& database,
                                      const SUB_VIEW_MODEL* main_view, XML_IO_REPORTER& status_bar);
QByteArray kvx_bytes(const QString& base_name, const TORVALE_DATABASE& database, const SUB_VIEW_MODEL* main_view);
