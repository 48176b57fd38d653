#pragma once
// Waiting in tests: lets the event loop run (timers, queued calls and deferred deletions) until
// a condition holds or the time is up, and says whether it holds.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QThread>

#include <chrono>

namespace quillo::test {

// Long enough for the slowest sanitizer build on a busy machine; a test that passes waits only
// as long as its condition takes.
inline constexpr std::chrono::milliseconds kLongestWait = std::chrono::seconds(20);

template <typename Condition>
bool WaitUntil(Condition condition, std::chrono::milliseconds timeout = kLongestWait) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.hasExpired(timeout.count()))
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(1);
    }
    return true;
}

template <typename Condition>
bool WaitUntil(Condition condition, int timeoutMs) {
    return WaitUntil(std::move(condition), std::chrono::milliseconds(timeoutMs));
}

} // namespace quillo::test
