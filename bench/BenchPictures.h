#pragma once

// The pictures the image benchmarks feed to both sides.

#include <QImage>

namespace velto::bench {

// A photograph-like picture: smooth light and a little noise, so that encoders work as on a photo.
inline QImage photo(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    quint32 seed = 1;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int n = int(seed >> 28);
            const double fx = double(x) / w, fy = double(y) / h;
            row[x] = qRgb(int(40 + 180 * fx) + n, int(60 + 150 * fy * fy) + n, int(200 - 150 * fx * fy) + n);
        }
    }
    return image;
}

}  // namespace velto::bench
