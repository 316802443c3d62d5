#pragma once

#include <QObject>

#include <thread>
#include <vector>

class QSocketNotifier;

namespace velto {

// SIGTERM, SIGINT and SIGHUP end the application through its normal quit, so that the stores are
// flushed: the handler only writes a byte to a pipe, and the event loop reads it and quits. A
// signal that was ignored when the process started (nohup) is left ignored.
//
// A quit can only happen where an event loop runs. So that a signal never waits for ever (a
// start-up blocked in a system call, or a quit that hangs), a watchdog thread gives the
// application `graceMs` from the first signal to end by itself; after that, or at once on a
// second signal, the process ends with the signal's default action. Every data file is replaced
// atomically, so what was written before is intact either way.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    static constexpr int defaultGraceMs = 3000;

    explicit TerminationSignals(QObject* parent = nullptr, int graceMs = defaultGraceMs);
    ~TerminationSignals() override;

    // Whether a signal asked the application to end.
    bool requested() const { return m_requested; }
    // Call once start-up is done, right before the event loop runs: a signal read while start-up
    // waited (in the secret service's time-boxed loop) found no running loop to end, so the loop
    // ends as soon as it starts, through the same quit.
    void quitIfRequested() const;

private:
    void drain();

    QSocketNotifier* m_notifier = nullptr;
    std::vector<int> m_handled;
    std::thread m_watchdog;
    bool m_requested = false;
};

}  // namespace velto
