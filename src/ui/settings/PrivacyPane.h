#pragma once

// "Privacidade": what the program does with the user's data, the nine permissions with their
// state and the one button that can change each, whether the data files are sealed, the
// clipboard history's options, and a test notification. The permissions are read again each time
// the pane comes on screen, one kind per turn of the event loop so the window never waits; what
// is read after the pane went is dropped with it.

#include "core/permissions/PermissionKind.h"
#include "core/permissions/PermissionStatus.h"
#include "ui/settings/SettingsForm.h"

#include <optional>

class QPushButton;
class QVBoxLayout;

namespace velto {

class AppCatalog;
class ClipboardStore;
class DataProtectionStatus;
class PermissionsCenter;
class SettingsChoosers;
class SystemNotifier;

// The coloured label of a permission's state, over a faint capsule of the same colour.
class StatusBadge : public QLabel {
    Q_OBJECT
public:
    explicit StatusBadge(const PermissionStatus& status, QWidget* parent = nullptr);
    // The text's colour, which also tints the badge's fill.
    QColor colour() const { return palette().color(foregroundRole()); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

// One permission: its symbol, title and badge, what it is for, and at most one button.
class PermissionRow : public QWidget {
    Q_OBJECT
public:
    PermissionRow(PermissionKind kind, const PermissionStatus& status, PermissionsCenter* permissions,
                  QWidget* parent = nullptr);
    StatusBadge* badge() const { return m_badge; }
    // The row's button; none when the state offers nothing to do.
    QPushButton* button() const { return m_button; }

private:
    StatusBadge* m_badge = nullptr;
    QPushButton* m_button = nullptr;
};

class PrivacyPane : public SettingsForm {
    Q_OBJECT
public:
    PrivacyPane(SettingsStore& settings, PermissionsCenter* permissions, SystemNotifier* notifier,
                const DataProtectionStatus* dataProtection, ClipboardStore* clipboard, AppCatalog* apps,
                SettingsChoosers* choosers, QWidget* parent = nullptr);

    void sendTestNotification();
    // Asks how much of the clipboard history to clear: whether kept items go too, or none when
    // dismissed. Tests replace the question.
    std::function<std::optional<bool>()> confirmClearClipboard;

    PermissionRow* permissionRow(PermissionKind kind) const;
    QLabel* testResult() const { return m_testResult; }
    QLabel* protectionTitle() const { return m_protectionTitle; }
    QLabel* protectionText() const { return m_protectionText; }
    QLabel* storedCount() const { return m_storedCount; }
    // The names shown for the ignored applications, in stored order.
    QStringList ignoredNames() const;
    QPushButton* addAppButton() const { return m_addApp; }

Q_SIGNALS:
    // A test notification's outcome is on its line.
    void testFinished();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildPermissions();
    void fillPermissions();
    void buildProtection();
    void buildClipboard();
    void fillIgnored();
    void refreshNext(quint64 round, std::size_t index);

    PermissionsCenter* m_permissions;  // none: every kind reads as not asked
    SystemNotifier* m_notifier;  // none: no test notification
    const DataProtectionStatus* m_dataProtection;  // none: the section is left out
    ClipboardStore* m_clipboard;  // none: the clipboard section is left out
    AppCatalog* m_apps;  // names of ignored applications
    SettingsChoosers* m_choosers;  // none: no application is added
    QVBoxLayout* m_permissionRows = nullptr;
    std::vector<std::pair<PermissionKind, PermissionRow*>> m_rows;
    QLabel* m_protectionTitle = nullptr;
    QLabel* m_protectionText = nullptr;
    QVBoxLayout* m_ignoredRows = nullptr;
    std::vector<QString> m_shownIgnored;
    QStringList m_ignoredNames;
    QLabel* m_storedCount = nullptr;
    QPushButton* m_addApp = nullptr;
    QPushButton* m_testButton = nullptr;
    QLabel* m_testResult = nullptr;
    quint64 m_refreshRound = 0;
};

}  // namespace velto
