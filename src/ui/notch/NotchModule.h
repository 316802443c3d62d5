#pragma once

#include <QString>

#include <expected>
#include <optional>
#include <vector>

class QWidget;

namespace velto {

class ModuleContext;
// The permission kinds; a module only names them here.
enum class PermissionKind;

// One module of the expanded panel. Each module is a single object for the life of the process,
// used on the main thread only. It takes the stores and services it reads in its constructor, so
// that its header lists what it depends on; the panel gives it the rest in a ModuleContext.
class NotchModule {
public:
    virtual ~NotchModule();

    // A short lower-case word, unique in the registry: the key of the module in the settings'
    // order and hidden lists.
    virtual QString id() const = 0;
    virtual QString title() const = 0;
    virtual QString symbol() const = 0;
    virtual std::vector<PermissionKind> permissions() const { return {}; }

    // One-time preparation before the module is first shown; an error is the text the panel shows
    // beside its retry button.
    virtual std::expected<void, QString> activate() { return {}; }

    // The module's content, without a parent: the caller takes ownership.
    virtual QWidget* makeView(const ModuleContext& context) = 0;

    // The width the content prefers, or none to leave it to the panel.
    virtual std::optional<double> contentWidth() const { return std::nullopt; }
};

}  // namespace velto
