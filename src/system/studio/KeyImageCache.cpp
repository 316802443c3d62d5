#include "system/studio/KeyImageCache.h"

#include "core/studio/CursorTrack.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace velto {

namespace {
// A badge taller than a 4K frame is no badge a frame can show.
constexpr double kTallest = 4320;
}  // namespace

KeyImageCache::KeyImageCache() : m_shared(std::make_shared<Shared>()) {}

QString KeyImageCache::key(const QString& label, double height) {
    return label + u'|' + QString::number(qint64(std::trunc(height)));
}

std::optional<QImage> KeyImageCache::image(const QString& storedLabel, double height) const {
    if (!std::isfinite(height) || height < 1 || height > kTallest) return std::nullopt;
    std::lock_guard guard(m_shared->lock);
    const QString k = key(storedLabel, height);
    if (const auto it = m_shared->images.find(k); it != m_shared->images.end()) return it->second;

    const QString label = shownKeyLabel(storedLabel);
    // The desktop's interface font; DejaVu Sans stands in for the arrows it may lack.
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(std::max(1, int(std::lround(0.48 * height))));
    font.setWeight(QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    const QFontMetricsF metrics(font);
    const double textWidth = label.isEmpty() ? 0 : metrics.horizontalAdvance(label);
    const double textHeight = metrics.height();
    const double width = std::floor(0.9 * height + textWidth);
    if (width < 1 || width > 16 * kTallest) return std::nullopt;

    QImage badge(int(width), int(std::floor(height)), QImage::Format_ARGB32_Premultiplied);
    if (badge.isNull()) return std::nullopt;
    badge.fill(Qt::transparent);
    {
        QPainter p(&badge);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        QPainterPath pill;
        pill.setFillRule(Qt::WindingFill);
        const double radius = 0.28 * height;
        pill.addRoundedRect(QRectF(badge.rect()), radius, radius);
        p.fillPath(pill, QColor::fromRgbF(0.08f, 0.08f, 0.08f, 0.82f));
        if (!label.isEmpty()) {
            p.setFont(font);
            p.setPen(Qt::white);
            const QPointF origin((badge.width() - textWidth) / 2, (badge.height() - textHeight) / 2);
            p.drawText(QPointF(origin.x(), origin.y() + metrics.ascent()), label);
        }
    }
    m_shared->images.emplace(k, badge);
    return badge;
}

}  // namespace velto
