// Replacing a file through a copy beside it: the files that may not be
// replaced (read-only, another user's, anything but a plain file) stay as
// they were, a replaced file keeps its mode, owner and group, and a full
// disk (a file-size limit stands in) leaves the old file whole.
#include "persistence/file_replacement.h"
#include "tests/support/child_process.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace file_replacement_cases {

QByteArray file_bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void make_file(const QString& path, const QByteArray& bytes, mode_t mode) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

struct stat status_of(const QString& path) {
    struct stat s {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &s), 0) << path.toStdString();
    return s;
}

QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

TEST(FileReplacement, FilesThatMayNotBeReplacedAreLeftAsTheyWere) {
    QTemporaryDir folder;
    const auto path = [&](const char* name) { return folder.filePath(QString::fromLatin1(name)); };
    make_file(path("read_only"), "old", 0444);
    make_file(path("owner_reads"), "old", 0400);
    make_file(path("runnable"), "old", 0555);
    ASSERT_TRUE(QFile::link(path("read_only"), path("link")));
    ASSERT_TRUE(QDir().mkdir(path("folder")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe")).constData(), 0644), 0);
    const QStringList before = entries(folder.path());

    for (const char* name : {"read_only", "owner_reads", "runnable", "link", "folder", "pipe"}) {
        SCOPED_TRACE(name);
        const struct stat old = status_of(path(name));
        EXPECT_FALSE(FILE_REPLACEMENT::may_replace(path(name)));
        EXPECT_EQ(FILE_REPLACEMENT::write(path(name), QByteArray("new")), FILE_REPLACEMENT::RESULT::not_opened);
        FILE_REPLACEMENT by_hand(path(name));
        EXPECT_FALSE(by_hand.open());
        const struct stat now = status_of(path(name));
        EXPECT_EQ(now.st_ino, old.st_ino);
        EXPECT_EQ(now.st_mode, old.st_mode);
        EXPECT_EQ(entries(folder.path()), before);
    }
    for (const char* name : {"read_only", "owner_reads", "runnable"}) EXPECT_EQ(file_bytes(path(name)), "old") << name;
}

// Whoever writes, a plain user may not replace a file only others may
// write, even in a folder where anybody may make files.
TEST(FileReplacement, AFileOnlyOthersMayWriteIsNotReplaced) {
    if (::geteuid() != 0) GTEST_SKIP() << "a file of another user is made by the superuser only";
    test::expect_in_child([] {
        QTemporaryDir folder;
        ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0777), 0);
        const QString theirs = folder.filePath(QStringLiteral("theirs.kvx"));
        const QString shared = folder.filePath(QStringLiteral("shared.kvx"));
        make_file(theirs, "old", 0644);
        make_file(shared, "old", 0666);
        ASSERT_TRUE(test::become_nobody());
        EXPECT_FALSE(FILE_REPLACEMENT::may_replace(theirs));
        EXPECT_EQ(FILE_REPLACEMENT::write(theirs, QByteArray("new")), FILE_REPLACEMENT::RESULT::not_opened);
        EXPECT_EQ(file_bytes(theirs), "old");
        EXPECT_EQ(FILE_REPLACEMENT::write(shared, QByteArray("new")), FILE_REPLACEMENT::RESULT::written);
        EXPECT_EQ(file_bytes(shared), "new");
        EXPECT_EQ(status_of(shared).st_mode & 07777, 0666u);
        EXPECT_EQ(entries(folder.path()), (QStringList{"shared.kvx", "theirs.kvx"}));
    });
}

TEST(FileReplacement, AReplacedFileKeepsItsModeOwnerAndGroup) {
    QTemporaryDir folder;
    for (const mode_t mode : {0600, 0640, 0604, 0660, 0755, 0200}) {
        SCOPED_TRACE(mode);
        const QString path = folder.filePath(QStringLiteral("m%1").arg(mode, 0, 8));
        make_file(path, "old", mode);
        ASSERT_EQ(FILE_REPLACEMENT::write(path, QByteArray("new")), FILE_REPLACEMENT::RESULT::written);
        EXPECT_EQ(status_of(path).st_mode & 07777, mode);
        ::chmod(QFile::encodeName(path).constData(), 0600);
        EXPECT_EQ(file_bytes(path), "new");
    }
    // A new file: read and written by its owner, read by everybody.
    const QString fresh = folder.filePath(QStringLiteral("fresh"));
    ASSERT_EQ(FILE_REPLACEMENT::write(fresh, QByteArray("new")), FILE_REPLACEMENT::RESULT::written);
    EXPECT_EQ(status_of(fresh).st_mode & 07777, 0644u);

    if (::geteuid() != 0) return;
    // The superuser saving a user's file gives it back to the user.
    const QString users = folder.filePath(QStringLiteral("users"));
    make_file(users, "old", 0640);
    ASSERT_EQ(::chown(QFile::encodeName(users).constData(), test::nobody, test::nobody), 0);
    ASSERT_EQ(FILE_REPLACEMENT::write(users, QByteArray("new")), FILE_REPLACEMENT::RESULT::written);
    const struct stat now = status_of(users);
    EXPECT_EQ(now.st_uid, test::nobody);
    EXPECT_EQ(now.st_gid, test::nobody);
    EXPECT_EQ(now.st_mode & 07777, 0640u);
    EXPECT_EQ(file_bytes(users), "new");
}

// The disk fills while the copy is written: once within one write that the
// system takes only in part, once over many small writes whose results the
// writer does not look at. Neither takes the file's place.
TEST(FileReplacement, AFullDiskLeavesTheOldFileWhole) {
    test::expect_in_child([] {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("model.kvx"));
        make_file(path, "the old document", 0644);
        const QByteArray big(20000, 'x');
        const struct {
            const char* what;
            std::function<bool(QIODevice&)> fill;
        } writes[] = {
            {"one write taken in part",
             [&](QIODevice& out) {
                 out.write(big);
                 return true;
             }},
            {"small writes",
             [&](QIODevice& out) {
                 for (int i = 0; i < 200; ++i) out.write(big.left(100));
                 return true;
             }},
        };
        for (const auto& each : writes) {
            SCOPED_TRACE(each.what);
            FILE_REPLACEMENT::RESULT result;
            {
                test::FILE_SIZE_LIMIT full(4096);
                result = FILE_REPLACEMENT::write(path, each.fill);
            }
            EXPECT_EQ(result, FILE_REPLACEMENT::RESULT::not_written);
            EXPECT_EQ(file_bytes(path), "the old document");
            EXPECT_EQ(entries(folder.path()), QStringList{"model.kvx"});
        }
        // What fits is written.
        {
            test::FILE_SIZE_LIMIT full(4096);
            EXPECT_EQ(FILE_REPLACEMENT::write(path, big.left(4000)), FILE_REPLACEMENT::RESULT::written);
        }
        EXPECT_EQ(file_bytes(path), big.left(4000));
    });
}

}  // namespace file_replacement_cases
