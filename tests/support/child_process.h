// Test bodies that run in a child process of their own: a file-size limit
// that stands in for a full disk, and a plain user for whom the checks of
// permissions are made (the superuser passes them all).
//
//     test::expect_in_child([] {
//         test::FILE_SIZE_LIMIT full(4096);
//         ...
//     });
//
// The child is the test program started anew and running only this test
// (gtest's "threadsafe" death-test style), so it holds no copy of the
// parent's threads; what it checks fails the test through its exit code.
#pragma once

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include <grp.h>
#include <sys/resource.h>
#include <unistd.h>

namespace test {

// While it lives, no file the process writes grows past the limit: a
// write beyond it fails (EFBIG) instead of ending the process.
class FILE_SIZE_LIMIT {
public:
    explicit FILE_SIZE_LIMIT(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &before_);
        signal_before_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = before_;
        limit.rlim_cur = bytes;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    ~FILE_SIZE_LIMIT() {
        setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, signal_before_);
    }
    FILE_SIZE_LIMIT(const FILE_SIZE_LIMIT&) = delete;
    FILE_SIZE_LIMIT& operator=(const FILE_SIZE_LIMIT&) = delete;

private:
    rlimit before_{};
    void (*signal_before_)(int) = SIG_DFL;
};

// The user "nobody" of every Linux system.
constexpr uid_t nobody = 65534;

// Makes the process nobody's for the rest of its life (only the superuser
// can); false when it cannot.
inline bool become_nobody() {
    if (geteuid() != 0) return false;
    return setgroups(0, nullptr) == 0 && setgid(nobody) == 0 && setuid(nobody) == 0;
}

// Runs body as the child, prints its failures on the error output (the
// child's own test output is held back) and ends the child: exit code 0
// when there was none.
[[noreturn]] inline void run_as_child(const std::function<void()>& body) {
    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &failures);
        body();
    }
    for (int i = 0; i < failures.size(); ++i) {
        const ::testing::TestPartResult& failure = failures.GetTestPartResult(i);
        std::fprintf(stderr, "%s:%d: %s\n", failure.file_name() ? failure.file_name() : "?", failure.line_number(),
                     failure.message());
    }
    std::fflush(nullptr);
    std::_Exit(failures.size() == 0 ? 0 : 1);
}

// Runs body in the child and expects no failure there; the parent shows the
// child's failures when there were some.
inline void expect_in_child(const std::function<void()>& body) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(run_as_child(body), ::testing::ExitedWithCode(0), "");
}

}  // namespace test
