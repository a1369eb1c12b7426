// Files made to freeze the program, opened through the main window's Open
// while an edited project is open: each is answered (opened, or refused with
// one message and the open project untouched) and the window is idle again
// before a deadline that only a hang reaches. The rows are in
// tests/support/hostile_files.h.
#include "tests/support/deadlines.h"
#include "tests/support/hostile_files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace {

// Ends the program, naming what it waited for, when it is not told in time
// that the wait is over: a hang fails the test instead of outlasting it.
class DEADLINE {
public:
    DEADLINE(std::string what, int ms) : what_(std::move(what)) {
        watch_ = std::thread([this, ms] {
            std::unique_lock<std::mutex> lock(mutex_);
            if (!done_changed_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return done_; })) {
                std::fprintf(stderr, "Not answered within %d ms: %s\n", ms, what_.c_str());
                std::abort();
            }
        });
    }
    ~DEADLINE() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        done_changed_.notify_one();
        watch_.join();
    }
    DEADLINE(const DEADLINE&) = delete;
    DEADLINE& operator=(const DEADLINE&) = delete;

private:
    std::string what_;
    std::mutex mutex_;
    std::condition_variable done_changed_;
    bool done_ = false;
    std::thread watch_;
};

// Each row of the table is a case of its own.
class HostileFiles : public testing::TestWithParam<std::size_t> {};

TEST_P(HostileFiles, IsAnsweredAndTheWindowIsIdleAgain) {
    const hostile::FILE_CASE row = hostile::files().at(GetParam());
    SCOPED_TRACE(row.label);
    hostile::WINDOW program;
    const QString before = program.state();
    const QString file = program.write(QStringLiteral("hostile.kvx"), row.make());
    {
        const DEADLINE deadline(row.label, test::hang_ms);
        program.open(file);
    }
    const std::vector<QString>& shown = program.shell->messages.shown;
    if (row.answer == hostile::ANSWER::refused) {
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_TRUE(shown.front().contains(QLatin1String(row.message_part))) << shown.front().left(300).toStdString();
        EXPECT_EQ(program.state(), before);
    } else {
        EXPECT_TRUE(shown.empty()) << shown.front().left(300).toStdString();
        EXPECT_TRUE(program.window().windowTitle().startsWith(QLatin1String("hostile")))
            << program.window().windowTitle().toStdString();
        EXPECT_EQ(program.shell->db()->o_type_list.count(), 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, HostileFiles, testing::Range(std::size_t(0), hostile::files().size()));

}  // namespace
