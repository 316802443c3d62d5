#include "ui/mail/MailAvatar.h"

#include "ui/kit/Fonts.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace velto {

MailAvatar::MailAvatar(const MailAddress& address, double size, QWidget* parent)
    : QWidget(parent), m_address(address), m_size(size) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const int side = static_cast<int>(std::ceil(size));
    setFixedSize(side, side);
}

void MailAvatar::setAddress(const MailAddress& address) {
    if (address == m_address) return;
    m_address = address;
    update();
}

double MailAvatar::hue(const QString& address) {
    quint32 h = 7;
    for (uint scalar : address.toLower().toUcs4()) h = h * 31u + scalar;
    return (h % 360u) / 360.0;
}

std::pair<QColor, QColor> MailAvatar::colors(const QString& address) {
    const double h = hue(address);
    return {QColor::fromHsvF(h, 0.55f, 0.82f), QColor::fromHsvF(h, 0.7f, 0.6f)};
}

QSize MailAvatar::sizeHint() const { return size(); }

void MailAvatar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF circle(0, 0, m_size, m_size);
    const auto [top, bottom] = colors(m_address.address);
    QLinearGradient gradient(circle.topLeft(), circle.bottomRight());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    QPainterPath path;
    path.addEllipse(circle);
    p.fillPath(path, gradient);
    p.setPen(Qt::white);
    p.setFont(kit::systemFont(0.38 * m_size, kit::Weight::semibold));
    p.drawText(circle, Qt::AlignCenter, m_address.initials());
}

}  // namespace velto
