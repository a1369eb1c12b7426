// Answers modal dialogs from tests: the answer runs once a modal dialog of
// the wanted class is up, inside its event loop.
#pragma once

#include "tests/support/deadlines.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

// Runs answer on the next modal widget of class T that comes up within the
// timeout (by default one that only a hang reaches). Several answers may be
// queued for dialogs of different classes. The handle withdraws an answer
// that is no longer wanted (stop_answer); it is null once the answer ran or
// the timeout passed.
template <class T>
QPointer<QTimer> answer_next_modal(std::function<void(T*)> answer, int timeout_ms = test::hang_ms) {
    auto* timer = new QTimer;
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, clock, answer, timeout_ms] {
        T* modal = qobject_cast<T*>(QApplication::activeModalWidget());
        if (modal && modal->isVisible()) {
            timer->stop();
            timer->deleteLater();
            answer(modal);
        } else if (clock->elapsed() > timeout_ms) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
    return timer;
}

// Withdraws an answer that has not run.
inline void stop_answer(const QPointer<QTimer>& pending) {
    if (!pending) return;
    pending->stop();
    pending->deleteLater();
}
