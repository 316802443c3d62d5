#include "ui/kit/WindowBackdrop.h"

#include "platform/ScreenGrabber.h"
#include "system/images/Blur.h"
#include "ui/kit/NotchPalette.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTransform>

#include <algorithm>

namespace velto::kit {

namespace {

// `image` (the pixels of `from`) grown to `to`, what it lacks repeating its nearest edge pixels.
QImage extended(const QImage& image, const QRect& from, const QRect& to) {
    QImage out(to.size(), QImage::Format_RGB32);
    const QImage source = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < to.height(); ++y) {
        const int sy = std::clamp(to.top() + y - from.top(), 0, from.height() - 1);
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(sy));
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < to.width(); ++x) row[x] = in[std::clamp(to.left() + x - from.left(), 0, from.width() - 1)];
    }
    return out;
}

// The window system's pixels of the screens: each screen's top-left is kept in device pixels,
// its size scaled.
QRect rootPixels() {
    QRect all;
    for (const QScreen* s : QGuiApplication::screens()) {
        const QRect g = s->geometry();
        all |= QRect(g.topLeft(), (QSizeF(g.size()) * s->devicePixelRatio()).toSize());
    }
    return all;
}

}  // namespace

QColor WindowBackdrop::veil() { return srgb(0.11, 0.11, 0.11, 0.7); }

std::optional<WindowBackdrop> WindowBackdrop::read(ScreenGrabber* grabber, const QRect& area) {
    if (!grabber || area.isEmpty()) return std::nullopt;
    // Under Wayland the X server holds only the X11 windows: the rest of the screen would read black.
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) return std::nullopt;
    const QScreen* screen = QGuiApplication::screenAt(area.center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return std::nullopt;
    const double dpr = screen->devicePixelRatio();
    const QRect g = screen->geometry();
    const QPointF from = QPointF(g.topLeft()) + QPointF(area.topLeft() - g.topLeft()) * dpr;
    const QRect pixels(from.toPoint(), (QSizeF(area.size()) * dpr).toSize());
    // What the blur reaches around the area too, as far as the screens go.
    const int reach = images::blurPadding(kBlurRadius * dpr);
    const QRect around = pixels.adjusted(-reach, -reach, reach, reach).intersected(rootPixels());
    if (around.isEmpty()) return std::nullopt;
    const std::optional<QImage> grabbed = grabber->grab(around);
    if (!grabbed || grabbed->size() != around.size()) return std::nullopt;
    return fromScreen(*grabbed, around, pixels, dpr, area);
}

WindowBackdrop WindowBackdrop::fromScreen(const QImage& screen, const QRect& screenPixels, const QRect& pixels,
                                          double dpr, const QRect& area) {
    // A piece the screen lacks (beyond the screens' edge) goes on as the edge pixels, as the
    // blur beyond the picture's edges does.
    QImage source = screen;
    QRect sourceRect = screenPixels;
    if (!screenPixels.contains(pixels)) {
        sourceRect = screenPixels | pixels;
        source = extended(screen, screenPixels, sourceRect);
    }
    WindowBackdrop out;
    out.m_area = area;
    out.m_blurred = images::gaussianBlurClamped(source, kBlurRadius * dpr).copy(pixels.translated(-sourceRect.topLeft()));
    out.m_blurred.setDevicePixelRatio(dpr);
    return out;
}

QImage WindowBackdrop::material() const {
    QImage out = m_blurred.copy();
    out.setDevicePixelRatio(1);
    QPainter p(&out);
    p.fillRect(out.rect(), veil());
    return out;
}

QBrush WindowBackdrop::brush(QPointF origin) const {
    // The material's pixels are the device's: the brush maps them back to points.
    QBrush brush(material());
    const double dpr = m_blurred.devicePixelRatio();
    brush.setTransform(QTransform::fromTranslate(origin.x(), origin.y()).scale(1 / dpr, 1 / dpr));
    return brush;
}

}  // namespace velto::kit
