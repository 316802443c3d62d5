#pragma once

#include <QObject>
#include <QString>

#include <expected>
#include <functional>

namespace velto {

// The desktop's notification server: shows one notification now. Scheduling is not its job.
// Main thread.
class Notifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // The server's number for a shown notification, or its refusal as text.
    using Result = std::expected<quint32, QString>;

    // There is a desktop bus to reach a server on.
    virtual bool isAvailable() const = 0;
    // A notification server answers (briefly waited for).
    virtual bool serverAnswers() = 0;
    // Shows a notification with the default sound; `replaces` names an earlier one of ours to
    // replace (0: none). `done` runs later on the main thread, once.
    virtual void notify(const QString& title, const QString& body, quint32 replaces,
                        std::function<void(Result)> done) = 0;
};

}  // namespace velto
