#pragma once

// The settings window, "Ajustes do Velto Deck": a sidebar of the nine panes beside the selected
// one, built anew each time it is selected. Which pane is selected lives in a SettingsNavigation
// that outlives the window, so any part of the application can open it on a pane. The panes are
// made by the application, with the stores and services each one reads.

#include "core/settings/SettingsPane.h"

#include <QObject>
#include <QSize>
#include <QWidget>

#include <optional>

class QLabel;
class QListWidget;
class QVBoxLayout;

namespace velto {

class DesktopPreferences;
class SettingsNavigation;

// Makes the pane shown for an entry of the sidebar, afresh at each selection; none: the entry
// shows an empty form. The window takes ownership.
class SettingsPaneMaker {
public:
    virtual ~SettingsPaneMaker() = default;
    virtual QWidget* makePane(SettingsPane pane, SettingsNavigation& navigation) = 0;
};

class SettingsNavigation : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    std::optional<SettingsPane> pane() const { return m_pane; }
    // Tells paneChanged only when the value differs.
    void setPane(std::optional<SettingsPane> pane);
    // What a request to open `pane` asks it to select (a profile id for the Dazez Adezu pane). The
    // pane takes it once, as it comes on screen; until then it stays with the request.
    void setSelection(SettingsPane pane, QString selection);
    std::optional<QString> takeSelection(SettingsPane pane);

Q_SIGNALS:
    void paneChanged();

private:
    std::optional<SettingsPane> m_pane = SettingsPane::general;
    std::optional<std::pair<SettingsPane, QString>> m_selection;
};

class SettingsWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize fixedSize{780, 560};
    static constexpr int sidebarWidth = 180;

    // `desktop`: none keeps the light palette.
    SettingsWindow(SettingsPaneMaker& panes, SettingsNavigation& navigation, DesktopPreferences* desktop,
                   QWidget* parent = nullptr);
    ~SettingsWindow() override;

    QListWidget* sidebar() const { return m_sidebar; }
    QLabel* title() const { return m_title; }
    // The pane shown now; replaced at each selection.
    QWidget* pane() const { return m_pane; }
    // The pane shown now, as selected (general when none is).
    SettingsPane shownPane() const { return m_shown; }

Q_SIGNALS:
    // The user closed the window (title bar, Ctrl+W); the window itself is kept.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void select();
    // Light or dark as the desktop is.
    void followDesktop();
    QWidget* makePane(SettingsPane pane);

    SettingsPaneMaker& m_panes;
    SettingsNavigation& m_navigation;
    DesktopPreferences* m_desktop;
    QListWidget* m_sidebar = nullptr;
    QLabel* m_title = nullptr;
    QVBoxLayout* m_detail = nullptr;
    QWidget* m_pane = nullptr;
    SettingsPane m_shown = SettingsPane::general;
};

}  // namespace velto
