// The naming rules of the code generator, used by the naming dialogs and by
// the code-generator verification report. A name must not be a reserved word
// of the installation's list, must not contain an invalid character, should
// hold only ASCII letters, digits and underscores, and must not start with a
// digit. Each check explains itself in notes.
#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

#include <vector>

// One piece of a check's explanation; problem for what breaks or warns
// against a rule, else plain text.
struct NAMING_NOTE {
    QString text;
    bool problem = false;

    bool operator==(const NAMING_NOTE&) const = default;
};

class NAMING_RULES {
public:
    // The installation's reserved-words file.
    static QString reserved_words_file();
    // The 36 characters no name may contain, in their fixed order.
    static const QString& invalid_characters();

    // The rules with the installation's reserved words; what the file could
    // not give is left in error (the other rules apply all the same).
    static NAMING_RULES installed(QString* error = nullptr);

    // The reserved words, in the file's order; compared with the name in
    // ASCII lower case.
    QStringList reserved;

    // Replaces the reserved words by the element names of the children of
    // the file's root; none, and an error message, when the file cannot be
    // read or is no well-formed document.
    bool load_reserved_words(const QString& path, QString* error = nullptr);

    // True when the name obeys the rules; the explanation is appended to
    // notes when given.
    bool check_name(const QString& name, std::vector<NAMING_NOTE>* notes = nullptr) const;
    // False for an invalid character; a warning for any other character
    // that is no ASCII letter, digit or underscore.
    static bool check_character(QChar c, std::vector<NAMING_NOTE>* notes = nullptr);

    // The notes' texts, one after the other.
    static QString explanation(const std::vector<NAMING_NOTE>& notes);
};
