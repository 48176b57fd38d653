#pragma once
// Handing work to another thread's event loop. Every crossing of threads in the engine goes
// through here, so that a ThreadSanitizer build sees the order Qt's own queue gives: Qt is not
// built with the tool, and without these marks every value handed over would look like a race.
// In other builds the marks are nothing.
//
// Thread: any.

#include <QObject>
#include <functional>
#include <mutex>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#define QUILLO_TSAN_RELEASE(key) __tsan_release(const_cast<void*>(static_cast<const void*>(key)))
#define QUILLO_TSAN_ACQUIRE(key) __tsan_acquire(const_cast<void*>(static_cast<const void*>(key)))
#else
#define QUILLO_TSAN_RELEASE(key) ((void)(key))
#define QUILLO_TSAN_ACQUIRE(key) ((void)(key))
#endif

namespace quillo {

// What the current thread did so far happens before what a thread does after TakeOver(key).
inline void HandOver(const void* key) {
    QUILLO_TSAN_RELEASE(key);
}
inline void TakeOver(const void* key) {
    QUILLO_TSAN_ACQUIRE(key);
}

// A lock_guard that restates, for ThreadSanitizer, the order its mutex gives. With Qt's own calls
// left out of the tool's view (tests/tsan.supp), GCC 12's runtime at times misses the main
// thread's locking of a mutex, and then reports what the mutex guards as a race with a worker.
template <typename Mutex>
class MarkedLockGuard {
public:
    explicit MarkedLockGuard(Mutex& mutex)
        : lock_(mutex) {
        TakeOver(&mutex);
    }
    ~MarkedLockGuard() { HandOver(lock_.mutex()); }
    MarkedLockGuard(const MarkedLockGuard&) = delete;
    MarkedLockGuard& operator=(const MarkedLockGuard&) = delete;

private:
    std::unique_lock<Mutex> lock_;
};

// Runs task on receiver's thread: queued (type Qt::QueuedConnection), or waiting for it to end
// (Qt::BlockingQueuedConnection, after which what task did happens before the caller goes on).
inline void RunOnThreadOf(QObject* receiver, std::function<void()> task,
                          Qt::ConnectionType type = Qt::QueuedConnection) {
    // The closure Qt queues is built by this thread inside Qt's call and run and destroyed by
    // the receiver's (or, for a caller that waits, destroyed by the caller's). It hands itself
    // over, keyed by its own address (which needs no read of it), once it is built in its
    // place (the end of its move into Qt's wrapper) and once it has run, and is taken over
    // before it runs and before it goes: its building, with everything before it, happens
    // before its run, and its run before its end.
    class Courier {
    public:
        Courier(std::function<void()> task, const void* doneKey)
            : task_(std::move(task))
            , doneKey_(doneKey) {}
        Courier(const Courier& other)
            : task_(other.task_)
            , doneKey_(other.doneKey_) {
            HandOver(this);
        }
        Courier(Courier&& other) noexcept
            : task_(std::move(other.task_))
            , doneKey_(other.doneKey_) {
            HandOver(this);
        }
        Courier& operator=(const Courier&) = delete;
        Courier& operator=(Courier&&) = delete;
        ~Courier() { TakeOver(this); }
        void operator()() const {
            TakeOver(this);
            task_();
            if (doneKey_)
                HandOver(doneKey_);
            HandOver(this); // last: nothing of this closure is read after it
        }

    private:
        std::function<void()> task_;
        const void* doneKey_; // the waiting caller's, or none
    };
    const bool waits = type == Qt::BlockingQueuedConnection;
    const char doneKey = 0;
    QMetaObject::invokeMethod(receiver, Courier(std::move(task), waits ? &doneKey : nullptr), type);
    if (waits)
        TakeOver(&doneKey);
}

} // namespace quillo
