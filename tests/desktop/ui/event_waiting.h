#pragma once
// Waiting in window tests: WaitUntil (support/wait_until.h), and LetEventsRun, which lets what
// is queued run once, deferred deletions included.

#include <QCoreApplication>
#include <QEvent>

#include "support/wait_until.h"

namespace quillo {

using test::WaitUntil;

inline void LetEventsRun() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace quillo
