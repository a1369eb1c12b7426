/*
 * Shows a status text and, during busy phases, a bar that a timer moves; the movement tells that
 * work goes on, not how far it is. A depth counter makes the first set_busy start the indicator
 * and the matching last set_idle stop it, so the calls must come in pairs. Setting a text can
 * process pending events, so other slots may run before the call returns.
 */
#include "shell/status_bar.h"

#include "settings/visible_text.h"
#include "shell/main_w.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

#include <time.h>

namespace {

// The monotonic clock to its coarse resolution (a few milliseconds), in
// milliseconds.
qint64 coarse_milliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    // For example, 3 s and 250000000 ns give 3250.
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace

STATUS_BAR::STATUS_BAR(MAIN_W* main_w) : QWidget(main_w), main_w(main_w) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 4, 2);
    status_label = new QLabel(this);
    status_label->setMinimumWidth(150);
    row->addWidget(status_label, 1);
    progress_bar = new QProgressBar(this);
    progress_bar->setRange(0, 100);
    progress_bar->setTextVisible(false);
    progress_bar->setMinimumSize(120, 10);
    progress_bar->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(progress_bar, 0);
    progress_label = new QLabel(this);
    progress_label->setMinimumWidth(190);
    progress_label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    row->addWidget(progress_label, 0);
    status_label->setText(QStringLiteral(" "));
    // Starts idle.
    busy_depth_ = 1;
    // The depth of 1 gets this call past the test for an already idle bar, so it hides the
    // indicator and brings the depth to 0. The timer is still null, which delete accepts.
    set_idle();
}

int STATUS_BAR::step() const {
    const int values = progress_bar->maximum() - progress_bar->minimum() + 1;
    // With the range 0 to 100 there are 101 values, and 100 * 0.05 gives a step of 5.
    return static_cast<int>((values - 1) * 0.05);
}

bool STATUS_BAR::verbose() const {
    return main_w && main_w->options && main_w->options->option_verbose_progress().value();
}

void STATUS_BAR::process_pending_events() {
    if (main_w && main_w->has_application()) QCoreApplication::processEvents();
}

void STATUS_BAR::set_status_text(const QString& text) {
    status_text = text;
    status_label->setText(QStringLiteral(" ") + visible_text(text));
    process_pending_events();
}

void STATUS_BAR::empty_status_label() { status_label->setText(QString()); }

void STATUS_BAR::set_progress_text(const QString& text) {
    // A repeated text skips the label but still goes on to the event processing below.
    if (text != progress_text) {
        progress_text = text;
        if (verbose()) progress_label->setText(QStringLiteral("(") + visible_text(text) + QStringLiteral(")"));
    }
    constexpr qint64 progress_events_milliseconds = 25;
    const qint64 now = coarse_milliseconds();
    // After events ran at 1000, a call at 1020 returns here and one at 1025 runs them again. The
    // negative start value lets the first call through.
    if (progress_events_at_ >= 0 && now - progress_events_at_ < progress_events_milliseconds) return;
    // Noted before the events run, so that a progress text set by one of them is held back too.
    progress_events_at_ = now;
    process_pending_events();
}

void STATUS_BAR::set_busy() {
    // The old depth is tested but the count rises either way, so a nested phase is counted even
    // though it returns here.
    if (busy_depth_++ > 0) return;
    if (verbose()) progress_label->show();
    progress_bar->show();
    progress_text = QStringLiteral("busy");
    progress_label->setText(QStringLiteral("(busy)"));
    timer = new QTimer(this);
    timer->setInterval(tick_milliseconds);
    connect(timer, &QTimer::timeout, this, &STATUS_BAR::on_tick);
    timer->start();
}

void STATUS_BAR::on_tick() {
    // A full bar goes back to the minimum and takes its step in the same tick, from 100 to 5. At 5
    // per tick of 250 ms a sweep lasts about 5 seconds.
    if (progress_bar->value() >= progress_bar->maximum()) progress_bar->setValue(progress_bar->minimum());
    progress_bar->setValue(std::min(progress_bar->value() + step(), progress_bar->maximum()));
}

void STATUS_BAR::set_idle() {
    if (busy_depth_ == 0) return;
    if (--busy_depth_ > 0) return;
    progress_bar->setValue(progress_bar->maximum());
    delete timer;
    timer = nullptr;
    progress_label->hide();
    progress_bar->hide();
    progress_bar->setValue(progress_bar->minimum());
    progress_text = QStringLiteral("idle");
    progress_label->setText(QStringLiteral("(idle)"));
}
