#pragma once

#include "ui/radial/RadialItem.h"

#include <optional>
#include <vector>

namespace velto {

class KeyMap;
class SystemToggles;
class WindowList;

// The keyboard layouts as input sources: the next one after the current, wrapping, matched by name
// (of two layouts with one name the first counts as current); the first when the current one is
// unknown; none with fewer than two.
std::optional<int> nextInputSource(const std::vector<QString>& names, std::optional<int> current);

// Minimises every ordinary window except those of the application in front (and of this process).
void hideOtherApplications(WindowList& windows, qint64 ownPid);

// The catalogue's system items ("darkMode", "dockAutoHide", "desktopIcons", "inputSource",
// "hideOthers"), each read from the desktop as it is built; a setting this desktop lacks gives a
// disabled item with "Indisponível neste ambiente". Main thread.
class SystemItems {
public:
    SystemItems(SystemToggles& toggles, KeyMap& keyMap, WindowList& windows, qint64 ownPid);

    // The item of a system id; none for any other id.
    std::optional<RadialItem> item(const QString& id) const;

private:
    RadialItem toggle(const QString& id) const;
    RadialItem inputSource() const;

    SystemToggles& m_toggles;
    KeyMap& m_keyMap;
    WindowList& m_windows;
    qint64 m_ownPid;
};

}  // namespace velto
