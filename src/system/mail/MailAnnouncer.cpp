#include "system/mail/MailAnnouncer.h"

#include "core/activity/ActivityCenter.h"
#include "core/activity/PanelPresence.h"
#include "core/mail/MailBannerState.h"
#include "core/settings/SettingsStore.h"
#include "platform/SoundPlayer.h"

namespace velto {

MailAnnouncer::MailAnnouncer(SettingsStore& settings, MailBannerState& banner, SoundPlayer& sounds,
                             ActivityCenter& activity, Clock& clock, const PanelPresence& panel, QObject* parent)
    : QObject(parent), m_settings(settings), m_banner(banner), m_sounds(sounds), m_activity(activity), m_clock(clock),
      m_panel(panel) {}

void MailAnnouncer::announce(const QList<MailMessage>& batch) {
    const AppSettings& settings = m_settings.settings();
    if (!settings.mailNotifications || m_panel.isPanelOpen()) return;
    m_banner.show(batch);
    if (settings.mailSound) m_sounds.play(QStringLiteral("Tink"));
}

void MailAnnouncer::reportFailure(const QString& text) {
    m_activity.post(ActivityEvent::make(m_clock, QStringLiteral("envelope.badge.shield.half.filled"),
                                        QStringLiteral("E-mail: não deu certo"), FeedbackStyle::error,
                                        QStringLiteral("mail"), text),
                    ActivityCenter::Presentation::transientOnly);
}

}  // namespace velto
