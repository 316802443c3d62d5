#include "ui/radial/MeetingIcon.h"

#include "ui/kit/SymbolCatalog.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

namespace velto::MeetingIcon {

QColor color(WebMeeting::Service service) {
    switch (service) {
    case WebMeeting::Service::teams: return QColor::fromRgbF(0.35f, 0.33f, 0.75f);
    case WebMeeting::Service::zoom: return QColor::fromRgbF(0.04f, 0.45f, 0.95f);
    case WebMeeting::Service::meet: return QColor::fromRgbF(0.0f, 0.62f, 0.47f);
    }
    return Qt::gray;
}

QImage image(WebMeeting::Service service) {
    static QHash<int, QImage> cache;
    const auto kept = cache.constFind(int(service));
    if (kept != cache.constEnd()) return *kept;

    QImage badge(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    badge.fill(Qt::transparent);
    QPainter p(&badge);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(4, 4, kSize - 8, kSize - 8), 14, 14);
    p.fillPath(shape, color(service));
    p.setPen(Qt::white);
    p.setFont(kit::SymbolCatalog::font(26));
    const char32_t glyph = kit::SymbolCatalog::glyph(u"video.fill");
    p.drawText(QRectF(0, 0, kSize, kSize), Qt::AlignCenter, QString::fromUcs4(&glyph, 1));
    p.end();
    cache.insert(int(service), badge);
    return badge;
}

}  // namespace velto::MeetingIcon
