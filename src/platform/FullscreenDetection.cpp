#include "platform/FullscreenDetection.h"

#include "platform/ScreenList.h"
#include "platform/WindowList.h"

#include <algorithm>
#include <cmath>

namespace velto::fullscreen {

namespace {

double top(const QRectF& r) { return r.y(); }
double bottom(const QRectF& r) { return r.y() + r.height(); }
double left(const QRectF& r) { return r.x(); }
double right(const QRectF& r) { return r.x() + r.width(); }

QRectF inset(const QRectF& r, double by) {
    return QRectF(r.x() + by, r.y() + by, r.width() - 2 * by, r.height() - 2 * by);
}

bool contains(const QRectF& outer, const QRectF& inner) {
    return left(inner) >= left(outer) && right(inner) <= right(outer) && top(inner) >= top(outer) &&
           bottom(inner) <= bottom(outer);
}

}  // namespace

std::set<quint32> detect(const std::vector<WindowDescription>& windows, const std::vector<DisplayBounds>& displays,
                         qint64 ownPid) {
    std::vector<QRectF> applicationWindows;
    std::vector<QRectF> strips;
    for (const auto& w : windows) {
        if (!w.layer || !w.bounds) continue;
        if (*w.layer == normalWindowLayer && w.ownerPid != ownPid) {
            applicationWindows.push_back(*w.bounds);
        } else if (*w.layer == mainMenuWindowLevel) {
            const bool isMenuBar = w.name == QLatin1String("Menubar") || w.ownerName == QLatin1String("Window Server");
            if (isMenuBar && w.bounds->height() < 80) strips.push_back(*w.bounds);
        }
    }

    std::set<quint32> result;
    for (const auto& display : displays) {
        const QRectF& d = display.bounds;
        const bool covered = std::any_of(applicationWindows.begin(), applicationWindows.end(), [&](const QRectF& w) {
            return std::abs(w.width() - d.width()) < 2 && std::abs(bottom(w) - bottom(d)) < 2 &&
                   top(w) - top(d) <= display.notchHeight + 1;
        });
        if (!covered) continue;
        const bool fullCover = std::any_of(applicationWindows.begin(), applicationWindows.end(), [&](const QRectF& w) {
            return contains(inset(w, 1), inset(d, 2)) && std::abs(top(w) - top(d)) < 1;
        });
        const bool strip = std::any_of(strips.begin(), strips.end(), [&](const QRectF& s) {
            return std::abs(top(s) - top(d)) < 2 && std::abs(left(s) - left(d)) < 2;
        });
        if (fullCover || strip) result.insert(display.id);
    }
    return result;
}

std::optional<WindowDescription> describe(const WindowInfo& window) {
    if (!window.isViewable || window.isHidden || window.type == WindowInfo::Type::desktop) return std::nullopt;
    WindowDescription d;
    d.layer = window.type == WindowInfo::Type::dock ? dockWindowLayer : normalWindowLayer;
    d.bounds = QRectF(window.bounds);
    d.ownerPid = window.pid;
    d.name = window.title;
    d.ownerName = window.wmClass;
    return d;
}

std::vector<DisplayBounds> displayBounds(const std::vector<ScreenInfo>& screens) {
    std::vector<DisplayBounds> result;
    for (const auto& s : screens) result.push_back({s.id, QRectF(s.nativeGeometry), 0});
    return result;
}

}  // namespace velto::fullscreen
