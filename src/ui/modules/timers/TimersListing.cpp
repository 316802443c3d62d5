#include "ui/modules/timers/TimersListing.h"

#include "core/timers/TimerFormat.h"
#include "core/timers/TimerMath.h"
#include "ui/kit/NotchPalette.h"

#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace velto {

namespace timers_texts {
QString today(int count) { return QStringLiteral("%1 hoje").arg(count); }
QString presetHelp(double seconds) { return QStringLiteral("Iniciar timer de ") + shortLabel(seconds); }
}  // namespace timers_texts

namespace timers_colors {
QColor focusCoral() { return kit::srgb(1.0, 0.42, 0.40); }
QColor restGreen() { return kit::srgb(0.36, 0.84, 0.52); }
QColor countdownBlue() { return kit::srgb(0.45, 0.68, 1.0); }
}  // namespace timers_colors

std::optional<double> minutesEntrySeconds(const QString& entry) {
    QString text = entry;
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    // What C's strtod reads in full, less its hexadecimal, infinity and NaN forms.
    static const QRegularExpression decimal(QStringLiteral(R"(^[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?$)"));
    if (!decimal.match(text).hasMatch()) return std::nullopt;
    std::string digits = text.toStdString();
    if (digits.front() == '+') digits.erase(0, 1);
    double minutes = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), minutes);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    if (!(minutes > 0 && minutes <= 1440)) return std::nullopt;
    return std::round(minutes * 60);
}

QString shortLabel(double seconds) {
    const std::int64_t total = timer_math::truncated(seconds);
    const std::int64_t minutes = total / 60;
    if (total < 3600) {
        const std::int64_t rest = total - 60 * minutes;
        if (rest < 1) return QStringLiteral("%1 min").arg(minutes);
        return QStringLiteral("%1:%2").arg(minutes).arg(rest, 2, 10, QLatin1Char('0'));
    }
    const std::int64_t hours = minutes / 60;
    const std::int64_t rest = minutes - 60 * hours;
    if (rest == 0) return QStringLiteral("%1 h").arg(hours);
    return QStringLiteral("%1 h %2").arg(hours).arg(rest);
}

QString rhythmLine(const PomodoroConfig& config) {
    return QStringLiteral("%1 min de foco · %2 min de pausa").arg(config.focusMinutes).arg(config.shortBreakMinutes);
}

QString longBreakLine(const PomodoroConfig& config) {
    return QStringLiteral("Pausa longa de %1 min a cada %2 ciclos")
        .arg(config.longBreakMinutes)
        .arg(config.cyclesBeforeLongBreak);
}

QString cycleLine(std::int64_t completedFocus, std::int64_t cyclesBeforeLongBreak) {
    const std::int64_t cycles = std::max<std::int64_t>(cyclesBeforeLongBreak, 1);
    return QStringLiteral("Ciclo %1 de %2").arg(completedFocus % cycles + 1).arg(cyclesBeforeLongBreak);
}

QString phaseSymbol(PomodoroPhase phase) {
    return phase == PomodoroPhase::focus ? QStringLiteral("brain.head.profile") : QStringLiteral("cup.and.saucer.fill");
}

QColor phaseTint(PomodoroPhase phase) {
    return phase == PomodoroPhase::focus ? timers_colors::focusCoral() : timers_colors::restGreen();
}

TimerRowLook timerRowLook(const CountdownTimer& timer, const QDateTime& now) {
    TimerRowLook look;
    look.progress = timer.progress(now);
    if (timer.isFinished()) {
        look.ringTint = timers_colors::restGreen();
        look.time = timers_texts::finished;
        look.timeColor = timers_colors::restGreen();
        return look;
    }
    look.ringTint = timers_colors::countdownBlue();
    look.time = TimerFormat::format(timer.remaining(now));
    look.showsPauseButton = true;
    look.pauseSymbol = timer.isRunning() ? QStringLiteral("pause.fill") : QStringLiteral("play.fill");
    look.pauseHelp = timer.isRunning() ? timers_texts::pause : timers_texts::resume;
    return look;
}

PomodoroButtonLook pomodoroButtonLook(const PomodoroSession& session) {
    if (session.timer.isRunning()) return {timers_texts::pause, QStringLiteral("pause.fill")};
    return {timers_texts::resume, QStringLiteral("play.fill")};
}

}  // namespace velto
