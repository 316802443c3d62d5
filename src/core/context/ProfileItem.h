#pragma once

// One key of a profile and what it does.
//
//   ProfileItem save(std::nullopt, "Salvar", "square.and.arrow.down",
//                    ProfileAction::shortcut({"s", KeyCombo::Modifiers::command}));   // id "k:256:s"
//   ProfileItem png(std::nullopt, "PNG", "photo", ProfileAction::menu({"Arquivo", "Exportar", "PNG"}));
//   png.id;      // "m:Arquivo›Exportar›PNG"
//   save.hint(); // "Ctrl+S"

#include "core/context/ContextTool.h"
#include "core/context/Shortcut.h"
#include "core/persistence/JsonCoding.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace velto {

// Exactly one of: a shortcut typed into the front application, a menu item pressed by its
// title path (from the menu-bar title down to the item), or a built-in tool.
class ProfileAction {
public:
    ProfileAction() = default;
    static ProfileAction shortcut(Shortcut shortcut) { return ProfileAction(std::move(shortcut)); }
    static ProfileAction menu(QStringList path) { return ProfileAction(std::move(path)); }
    static ProfileAction tool(ContextTool tool) { return ProfileAction(tool); }

    const Shortcut* asShortcut() const { return std::get_if<Shortcut>(&m_value); }
    const QStringList* asMenu() const { return std::get_if<QStringList>(&m_value); }
    std::optional<ContextTool> asTool() const {
        if (auto* t = std::get_if<ContextTool>(&m_value)) return *t;
        return std::nullopt;
    }

    bool operator==(const ProfileAction&) const = default;

private:
    using Value = std::variant<Shortcut, QStringList, ContextTool>;
    explicit ProfileAction(Value value) : m_value(std::move(value)) {}
    Value m_value;
};

struct ProfileItem {
    QString id;  // identity within its profile: pins and removal refer to it
    QString title;
    QString symbol;
    ProfileAction action;

    ProfileItem() = default;
    // Without an id the action's own is taken (makeID); a given id, even an empty one, is kept.
    ProfileItem(std::optional<QString> id, QString title, QString symbol, ProfileAction action);

    // From the action alone: "k:" modifiers' raw value ":" key; "m:" the path joined by "›";
    // "t:" the tool's raw value. The title never enters it.
    static QString makeID(const ProfileAction& action);
    // The shortcut's display for a shortcut key; none for menu and tool keys.
    std::optional<QString> hint() const;

    bool operator==(const ProfileItem&) const = default;
};

// A shortcut is {"shortcut": {"_0": Shortcut}}, a menu {"menu": {"_0": [titles]}}, a tool
// {"tool": {"_0": raw value}}. Reading sees only those three keys and needs exactly one.
Json toJson(const ProfileAction& action);
void fromJson(const Json& j, ProfileAction& action);
Json toJson(const ProfileItem& item);
void fromJson(const Json& j, ProfileItem& item);

}  // namespace velto
