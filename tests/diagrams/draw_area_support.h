// A drawing area over a rectangle of settable size and a tool that records
// the calls it receives, for the widget tests of the areas, bars and windows.
#pragma once

#include "diagrams/figures/canvas.h"
#include "diagrams/draw_area.h"

#include <QByteArray>
#include <QScrollArea>
#include <QStringList>

#include <memory>

// The tests read the pictures from the source tree's resources folder.
inline const bool diagrams_test_home_is_set = [] {
    qputenv("TORVALE_HOME", QByteArray(TORVALE_TEST_RESOURCES));
    return true;
}();

class RECORDING_TOOL : public TOOL {
public:
    explicit RECORDING_TOOL(QStringList* log) : log_(log) {}
    void on_left_press() override { *log_ << "left_press"; }
    void on_right_press() override { *log_ << "right_press"; }
    void on_left_double_press() override { *log_ << "left_double"; }
    void on_right_double_press() override { *log_ << "right_double"; }
    void on_left_release() override { *log_ << "left_release"; }
    void on_right_release() override { *log_ << "right_release"; }
    void on_left_drag() override { *log_ << "left_drag"; }
    void on_right_drag() override { *log_ << "right_drag"; }
    void on_motion() override { *log_ << "motion"; }
    void on_key_press(int key) override { *log_ << QStringLiteral("key:%1").arg(key); }

private:
    QStringList* log_;
};

// The diagram is one rectangle of `extent` units (plus the usual margin of
// 50); content may be set negative to stand for a broken model.
class TEST_DA : public DRAW_AREA {
public:
    explicit TEST_DA(QWidget* window = nullptr, MAIN_EVH* handler = nullptr) : DRAW_AREA(window, handler) { make(); }
    ~TEST_DA() override = default;

    QSize extent{0, 0};
    bool negative_content = false;
    QStringList tool_log;
    QList<int> tool_codes;
    int layouts = 0;
    int draws = 0;
    int deselections = 0;

    void set_tool(int code) override {
        tool_codes << code;
        install_tool(std::make_unique<RECORDING_TOOL>(&tool_log));
    }
    int content_width() override { return negative_content ? -10 : zoomed_value(extent.width() + 50); }
    int content_height() override { return negative_content ? -10 : zoomed_value(extent.height() + 50); }
    void layout_diagram() override { ++layouts; }
    void draw_diagram(CANVAS& canvas) override {
        ++draws;
        canvas.set_pen(Qt::black);
        canvas.set_brush(Qt::black);
        canvas.draw_rectangle(QRect(zoomed(QPoint(0, 0)), zoomed(QPoint(extent.width(), extent.height()))));
    }
    void deselect_all() override { ++deselections; }
    QString image_file_name() override { return project_base_name() + QStringLiteral("_TEST"); }
    using DRAW_AREA::install_tool;
};

// Owns an area through its scroll area, as a window would.
struct OWNED_TEST_DA {
    TEST_DA* da;
    std::unique_ptr<QScrollArea> scroll;
    explicit OWNED_TEST_DA(MAIN_EVH* handler = nullptr) : da(new TEST_DA(nullptr, handler)), scroll(da->scrolled_w) {}
    TEST_DA* operator->() const { return da; }
};
