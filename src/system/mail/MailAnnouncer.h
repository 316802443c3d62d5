#pragma once

#include "core/mail/MailMessage.h"

#include <QList>
#include <QObject>
#include <QString>

namespace velto {

class ActivityCenter;
class Clock;
class MailBannerState;
class PanelPresence;
class SettingsStore;
class SoundPlayer;

// What the user learns of the mail service: a batch of new mail shows the banner under the
// collapsed notch (with "Tink" when the settings ask for it), unless notifications are off or a
// panel is open; such a batch is not kept for later. A failed mail action is a passing note in
// the notch (not kept in the history). Main thread.
//
//   connect(&mail, &MailService::newMail, &announcer, &MailAnnouncer::announce);
//   connect(&mail, &MailService::failed, &announcer, &MailAnnouncer::reportFailure);
class MailAnnouncer : public QObject {
    Q_OBJECT
public:
    MailAnnouncer(SettingsStore& settings, MailBannerState& banner, SoundPlayer& sounds, ActivityCenter& activity,
                  Clock& clock, const PanelPresence& panel, QObject* parent = nullptr);

public Q_SLOTS:
    void announce(const QList<MailMessage>& batch);
    void reportFailure(const QString& text);

private:
    SettingsStore& m_settings;
    MailBannerState& m_banner;
    SoundPlayer& m_sounds;
    ActivityCenter& m_activity;
    Clock& m_clock;
    const PanelPresence& m_panel;
};

}  // namespace velto
