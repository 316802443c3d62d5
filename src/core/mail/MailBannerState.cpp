#include "core/mail/MailBannerState.h"

#include <QPointer>

#include <algorithm>

namespace velto {

MailBannerState::MailBannerState(Clock& clock, QObject* parent) : QObject(parent), m_clock(clock) {}

MailBannerState::~MailBannerState() { cancelHide(); }

void MailBannerState::show(const QList<MailMessage>& messages) {
    if (messages.isEmpty()) return;
    const auto chosen = std::find_if(messages.begin(), messages.end(), [](const MailMessage& m) { return m.isSignIn(); });
    const MailMessage& message = chosen != messages.end() ? *chosen : messages.front();
    const bool signIn = message.isSignIn();
    setCurrent(message);
    setExtra(messages.size() - 1);
    scheduleHide(signIn ? signInDelay : ordinaryDelay);
}

void MailBannerState::dismiss() {
    cancelHide();
    setCurrent(std::nullopt);
    setExtra(0);
}

void MailBannerState::dismiss(const MailMessage& ifShowing) {
    if (m_current && m_current->id() == ifShowing.id()) dismiss();
}

void MailBannerState::setHovering(bool hovering) {
    m_hovering = hovering;
    if (hovering)
        cancelHide();
    else if (m_current)
        scheduleHide(hoverOutDelay);
}

void MailBannerState::scheduleHide(double seconds) {
    cancelHide();
    QPointer<MailBannerState> self(this);
    m_hide = m_clock.schedule(seconds, [self] {
        if (!self) return;
        self->m_hide = 0;
        // A hide that runs out under the pointer does nothing; leaving starts a new one.
        if (!self->m_hovering) self->dismiss();
    });
}

void MailBannerState::cancelHide() {
    if (m_hide) m_clock.cancel(m_hide);
    m_hide = 0;
}

void MailBannerState::setCurrent(std::optional<MailMessage> message) {
    if (m_current == message) return;
    m_current = std::move(message);
    Q_EMIT currentChanged();
}

void MailBannerState::setExtra(qint64 extra) {
    if (m_extra == extra) return;
    m_extra = extra;
    Q_EMIT extraChanged();
}

}  // namespace velto
