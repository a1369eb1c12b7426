/*
 * Tests the update check from comparing version numbers to starting a downloaded installer. The
 * plain tests feed XML descriptions to IN_VERSION_CHECK and compare what a scripted dialog and a
 * recording reporter were told. The UpdateDownload fixture serves a small script and its signature
 * over a local HTTP server, and a file the script creates shows whether it ran. The last test runs
 * the whole check, description download included.
 */
#include "update/in_version_check.h"

#include "update/update_signature.h"
#include "persistence/xml_parse.h"
#include "tests/settings/settings_test_support.h"
#include "tests/persistence/test_http_server.h"
#include "tests/persistence/xml_io_fakes.h"
#include "tests/support/deadlines.h"
#include "tests/support/qt_print.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <openssl/evp.h>
#include <openssl/pem.h>

namespace {

using test::RECORDING_REPORTER;
using test::SCRIPTED_UPDATE_DIALOG;
using test::TEST_HTTP_SERVER;

// The builder is passed twice because it fills two roles of the parser. An empty result means no
// error; a parse error fails the test but doesn't stop it.
XML_DOCUMENT parse_document(const QByteArray& bytes) {
    XML_TREE_BUILDER builder;
    EXPECT_TRUE(parse_xml(bytes, builder, builder).isEmpty());
    return builder.take_document();
}

// This build's product type.
const QByteArray own = PRJ_CST::product_type().toUtf8();

// The build is made from the major version: entry("2.7", "16") has build b2.7, which the announced
// headers repeat. The notes go in unescaped, so they must be valid XML text.
QByteArray entry(const char* major, const char* minor, const QByteArray& type = own, const char* notes = "notes") {
    return QByteArray("<version major=\"") + major + "\" minor=\"" + minor + "\" build=\"b" + major + "\" type=\"" +
           type + "\" url=\"http://127.0.0.1:1/setup.exe\">" + notes + "</version>";
}

// An Ed25519 key pair made for one test.
class SIGNING_KEY {
public:
    // Owns the key until the destructor frees it; copying is deleted because two owners would free
    // it twice.
    SIGNING_KEY() : key_(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519")) {}
    ~SIGNING_KEY() { EVP_PKEY_free(key_); }
    SIGNING_KEY(const SIGNING_KEY&) = delete;
    SIGNING_KEY& operator=(const SIGNING_KEY&) = delete;

    QByteArray public_pem() const {
        BIO* bio = BIO_new(BIO_s_mem());
        PEM_write_bio_PUBKEY(bio, key_);
        char* data = nullptr;
        const long size = BIO_get_mem_data(bio, &data);
        // The data belongs to the BIO, so it is copied before BIO_free releases it.
        QByteArray pem(data, size);
        BIO_free(bio);
        return pem;
    }

    // An Ed25519 signature is 64 bytes, which fixes the buffer size. The algorithm does its own
    // hashing, so no digest is named, and the message is signed in a single call.
    QByteArray sign(const QByteArray& message) const {
        EVP_MD_CTX* context = EVP_MD_CTX_new();
        QByteArray signature(64, '\0');
        size_t size = static_cast<size_t>(signature.size());
        EVP_DigestSignInit(context, nullptr, nullptr, nullptr, key_);
        EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &size,
                       reinterpret_cast<const unsigned char*>(message.constData()),
                       static_cast<size_t>(message.size()));
        EVP_MD_CTX_free(context);
        return signature;
    }

private:
    EVP_PKEY* key_;
};

// Waits for a file that another process makes, looking every 10 ms. The look after the deadline
// catches a file that appeared during the last sleep.
bool appears_within(const QString& path, int milliseconds) {
    QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired()) {
        if (QFileInfo::exists(path)) return true;
        QThread::msleep(10);
    }
    return QFileInfo::exists(path);
}

TEST(VersionCheck, VersionsCompareAsDottedIntegers) {
    // The order is 1, 0 or -1, and nullopt when either side can't be read. Parts compare as
    // numbers, so 2.10 is above 2.7, and a missing part counts as zero, so 2.7.0 equals 2.7. An
    // empty part or a minus sign makes a version unreadable.
    const struct {
        const char* a;
        const char* b;
        std::optional<int> order;
    } cases[] = {
        {"2.10", "2.7", 1},         {"2.7", "2.10", -1},
        {"2.7", "2.7", 0},          {"2.7.0", "2.7", 0},
        {"3", "2.99", 1},           {"2.8", "2.7", 1},
        {"x", "2.7", std::nullopt}, {"2..7", "2.7", std::nullopt},
        {"", "2.7", std::nullopt},  {"-2.7", "2.7", std::nullopt},
    };
    for (const auto& each : cases)
        EXPECT_EQ(compare_dotted_versions(QString::fromLatin1(each.a), QString::fromLatin1(each.b)), each.order)
            << each.a << " vs " << each.b;
}

TEST(VersionCheck, OnlyNewerEntriesOfThisBuildTypeAreAnnouncedInTurn) {
    // Three entries are to be announced: 2.7/16, 2.8/0 and 2.10/0. Entries 2.7/15 and 2.6/99 are
    // not newer, three have a type that differs from this build's, one of them only by a suffix,
    // and <other> is not a version entry.
    const XML_DOCUMENT description =
        parse_document("<updates>" + entry("2.7", "15") + entry("2.7", "16", own, "fixes") + entry("2.6", "99") +
                       entry("3.0", "0", "linux") + entry("3.1", "0", "win32_beta") + entry("3.2", "0", own + "_x") +
                       "<other major=\"9\"/>" + entry("2.8", "0", own, "more") + entry("2.10", "0") + "</updates>");
    RECORDING_REPORTER reporter;
    SCRIPTED_UPDATE_DIALOG dialog;
    IN_VERSION_CHECK check(description.root_element(), reporter, dialog);
    EXPECT_TRUE(check.process());
    EXPECT_TRUE(reporter.errors.isEmpty());
    // An assertion that stops the test, because the lines below index the reports.
    ASSERT_EQ(dialog.reports.size(), 3u);
    EXPECT_EQ(dialog.reports[0].header,
              "There is a new  version of torvale available:\n2.7.16 build b2.7 " + own + "\n");
    EXPECT_EQ(dialog.reports[0].notes, "fixes");
    EXPECT_TRUE(dialog.reports[0].can_update);
    EXPECT_EQ(dialog.reports[1].header,
              "There is a new  version of torvale available:\n2.8.0 build b2.8 " + own + "\n");
    EXPECT_EQ(dialog.reports[1].notes, "more");
    EXPECT_EQ(dialog.reports[2].header,
              "There is a new  version of torvale available:\n2.10.0 build b2.10 " + own + "\n");
    EXPECT_EQ(reporter.log, QStringList({"status:Processing update check", "clear"}));
}

TEST(VersionCheck, BrokenEntryAbandonsTheWalkAfterWhatWasAnnounced) {
    // Each broken entry stands between 2.8/0 and 2.9/1. The first is announced before the walk
    // gets to the broken one and the last is never reached, hence exactly one report.
    const struct {
        const char* label;
        QByteArray broken;
    } cases[] = {
        {"missing url", "<version major=\"2.9\" minor=\"0\" build=\"b\" type=\"" + own + "\"/>"},
        {"missing type on another type's entry", "<version major=\"2.9\" minor=\"0\" build=\"b\" url=\"u\"/>"},
        {"minor not a number", entry("2.9", "x")},
        {"major not a number", entry("two", "0")},
    };
    for (const auto& each : cases) {
        const XML_DOCUMENT description =
            parse_document("<u>" + entry("2.8", "0") + each.broken + entry("2.9", "1") + "</u>");
        RECORDING_REPORTER reporter;
        SCRIPTED_UPDATE_DIALOG dialog;
        IN_VERSION_CHECK check(description.root_element(), reporter, dialog);
        EXPECT_FALSE(check.process()) << each.label;
        EXPECT_TRUE(check.tried()) << each.label;
        EXPECT_EQ(dialog.reports.size(), 1u) << each.label;
        EXPECT_EQ(reporter.errors, QStringList{"Invalid XML!\nImport of the model aborted.\n"}) << each.label;
    }
}

TEST(VersionCheck, InstallerNameIsFixedAndKeepsOnlyAPlainExtension) {
    // The base name ignores the URL, and only the last extension of the path's file name is kept,
    // so a.tar.gz gives .gz. A query is not looked at, an extension with an encoded backslash is
    // dropped, and a name that merely starts with a dot has none.
    const std::pair<const char*, const char*> cases[] = {
        {"http://h/setup.exe", "torvale_update.exe"},
        {"http://h/dl/setup.exe?file=..\\..\\x.bat", "torvale_update.exe"},
        {"http://h/../../etc/passwd", "torvale_update"},
        {"http://h/a.tar.gz", "torvale_update.gz"},
        {"http://h/", "torvale_update"},
        {"http://h/setup.ex%5Ce", "torvale_update"},
        {"http://h/.profile", "torvale_update"},
    };
    for (const auto& [url, name] : cases)
        EXPECT_EQ(IN_VERSION_CHECK::installer_file_name(QString::fromLatin1(url)), name) << url;
}

// Gives each test its own folder, key pair, server and served installer. A test sets the signature
// to serve, calls update and reads reporter_ and mark_.
class UpdateDownload : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        // Started installers stay in their folder: keep those inside this test's.
        temp_ = std::make_unique<test::SCOPED_ENV>("TMPDIR", folder_.path().toLocal8Bit());
        mark_ = folder_.filePath(QStringLiteral("installer-ran"));
        // The script's only effect is to create the mark file, which is how a test sees that it
        // ran.
        installer_ = "#!/bin/sh\ntouch '" + mark_.toUtf8() + "'\n";
        key_file_ = folder_.filePath(QStringLiteral("update_public_key.pem"));
        QFile key(key_file_);
        ASSERT_TRUE(key.open(QIODevice::WriteOnly));
        key.write(key_.public_pem());
        key.close();
        settings_.public_key_file = key_file_;
        TEST_HTTP_SERVER::RESPONSE installer;
        // Split after 10 bytes, just behind the "#!/bin/sh" line, so the download arrives in two
        // pieces and has to be joined whole before the signature can match.
        installer.blocks = {installer_.left(10), installer_.mid(10)};
        server_.route(QStringLiteral("/setup.sh"), installer);
    }

    // The signature is fetched from the installer's path with .sig added.
    void serve_signature(const QByteArray& signature) {
        TEST_HTTP_SERVER::RESPONSE response;
        response.blocks = {signature};
        server_.route(QStringLiteral("/setup.sh.sig"), response);
    }

    // Announces the served installer as 2.8/0 and answers "Update now".
    IN_VERSION_CHECK::UPDATE_OUTCOME update(const QString& url) {
        const XML_DOCUMENT description = parse_document("<u><version major=\"2.8\" minor=\"0\" build=\"b\" type=\"" +
                                                        own + "\" url=\"" + url.toUtf8() + "\">notes</version></u>");
        SCRIPTED_UPDATE_DIALOG dialog;
        dialog.answer_update_now = true;
        IN_VERSION_CHECK check(description.root_element(), reporter_, dialog, &settings_);
        // Clears what an earlier call recorded, so that each case of a loop sees only its own log
        // and errors.
        reporter_ = RECORDING_REPORTER();
        return check.download_and_run_update(url);
    }

    // Declared first and so destroyed last, after temp_ and the server that depend on the folder
    // or its files.
    QTemporaryDir folder_;
    std::unique_ptr<test::SCOPED_ENV> temp_;
    QString mark_;
    QByteArray installer_;
    QString key_file_;
    SIGNING_KEY key_;
    UPDATE_SETTINGS settings_;
    TEST_HTTP_SERVER server_;
    RECORDING_REPORTER reporter_;
};

TEST_F(UpdateDownload, InstallerWithAMatchingSignatureIsStarted) {
    serve_signature(key_.sign(installer_));
    EXPECT_EQ(update(server_.url(QStringLiteral("/setup.sh"))), IN_VERSION_CHECK::UPDATE_OUTCOME::started);
    EXPECT_TRUE(reporter_.errors.isEmpty()) << qPrintable(reporter_.errors.join('\n'));
    // The installer is a process of its own and may finish after update has returned, so the mark
    // is waited for.
    EXPECT_TRUE(appears_within(mark_, test::hang_ms));
    EXPECT_EQ(reporter_.log.first(), "busy");
    EXPECT_EQ(reporter_.log.last(), "idle");
    EXPECT_TRUE(reporter_.log.contains("status:Getting Update..."));
    for (const char* progress :
         {"Starting Download.", "Executing Update.", "open http connection", "initiating transfer", "receiving data"})
        EXPECT_TRUE(reporter_.log.contains(QStringLiteral("progress:") + progress)) << progress;
    // Said once the installer is whole and verified, not before.
    EXPECT_GT(reporter_.log.indexOf("progress:Executing Update."),
              reporter_.log.lastIndexOf("progress:receiving data"));
}

TEST_F(UpdateDownload, InstallerThatFailsVerificationIsNotStartedAndSaysWhy) {
    SIGNING_KEY other;
    // One added newline is enough to make a signature that doesn't fit the served script.
    QByteArray tampered = installer_;
    tampered.append('\n');
    // Each case spoils one thing: the signing key, the signed content, the signature's form, its
    // presence or the installed key. A missing signature and a missing key have messages of their
    // own; the others share one.
    const struct {
        const char* label;
        std::optional<QByteArray> signature;
        QString key_file;
        QString message;
    } cases[] = {
        {"signed by another key", other.sign(installer_), key_file_,
         "The update was not started: its signature does not match the installation's update key."},
        {"signature of other content", key_.sign(tampered), key_file_,
         "The update was not started: its signature does not match the installation's update key."},
        {"signature in Base64 of other content", key_.sign(tampered).toBase64(), key_file_,
         "The update was not started: its signature does not match the installation's update key."},
        {"malformed signature", QByteArray("not a signature"), key_file_,
         "The update was not started: its signature does not match the installation's update key."},
        {"no signature", std::nullopt, key_file_,
         "The update was not started: its signature could not be fetched.\n" + server_.url("/setup.sh.sig") +
             " could not initiate transfer! (HTTP status 404)"},
        {"no key installed", key_.sign(installer_), folder_.filePath("none.pem"),
         "The update was not started: the installation has no update key (" + folder_.filePath("none.pem") + ")."},
    };
    for (const auto& each : cases) {
        // The route is set anew for each case. Without a signature it answers 404, so the one from
        // the case before is no longer served.
        if (each.signature)
            serve_signature(*each.signature);
        else
            server_.route(QStringLiteral("/setup.sh.sig"), TEST_HTTP_SERVER::RESPONSE{404, {}, 0, {}});
        settings_.public_key_file = each.key_file;
        EXPECT_EQ(update(server_.url(QStringLiteral("/setup.sh"))), IN_VERSION_CHECK::UPDATE_OUTCOME::not_verified)
            << each.label;
        EXPECT_EQ(reporter_.errors, QStringList{each.message}) << each.label;
        EXPECT_EQ(reporter_.log.last(), "idle") << each.label;
        EXPECT_FALSE(reporter_.log.contains("progress:Executing Update.")) << each.label;
    }
    // One look after the loop covers the cases together, since they share the same script and mark
    // file.
    EXPECT_FALSE(QFileInfo::exists(mark_));
}

// Covers two ways to fail: a refused connection, and a server that has no such path. The messages
// name the local file, whose extension comes from the URL: .exe for the first, .sh for the second.
TEST_F(UpdateDownload, UnreachableInstallerShowsItsFileAndStartsNothing) {
    const QString refused = TEST_HTTP_SERVER::refused_url(QStringLiteral("/setup.exe"));
    EXPECT_EQ(update(refused), IN_VERSION_CHECK::UPDATE_OUTCOME::download_failed);
    ASSERT_EQ(reporter_.errors.size(), 1);
    EXPECT_TRUE(reporter_.errors[0].endsWith("/torvale_update.exe cannot open url")) << qPrintable(reporter_.errors[0]);

    EXPECT_EQ(update(server_.url(QStringLiteral("/gone.sh"))), IN_VERSION_CHECK::UPDATE_OUTCOME::download_failed);
    ASSERT_EQ(reporter_.errors.size(), 1);
    EXPECT_TRUE(reporter_.errors[0].endsWith("/torvale_update.sh could not transfer data"))
        << qPrintable(reporter_.errors[0]);
    EXPECT_EQ(reporter_.log.last(), "idle");
}

TEST(VersionCheck, WholeCheckFetchesTheDescriptionAndShowsEachNewerEntry) {
    TEST_HTTP_SERVER server;
    TEST_HTTP_SERVER::RESPONSE description;
    // The description is cut between its two entries, so it can be parsed only once both blocks
    // have been received.
    description.blocks = {"<updates>" + entry("2.7", "16"), entry("2.8", "0") + "</updates>"};
    server.route(QStringLiteral("/torvale/update.xml"), description);

    RECORDING_REPORTER reporter;
    SCRIPTED_UPDATE_DIALOG dialog;
    check_for_updates(reporter, dialog, nullptr, server.url(QStringLiteral("/torvale/update.xml")));
    EXPECT_TRUE(reporter.errors.isEmpty());
    EXPECT_EQ(dialog.reports.size(), 2u);

    // A fresh reporter and dialog, so that the errors and reports seen belong to the failed fetch
    // alone.
    RECORDING_REPORTER failing;
    SCRIPTED_UPDATE_DIALOG unused;
    check_for_updates(failing, unused, nullptr, server.url(QStringLiteral("/none.xml")));
    EXPECT_EQ(failing.errors, QStringList{server.url("/none.xml") + " could not initiate transfer! (HTTP status 404)"});
    EXPECT_TRUE(unused.reports.empty());
}

}  // namespace
