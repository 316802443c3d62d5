#pragma once

// A sender's badge: the initials in white on a circle whose colour comes from the address, so a
// sender has one colour in the banner, the rows and the sign-in cards.
//
//   auto* avatar = new MailAvatar(message.from, 34);

#include "core/mail/MailAddress.h"

#include <QColor>
#include <QWidget>

#include <utility>

namespace velto {

class MailAvatar : public QWidget {
    Q_OBJECT
public:
    MailAvatar(const MailAddress& address, double size, QWidget* parent = nullptr);

    void setAddress(const MailAddress& address);
    const MailAddress& address() const { return m_address; }

    // The hue, 0 up to 1, of an address: a 32-bit hash (7, then ×31 + each scalar of the lower-cased
    // address) modulo 360.
    static double hue(const QString& address);
    // The gradient's top-leading and bottom-trailing colours.
    static std::pair<QColor, QColor> colors(const QString& address);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    MailAddress m_address;
    double m_size;
};

}  // namespace velto
