#include "system/notifications/TimerAnnouncer.h"

#include "core/activity/ActivityCenter.h"
#include "core/settings/SettingsStore.h"
#include "platform/SoundPlayer.h"
#include "system/notifications/SystemNotifier.h"

#include <QUuid>

namespace velto {

TimerAnnouncer::TimerAnnouncer(ActivityCenter& activity, SettingsStore& settings, SoundPlayer& sounds,
                               SystemNotifier& notifier, Clock& clock, QObject* parent)
    : QObject(parent), m_activity(activity), m_settings(settings), m_sounds(sounds), m_notifier(notifier),
      m_clock(clock) {}

TimerAnnouncer::Notice TimerAnnouncer::notice(const TimerCenter::Completion& completion) {
    if (const auto* done = std::get_if<TimerCenter::CountdownCompletion>(&completion))
        return {QStringLiteral("Timer concluído"), done->timer.label, QStringLiteral("timer")};
    const auto& phase = std::get<TimerCenter::PomodoroCompletion>(completion);
    const QString detail = QStringLiteral("Próxima etapa: ") + pomodoroPhase::title(phase.next);
    if (phase.finished == PomodoroPhase::focus)
        return {QStringLiteral("Foco concluído"), detail, QStringLiteral("checkmark.circle.fill")};
    return {pomodoroPhase::title(phase.finished) + QStringLiteral(" concluída"), detail,
            QStringLiteral("brain.head.profile")};
}

void TimerAnnouncer::announce(const TimerCenter::Completion& completion) {
    const Notice told = notice(completion);
    m_activity.post(ActivityEvent::make(m_clock, told.symbol, told.title, FeedbackStyle::success,
                                        TimerCenter::activitySource, told.detail));
    if (m_settings.settings().timerSoundEnabled) m_sounds.play(QStringLiteral("Glass"));
    // Each notification stands on its own: a fresh identifier, so none replaces another.
    m_notifier.send(told.title, told.detail, QUuid::createUuid().toString(QUuid::WithoutBraces));
}

}  // namespace velto
