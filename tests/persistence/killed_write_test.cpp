#include "persistence/file_replacement.h"
#include "tests/support/qt_print.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int items = 8000;
constexpr int kills = 24;
// Long enough that only a hung helper reaches it, however busy the machine.
constexpr qint64 hang_ms = 5 * 60 * 1000;

// Reads the helper's output until it holds the word; false when the helper
// ended first or the deadline passed.
bool wait_for_output(QProcess& helper, QByteArray& output, const char* word, const QDeadlineTimer& deadline) {
    while (!output.contains(word)) {
        if (helper.state() == QProcess::NotRunning && helper.bytesAvailable() == 0) return false;
        if (deadline.hasExpired()) return false;
        if (!helper.waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime()))) &&
            helper.state() == QProcess::NotRunning && helper.bytesAvailable() == 0)
            return false;
        output += helper.readAllStandardOutput();
    }
    return true;
}

QByteArray file_bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Starts the helper writing the variant to the path; returns once it has
// begun the write.
bool start_writing(QProcess& helper, const QString& path, const char* variant) {
    helper.start(QStringLiteral(TORVALE_XML_WRITE_HELPER),
                 {path, QString::fromLatin1(variant), QString::number(items)});
    QByteArray output;
    return wait_for_output(helper, output, "writing", QDeadlineTimer(hang_ms));
}

// Runs the helper to its end; the time its write took, in microseconds, or
// -1 when it failed.
qint64 write_with_helper(const QString& path, const char* variant) {
    QProcess helper;
    if (!start_writing(helper, path, variant)) return -1;
    QElapsedTimer clock;
    clock.start();
    QByteArray output;
    if (!wait_for_output(helper, output, "written", QDeadlineTimer(hang_ms))) return -1;
    const qint64 elapsed = clock.nsecsElapsed() / 1000;
    if (!helper.waitForFinished(static_cast<int>(hang_ms)) || helper.exitStatus() != QProcess::NormalExit ||
        helper.exitCode() != 0)
        return -1;
    return elapsed;
}

TEST(KilledWrite, FileIsAlwaysTheWholeOldOrTheWholeNewDocument) {
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("model.kvx"));
    const QString reference = folder.filePath(QStringLiteral("reference.kvx"));

    const qint64 write_us = write_with_helper(reference, "new");
    ASSERT_GT(write_us, 0);
    const QByteArray new_bytes = file_bytes(reference);
    ASSERT_GT(write_with_helper(target, "old"), 0);
    const QByteArray old_bytes = file_bytes(target);
    ASSERT_GT(new_bytes.size(), 400000);
    ASSERT_NE(old_bytes, new_bytes);

    int old_count = 0;
    int new_count = 0;
    for (int i = 0; i < kills; ++i) {
        QProcess helper;
        ASSERT_TRUE(start_writing(helper, target, "new"));
        // Anywhere in the write, and a little after it.
        QThread::usleep(QRandomGenerator::global()->bounded(static_cast<quint64>(write_us * 6 / 5) + 1));
        helper.kill();
        ASSERT_TRUE(helper.waitForFinished(static_cast<int>(hang_ms)));

        const QByteArray now = file_bytes(target);
        if (now == old_bytes) {
            ++old_count;
        } else if (now == new_bytes) {
            ++new_count;
            // Put the old document back for the next kill.
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(old_bytes);
        } else {
            FAIL() << "kill " << i << " left " << now.size() << " bytes, neither document";
        }
    }
    EXPECT_EQ(old_count + new_count, kills);
    std::printf("%d kills: %d left the old document, %d the new one\n", kills, old_count, new_count);
}

// A writer killed after its copy got its name, before the copy took the
// file's place, leaves the copy; the next write removes it, and nothing else.
TEST(KilledWrite, CopyOfAKilledWriteIsRemovedAtTheNextWrite) {
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("model.kvx"));
    ASSERT_GT(write_with_helper(target, "old"), 0);
    QProcess ended;
    ended.start(QStringLiteral(TORVALE_XML_WRITE_HELPER), {});
    ASSERT_TRUE(ended.waitForStarted(static_cast<int>(hang_ms)));
    const qint64 ended_pid = ended.processId();
    ASSERT_TRUE(ended.waitForFinished(static_cast<int>(hang_ms)));

    const QStringList kept = {QStringLiteral("model.kvx.backup"), QStringLiteral("model.kvx.saving-notes"),
                              QStringLiteral("other.kvx.saving-%1-AbC123").arg(ended_pid)};
    const QString leftover = QStringLiteral("model.kvx.saving-%1-AbC123").arg(ended_pid);
    for (const QString& name : kept + QStringList{leftover}) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(FILE_REPLACEMENT::leftovers(target), QStringList{folder.filePath(leftover)});

    ASSERT_GT(write_with_helper(target, "new"), 0);
    QStringList expected = kept + QStringList{QStringLiteral("model.kvx")};
    expected.sort();
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files, QDir::Name), expected);
    EXPECT_TRUE(FILE_REPLACEMENT::leftovers(target).isEmpty());
}

}  // namespace
