#pragma once

#include <QObject>

namespace velto {

// When connections kept open for a long time are worth making anew: the computer woke from
// sleep. (The network's return is NetworkPath's.) Nothing is reported before start(). Main thread.
class ResumeEvents : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Begins listening; later calls do nothing. Where the desktop has no source for an event, it
    // never comes.
    virtual void start() = 0;

Q_SIGNALS:
    // The computer has woken from sleep.
    void woke();
};

}  // namespace velto
