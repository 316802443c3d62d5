#pragma once

#include "core/support/Clock.h"

#include <memory>

namespace velto {

// The application's clock on Linux: the system clock's wall time and delays, and wakes aimed at
// a date that keep their date. A wake waits on a CLOCK_BOOTTIME timerfd, which counts through
// suspend, so a date passed while the machine slept is served on resume; a CLOCK_REALTIME timerfd
// armed with TFD_TIMER_CANCEL_ON_SET reports every step of the wall clock (NTP, the user setting
// the time), after which the wakes are aimed again, so a date the clock was set past is served at
// once instead of when the old delay would have run out. Both are armed only while a wake is
// pending: nothing polls. Main thread.
//
// Without timerfds (a kernel that refuses them) date wakes fall back to delays measured when they
// are armed.
class LinuxClock final : public Clock {
public:
    LinuxClock();
    ~LinuxClock() override;
    LinuxClock(const LinuxClock&) = delete;
    LinuxClock& operator=(const LinuxClock&) = delete;

    // The process's one instance, made on first use on the main thread.
    static LinuxClock& shared();

    QDateTime now() const override;
    double elapsed() const override;
    TimerId schedule(double seconds, std::function<void()> action) override;
    TimerId scheduleAt(const QDateTime& when, std::function<void()> action) override;
    void cancel(TimerId id) override;

    // Whether date wakes wait on the timerfds (false: the fallback).
    bool usesTimerfd() const;
    // Whether the timerfds are armed now (a wake is pending).
    bool isArmed() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace velto
