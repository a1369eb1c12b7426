/*
 * Checks the rules for element names: each name gets a verdict, and optionally a list of notes
 * that are joined into one explanation text. CHECKER writes a word list into a temporary folder,
 * loads it into its own NAMING_RULES and then asks about names, so a test calls words before
 * check. The first two tests use such lists, and the last one loads the installed list, which
 * needs TORVALE_HOME to be set before it is read.
 */
#include "editing/naming_rules.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The installation folder of the source tree, set before anything asks.
const bool home_set = [] {
    // A value already in the environment wins, so a run can point the tests at another
    // installation folder.
    if (!qEnvironmentVariableIsSet("TORVALE_HOME")) qputenv("TORVALE_HOME", TORVALE_TEST_HOME);
    return true;
}();

struct CHECKER {
    QTemporaryDir dir;
    NAMING_RULES rules;
    QString error;
    // Opening with WriteOnly empties the file, so a second call replaces the earlier list. The
    // result of the load is not returned; a test reads it from error and rules.reserved.
    void words(const QByteArray& xml) {
        QFile out(dir.filePath("words.xml"));
        out.open(QIODevice::WriteOnly);
        out.write(xml);
        out.close();
        error.clear();
        rules.load_reserved_words(out.fileName(), &error);
    }
    // The verdict and the explanation written for the name.
    std::pair<bool, QString> check(const QString& name) const {
        std::vector<NAMING_NOTE> notes;
        const bool ok = rules.check_name(name, &notes);
        return {ok, NAMING_RULES::explanation(notes)};
    }
};

TEST(NamingRules, VerdictsAndExplanations) {
    ASSERT_TRUE(home_set);
    CHECKER c;
    c.words("<words><alpha/><order>text<deeper/></order><!-- no --><Order/><order/></words>");
    // Just the direct children of the root become words: the text, the nested deeper and the XML
    // comment add nothing. Case and duplicates are kept as written.
    EXPECT_EQ(c.rules.reserved, QStringList({"alpha", "order", "Order", "order"}));
    const QString e_acute = QString(QChar(0xE9));
    struct ROW {
        QString name;
        bool ok;
        QString explanation;
    } rows[] = {
        {"", true, "checking  ... "},
        {"Customer_2", true, "checking Customer_2 ... "},
        {"ORDER", false, "checking ORDER ... \nIt is a reserved word\nIt is a reserved word"},
        {"my-name", false, "checking my-name ... \n'-' is an invalid character"},
        {"a b c", false, "checking a b c ... \n' ' is an invalid character\n' ' is an invalid character"},
        {"caf" + e_acute, true, "checking caf" + e_acute + " ... \nWarning: '" + e_acute + "' is an unknown character"},
        {"9lives", false, "checking 9lives ... \nIt may not start with a digit"},
        {"2nd Order", false, "checking 2nd Order ... \n' ' is an invalid character\nIt may not start with a digit"},
        {"_9", true, "checking _9 ... "},
        {"x9", true, "checking x9 ... "},
        {QString(QChar(0xA3)) + "5", false,
         "checking " + QString(QChar(0xA3)) + "5 ... \n'" + QString(QChar(0xA3)) + "' is an invalid character"},
    };
    for (const ROW& r : rows) {
        const auto [ok, text] = c.check(r.name);
        EXPECT_EQ(ok, r.ok) << r.name.toStdString();
        EXPECT_EQ(text, r.explanation) << r.name.toStdString();
        // Without notes the verdict is the same.
        EXPECT_EQ(c.rules.check_name(r.name), r.ok) << r.name.toStdString();
    }
    // The problems are told apart from the plain text.
    std::vector<NAMING_NOTE> notes;
    c.rules.check_name("a-b", &notes);
    // The flag marks a problem, and the line break belongs to the problem's text, so joining the
    // notes needs no separator.
    EXPECT_EQ(notes, (std::vector<NAMING_NOTE>{{"checking a-b ... ", false}, {"\n'-' is an invalid character", true}}));
    EXPECT_EQ(NAMING_RULES::invalid_characters().size(), 36);
    EXPECT_TRUE(c.error.isEmpty());
}

TEST(NamingRules, WithoutReservedWordsTheOtherRulesStillApply) {
    CHECKER c;
    c.words("<words/>");
    EXPECT_TRUE(c.check("order").first);
    const QString missing = c.dir.filePath("missing.xml");
    c.error.clear();
    EXPECT_FALSE(c.rules.load_reserved_words(missing, &c.error));
    EXPECT_EQ(c.error, missing + " cannot be opened in read mode!");
    EXPECT_TRUE(c.rules.reserved.isEmpty());
    // A failed load costs the reserved words alone; the check of characters goes on working.
    EXPECT_FALSE(c.check("a-b").first);
    EXPECT_TRUE(c.check("class_name").first);
    // A broken list keeps none of its words and says where it broke.
    c.words("<words><class/><new></words>");
    EXPECT_TRUE(c.rules.reserved.isEmpty());
    EXPECT_TRUE(c.error.contains("(line 1, column")) << c.error.toStdString();
    EXPECT_TRUE(c.check("class").first);
}

TEST(NamingRules, InstalledListHoldsTheKeywordsOfTheTargetLanguages) {
    ASSERT_TRUE(home_set);
    QString error;
    const NAMING_RULES rules = NAMING_RULES::installed(&error);
    EXPECT_TRUE(error.isEmpty()) << NAMING_RULES::reserved_words_file().toStdString() << error.toStdString();
    for (const char* word : {"class", "new", "int", "public", "static", "void", "while"})
        EXPECT_TRUE(rules.reserved.contains(word)) << word;
    for (const QString& word : rules.reserved) EXPECT_EQ(word, word.toLower());
    // The installed words are all lower case, so Class is refused because the comparison ignores
    // case.
    EXPECT_FALSE(rules.check_name("Class"));
    EXPECT_TRUE(rules.check_name("Customer"));
}

}  // namespace
