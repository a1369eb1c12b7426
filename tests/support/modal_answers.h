// Answers modal dialogs from tests: the answer runs once a modal dialog of
// the wanted class is up, inside its event loop.
#pragma once

#include "tests/support/deadlines.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

// Runs answer on the next modal widget of class T that comes up within the
// timeout (by default one that only a hang reaches). Several answers may be
// queued for dialogs of different classes.
template <class T>
void answer_next_modal(std::function<void(T*)> answer, int timeout_ms = test::hang_ms) {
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
}
