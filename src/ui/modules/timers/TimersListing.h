#pragma once

// What the Timers module shows, worked out without drawing: its texts and colours, the minutes
// entry, the chips' labels, the pomodoro card's lines and each row's look at a moment.

#include "core/input/KeyNames.h"
#include "core/timers/CountdownTimer.h"
#include "core/timers/PomodoroConfig.h"
#include "core/timers/PomodoroSession.h"

#include <QColor>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>

namespace velto {

namespace timers_texts {
inline const QString title = QStringLiteral("Timers");
inline const QString symbol = QStringLiteral("timer");
inline const QString pomodoro = QStringLiteral("Pomodoro");
inline const QString startFocus = QStringLiteral("Iniciar foco");
inline const QString pause = QStringLiteral("Pausar");
inline const QString resume = QStringLiteral("Retomar");
inline const QString skip = QStringLiteral("Pular etapa");
inline const QString stop = QStringLiteral("Encerrar sessão");
inline const QString minutesPlaceholder = QStringLiteral("min");
inline const QString minutesHelp =
    QStringLiteral("Digite os minutos e pressione Enter. %1 salva como predefinição.")
        .arg(KeyNames::shortcut(KeyCombo::Modifiers::option, KeyNames::name(36)));
inline const QString saveAsPreset = QStringLiteral("Salvar como predefinição");
inline const QString removePreset = QStringLiteral("Remover predefinição");
inline const QString emptyHint = QStringLiteral(
    "Escolha uma duração para iniciar. Vários timers podem rodar ao mesmo tempo e aparecem no notch recolhido.");
inline const QString clearFinished = QStringLiteral("Limpar concluídos");
inline const QString finished = QStringLiteral("Concluído");
inline const QString restart = QStringLiteral("Reiniciar");
inline const QString remove = QStringLiteral("Remover");
// "3 hoje".
QString today(int count);
// "Iniciar timer de 5 min".
QString presetHelp(double seconds);
}  // namespace timers_texts

namespace timers_colors {
QColor focusCoral();     // a focus phase
QColor restGreen();      // a break, a finished countdown
QColor countdownBlue();  // a countdown not finished
}  // namespace timers_colors

// The seconds a minutes entry asks for, or none when it is refused: the whole text (a decimal
// comma read as a point) must be a plain decimal number as C writes them, with an optional sign
// and exponent but no spaces, hex, "inf" or "nan", whatever the locale; above 0 and at most 1440;
// rounded to the nearest second, halves away from zero.
std::optional<double> minutesEntrySeconds(const QString& text);

// A preset chip's label: "1 min", "1:30", "1 h", "1 h 30" (seconds below a whole minute dropped
// from an hour on). Any value, even one no 64-bit count of seconds holds, gives a label.
QString shortLabel(double seconds);

// The idle card's lines, from the settings as stored: "25 min de foco · 5 min de pausa" and
// "Pausa longa de 15 min a cada 4 ciclos".
QString rhythmLine(const PomodoroConfig& config);
QString longBreakLine(const PomodoroConfig& config);
// "Ciclo 1 de 4": the place in the cycle, from 1, restarting after each long break; the count is
// the setting as stored.
QString cycleLine(std::int64_t completedFocus, std::int64_t cyclesBeforeLongBreak);

// "brain.head.profile" for focus, "cup.and.saucer.fill" for a break; the ring's tint with it.
QString phaseSymbol(PomodoroPhase phase);
QColor phaseTint(PomodoroPhase phase);

// A countdown's row at a moment.
struct TimerRowLook {
    double progress = 0;
    QColor ringTint;
    QString time;                    // "Concluído" once finished
    std::optional<QColor> timeColor; // rest green once finished; the palette's primary otherwise
    bool showsPauseButton = false;   // absent once finished
    QString pauseSymbol;             // "pause.fill" running, "play.fill" paused
    QString pauseHelp;               // "Pausar", "Retomar"
    bool operator==(const TimerRowLook&) const = default;
};
TimerRowLook timerRowLook(const CountdownTimer& timer, const QDateTime& now);

// The running card's button: "Pausar" with "pause.fill" while the phase runs, else "Retomar".
struct PomodoroButtonLook {
    QString title;
    QString symbol;
    bool operator==(const PomodoroButtonLook&) const = default;
};
PomodoroButtonLook pomodoroButtonLook(const PomodoroSession& session);

}  // namespace velto
