// The program's main window made from the program's own parts, as the
// program makes it, in a folder of its own that is also the working
// directory and the settings folder. Tests that drive the whole program
// build on it; how the parts are assembled is the program's, in one place.
#pragma once

#include "app/torvale_program.h"
#include "shell/diagram_views.h"
#include "shell/main_w.h"
#include "shell/windows.h"
#include "tests/support/deadlines.h"

#include <QDir>
#include <QSize>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

struct PROGRAM_FIXTURE {
    QTemporaryDir dir;
    QString previous_folder = QDir::currentPath();
    std::unique_ptr<TORVALE_PROGRAM> parts;
    MAIN_W* w = nullptr;

    // adjust may replace services of the program's (a stand-in for the
    // desktop, say) before the main window is made with them.
    explicit PROGRAM_FIXTURE(const std::function<void(SHELL_SERVICES&)>& adjust = {}) {
        if (!qEnvironmentVariableIsSet("TORVALE_HOME")) qputenv("TORVALE_HOME", TORVALE_TEST_HOME);
        QDir::setCurrent(dir.path());
        qputenv("TORVALE_SETTINGS_DIR", dir.path().toLocal8Bit());
        parts = std::make_unique<TORVALE_PROGRAM>();
        SHELL_SERVICES services = parts->services();
        if (adjust) adjust(services);
        parts->windows.install(services);
        w = parts->windows.main_window();
    }
    ~PROGRAM_FIXTURE() {
        parts.reset();
        QDir::setCurrent(previous_folder);
        qunsetenv("TORVALE_SETTINGS_DIR");
    }
    PROGRAM_FIXTURE(const PROGRAM_FIXTURE&) = delete;
    PROGRAM_FIXTURE& operator=(const PROGRAM_FIXTURE&) = delete;

    // The user's preferences: object types come with their creating and
    // ending events and methods.
    void with_creating_and_ending_methods() {
        w->options->set_option_default_cr_e_events(true);
        w->options->set_option_default_cr_e_methods(true);
    }
    // The window on the screen at the size; active when asked (events of
    // the keyboard and shortcuts need that).
    void show(QSize size, bool active) {
        w->resize(size);
        w->show();
        if (!active) return;
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w, test::hang_ms));
    }

    MAIN_VIEW_WINDOWS& views() { return *static_cast<MAIN_VIEW_WINDOWS*>(w->main_sub_view()); }
    MAIN_EVH* evh() { return w->main_evh(); }
};
