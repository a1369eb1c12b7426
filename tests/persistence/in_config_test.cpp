/*
 * Checks that reading and writing the settings file carry filters, options and the update key
 * between the XML text and the objects holding them. Each test puts a file at the config path, by
 * hand or through the writer, calls the fixture's read, then compares the objects and the
 * reporter's messages. Two places keep state: the config file itself, and a separate options store
 * that outlasts the options objects. Since that store carries over from one read to the next
 * within a test, the order of the cases in a loop decides what some of them prove.
 */
#include "persistence/config_file.h"
#include "persistence/in_config.h"

#include "persistence/xml_putter.h"
#include "tests/persistence/xml_io_fakes.h"
#include "tests/support/qt_print.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <functional>

namespace {

using test::RECORDING_REPORTER;

class SettingsFile : public ::testing::Test {
protected:
    // The same path goes to every OPTIONS a test makes, so a value saved by one read is the
    // starting value of the next.
    QString store() const { return folder_.filePath(QStringLiteral("stored_preferences.xml")); }
    QString config() const { return folder_.filePath(QStringLiteral("torvale/config.xml")); }

    void write_config(const QByteArray& body) {
        // QFile makes no folders, so the open below would fail without this. The
        // write-and-read-back test does not come through here: there write_config_file has to make
        // the folder itself.
        QDir().mkpath(folder_.filePath(QStringLiteral("torvale")));
        QFile file(config());
        // WriteOnly truncates, so a shorter body leaves no tail of the one before. The file is
        // closed, and its bytes flushed, when this method returns, before a test calls read.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(body);
    }

    // Reads the settings file into fresh options and filters.
    void read() {
        // Fresh as an object only: it loads what earlier reads left in the store. The filters and
        // the reporter below do start empty, while update_ is not renewed and keeps its value
        // across reads.
        options_ = std::make_unique<OPTIONS>(store());
        filters_ = PREFERENCES_FILTERS();
        reporter_ = RECORDING_REPORTER();
        existed_ = read_config_file(config(), reporter_, *options_, filters_, &update_);
    }

    // GoogleTest builds a new fixture for each test, so no file or stored option passes from one
    // test to another.
    QTemporaryDir folder_;
    std::unique_ptr<OPTIONS> options_;
    PREFERENCES_FILTERS filters_;
    UPDATE_SETTINGS update_;
    RECORDING_REPORTER reporter_;
    // Tells whether a file was found, not whether it could be read: it is true for a damaged file
    // as well.
    bool existed_ = false;
};

TEST_F(SettingsFile, WrittenFileReadsBackToTheSameFiltersWithoutMessages) {
    // No file has been made yet. That is no error, and not even a status text is shown.
    read();
    EXPECT_FALSE(existed_);
    EXPECT_TRUE(reporter_.log.isEmpty());

    PREFERENCES_FILTERS filters;
    // A repeated entry, one with a space and one beyond ASCII: order, duplicates and encoding must
    // all survive the round trip.
    filters.sort_filters() = {"MM_", "x y", "MM_", QString::fromUtf8("\xc3\xa9t\xc3\xa9")};
    UPDATE_SETTINGS update{QStringLiteral("/opt/keys/update.pem")};
    RECORDING_REPORTER writer;
    ASSERT_TRUE(write_config_file(config(), writer, filters, &update));

    QFile file(config());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TORVALE.config>\n"
                                "  <TORVALE.version>2.7</TORVALE.version>\n  <filters>\n"
                                "    <filter>MM_</filter>"))
        << text.constData();
    EXPECT_FALSE(text.contains("xmlns"));

    // Cleared because read leaves it alone; the key path found afterwards can then only come from
    // the file.
    update_ = UPDATE_SETTINGS();
    read();
    EXPECT_TRUE(existed_);
    EXPECT_EQ(filters_.sort_filters(), filters.sort_filters());
    EXPECT_EQ(update_.public_key_file, "/opt/keys/update.pem");
    EXPECT_EQ(reporter_.errors, QStringList());
    EXPECT_EQ(reporter_.log, QStringList({"status:Processing settings", "clear"}));

    // Without filters, "filters" is written empty.
    ASSERT_TRUE(write_config_file(config(), writer, PREFERENCES_FILTERS()));
    read();
    EXPECT_TRUE(filters_.sort_filters().isEmpty());
}

TEST_F(SettingsFile, EveryOptionIsReadAndKeptInTheStoreAndOnlyTrueSwitchesOn) {
    using GETTER = std::function<bool(const OPTIONS&)>;
    const std::pair<const char*, GETTER> options[] = {
        {"option_auto_propagation", [](const OPTIONS& o) { return o.option_auto_propagation().value(); }},
        {"option_default_cr_e_events", [](const OPTIONS& o) { return o.option_default_cr_e_events().value(); }},
        {"option_default_cr_e_methods", [](const OPTIONS& o) { return o.option_default_cr_e_methods().value(); }},
        {"option_default_lifecycle", [](const OPTIONS& o) { return o.option_default_lifecycle().value(); }},
        {"option_group_undo_redo", [](const OPTIONS& o) { return o.option_group_undo_redo().value(); }},
        {"option_code_gen_compatibility", [](const OPTIONS& o) { return o.option_code_gen_compatibility().value(); }},
        {"option_show_learning_dependency",
         [](const OPTIONS& o) { return o.option_show_learning_dependency().value(); }},
        {"option_startscreen_startup", [](const OPTIONS& o) { return o.option_startscreen_startup().value(); }},
        {"option_verbose_progress", [](const OPTIONS& o) { return o.option_verbose_progress().value(); }},
        {"option_start_maximised", [](const OPTIONS& o) { return o.option_start_maximised().value(); }},
    };
    // The order matters. The first "True" stores true, so the "true" after it must actively switch
    // each option off, not just leave it. The last "True" switches them on again.
    const std::pair<const char*, bool> texts[] = {{"True", true}, {"true", false}, {"", false}, {"True", true}};
    for (const auto& [text, expected] : texts) {
        QByteArray body = "<TORVALE.config><TORVALE.version>2.7</TORVALE.version><options>";
        for (const auto& [name, getter] : options) body += QByteArray("<") + name + ">" + text + "</" + name + ">";
        body += "<option_directory_extention>";
        // Empty only in the pass with the empty text. By then two passes have stored "_IMG", which
        // is what the check at the end of the loop still expects.
        body += (*text == 0 ? "" : "_IMG");
        body += "</option_directory_extention><unknown_option>True</unknown_option></options></TORVALE.config>";
        write_config(body);
        read();
        EXPECT_TRUE(reporter_.errors.isEmpty()) << text << qPrintable(reporter_.errors.join('\n'));
        // What the file set is in the store: fresh options load it.
        const OPTIONS reloaded(store());
        for (const auto& [name, getter] : options) {
            EXPECT_EQ(getter(*options_), expected) << name << " from '" << text << "'";
            EXPECT_EQ(getter(reloaded), expected) << name << " from '" << text << "', reloaded";
        }
        // An empty extension leaves the stored one.
        EXPECT_EQ(reloaded.option_directory_extention().value(), "_IMG") << text;
    }
}

TEST_F(SettingsFile, NotationTakesOnlyItsTwoExactTexts) {
    // Each row starts from the notation the row before left in the store. "vorane" and "" change
    // nothing, so UML stays; "VORANE" switches, and "uml" again changes nothing. Matching is
    // therefore case-sensitive.
    const std::pair<const char*, int> cases[] = {
        {"UML", OPTIONS::uml_notation},       {"vorane", OPTIONS::uml_notation}, {"", OPTIONS::uml_notation},
        {"VORANE", OPTIONS::vorane_notation}, {"uml", OPTIONS::vorane_notation},
    };
    for (const auto& [text, expected] : cases) {
        // Neither the root's name nor a missing version mark brings an error, unlike the empty
        // mark in the next test.
        write_config(QByteArray("<any><edg_notation>") + text + "</edg_notation></any>");
        read();
        EXPECT_TRUE(reporter_.errors.isEmpty()) << text;
        EXPECT_EQ(OPTIONS(store()).edg_notation(), expected) << text;
    }
}

TEST_F(SettingsFile, OtherVersionMarksAreReportedAndTheRestIsStillApplied) {
    for (const char* version : {"2.6", "2.8", ""}) {
        // The children of "filters" count whatever their element name, and the empty one is
        // skipped: "f", "filter" and "x" give just A and B.
        write_config(QByteArray("<other_root><TORVALE.version>") + version +
                     "</TORVALE.version><filters><f>A</f><filter></filter><x>B</x></filters>"
                     "<edg_notation>UML</edg_notation></other_root>");
        read();
        EXPECT_EQ(reporter_.errors, QStringList{"config.xml was generated with an older version of "
                                                "TORVALE.\nPlease delete it."})
            << version;
        EXPECT_EQ(filters_.sort_filters(), QStringList({"A", "B"})) << version;
        EXPECT_EQ(options_->edg_notation(), OPTIONS::uml_notation) << version;
    }
}

TEST_F(SettingsFile, UnreadableFileAppliesNothing) {
    // Only the root's end tag is missing. The filter and the notation stand complete before the
    // break, so a reader applying things as it goes would leave them set.
    write_config("<TORVALE.config><filters><filter>A</filter></filters><edg_notation>UML</edg_notation>");
    read();
    EXPECT_TRUE(existed_);
    ASSERT_EQ(reporter_.errors.size(), 1);
    EXPECT_TRUE(reporter_.errors[0].startsWith("Premature end of document.")) << qPrintable(reporter_.errors[0]);
    EXPECT_TRUE(filters_.sort_filters().isEmpty());
    // The store is new in this test, so this is the default, not a value kept from earlier.
    EXPECT_EQ(options_->edg_notation(), OPTIONS::vorane_notation);
}

// A file that could not be read is kept, under a name the message gives,
// and the next write of the settings leaves it alone; a second one gets a
// name of its own.
TEST_F(SettingsFile, UnreadableFileIsKeptUnderTheNameTheMessageGives) {
    // Both lack end tags, but their contents differ, so the backups can be told apart byte by
    // byte.
    const QByteArray damaged[] = {"<TORVALE.config><filters><filter>Mine</filter></filters>",
                                  "<TORVALE.config><filters><filter>Other</filter>"};
    const QString backups[] = {config() + ".damaged", config() + ".damaged-2"};
    for (int i = 0; i < 2; ++i) {
        write_config(damaged[i]);
        read();
        ASSERT_EQ(reporter_.errors.size(), 1);
        EXPECT_TRUE(reporter_.errors[0].contains("The settings file is kept as " + backups[i]))
            << qPrintable(reporter_.errors[0]);
        // The damaged file is moved away, not copied, which leaves the path free for the write
        // below.
        EXPECT_FALSE(QFile::exists(config()));

        RECORDING_REPORTER writer;
        ASSERT_TRUE(write_config_file(config(), writer, filters_));
        // The second pass checks both backups: "config.xml.damaged" must still hold the first text
        // after "config.xml.damaged-2" is made.
        for (int kept = 0; kept <= i; ++kept) {
            QFile backup(backups[kept]);
            ASSERT_TRUE(backup.open(QIODevice::ReadOnly)) << qPrintable(backups[kept]);
            EXPECT_EQ(backup.readAll(), damaged[kept]);
        }
    }
    // The file now in place is the one the writer made in the last pass, and it reads without
    // complaint.
    read();
    EXPECT_TRUE(reporter_.errors.isEmpty());
}

}  // namespace
