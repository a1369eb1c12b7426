/*
 * Tests the layer that keeps preferences by key: a PREFERENCE_SET is bound to a file path, hands
 * out managers, and these create typed preferences under their own name. A stored value is matched
 * to its preference when the preference is created, so the tests write the file first, then make
 * the set, then create preferences with a default. Saving is explicit here and reports failure
 * through its result.
 */
#include "settings/preferences.h"

#include "settings/settings_folder.h"
#include "tests/settings/settings_test_support.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <stdexcept>

namespace {

using test::SCOPED_ENV;

TEST(PreferenceSet, DefaultStoreLivesInTheSettingsFolder) {
    {
        SCOPED_ENV dir("TORVALE_SETTINGS_DIR", QByteArray("/some/where"));
        EXPECT_EQ(settings_folder(), QStringLiteral("/some/where"));
        EXPECT_EQ(PREFERENCE_SET::default_store_path(), QStringLiteral("/some/where/stored_preferences.xml"));
    }
    {
        // Unset on purpose: a value from the surrounding environment would decide the folder.
        // Without it the folder is "torvale" below XDG_CONFIG_HOME.
        SCOPED_ENV dir("TORVALE_SETTINGS_DIR", std::nullopt);
        SCOPED_ENV config("XDG_CONFIG_HOME", QByteArray("/home/someone/.config"));
        EXPECT_EQ(settings_folder(), QStringLiteral("/home/someone/.config/torvale"));
    }
}

TEST(PreferenceSet, RefusesKeysAndManagersThatDoNotFit) {
    QTemporaryDir dir;
    PREFERENCE_SET set(dir.filePath(QStringLiteral("store.xml")));
    // This reference is used again after a second manager is added, so adding one must not move
    // those already made.
    PREFERENCE_MANAGER& general = set.new_manager(QStringLiteral("General"));
    set.new_manager(QStringLiteral("Model"));
    general.new_boolean_preference(QStringLiteral("General.Taken"), true);

    struct CASE {
        const char* what;
        std::function<void()> attempt;
    };
    // A key needs its manager's name, a dot and something after it: "GeneralSomething" lacks the
    // dot and "General." the rest. A taken key is refused even for a preference of another type.
    const CASE cases[] = {
        {"key of another manager", [&] { general.new_boolean_preference(QStringLiteral("Model.Something"), true); }},
        {"key without the manager's dot",
         [&] { general.new_boolean_preference(QStringLiteral("GeneralSomething"), true); }},
        {"key that is only the manager", [&] { general.new_string_preference(QStringLiteral("General."), QString()); }},
        {"key already taken", [&] { general.new_string_preference(QStringLiteral("General.Taken"), QString()); }},
        {"second manager of a name", [&] { set.new_manager(QStringLiteral("General")); }},
        {"empty manager name", [&] { set.new_manager(QString()); }},
        {"manager name with a dot", [&] { set.new_manager(QStringLiteral("A.B")); }},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(c.attempt(), std::invalid_argument);
    }
    // A refused attempt must leave nothing half added: still two managers and one preference.
    EXPECT_EQ(set.managers().size(), 2u);
    EXPECT_EQ(general.preferences().size(), 1u);
}

TEST(PreferenceSet, StoredValuesReplaceDefaultsOnlyWhenTheyFitTheType) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("store.xml"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<preferences>
  <preference key="G.Flag">false</preference>
  <preference key="G.Odd">yes</preference>
  <preference key="G.Cased">TRUE</preference>
  <preference key="G.Text">  kept as it is  </preference>
  <preference key="G.Unknown">true</preference>
  <other key="G.Ignored">x</other>
</preferences>
)");
    }
    // Made after the block above has closed the file, so the content is complete on disk.
    PREFERENCE_SET set(path);
    PREFERENCE_MANAGER& g = set.new_manager(QStringLiteral("G"));
    EXPECT_FALSE(g.new_boolean_preference(QStringLiteral("G.Flag"), true).value());
    // Only the exact texts count as booleans. The default is true here because a reader that took
    // anything but "true" as false would give false; for G.Cased it is false because one that
    // ignored case would give true.
    EXPECT_TRUE(g.new_boolean_preference(QStringLiteral("G.Odd"), true).value());
    EXPECT_FALSE(g.new_boolean_preference(QStringLiteral("G.Cased"), false).value());
    EXPECT_EQ(g.new_string_preference(QStringLiteral("G.Text"), QStringLiteral("d")).value(),
              QStringLiteral("  kept as it is  "));
    // The key matches, but the element is not a preference, so it is skipped without spoiling the
    // entries beside it.
    EXPECT_EQ(g.new_string_preference(QStringLiteral("G.Ignored"), QStringLiteral("d")).value(), QStringLiteral("d"));
    EXPECT_TRUE(g.new_boolean_preference(QStringLiteral("G.Missing"), true).value());
}

TEST(PreferenceSet, SaveFailsQuietlyWhereTheStoreCannotBeWritten) {
    QTemporaryDir dir;
    const QString blocker = dir.filePath(QStringLiteral("plain_file"));
    {
        QFile file(blocker);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // A plain file stands where a folder is needed, so the path cannot be created, whatever rights
    // the test runs with.
    PREFERENCE_SET set(blocker + QStringLiteral("/sub/store.xml"));
    set.new_manager(QStringLiteral("G")).new_boolean_preference(QStringLiteral("G.Flag"), true);
    EXPECT_FALSE(set.save());
}

}  // namespace
