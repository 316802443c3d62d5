#include "core/context/ProfileItem.h"

namespace velto {

ProfileItem::ProfileItem(std::optional<QString> id, QString title, QString symbol, ProfileAction action)
    : id(id ? std::move(*id) : makeID(action)), title(std::move(title)), symbol(std::move(symbol)),
      action(std::move(action)) {}

QString ProfileItem::makeID(const ProfileAction& action) {
    if (const Shortcut* shortcut = action.asShortcut())
        return QStringLiteral("k:") + QString::number(shortcut->modifiers.rawValue()) + QLatin1Char(':') + shortcut->key;
    if (const QStringList* path = action.asMenu()) return QStringLiteral("m:") + path->join(QChar(0x203A));
    return QStringLiteral("t:") + json::toRawQString(*action.asTool());
}

std::optional<QString> ProfileItem::hint() const {
    if (const Shortcut* shortcut = action.asShortcut()) return shortcut->display();
    return std::nullopt;
}

Json toJson(const ProfileAction& action) {
    if (const Shortcut* shortcut = action.asShortcut()) return json::oneKey("shortcut", Json{{"_0", toJson(*shortcut)}});
    if (const QStringList* path = action.asMenu()) return json::oneKey("menu", Json{{"_0", json::encode(*path)}});
    return json::oneKey("tool", Json{{"_0", json::encode(*action.asTool())}});
}

void fromJson(const Json& j, ProfileAction& action) {
    const auto [name, payload] = json::singleCase(j, {"shortcut", "menu", "tool"});
    try {
        if (name == "shortcut") {
            action = ProfileAction::shortcut(json::field<Shortcut>(*payload, "_0"));
        } else if (name == "menu") {
            const auto path = json::field<std::vector<QString>>(*payload, "_0");
            action = ProfileAction::menu(QStringList(path.begin(), path.end()));
        } else {
            action = ProfileAction::tool(json::field<ContextTool>(*payload, "_0"));
        }
    } catch (const json::CodingError& e) {
        throw json::CodingError(std::string(e.what()) + " (key \"" + name + "\")");
    }
}

Json toJson(const ProfileItem& item) {
    return Json{{"id", item.id.toStdString()},
                {"title", item.title.toStdString()},
                {"symbol", item.symbol.toStdString()},
                {"action", toJson(item.action)}};
}

void fromJson(const Json& j, ProfileItem& item) {
    item.id = json::field<QString>(j, "id");
    item.title = json::field<QString>(j, "title");
    item.symbol = json::field<QString>(j, "symbol");
    item.action = json::field<ProfileAction>(j, "action");
}

}  // namespace velto
