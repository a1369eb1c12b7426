/*
 * Tests OPTIONS against a real preference file in a temporary folder. The fixture points
 * TORVALE_SETTINGS_DIR at that folder, so all OPTIONS objects made within a test share one
 * stored_preferences.xml. A table ties keys to default texts and accessors; one helper reads the
 * live values through it, another builds the expected defaults, and the two maps are compared
 * whole, so a change that leaks into another option shows as well. Persistence is checked by
 * making a second OPTIONS, which reads what the first one saved.
 */
#include "settings/options.h"

#include "tests/settings/settings_test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

using test::SCOPED_ENV;

// One row ties a key in the store to the accessor that must lead to the same preference.
struct KEY_DEFAULT {
    const char* key;
    // Defaults are held as text so that booleans and strings compare the same way; a boolean is
    // "true" or "false".
    const char* default_text;
    bool hidden;
    // The lambdas in the table spell out their reference return type. Without it they would return
    // a copy, and the address comparison in the first test would be meaningless.
    std::function<const PREFERENCE&(const OPTIONS&)> field;
};

// Every option, in the order of creation.
const std::vector<KEY_DEFAULT>& option_table() {
    // Row order matters: the first test gathers the keys per manager in this order and expects the
    // manager to hold them in the same one.
    static const std::vector<KEY_DEFAULT> table = {
        {"Model.Learning Facilities.Show learning dialog after creating dependency", "false", false,
         [](const OPTIONS& o) -> const PREFERENCE& { return o.option_show_learning_dependency(); }},
        {"Model.Consistency.Generating creating and ending events automatically", "false", false,
         [](const OPTIONS& o) -> const PREFERENCE& { return o.option_default_cr_e_events(); }},
        {"Model.Consistency.Generating creating and ending methods automatically", "false", false,
         [](const OPTIONS& o) -> const PREFERENCE& { return o.option_default_cr_e_methods(); }},
        {"Model.Consistency.Propagate methods automatically", "false", false,
         [](const OPTIONS& o) -> const PREFERENCE& { return o.option_auto_propagation(); }},
        {"Model.Consistency.Create default lifecycle for finate state machines", "false", false,
         [](const OPTIONS& o) -> const PREFERENCE& { return o.option_default_lifecycle(); }},
        {"Model.Learning Facilities.Group undo/redo actions", "true", false,
         [](const OPTIONS& o) -> const PREFERENCE& { return o.option_group_undo_redo(); }},
        {"Model.Learning Facilities.Force code gen compatibility in naming", "true", false,
         [](const OPTIONS& o) -> const PREFERENCE& { return o.option_code_gen_compatibility(); }},
        {"General.Show start-up screen", "true", false,
         [](const OPTIONS& o) -> const PREFERENCE& { return o.option_startscreen_startup(); }},
        {"General.Progressbar in verbose mode", "false", false,
         [](const OPTIONS& o) -> const PREFERENCE& { return o.option_verbose_progress(); }},
        {"General.Start maximised", "true", false,
         [](const OPTIONS& o) -> const PREFERENCE& { return o.option_start_maximised(); }},
        {"General.Directory extention", "_TORVALE_IMAGES", true,
         [](const OPTIONS& o) -> const PREFERENCE& { return o.option_directory_extention(); }},
        {"General.EDG notation: true=Vorane, false=UML", "true", false,
         [](const OPTIONS& o) -> const PREFERENCE& { return o.edg_notation_vorane(); }},
    };
    return table;
}

// The value of every option as text, keyed by its key.
std::map<QString, QString> values_of(const OPTIONS& options) {
    std::map<QString, QString> values;
    // Reads through the accessors, not by key lookup, so an accessor wired to the wrong preference
    // puts a wrong value under the key.
    for (const KEY_DEFAULT& row : option_table()) values[QString::fromUtf8(row.key)] = row.field(options).text();
    return values;
}

// Tests use this map as it is, or replace a single entry to describe the state after one change.
std::map<QString, QString> defaults() {
    std::map<QString, QString> values;
    for (const KEY_DEFAULT& row : option_table())
        values[QString::fromUtf8(row.key)] = QString::fromUtf8(row.default_text);
    return values;
}

// GoogleTest makes a new fixture object for each test, so a test starts with an empty folder and
// no store. Cases looped within one test share the folder and must clear or overwrite the store
// themselves.
class Options : public ::testing::Test {
protected:
    QString store_path() const { return dir_.filePath(QStringLiteral("stored_preferences.xml")); }

    // A failed ASSERT leaves only this helper, not the calling test. The file is closed when it
    // goes out of scope, so the content is on disk once the call returns.
    void write_store(const QByteArray& content) const {
        QFile file(store_path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

    // Must stay declared before settings_dir_, which takes its path during initialisation.
    // Destruction runs the other way round: the variable is restored first, then the folder is
    // removed.
    QTemporaryDir dir_;
    SCOPED_ENV settings_dir_{"TORVALE_SETTINGS_DIR", dir_.path().toUtf8()};
};

TEST_F(Options, FirstRunGivesEveryDefaultUnderItsKeyAndManager) {
    const OPTIONS options;
    EXPECT_EQ(options.preferences().store_path(), store_path());

    // ASSERT, because the next lines index both managers. General comes first although the table
    // starts with Model keys.
    ASSERT_EQ(options.preferences().managers().size(), 2u);
    EXPECT_EQ(options.preferences().managers()[0]->name(), QStringLiteral("General"));
    EXPECT_EQ(options.preferences().managers()[1]->name(), QStringLiteral("Model"));

    std::map<QString, QStringList> keys_by_manager;
    for (const KEY_DEFAULT& row : option_table()) {
        SCOPED_TRACE(row.key);
        const QString key = QString::fromUtf8(row.key);
        const PREFERENCE* preference = options.preferences().preference(key);
        ASSERT_NE(preference, nullptr);
        // Same address, not just equal value: the lookup by key and the accessor must reach one
        // object.
        EXPECT_EQ(preference, &row.field(options));
        EXPECT_EQ(preference->text(), QString::fromUtf8(row.default_text));
        EXPECT_EQ(preference->default_text(), QString::fromUtf8(row.default_text));
        EXPECT_EQ(preference->is_hidden(), row.hidden);
        // The manager is the part before the first dot: "Model.Consistency.Propagate methods
        // automatically" goes under "Model".
        keys_by_manager[key.section(QLatin1Char('.'), 0, 0)].append(key);
    }
    // Comparing whole lists also catches a wrong order, and a preference that exists in a manager
    // but has no row in the table.
    for (const auto& manager : options.preferences().managers()) {
        QStringList held;
        for (const auto& preference : manager->preferences()) held.append(preference->key());
        EXPECT_EQ(held, keys_by_manager[manager->name()]) << manager->name().toStdString();
    }

    // The notation is seen in two ways, as a stored boolean and as a code; true must go with
    // vorane_notation.
    EXPECT_TRUE(options.edg_notation_vorane().value());
    EXPECT_EQ(options.edg_notation(), OPTIONS::vorane_notation);
    EXPECT_FALSE(QFile::exists(store_path())) << "making the options saves nothing";
}

TEST_F(Options, SetValueSurvivesAReload) {
    struct CASE {
        const char* key;
        std::function<void(OPTIONS&)> set;
        QString expected_text;
    };
    // The values differ from the defaults, since a case that set the default would pass even if
    // nothing had been saved. The directory cases cover an empty text, markup characters with
    // outer spaces, and non-ASCII letters with a tab and a line break, all of which must come back
    // unchanged from the XML.
    const CASE cases[] = {
        {"Model.Learning Facilities.Show learning dialog after creating dependency",
         [](OPTIONS& o) { o.set_option_show_learning_dependency(true); }, "true"},
        {"Model.Consistency.Generating creating and ending events automatically",
         [](OPTIONS& o) { o.set_option_default_cr_e_events(true); }, "true"},
        {"Model.Consistency.Generating creating and ending methods automatically",
         [](OPTIONS& o) { o.set_option_default_cr_e_methods(true); }, "true"},
        {"Model.Consistency.Propagate methods automatically", [](OPTIONS& o) { o.set_option_auto_propagation(true); },
         "true"},
        {"Model.Consistency.Create default lifecycle for finate state machines",
         [](OPTIONS& o) { o.set_option_default_lifecycle(true); }, "true"},
        {"Model.Learning Facilities.Group undo/redo actions", [](OPTIONS& o) { o.set_option_group_undo_redo(false); },
         "false"},
        {"Model.Learning Facilities.Force code gen compatibility in naming",
         [](OPTIONS& o) { o.set_option_code_gen_compatibility(false); }, "false"},
        {"General.Show start-up screen", [](OPTIONS& o) { o.set_option_startscreen_startup(false); }, "false"},
        {"General.Progressbar in verbose mode", [](OPTIONS& o) { o.set_option_verbose_progress(true); }, "true"},
        {"General.Start maximised", [](OPTIONS& o) { o.set_option_start_maximised(false); }, "false"},
        {"General.EDG notation: true=Vorane, false=UML", [](OPTIONS& o) { o.set_edg_notation(OPTIONS::uml_notation); },
         "false"},
        {"General.Directory extention", [](OPTIONS& o) { o.set_directory_extention(QStringLiteral("_pictures")); },
         "_pictures"},
        {"General.Directory extention", [](OPTIONS& o) { o.set_directory_extention(QString()); }, QString()},
        {"General.Directory extention",
         [](OPTIONS& o) { o.set_directory_extention(QStringLiteral("  a&b <c> \"d\" 'e'  ")); },
         QStringLiteral("  a&b <c> \"d\" 'e'  ")},
        {"General.Directory extention",
         [](OPTIONS& o) { o.set_directory_extention(QStringLiteral("Bilder_\u00e9\u00df\u20ac\ttab\nline")); },
         QStringLiteral("Bilder_\u00e9\u00df\u20ac\ttab\nline")},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.expected_text.toStdString());
        // Without this the case would start from the values that the case before it saved.
        QFile::remove(store_path());

        std::map<QString, QString> expected = defaults();
        expected[QString::fromUtf8(c.key)] = c.expected_text;
        {
            // The scope ends this object before the reload, so the values checked below can come
            // only from the store.
            OPTIONS options;
            c.set(options);
            EXPECT_EQ(values_of(options), expected);
        }
        const OPTIONS reloaded;
        EXPECT_EQ(values_of(reloaded), expected);
    }
}

TEST_F(Options, SettingTheCurrentValueStillSavesTheStore) {
    OPTIONS options;
    ASSERT_FALSE(QFile::exists(store_path()));
    // The default is already true, so no value changes here, yet the file must appear.
    options.set_option_start_maximised(true);
    EXPECT_TRUE(QFile::exists(store_path()));
    EXPECT_EQ(values_of(OPTIONS()), defaults());
}

TEST_F(Options, EdgNotationCodes) {
    struct CASE {
        std::vector<int> codes;
        int expected;
    };
    // The last code decides. 10 is kept, while 0, 12 and -10 give 11 even when they follow 10, so
    // an unlisted code resets the notation instead of leaving it as it was: {11, 10, 12} ends at
    // 11.
    const CASE cases[] = {
        {{11}, 11}, {{11, 10}, 10}, {{10, 0}, 11}, {{11, 10, 12}, 11}, {{11, 10, -10}, 11}, {{11, 11, 10, 10}, 10},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.codes));
        QFile::remove(store_path());
        OPTIONS options;
        for (int code : c.codes) options.set_edg_notation(code);
        EXPECT_EQ(options.edg_notation(), c.expected);
        EXPECT_EQ(options.edg_notation_vorane().value(), c.expected == OPTIONS::vorane_notation);
        // Made while the first object is still alive, so the setter itself must have written the
        // store.
        EXPECT_EQ(OPTIONS().edg_notation(), c.expected) << "after a reload";
    }
}

TEST_F(Options, BrokenOrUnreadableStoreGivesTheDefaults) {
    // Holds false where the default is true, so a value taken over before the error was found
    // would show up in the comparison.
    const QByteArray valid_entry = R"(<preference key="General.Start maximised">false</preference>)";
    struct CASE {
        const char* what;
        QByteArray content;
    };
    // In several cases the valid entry stands complete before the damage, which makes loading all
    // or nothing: one fault anywhere discards the entries already read. The binary case passes its
    // length, 3 bytes plus the 13 of the tag, because the leading zero byte would otherwise end
    // the text at once.
    const CASE cases[] = {
        {"empty file", ""},
        {"not XML", "General.Start maximised=false\n"},
        {"cut off", "<preferences>" + valid_entry + "<preference key=\"General.Progr"},
        {"unclosed root", "<preferences>" + valid_entry},
        {"another root", "<settings>" + valid_entry + "</settings>"},
        {"markup inside a value", "<preferences><preference key=\"General.Start maximised\">fa<b/>lse</preference>"
                                  "</preferences>"},
        {"content after the root", "<preferences>" + valid_entry + "</preferences><more/>"},
        {"binary", QByteArray("\x00\xff\xfe<preferences>", 16)},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        write_store(c.content);
        EXPECT_EQ(values_of(OPTIONS()), defaults());
    }

    // A well-formed store, for contrast.
    write_store("<preferences>" + valid_entry + "</preferences>");
    // The same entry does take effect in an intact file, so the cases above fall back to the
    // defaults because of the damage and not because the entry is ignored.
    EXPECT_FALSE(OPTIONS().option_start_maximised().value());

    // A folder where the store should be cannot be read as one.
    QFile::remove(store_path());
    // The file has to be removed first, as mkdir fails where the name is already in use.
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("stored_preferences.xml")));
    EXPECT_EQ(values_of(OPTIONS()), defaults());
}

TEST_F(Options, MakeReloadsThePreferencesFromTheStore) {
    OPTIONS shown;
    // Both objects read the store while it is missing, so both start from the defaults.
    OPTIONS other;
    other.set_option_auto_propagation(true);
    other.set_directory_extention(QStringLiteral("_shots"));

    // Objects do not follow each other's changes; a saved value reaches this one only through
    // make().
    EXPECT_FALSE(shown.option_auto_propagation().value());
    shown.make();
    EXPECT_TRUE(shown.option_auto_propagation().value());
    EXPECT_EQ(shown.option_directory_extention().value(), QStringLiteral("_shots"));
    // After the reload the accessor must lead into the present preference set, not to an object
    // from before make().
    EXPECT_EQ(shown.preferences().preference(QStringLiteral("General.Directory extention")),
              &shown.option_directory_extention());

    // A later change through the rebuilt options keeps what the store had.
    shown.set_option_verbose_progress(true);
    // Saving writes the whole set. Had make() left old values behind, the save above would have
    // overwritten what the other object stored.
    const OPTIONS reloaded;
    EXPECT_TRUE(reloaded.option_auto_propagation().value());
    EXPECT_TRUE(reloaded.option_verbose_progress().value());
}

}  // namespace
