#pragma once

// How a thread of its own reaches a main-thread object: a call posted to the object's thread,
// either left to run (post) or waited for (call). A wait ends with no value when the stop is
// requested or the object is destroyed before the call ran, so a thread blocked here never
// keeps the main thread from stopping it.
//
//   std::optional<int> n = hop::call(service, stop, [service] { return service->count(); });
//   hop::post(service, [service] { service->report(); });   // runs only while service lives

#include <QMetaObject>
#include <QObject>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>

namespace velto::hop {

template <class F>
void post(QObject* context, F&& action) {
    QMetaObject::invokeMethod(context, std::forward<F>(action), Qt::QueuedConnection);
}

template <class F>
auto call(QObject* context, std::stop_token stop, F action) -> std::optional<decltype(action())> {
    using R = decltype(action());
    struct Pending {
        std::mutex mutex;
        std::condition_variable_any changed;
        std::optional<R> value;
        bool over = false;
    };
    // Notifies the waiter when the posted call is gone, whether it ran or was dropped unrun
    // because its context died.
    struct Sentinel {
        explicit Sentinel(std::shared_ptr<Pending> p) : pending(std::move(p)) {}
        Sentinel(const Sentinel&) = delete;
        Sentinel& operator=(const Sentinel&) = delete;
        std::shared_ptr<Pending> pending;
        ~Sentinel() {
            std::lock_guard lock(pending->mutex);
            pending->over = true;
            pending->changed.notify_all();
        }
    };
    auto pending = std::make_shared<Pending>();
    auto sentinel = std::make_shared<Sentinel>(pending);
    QMetaObject::invokeMethod(
        context,
        [sentinel, action = std::move(action)]() mutable {
            R result = action();
            std::lock_guard lock(sentinel->pending->mutex);
            sentinel->pending->value = std::move(result);
        },
        Qt::QueuedConnection);
    sentinel.reset();
    std::unique_lock lock(pending->mutex);
    pending->changed.wait(lock, stop, [&] { return pending->over; });
    if (!pending->over) return std::nullopt;
    return std::move(pending->value);
}

}  // namespace velto::hop
