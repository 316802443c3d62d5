#pragma once

#include <QLoggingCategory>
#include <QString>

namespace velto {

// One logging category per area, all under the application's subsystem identifier
// ("app.veltodeck.VeltoDeck.<category>"). Messages are Portuguese; values are never redacted,
// so secrets, passwords, codes and clipboard contents must never be passed here.
class Log {
public:
    static constexpr const char* subsystem = "app.veltodeck.VeltoDeck";

    static const QLoggingCategory& app();
    static const QLoggingCategory& notch();
    static const QLoggingCategory& settings();
    static const QLoggingCategory& permissions();
    static const QLoggingCategory& modules();
    static const QLoggingCategory& storage();
    static const QLoggingCategory& input();

    // Levels: error for failures, info for state changes, notice ("default") for notable
    // harmless events, debug for per-transition traces.
    static void error(const QLoggingCategory& category, const QString& message);
    static void info(const QLoggingCategory& category, const QString& message);
    static void notice(const QLoggingCategory& category, const QString& message);
    static void debug(const QLoggingCategory& category, const QString& message);

    // The level name written beside each line.
    static const char* levelName(QtMsgType type);
};

}  // namespace velto
