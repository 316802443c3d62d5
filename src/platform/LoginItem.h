#pragma once

#include <QString>

#include <expected>

namespace velto {

enum class LoginItemStatus { notRegistered, enabled, requiresApproval, notFound };

// Starting the application when the user logs in. Main thread.
class LoginItem {
public:
    virtual ~LoginItem() = default;

    virtual LoginItemStatus status() = 0;
    // Failures carry the system's text.
    virtual std::expected<void, QString> registerItem() = 0;
    virtual std::expected<void, QString> unregisterItem() = 0;
    // Shows the user where the login items are kept.
    virtual void openSettings() = 0;
};

}  // namespace velto
