#pragma once

#include "persistence/xml_tree.h"

#include <QByteArray>
#include <QString>

class QIODevice;


// Writes the document indented, in UTF-8, every node in order. Characters
// that XML 1.0 cannot carry (control characters other than tab, line feed
// and carriage return, lone surrogates, U+FFFE and U+FFFF) are left out so
// that the output always reads back. Namespaces that an element or
// attribute uses without a declaration in scope are declared where needed.
// False when the device refused the output.
bool write_xml(const XML_DOCUMENT& document, QIODevice& output);
QByteArray xml_to_bytes(const XML_DOCUMENT& document);

// The text less the characters XML 1.0 cannot carry; the same text, shared,
// when it has none.
QString xml_safe_text(const QString& text);
