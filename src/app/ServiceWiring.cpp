#include "app/ServiceWiring.h"

#include "app/AppServices.h"
#include "core/activity/ActivityCenter.h"
#include "core/mail/MailBannerState.h"
#include "core/settings/SettingsStore.h"
#include "system/mail/MailService.h"

namespace velto {

void ServiceWiring::start(AppServices& services) {
    // The steps run in the order in which the services need each other: the meeting and radial
    // actions first (they bind the search and radial commands), then the menu learning and the
    // front application, the shelf and the job outputs, timers, task reminders, calendar, mail,
    // the clipboard settings and the settings observer, the shelf clean-up, the volume indicator
    // and keys, and last the media players. A step is added at its place in that order.
    wireMail(services);
}

void ServiceWiring::wireMail(AppServices& services) {
    // The container owns the mail service, so it outlives the service's callbacks.
    AppServices* s = &services;
    MailService& mail = services.mail();
    mail.onNewMail = [s](const QList<MailMessage>& batch) {
        // A batch that finds a panel open, or notifications off, is not kept for later.
        const AppSettings& settings = s->settings().settings();
        if (!settings.mailNotifications || s->commands().isPanelOpen()) return;
        s->mailBanner().show(batch);
        if (settings.mailSound) s->sounds().play(QStringLiteral("Tink"));
    };
    mail.onError = [s](const QString& text) {
        s->activity().post(ActivityEvent::make(s->clock(), QStringLiteral("envelope.badge.shield.half.filled"),
                                               QStringLiteral("E-mail: não deu certo"), FeedbackStyle::error,
                                               QStringLiteral("mail"), text),
                           ActivityCenter::Presentation::transientOnly);
    };
    mail.start();
}

}  // namespace velto
