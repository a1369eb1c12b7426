/*
 * Tests the program-wide constants of PRJ_CST, which differ in when their value is settled. The
 * fixed texts are returned by reference to one lasting object, which the tests prove by comparing
 * addresses. The home directory is settled by its first use in a process, so its rule is tested
 * through a function that takes the inputs as arguments, and the caching in child processes. The
 * temp directory follows the environment from call to call.
 */
#include "settings/prj_cst.h"

#include "tests/settings/settings_test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSysInfo>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

using test::SCOPED_ENV;

TEST(PrjCst, FixedTexts) {
    struct CASE {
        const char* name;
        // The pointer type demands a reference as result, so a constant changed to return by value
        // would no longer compile here.
        const QString& (*constant)();
        const char* expected;
    };
    const CASE cases[] = {
        {"help_file_name", &PRJ_CST::help_file_name, "doc\\torvale.chm"},
        {"help_manual_file", &PRJ_CST::help_manual_file, "doc/index.html"},
        {"help_web_address", &PRJ_CST::help_web_address, "https://torvale.org/"},
        {"new_project_file_name", &PRJ_CST::new_project_file_name, "NewProject.kvx"},
        {"project_extension", &PRJ_CST::project_extension, ".kvx"},
        {"csv_extension", &PRJ_CST::csv_extension, ".csv"},
        {"backup_file_name", &PRJ_CST::backup_file_name, "save.kvx"},
        {"stylesheet_file_name", &PRJ_CST::stylesheet_file_name, "xml2html.xsl"},
        {"config_file_name", &PRJ_CST::config_file_name, "config.xml"},
        {"calculated_name", &PRJ_CST::calculated_name, "Calculated"},
        {"product_version", &PRJ_CST::product_version, "2.7"},
        {"product_subversion", &PRJ_CST::product_subversion, "15"},
        {"product_build", &PRJ_CST::product_build, "040607"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.constant(), QString::fromUtf8(c.expected));
        // Two calls must give the same address, so callers may hold on to the reference.
        EXPECT_EQ(&c.constant(), &c.constant()) << "kept as one object for the run";
    }
}

// The product type names this build's platform and processor.
TEST(PrjCst, ProductTypeNamesThisPlatformAndProcessor) {
    // A 64-bit x86 build running on Linux gives "linux_x86_64".
    EXPECT_EQ(PRJ_CST::product_type(), QSysInfo::kernelType() + "_" + QSysInfo::buildCpuArchitecture());
    EXPECT_FALSE(PRJ_CST::product_type().contains("win32"));
    EXPECT_EQ(&PRJ_CST::product_type(), &PRJ_CST::product_type());
}

TEST(PrjCst, ForbiddenNameCharactersAreNoneAndAlwaysTheSameString) {
    const QString& first = PRJ_CST::forbidden_name_characters();
    EXPECT_TRUE(first.isEmpty());
    EXPECT_EQ(&first, &PRJ_CST::forbidden_name_characters());

    // Reachable through any class that inherits the constants.
    struct USER : PRJ_CST {};
    // A static function called through a derived class is the same function, so no second string
    // may appear.
    EXPECT_EQ(&USER::forbidden_name_characters(), &first);
}

TEST(PrjCst, UpdateUrlIsAnHttpsAddressOfTheUpdateDescription) {
    const QString& url = PRJ_CST::update_url();
    // Only the scheme and the end of the path are fixed here; the host between them is left open.
    EXPECT_TRUE(url.startsWith(QStringLiteral("https://"))) << url.toStdString();
    EXPECT_TRUE(url.endsWith(QStringLiteral("/torvale/update.xml"))) << url.toStdString();
    EXPECT_EQ(&url, &PRJ_CST::update_url());
}

TEST(PrjCst, HomeDirectoryLosesOneTrailingSeparator) {
    const QString sep = QDir::separator();
    struct CASE {
        // No value means the variable is unset, and the current directory is used. An empty text
        // means it is set but empty, and gives an empty home with no fallback.
        std::optional<QString> torvale_home;
        QString current_directory;
        QString expected;
    };
    // Just one separator is removed: "/opt/modeller//" becomes "/opt/modeller/", not
    // "/opt/modeller". The same holds for the current directory.
    const CASE cases[] = {
        {sep + "opt" + sep + "modeller" + sep, "cwd", sep + "opt" + sep + "modeller"},
        {sep + "opt" + sep + "modeller", "cwd", sep + "opt" + sep + "modeller"},
        {sep + "opt" + sep + "modeller" + sep + sep, "cwd", sep + "opt" + sep + "modeller" + sep},
        {QString(), "cwd", QString()},
        {std::nullopt, sep + "work" + sep + "here", sep + "work" + sep + "here"},
        {std::nullopt, sep + "work" + sep + "here" + sep, sep + "work" + sep + "here"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE((c.torvale_home ? c.torvale_home->toStdString() : "<unset>") + " / " +
                     c.current_directory.toStdString());
        EXPECT_EQ(PRJ_CST::home_directory_for(c.torvale_home, c.current_directory), c.expected);
    }
}

// The home folder is fixed by its first use in a run, so each case runs in a
// process of its own.
class PrjCstFirstUse : public ::testing::Test {
protected:
    // The threadsafe style starts the test program anew for the child. The fast style only forks,
    // and the child would inherit a home directory already settled by an earlier test.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(PrjCstFirstUse, HomeDirectoryFromTorvaleHomeIgnoresLaterChanges) {
    // The child reports through its exit code, since a failed EXPECT inside it would not reach the
    // parent. The home is given as "/opt/modeller/" and must come back without the last separator,
    // then stay the same object after the variable changes.
    EXPECT_EXIT(
        {
            const QString home = QDir::toNativeSeparators(QStringLiteral("/opt/modeller/"));
            qputenv("TORVALE_HOME", home.toUtf8());
            const QString& first = PRJ_CST::home_directory();
            qputenv("TORVALE_HOME", "/elsewhere");
            const QString& second = PRJ_CST::home_directory();
            const bool ok = first == home.chopped(1) && &first == &second && second == first;
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(PrjCstFirstUse, HomeDirectoryIsTheCurrentDirectoryAtFirstUse) {
    // The expected path is read back from QDir because the system may report the temporary folder
    // under a resolved name. std::exit skips the destructors of local objects, so both folders are
    // removed by hand, after stepping out of the one that is current.
    EXPECT_EXIT(
        {
            QTemporaryDir first_dir;
            QTemporaryDir later_dir;
            qunsetenv("TORVALE_HOME");
            QDir::setCurrent(first_dir.path());
            const QString expected = QDir::toNativeSeparators(QDir::currentPath());
            const QString first = PRJ_CST::home_directory();
            QDir::setCurrent(later_dir.path());
            qputenv("TORVALE_HOME", "/elsewhere");
            const bool ok = first == expected && PRJ_CST::home_directory() == expected;
            QDir::setCurrent(QDir::rootPath());
            first_dir.remove();
            later_dir.remove();
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(PrjCst, TempDirectoryIsReadOnEveryCall) {
    const QString sep = QDir::separator();
    {
        // The variable has no trailing separator, and the result gains one: "/var/tmp/first"
        // becomes "/var/tmp/first/".
        SCOPED_ENV temp("TEMP", QByteArray("/var/tmp/first"));
        EXPECT_EQ(PRJ_CST::temp_directory(), QStringLiteral("/var/tmp/first") + sep);
    }
    {
        SCOPED_ENV temp("TEMP", QByteArray("/var/tmp/second"));
        EXPECT_EQ(PRJ_CST::temp_directory(), QStringLiteral("/var/tmp/second") + sep);
    }
    {
        // An unset variable gives no value at all, not a lone separator.
        SCOPED_ENV temp("TEMP", std::nullopt);
        EXPECT_FALSE(PRJ_CST::temp_directory().has_value());
    }
}

}  // namespace
