#include "system/studio/StudioArtwork.h"

#include "core/persistence/OpenedFile.h"
#include "system/fileprocessing/ImageCodecs.h"
#include "system/images/Blur.h"
#include "system/images/PictureReader.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <type_traits>
#include <variant>

namespace velto::StudioArtwork {

namespace {

constexpr std::array<std::pair<const char16_t*, const char16_t*>, gradientCount> kGradients{{
    {u"#ff3c78", u"#1f6bff"},
    {u"#7b2ff7", u"#f8a13f"},
    {u"#0f2027", u"#2c7a7b"},
    {u"#ff512f", u"#1b1b1f"},
    {u"#3a1c71", u"#ffaf7b"},
    {u"#ff6a00", u"#ffd200"},
    {u"#232526", u"#5b6070"},
    {u"#00c6ff", u"#0072ff"},
}};

QImage blank(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// The outlines drawn on a 32-unit grid times 8, with y up as designed; flipped into the bitmap.
QPolygonF outline(std::initializer_list<QPointF> designed) {
    QPolygonF polygon;
    for (const QPointF& p : designed) polygon << QPointF(p.x(), cursorSide - p.y());
    return polygon;
}

// `shape` over its own shadow: the shape's coverage in `colour`, blurred with a deviation of half
// the blur and moved by `offset` (y down).
QImage withShadow(const QImage& shape, QPointF offset, double blur, QColor colour) {
    QImage silhouette = shape.copy();
    {
        QPainter p(&silhouette);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(silhouette.rect(), colour);
    }
    const QImage shadow = images::gaussianBlur(silhouette, blur / 2);
    const int pad = images::blurPadding(blur / 2);
    QImage out = blank(shape.size());
    QPainter p(&out);
    p.drawImage(offset - QPointF(pad, pad), shadow);
    p.drawImage(0, 0, shape);
    return out;
}

QImage drawn(int side, const std::function<void(QPainter&)>& draw) {
    QImage image = blank(QSize(side, side));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    return image;
}

}  // namespace

QColor hexColor(QStringView text) {
    while (text.startsWith(u'#')) text = text.mid(1);
    while (text.endsWith(u'#')) text.chop(1);
    if (text.startsWith(u'+')) text = text.mid(1);
    std::uint64_t value = 0;
    bool valid = !text.isEmpty();
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        int digit;
        if (u >= u'0' && u <= u'9') digit = u - u'0';
        else if (u >= u'a' && u <= u'f') digit = u - u'a' + 10;
        else if (u >= u'A' && u <= u'F') digit = u - u'A' + 10;
        else {
            valid = false;
            break;
        }
        value = value * 16 + std::uint64_t(digit);
        if (value > 0xffffffffULL) {
            valid = false;
            break;
        }
    }
    if (!valid) value = 0;
    return QColor(int((value >> 16) & 0xff), int((value >> 8) & 0xff), int(value & 0xff));
}

std::pair<QColor, QColor> gradientColors(std::int64_t index) {
    const auto& row = kGradients[size_t(index & (gradientCount - 1))];
    return {hexColor(row.first), hexColor(row.second)};
}

int wallpaperDecodeSide(QSize canvas) { return int(std::floor(std::max(canvas.width(), canvas.height()) * 1.1)); }

QImage decodeWallpaper(const QString& path, int maxSide) {
    if (maxSide <= 0) return {};
    auto opened = OpenedFile::open(path);
    if (!opened) return {};
    // Read through the descriptor that was judged a regular file, whatever the path names now.
    const QString judged = opened->path();
    ImageCodecs* codecs = ImageCodecs::instance();
    if (codecs && codecs->isHeif(judged)) {
        QImage image = codecs->decodeHeif(judged, PictureReader::kMaxPixels);
        if (image.isNull()) return {};
        if (std::max(image.width(), image.height()) > maxSide)
            image = image.scaled(maxSide, maxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        return image;
    }
    return PictureReader::readFile(path, *opened, {maxSide, PictureReader::kMaxPixels});
}

QImage background(const StudioBackground& background, QSize canvas) {
    if (canvas.isEmpty()) return {};
    QImage image(canvas, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter p(&image);
    const QRectF all(QPointF(0, 0), QSizeF(canvas));
    std::visit(
        [&](const auto& b) {
            using B = std::decay_t<decltype(b)>;
            if constexpr (std::is_same_v<B, StudioBackground::Gradient>) {
                const auto [first, second] = gradientColors(b.index);
                QLinearGradient gradient(all.topLeft(), all.bottomRight());
                gradient.setColorAt(0, first);
                gradient.setColorAt(1, second);
                p.fillRect(all, gradient);
            } else if constexpr (std::is_same_v<B, StudioBackground::Color>) {
                p.fillRect(all, hexColor(b.hex));
            } else {
                const QImage picture = decodeWallpaper(b.path, wallpaperDecodeSide(canvas));
                if (picture.isNull()) return;
                const double s = std::max(all.width() / picture.width(), all.height() / picture.height());
                const QSizeF scaled(picture.width() * s, picture.height() * s);
                p.setRenderHint(QPainter::SmoothPixmapTransform);
                p.drawImage(QRectF(QPointF((all.width() - scaled.width()) / 2, (all.height() - scaled.height()) / 2),
                                   scaled),
                            picture);
            }
        },
        background.value);
    return image;
}

std::optional<QImage> cursor(StudioCursorStyle style) {
    const auto stroked = [](const QPainterPath& path, QColor fill, double width) {
        return [=](QPainter& p) {
            p.setPen(QPen(Qt::white, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(fill);
            p.drawPath(path);
        };
    };
    // A fill then a stroke over it: the stroke's inner half covers the fill's edge.
    const auto closed = [](const QPolygonF& polygon) {
        QPainterPath path;
        path.addPolygon(polygon);
        path.closeSubpath();
        return path;
    };
    switch (style) {
    case StudioCursorStyle::macOS:
        return withShadow(drawn(cursorSide, stroked(closed(outline({{24, 248}, {24, 52}, {68.8, 94.4}, {98.4, 25.6},
                                                                    {127.2, 37.6}, {98.4, 106.4}, {161.6, 106.4}})),
                                                    Qt::black, 13)),
                          {0, 8}, 16, QColor(0, 0, 0, qRound(0.35 * 255)));
    case StudioCursorStyle::rounded:
        return withShadow(
            drawn(cursorSide, stroked(closed(outline({{24, 248}, {24, 40}, {80, 88}, {168, 88}})), Qt::black, 19)),
            {0, 8}, 16, QColor(0, 0, 0, qRound(0.35 * 255)));
    case StudioCursorStyle::touch: {
        QPainterPath circle;
        circle.addEllipse(QRectF(48, 48, 160, 160));
        return withShadow(drawn(cursorSide, stroked(circle, QColor(255, 255, 255, qRound(0.55 * 255)), 13)), {0, 5},
                          20, QColor(0, 0, 0, qRound(0.4 * 255)));
    }
    case StudioCursorStyle::hidden: return std::nullopt;
    }
    return std::nullopt;
}

QImage ring() {
    QPainterPath circle;
    circle.addEllipse(QRectF(12, 12, 104, 104));
    const QImage stroke = drawn(ringSide, [&](QPainter& p) {
        p.setPen(QPen(Qt::white, 7));
        p.setBrush(Qt::NoBrush);
        p.drawPath(circle);
    });
    return withShadow(stroke, {0, 0}, 10, QColor(255, 255, 255, qRound(0.7 * 255)));
}

}  // namespace velto::StudioArtwork
