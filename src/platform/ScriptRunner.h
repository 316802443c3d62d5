#pragma once

#include <QString>

#include <expected>

namespace velto {

// Scripts run inside another application through its own scripting (the design applications'
// JavaScript). None of those applications runs on this desktop: the Linux runner answers
// `notRunning` to every call, and tests use an in-memory one.
class ScriptRunner {
public:
    struct Failure {
        enum class Kind { notRunning, script };
        Kind kind = Kind::notRunning;
        QString message;  // the application's error output, trimmed, for `script`
        bool operator==(const Failure&) const = default;
    };

    virtual ~ScriptRunner() = default;

    // Whether an application with this id runs now.
    virtual bool isRunning(const QString& appID) = 0;
    // What the script returned, trimmed. May block until the application answers: call it off the
    // main thread.
    virtual std::expected<QString, Failure> run(const QString& appID, const QString& script) = 0;
};

}  // namespace velto
