#include "app/ServiceWiring.h"

#include "app/AppServices.h"
#include "core/activity/ActivityCenter.h"
#include "core/settings/SettingsStore.h"
#include "platform/SoundPlayer.h"

namespace velto {

void ServiceWiring::start(AppServices& services) {
    // The steps run in the order in which the services need each other: the meeting and radial
    // actions first (they bind the search and radial commands), then the menu learning and the
    // front application, the shelf and the job outputs, timers, task reminders, calendar, mail,
    // the clipboard settings and the settings observer, the shelf clean-up, the volume indicator
    // and keys, and last the media players. A step is added at its place in that order.
    wireTimers(services);
}

void ServiceWiring::wireTimers(AppServices& services) {
    // Changed pomodoro settings apply to the next phase that starts, with nothing more to wire.
    SettingsStore& settings = services.settings();
    services.timers().setConfig([&settings] { return settings.settings().pomodoro; });
    services.timers().setOnCompletion(
        [&services](const TimerCenter::Completion& completion) { announceTimerCompletion(services, completion); });
    // What ran out while the application was closed finishes now, through the rule above.
    services.timers().evaluate();
}

ServiceWiring::TimerNotice ServiceWiring::timerNotice(const TimerCenter::Completion& completion) {
    if (const auto* done = std::get_if<TimerCenter::CountdownCompletion>(&completion))
        return {QStringLiteral("Timer concluído"), done->timer.label, QStringLiteral("timer")};
    const auto& phase = std::get<TimerCenter::PomodoroCompletion>(completion);
    const QString detail = QStringLiteral("Próxima etapa: ") + pomodoroPhase::title(phase.next);
    if (phase.finished == PomodoroPhase::focus)
        return {QStringLiteral("Foco concluído"), detail, QStringLiteral("checkmark.circle.fill")};
    return {pomodoroPhase::title(phase.finished) + QStringLiteral(" concluída"), detail,
            QStringLiteral("brain.head.profile")};
}

void ServiceWiring::announceTimerCompletion(AppServices& services, const TimerCenter::Completion& completion) {
    const TimerNotice notice = timerNotice(completion);
    services.activity().post(ActivityEvent::make(services.clock(), notice.symbol, notice.title, FeedbackStyle::success,
                                                 TimerCenter::activitySource, notice.detail));
    if (services.settings().settings().timerSoundEnabled) services.sounds().play(QStringLiteral("Glass"));
}

}  // namespace velto
