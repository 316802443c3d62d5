#pragma once

#include <QObject>

class QSocketNotifier;

namespace velto {

// SIGTERM and SIGINT end the application through its normal quit, so that the stores are
// flushed: the handler only writes a byte to a pipe, and the event loop reads it and quits.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

private:
    QSocketNotifier* m_notifier = nullptr;
};

}  // namespace velto
