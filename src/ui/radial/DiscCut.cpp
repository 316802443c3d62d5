#include "ui/radial/DiscCut.h"

#include <algorithm>
#include <cstring>

namespace velto {

namespace {

// x times a/255 for each channel, rounded as the raster engine's own BYTE_MUL.
inline quint32 byteMul(quint32 x, quint32 a) {
    quint64 t = ((quint64(x) | (quint64(x) << 24)) & 0x00ff00ff00ff00ffULL) * a;
    t = (t + ((t >> 8) & 0x00ff00ff00ff00ffULL) + 0x0080008000800080ULL) >> 8;
    t &= 0x00ff00ff00ff00ffULL;
    return quint32(t) | quint32(t >> 24);
}

}  // namespace

DiscCut::DiscCut(QImage mask) : m_mask(mask.convertToFormat(QImage::Format_ARGB32_Premultiplied)) {
    m_rows.resize(size_t(m_mask.height()));
    for (int y = 0; y < m_mask.height(); ++y) {
        const auto* line = reinterpret_cast<const quint32*>(m_mask.constScanLine(y));
        Row& row = m_rows[size_t(y)];
        int first = -1, last = -1, full = -1, fullLast = -1;
        for (int x = 0; x < m_mask.width(); ++x) {
            const quint32 a = qAlpha(line[x]);
            if (a == 0) continue;
            if (first < 0) first = x;
            last = x;
            if (a == 255) {
                if (full < 0) full = x;
                fullLast = x;
            }
        }
        if (first < 0) continue;  // nothing covered: an empty row
        row.first = first;
        row.end = last + 1;
        row.full = row.fullEnd = row.end;
        if (full < 0) continue;
        // Only a stretch covered without a gap is copied whole; any other row is worked out pixel by pixel.
        const bool unbroken = std::all_of(line + full, line + fullLast + 1, [](quint32 px) { return qAlpha(px) == 255; });
        if (unbroken) {
            row.full = full;
            row.fullEnd = fullLast + 1;
        }
    }
}

void DiscCut::cut(QImage& out, const QImage& picture, QPoint at, QRect within) const {
    const int width = out.width();
    within &= QRect(QPoint(), out.size()) & QRect(QPoint(), picture.size());
    for (int y = 0; y < out.height(); ++y) {
        auto* o = reinterpret_cast<quint32*>(out.scanLine(y));
        const int my = y - at.y();
        if (y < within.top() || y > within.bottom() || my < 0 || my >= m_mask.height()) {
            std::memset(o, 0, size_t(width) * sizeof(quint32));
            continue;
        }
        const auto* s = reinterpret_cast<const quint32*>(picture.constScanLine(y));
        const auto* m = reinterpret_cast<const quint32*>(m_mask.constScanLine(my));
        const Row& row = m_rows[size_t(my)];
        // In the picture's columns: nothing, the edge, the full stretch, the edge, nothing.
        const int lo = within.left(), hi = within.right() + 1;
        const auto clamp = [lo, hi](int x) { return std::clamp(x, lo, hi); };
        const int a = clamp(at.x() + row.first), b = std::max(a, clamp(at.x() + row.full));
        const int c = std::max(b, clamp(at.x() + row.fullEnd)), d = std::max(c, clamp(at.x() + row.end));
        std::memset(o, 0, size_t(a) * sizeof(quint32));
        for (int x = a; x < b; ++x) o[x] = byteMul(s[x], qAlpha(m[x - at.x()]));
        std::memcpy(o + b, s + b, size_t(c - b) * sizeof(quint32));
        for (int x = c; x < d; ++x) o[x] = byteMul(s[x], qAlpha(m[x - at.x()]));
        std::memset(o + d, 0, size_t(width - d) * sizeof(quint32));
    }
}

}  // namespace velto
