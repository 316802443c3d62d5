#include "ui/kit/Blur.h"

#include <QPainter>

#include <array>
#include <cmath>
#include <vector>

namespace velto::kit {

int blurPadding(double sigma) { return sigma <= 0 ? 0 : static_cast<int>(std::ceil(3 * sigma)); }

namespace {
// Box widths whose three passes approximate a Gaussian of this deviation.
std::array<int, 3> boxesFor(double sigma) {
    const double ideal = std::sqrt(12 * sigma * sigma / 3 + 1);
    int lower = static_cast<int>(std::floor(ideal));
    if (lower % 2 == 0) --lower;
    const int upper = lower + 2;
    const double m = (12 * sigma * sigma - 3 * lower * lower - 12 * lower - 9) / (-4.0 * lower - 4);
    const int small = static_cast<int>(std::lround(m));
    std::array<int, 3> out{};
    for (int i = 0; i < 3; ++i) out[static_cast<std::size_t>(i)] = i < small ? lower : upper;
    return out;
}

// One running-sum box pass along rows (stride 1) or columns, over premultiplied pixels.
void boxPass(const quint32* src, quint32* dst, int count, int lines, int lineStride, int step, int radius) {
    const int width = 2 * radius + 1;
    for (int line = 0; line < lines; ++line) {
        const quint32* s = src + line * lineStride;
        quint32* d = dst + line * lineStride;
        std::array<qint64, 4> sum{0, 0, 0, 0};
        auto add = [&](int i, int sign) {
            if (i < 0 || i >= count) return;  // transparent outside
            const quint32 p = s[i * step];
            sum[0] += sign * static_cast<qint64>((p >> 24) & 0xff);
            sum[1] += sign * static_cast<qint64>((p >> 16) & 0xff);
            sum[2] += sign * static_cast<qint64>((p >> 8) & 0xff);
            sum[3] += sign * static_cast<qint64>(p & 0xff);
        };
        for (int i = -radius; i < radius; ++i) add(i, 1);
        for (int i = 0; i < count; ++i) {
            add(i + radius, 1);
            const auto ch = [&](int k) { return static_cast<quint32>((sum[static_cast<std::size_t>(k)] + width / 2) / width); };
            d[i * step] = (ch(0) << 24) | (ch(1) << 16) | (ch(2) << 8) | ch(3);
            add(i - radius, -1);
        }
    }
}
}  // namespace

QImage gaussianBlur(const QImage& source, double sigma) {
    const int pad = blurPadding(sigma);
    QImage img(source.width() + 2 * pad, source.height() + 2 * pad, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(1);
    img.fill(Qt::transparent);
    {
        QPainter p(&img);
        QImage src = source;
        src.setDevicePixelRatio(1);
        p.drawImage(pad, pad, src);
    }
    if (sigma <= 0) {
        img.setDevicePixelRatio(source.devicePixelRatio());
        return img;
    }
    const int w = img.width(), h = img.height();
    std::vector<quint32> tmp(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    auto* px = reinterpret_cast<quint32*>(img.bits());
    const int stride = static_cast<int>(img.bytesPerLine() / 4);
    for (int box : boxesFor(sigma)) {
        const int r = (box - 1) / 2;
        if (r <= 0) continue;
        // rows into tmp (packed), then columns back into the image
        for (int y = 0; y < h; ++y) std::copy(px + y * stride, px + y * stride + w, tmp.data() + y * w);
        boxPass(tmp.data(), px, w, h, w, 1, r);
        for (int y = 0; y < h; ++y) {
            std::copy(px + y * stride, px + y * stride + w, tmp.data() + y * w);
        }
        std::vector<quint32> col(tmp.size());
        boxPass(tmp.data(), col.data(), h, w, 1, w, r);
        for (int y = 0; y < h; ++y) std::copy(col.data() + y * w, col.data() + y * w + w, px + y * stride);
    }
    img.setDevicePixelRatio(source.devicePixelRatio());
    return img;
}

}  // namespace velto::kit
