#pragma once

#include "core/mail/MailMessage.h"
#include "core/support/Clock.h"

#include <QList>
#include <QObject>

#include <optional>

namespace velto {

// What the new-mail banner under the collapsed notch shows and for how long: the first sign-in
// message of a batch (else its first message), how many others came with it, and the hide that
// follows 20 s (sign-in) or 8 s after it showed, held while the pointer rests on the banner and
// restarted at 3 s when it leaves. Fields signal only when their value changes. Main thread.
//
//   banner.show(batch);                 // the wiring, for each batch of new mail
//   banner.setHovering(true);           // the banner view, on pointer enter and exit
//   if (banner.current()) ...
class MailBannerState : public QObject {
    Q_OBJECT
public:
    static constexpr double signInDelay = 20;
    static constexpr double ordinaryDelay = 8;
    static constexpr double hoverOutDelay = 3;

    explicit MailBannerState(Clock& clock, QObject* parent = nullptr);
    ~MailBannerState() override;

    const std::optional<MailMessage>& current() const { return m_current; }
    qint64 extra() const { return m_extra; }
    bool isHovering() const { return m_hovering; }
    // Whether an automatic hide is pending.
    bool isHidePending() const { return m_hide != 0; }

    // Shows one batch, in the order given; an empty batch changes nothing.
    void show(const QList<MailMessage>& messages);
    // Hides the banner now.
    void dismiss();
    // Hides it only while it shows this message (by id).
    void dismiss(const MailMessage& ifShowing);
    // Every write runs the hover rule, also when the value stays: true holds the banner, false
    // (while one shows) hides it 3 s later.
    void setHovering(bool hovering);

Q_SIGNALS:
    void currentChanged();
    void extraChanged();

private:
    void scheduleHide(double seconds);
    void cancelHide();
    void setCurrent(std::optional<MailMessage> message);
    void setExtra(qint64 extra);

    Clock& m_clock;
    std::optional<MailMessage> m_current;
    qint64 m_extra = 0;
    bool m_hovering = false;
    Clock::TimerId m_hide = 0;
};

}  // namespace velto
