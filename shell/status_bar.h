// The row at the bottom of the main window: the status text, and while a
// long operation runs a moving progress bar and, in verbose mode, the
// progress text.
#pragma once

#include "shell/ports/shell_ports.h"

#include <QString>
#include <QWidget>

class MAIN_W;
class QLabel;
class QProgressBar;
class QTimer;

class STATUS_BAR : public QWidget, public STATUS_PORT {
    Q_OBJECT
public:
    explicit STATUS_BAR(MAIN_W* main_w);

    MAIN_W* main_w;
    QLabel* status_label = nullptr;
    QString status_text;
    QString progress_text;
    QProgressBar* progress_bar = nullptr;
    QLabel* progress_label = nullptr;
    QTimer* timer = nullptr;  // present while busy

    static constexpr int tick_milliseconds = 250;

    void set_status_text(const QString& text) override;
    void set_progress_text(const QString& text) override;
    void empty_status_label() override;
    // Busy phases nest: the indicator stops at the idle that ends the
    // outermost phase; an idle without a busy phase changes nothing.
    void set_busy();
    void set_idle();
    bool is_busy() const { return busy_depth_ > 0; }
    void on_tick();
    // How much the bar moves at each tick: a twentieth of its range.
    int step() const;

private:
    bool verbose() const;
    void process_pending_events();
    int busy_depth_ = 0;
    // Progress texts arrive once per element read; the window is repainted
    // from them at most every few milliseconds, timed by the system's coarse
    // clock (a few nanoseconds to read, where a fine clock costs a file of
    // two million elements tens of milliseconds). -1 until the first.
    qint64 progress_events_at_ = -1;
};
