#pragma once

#include "platform/LoginItem.h"

#include <QObject>
#include <QString>

#include <optional>

namespace velto {

// Starting the program when the user logs in, with the state last read and the text of the last
// failed change. Main thread.
class LaunchAtLoginService : public QObject {
    Q_OBJECT
public:
    explicit LaunchAtLoginService(LoginItem& item, QObject* parent = nullptr);

    LoginItemStatus status() const { return m_status; }
    const std::optional<QString>& lastError() const { return m_lastError; }
    bool isEnabled() const { return m_status == LoginItemStatus::enabled; }
    bool requiresApproval() const { return m_status == LoginItemStatus::requiresApproval; }

    void refresh();
    // The outcome shows in status() and lastError(); a failure is also logged.
    void setEnabled(bool enabled);
    void openLoginItemsSettings();

Q_SIGNALS:
    void statusChanged();
    void lastErrorChanged();

private:
    void setStatus(LoginItemStatus status);
    void setLastError(std::optional<QString> error);

    LoginItem& m_item;
    LoginItemStatus m_status = LoginItemStatus::notRegistered;
    std::optional<QString> m_lastError;
};

}  // namespace velto
