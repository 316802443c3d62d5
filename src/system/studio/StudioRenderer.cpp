#include "system/studio/StudioRenderer.h"

#include "system/images/Blur.h"
#include "system/studio/StudioArtwork.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <numbers>
#include <tuple>

namespace velto {

namespace {

constexpr double kReferenceHeight = 1080;
constexpr double kPointerMargin = 40;
// A hand-edited file can hold values no control makes: kept within what still draws a frame.
constexpr double kMostPadding = 0.45;
constexpr int kLargestSide = 8192;

template <class T>
T bounded(T value, T low, T high, T otherwise) {
    return std::isfinite(value) ? std::clamp(value, low, high) : otherwise;
}

StudioStyle drawable(StudioStyle style) {
    style.padding = bounded(style.padding, 0.0, kMostPadding, 0.06);
    style.cornerRadius = bounded(style.cornerRadius, 0.0, 0.5, 0.02);
    style.cursorScale = bounded(style.cursorScale, 0.1, 10.0, 1.4);
    return style;
}

// A rectangle of the canvas (y up) as image rows (y down).
QRectF rows(const Rect& r, double canvasHeight) { return {r.x, canvasHeight - r.y - r.height, r.width, r.height}; }

QImage blank(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

}  // namespace

struct StudioRenderer::Prepared {
    QImage base;  // background with the shadow, opaque, the canvas's size
    QImage mask;  // V's rounded shape, white, V's size
};

struct StudioRenderer::Shared {
    CameraPath path;
    QImage background;
    std::optional<QImage> cursor;
    QImage ring;
    std::mutex lock;
    std::map<std::tuple<double, double, double, double>, std::shared_ptr<const Prepared>> prepared;
};

StudioRenderer::StudioRenderer(const StudioProject& project, double factor)
    : m_style(drawable(project.style)), m_track(project.track), m_shared(std::make_shared<Shared>()) {
    StudioProject bounded = project;
    bounded.style = m_style;
    const Size size = bounded.canvas(std::isfinite(factor) && factor > 0 ? std::min(factor, 4.0) : 1.0);
    const auto side = [](double v) { return std::clamp(int(std::lround(std::isfinite(v) ? v : 2)), 2, kLargestSide); };
    m_canvas = QSize(side(size.width), side(size.height));
    m_shared->path = CameraPath(m_track.get(), project.zooms, project.duration, m_style.follow, m_style.transition);
    m_shared->background = StudioArtwork::background(m_style.background, m_canvas);
    m_shared->cursor = StudioArtwork::cursor(m_style.cursor);
    m_shared->ring = StudioArtwork::ring();
}

const CameraPath& StudioRenderer::path() const { return m_shared->path; }

std::optional<StudioRenderer::ShadowLook> StudioRenderer::shadowLook(StudioShadow shadow, double shorterSide) {
    if (shadow == StudioShadow::none) return std::nullopt;
    const double sigma = studioShadow::radius(shadow) / 2 * shorterSide / kReferenceHeight;
    return ShadowLook{sigma, 0.7 * sigma, studioShadow::opacity(shadow)};
}

Rect StudioRenderer::videoRect(QSizeF source) const {
    const double W = m_canvas.width(), H = m_canvas.height();
    const double pad = m_style.padding * std::min(W, H);
    const double a = source.width() > 0 ? source.width() / std::max(source.height(), 1.0) : W / H;
    const double areaW = W - 2 * pad, areaH = H - 2 * pad;
    double w = areaW, h = areaW / a;
    if (areaH < h) {
        h = areaH;
        w = a * h;
    }
    const double x0 = std::floor((W - w) / 2), y0 = std::floor((H - h) / 2);
    const double x1 = std::ceil((W + w) / 2), y1 = std::ceil((H + h) / 2);
    return {x0, y0, std::max(1.0, x1 - x0), std::max(1.0, y1 - y0)};
}

StudioRenderer::Plan StudioRenderer::plan(QSizeF source, double t) const {
    const double W = m_canvas.width(), H = m_canvas.height(), m = std::min(W, H);
    const double pad = m_style.padding * m;
    Plan plan;
    plan.video = videoRect(source);
    const Rect& V = plan.video;
    plan.cornerRadius = m_style.cornerRadius * std::min(V.width, V.height);
    plan.camera = m_shared->path.state(t);
    plan.visible = plan.camera.visibleRect();
    if (!(plan.visible.width > 0) || !std::isfinite(plan.visible.width) || !std::isfinite(plan.visible.x) ||
        !std::isfinite(plan.visible.y))
        plan.visible = Rect{0, 0, 1, 1};
    const Rect& Q = plan.visible;
    const auto map = [&](Point p) {
        return Point{V.minX() + (p.x - Q.x) / Q.width * V.width, V.minY() + (1 - (p.y - Q.y) / Q.height) * V.height};
    };
    const CursorTrack& track = m_track.get();
    const double scale = std::max(plan.camera.scale, 0.0);

    if (m_style.cursor != StudioCursorStyle::hidden) {
        if (const auto at = track.position(t)) {
            const double unit = V.height / kReferenceHeight * std::sqrt(scale);
            if (m_style.clickRipple)
                for (const ClickEvent& k : track.clicks) {
                    if (!(k.t <= t && t < k.t + ringLife)) continue;
                    const double r = 1 - (t - k.t) / ringLife;
                    const double e = 1 - r * r * r;
                    const double D = m_style.cursorScale * unit * (18 + 52 * e);
                    const Point c = map({k.x, k.y});
                    plan.rings.push_back({{c.x - D / 2, c.y - D / 2, D, D}, r});
                }
            const Point p = map(*at);
            const Rect near = V.outset(kPointerMargin, kPointerMargin);
            if (m_shared->cursor && p.x >= near.minX() && p.x < near.maxX() && p.y >= near.minY() && p.y < near.maxY()) {
                double S = unit * m_style.cursorScale;
                if (m_style.cursorPress) {
                    const auto last = std::find_if(track.clicks.rbegin(), track.clicks.rend(),
                                                   [&](const ClickEvent& k) { return k.t <= t; });
                    if (last != track.clicks.rend() && t - last->t < pressLife)
                        S *= 1 - 0.18 * std::sin(std::numbers::pi * (t - last->t) / pressLife);
                }
                S *= 30;
                const bool centred = m_style.cursor == StudioCursorStyle::touch;
                plan.pointer = Placed{{centred ? p.x - S / 2 : p.x - 0.08 * S, centred ? p.y - S / 2 : p.y - 0.96 * S, S, S}, 1};
            }
        }
    }

    if (m_style.showKeys) {
        const auto key = std::find_if(track.keys.rbegin(), track.keys.rend(),
                                      [&](const TrackKeyEvent& k) { return k.t <= t && t < k.t + badgeLife; });
        if (key != track.keys.rend()) {
            plan.badgeLabel = key->label;
            plan.badgeHeight = 0.06 * m;
            plan.badgeImage = m_keys.image(key->label, plan.badgeHeight);
            if (plan.badgeImage) {
                const double q = (t - key->t) / badgeLife;
                const double alpha = std::min({1.0, (1 - q) / 0.2, q / 0.12});
                const double w = plan.badgeImage->width(), h = plan.badgeImage->height();
                plan.badge = Placed{{(W - w) / 2, 0.04 * H + pad / 2, w, h}, alpha};
            }
        }
    }
    return plan;
}

std::shared_ptr<const StudioRenderer::Prepared> StudioRenderer::prepared(const Rect& V) const {
    std::lock_guard guard(m_shared->lock);
    auto& slot = m_shared->prepared[{V.x, V.y, V.width, V.height}];
    if (slot) return slot;
    const double H = m_canvas.height();
    const double radius = m_style.cornerRadius * std::min(V.width, V.height);
    auto made = std::make_shared<Prepared>();

    made->base = m_shared->background.isNull() ? blank(m_canvas) : m_shared->background.copy();
    if (made->base.format() != QImage::Format_ARGB32_Premultiplied)
        made->base = made->base.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (const auto look = shadowLook(m_style.shadow, std::min(m_canvas.width(), m_canvas.height()))) {
        // The shape drawn on its own layer with room for the blur, then laid on the background.
        QImage shape = blank(QSize(int(V.width), int(V.height)));
        {
            QPainter p(&shape);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor::fromRgbF(0, 0, 0, float(look->opacity)));
            p.drawRoundedRect(QRectF(shape.rect()), radius, radius);
        }
        const QImage blurred = images::gaussianBlur(shape, look->sigma);
        const int spread = images::blurPadding(look->sigma);
        const QRectF at = rows(V, H);
        QPainter p(&made->base);
        p.drawImage(QPointF(at.x() - spread, at.y() - spread + look->offset), blurred);
    }

    made->mask = blank(QSize(int(V.width), int(V.height)));
    {
        QPainter p(&made->mask);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(made->mask.rect()), radius, radius);
    }
    slot = std::move(made);
    return slot;
}

QImage StudioRenderer::render(const QImage& source, double t) const {
    const QSizeF sourceSize = source.isNull() ? QSizeF() : QSizeF(source.size());
    const Plan plan = this->plan(sourceSize, t);
    const auto ready = prepared(plan.video);
    const double H = m_canvas.height();
    QImage frame = ready->base.copy();

    // The camera's square cut from the source with its fractions kept (a whole-pixel cut makes a
    // slow pan shake), stretched over V by a filtered transform; pixels outside the source
    // repeat its edge.
    QImage video = blank(ready->mask.size());
    if (!source.isNull()) {
        const Rect& Q = plan.visible;
        const QRectF cut(Q.x * source.width(), Q.y * source.height(), Q.width * source.width(),
                         Q.height * source.height());
        QPainter p(&video);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        // Well below the output's size a bilinear filter skips pixels: halve first with a box filter.
        QImage from = source;
        QRectF within = cut;
        while (within.width() > 2.5 * video.width() && within.height() > 2.5 * video.height()) {
            from = from.scaled(from.width() / 2, from.height() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            within = QRectF(within.x() / 2, within.y() / 2, within.width() / 2, within.height() / 2);
        }
        p.drawImage(QRectF(video.rect()), from, within);
    }
    {
        QPainter p(&video);
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.drawImage(0, 0, ready->mask);
    }

    // The pointer and the rings shrink by up to ten times: scaled with an area filter first, then
    // placed at their fractional positions.
    const auto place = [&](QPainter& p, const QImage& image, const Rect& at) {
        const QRectF target = rows(at, H);
        const int side = std::max(1, int(std::ceil(target.width())));
        p.drawImage(target, image.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    };
    QPainter p(&frame);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(rows(plan.video, H).topLeft(), video);
    for (const Placed& ring : plan.rings) {
        p.setOpacity(ring.opacity);
        place(p, m_shared->ring, ring.rect);
    }
    if (plan.pointer && m_shared->cursor) {
        p.setOpacity(1);
        place(p, *m_shared->cursor, plan.pointer->rect);
    }
    if (plan.badge && plan.badgeImage) {
        p.setOpacity(plan.badge->opacity);
        p.drawImage(rows(plan.badge->rect, H).topLeft(), *plan.badgeImage);
    }
    p.end();
    return frame;
}

}  // namespace velto
