#pragma once

#include <QObject>

#include <thread>
#include <vector>

class QSocketNotifier;

namespace velto {

class QuitDeadline;

// SIGTERM, SIGINT and SIGHUP end the application through its normal quit, so that the stores are
// flushed. A signal that was ignored when the process started (nohup) is left ignored.
//
// The kernel hands a signal for the process to any thread that does not block it, the main thread
// first; one stuck in the kernel (a file on a mount whose server went away) never runs a handler,
// and the signal would be lost with it. So every thread blocks them (blockInEveryThread(), before
// any thread starts, so that all of them inherit it) but one of ours, which waits for them: it
// tells the event loop to quit and arms the quit's deadline, which ends the process should the
// main thread never come back. A second signal ends it at once. Every data file is replaced
// atomically, so what was written before is intact either way.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    // Blocks the three signals in the calling thread, so that every thread it starts from now on
    // (Qt's and the libraries' among them) leaves them to the waiting one. First thing in main().
    // Child processes start with them unblocked: Qt's, GLib's and ToolProcess's starts reset the mask.
    static void blockInEveryThread();

    explicit TerminationSignals(QuitDeadline& deadline, QObject* parent = nullptr);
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
    std::thread m_waiter;
    bool m_requested = false;
};

}  // namespace velto
