/*
 * Reads a list of reserved words from an XML file and tests names against it, against a fixed set
 * of characters and against a leading digit. The words must be loaded before check_name can find
 * any; until then, or after a failed load, the other tests still work. Each test returns its
 * verdict and, when the caller gives a list, appends notes that explanation joins into one text.
 */
#include "editing/naming_rules.h"

#include "settings/prj_cst.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

namespace {

// Lower case of A to Z only.
QString ascii_lower(const QString& s) {
    QString out = s;
    // Adds 32 to a capital, so 'Q' (81) becomes 'q' (113). A letter such as 'Ä' stays as it is,
    // where QString::toLower would change it.
    for (QChar& c : out)
        if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + (u'a' - u'A'));
    return out;
}

// Accepts a null list, so the checks can call it without testing for one.
void note(std::vector<NAMING_NOTE>* notes, QString text, bool problem) {
    if (notes) notes->push_back({std::move(text), problem});
}

}  // namespace

QString NAMING_RULES::reserved_words_file() {
    return PRJ_CST::home_directory() + QStringLiteral("/reserved_words.xml");
}

const QString& NAMING_RULES::invalid_characters() {
    // The lambda runs once, on the first call, and later calls share the finished string.
    static const QString list = [] {
        const char16_t codes[] = {0x20, 0x26, 0x7C, 0x40, 0x23, 0x22, 0x27, 0x28, 0xA7, 0x5E, 0x21, 0x7B,
                                  0x7D, 0x29, 0xB0, 0x2D, 0xA8, 0x2A, 0x24, 0x5B, 0x5D, 0x25, 0xA3, 0xB4,
                                  0x60, 0x2B, 0x7E, 0x3A, 0x3B, 0x3F, 0x3C, 0x3E, 0x2F, 0x5C, 0x2C, 0x2E};
        QString s;
        for (char16_t c : codes) s += QChar(c);
        return s;
    }();
    return list;
}

NAMING_RULES NAMING_RULES::installed(QString* error) {
    NAMING_RULES rules;
    // The result of the load is dropped here. error is written only on failure, so a caller who
    // wants to notice one should pass in an empty string.
    rules.load_reserved_words(reserved_words_file(), error);
    return rules;
}

bool NAMING_RULES::load_reserved_words(const QString& path, QString* error) {
    // Cleared before anything can fail, so words from an earlier load do not survive a failed one.
    reserved.clear();
    QFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly)) {
        if (error) *error = path + QStringLiteral(" cannot be opened in read mode!");
        return false;
    }
    // External entities are never loaded; the reader bounds the expansion
    // of internal ones.
    QXmlStreamReader reader(&file);
    // Words gather in a local list and reach reserved only once the whole document has parsed, so
    // an error halfway leaves no partial list.
    QStringList words;
    int depth = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            // The root has depth 1 and its children depth 2. From <r><if/><for><x/></for></r> this
            // takes "if" and "for", while x at depth 3 is passed over.
            if (++depth == 2) words << reader.name().toString();
        } else if (reader.isEndElement()) {
            --depth;
        }
    }
    // atEnd is also true after a parse error, so the loop's end alone does not prove success.
    if (reader.hasError()) {
        if (error)
            *error = QStringLiteral("%1 (line %2, column %3)")
                         .arg(reader.errorString())
                         .arg(reader.lineNumber())
                         .arg(reader.columnNumber());
        return false;
    }
    reserved = std::move(words);
    return true;
}

// No test returns early, so the notes list every problem of the name at once.
bool NAMING_RULES::check_name(const QString& name, std::vector<NAMING_NOTE>* notes) const {
    note(notes, QStringLiteral("checking ") + name + QStringLiteral(" ... "), false);
    bool result = true;
    const QString lower = ascii_lower(name);
    // Only the name is lowered, so the file must hold its words in lower case to match: "While" is
    // caught by "while".
    for (const QString& word : reserved)
        if (lower == word) {
            note(notes, QStringLiteral("\nIt is a reserved word"), true);
            result = false;
        }
    // The call stands left of && on purpose: the other way round, the first bad character would
    // keep the later ones from being checked and noted.
    for (QChar c : name) result = check_character(c, notes) && result;
    // at(0) needs a non-empty string. "9lives" is refused here, "a9" is not.
    if (!name.isEmpty() && name.at(0) >= u'0' && name.at(0) <= u'9') {
        note(notes, QStringLiteral("\nIt may not start with a digit"), true);
        result = false;
    }
    return result;
}

bool NAMING_RULES::check_character(QChar c, std::vector<NAMING_NOTE>* notes) {
    if (invalid_characters().contains(c)) {
        note(notes, QStringLiteral("\n'") + c + QStringLiteral("' is an invalid character"), true);
        return false;
    }
    const bool known = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_';
    // The note is marked as a problem although the result stays true, so 'é' alone does not make a
    // name fail. Callers must not read a problem note as a refusal.
    if (!known) note(notes, QStringLiteral("\nWarning: '") + c + QStringLiteral("' is an unknown character"), true);
    return true;
}

QString NAMING_RULES::explanation(const std::vector<NAMING_NOTE>& notes) {
    QString text;
    // Notes that need a line of their own start with a line break, so plain joining is enough.
    for (const NAMING_NOTE& each : notes) text += each.text;
    return text;
}
