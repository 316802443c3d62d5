#include "ui/kit/OutlineRegion.h"

#include <QPolygon>

#include <algorithm>
#include <vector>

namespace velto::kit {

namespace {
// Element by element and exactly: QPainterPath's own comparison is fuzzy.
bool samePath(const QPainterPath& a, const QPainterPath& b) {
    if (a.elementCount() != b.elementCount() || a.fillRule() != b.fillRule()) return false;
    for (int i = 0; i < a.elementCount(); ++i) {
        const QPainterPath::Element x = a.elementAt(i), y = b.elementAt(i);
        if (x.type != y.type || x.x != y.x || x.y != y.y) return false;
    }
    return true;
}
}  // namespace

const QRegion& outlineRegion(const QPainterPath& outline) {
    static QPainterPath kept;
    static QRegion region;
    static bool made = false;
    if (!made || !samePath(outline, kept)) {
        made = true;
        kept = outline;
        region = QRegion(outline.toFillPolygon().toPolygon());
    }
    return region;
}

QRegion grownByOnePixel(const QRegion& region) {
    if (region.isEmpty()) return region;
    // An outline's region has one run in each row. Then each row of the result is one run as well:
    // the row's own run one pixel wider each way, joined with the runs of the rows above and below.
    struct Band {
        int top, bottom, left, right;  // rows top..bottom, columns left..right (inclusive)
    };
    std::vector<Band> bands;
    bool single = true;
    for (const QRect& r : region) {
        if (!bands.empty() && bands.back().top == r.top()) {
            single = false;
            break;
        }
        if (!bands.empty() && bands.back().bottom + 1 != r.top()) {
            single = false;  // a gap between rows
            break;
        }
        bands.push_back({r.top(), r.bottom(), r.left(), r.right()});
    }
    // A run of one pixel is not in its own shifts unless a row beside it covers it: left to the
    // union. Neighbouring rows must touch for their union to be one run.
    for (std::size_t i = 0; single && i < bands.size(); ++i) single = bands[i].left < bands[i].right;
    for (std::size_t i = 1; single && i < bands.size(); ++i)
        single = bands[i].left <= bands[i - 1].right + 1 && bands[i - 1].left <= bands[i].right + 1;
    if (!single)
        return region.translated(-1, 0) | region.translated(1, 0) | region.translated(0, -1) | region.translated(0, 1);
    // The run of each row of the result, from the row above the first to the row below the last.
    std::vector<QRect> rects;
    auto add = [&](int top, int bottom, int left, int right) {
        if (top > bottom) return;
        if (!rects.empty() && rects.back().left() == left && rects.back().right() == right &&
            rects.back().bottom() + 1 == top)
            rects.back().setBottom(bottom);
        else
            rects.push_back(QRect(QPoint(left, top), QPoint(right, bottom)));
    };
    const std::size_t n = bands.size();
    add(bands.front().top - 1, bands.front().top - 1, bands.front().left, bands.front().right);
    for (std::size_t i = 0; i < n; ++i) {
        const Band& b = bands[i];
        const Band* above = i > 0 ? &bands[i - 1] : nullptr;
        const Band* below = i + 1 < n ? &bands[i + 1] : nullptr;
        const int left = b.left - 1, right = b.right + 1;
        // The first row of a band meets the band above; its last row the band below; the rows
        // between meet only their own band.
        auto row = [&](int y, const Band* other) {
            int l = left, r = right;
            if (other) {
                l = std::min(l, other->left);
                r = std::max(r, other->right);
            }
            return std::pair(l, r);
        };
        if (b.top == b.bottom) {
            auto [l, r] = row(b.top, above);
            if (below) {
                l = std::min(l, below->left);
                r = std::max(r, below->right);
            }
            add(b.top, b.top, l, r);
            continue;
        }
        const auto [l0, r0] = row(b.top, above);
        add(b.top, b.top, l0, r0);
        add(b.top + 1, b.bottom - 1, left, right);
        const auto [l1, r1] = row(b.bottom, below);
        add(b.bottom, b.bottom, l1, r1);
    }
    add(bands.back().bottom + 1, bands.back().bottom + 1, bands.back().left, bands.back().right);
    QRegion grown;
    grown.setRects(rects.data(), static_cast<int>(rects.size()));
    return grown;
}

}  // namespace velto::kit
