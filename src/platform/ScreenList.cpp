#include "platform/ScreenList.h"

#include "platform/ScreenCoordinates.h"

#include <algorithm>

namespace velto {

quint32 displayNumber(QStringView outputName) {
    if (outputName.isEmpty()) return 0;
    quint32 hash = 2166136261u;
    for (char c : outputName.toUtf8()) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return hash == 0 ? 1 : hash;
}

bool isBuiltInConnector(QStringView connector) {
    for (const char* prefix : {"eDP", "LVDS", "DSI"})
        if (connector.startsWith(QLatin1String(prefix), Qt::CaseInsensitive)) return true;
    return false;
}

std::vector<ScreenInfo> describeScreens(const std::vector<NativeScreen>& native) {
    if (native.empty()) return {};
    std::vector<const NativeScreen*> ordered;
    for (const auto& s : native) ordered.push_back(&s);
    auto primary = std::find_if(ordered.begin(), ordered.end(), [](auto* s) { return s->isPrimary; });
    if (primary != ordered.end()) std::rotate(ordered.begin(), primary, primary + 1);

    const QRectF origin = ordered.front()->geometry;
    std::vector<ScreenInfo> result;
    for (const NativeScreen* s : ordered) {
        ScreenInfo info;
        info.id = displayNumber(s->outputName);
        info.outputName = s->outputName;
        info.name = s->model.trimmed().isEmpty() ? s->outputName : s->model.trimmed();
        info.frame = screencoords::toGlobal(s->geometry, origin);
        info.visibleFrame = screencoords::toGlobal(s->availableGeometry, origin);
        info.nativeGeometry = s->nativeGeometry;
        info.isBuiltIn = isBuiltInConnector(s->outputName) ||
                         std::any_of(s->connectors.begin(), s->connectors.end(),
                                     [](const QString& c) { return isBuiltInConnector(c); });
        info.isPrimary = result.empty();
        result.push_back(std::move(info));
    }
    return result;
}

std::optional<ScreenInfo> screenContaining(const std::vector<ScreenInfo>& screens, QPointF p) {
    for (const auto& s : screens) {
        const QRectF& f = s.frame;
        if (p.x() >= f.left() && p.x() < f.left() + f.width() && p.y() > f.top() && p.y() <= f.top() + f.height())
            return s;
    }
    return std::nullopt;
}

std::optional<ScreenInfo> ScreenList::screenUnderPointer() const {
    const auto location = pointerLocation();
    if (!location) return std::nullopt;
    return screenContaining(screens(), *location);
}

std::optional<ScreenInfo> ScreenList::screen(quint32 id) const {
    for (auto& s : screens())
        if (s.id == id) return s;
    return std::nullopt;
}

}  // namespace velto
