#include "platform/PlayerBridge.h"

namespace velto {

const QString PlayerInfo::state = QStringLiteral("Player State");
const QString PlayerInfo::title = QStringLiteral("Name");
const QString PlayerInfo::artist = QStringLiteral("Artist");
const QString PlayerInfo::album = QStringLiteral("Album");
const QString PlayerInfo::totalTime = QStringLiteral("Total Time");
const QString PlayerInfo::position = QStringLiteral("Playback Position");

std::optional<QString> PlayerInfo::text(const QString& key) const {
    if (auto it = strings.find(key); it != strings.end()) return it->second;
    return std::nullopt;
}

std::optional<double> PlayerInfo::number(const QString& key) const {
    if (auto it = numbers.find(key); it != numbers.end()) return it->second;
    return std::nullopt;
}

PlayerBridge::~PlayerBridge() = default;

}  // namespace velto
