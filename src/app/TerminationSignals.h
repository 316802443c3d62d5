#pragma once

#include <QObject>

#include <vector>

class QSocketNotifier;

namespace velto {

// SIGTERM, SIGINT and SIGHUP end the application through its normal quit, so that the stores are
// flushed: the handler only writes a byte to a pipe, and the event loop reads it and quits. A
// signal that was ignored when the process started (nohup) is left ignored.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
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
    bool m_requested = false;
};

}  // namespace velto
