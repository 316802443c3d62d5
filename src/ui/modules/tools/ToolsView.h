#pragma once

// The Tools module's content: with a smart context a header (the application, its profile's
// state, the Accessibility and profile buttons) over a sideways row of cards (the colours, one
// per profile section, the application's menus); without one a short message.

#include "ui/context/ToolbarServices.h"
#include "ui/kit/NotchActionButton.h"
#include "ui/kit/Text.h"
#include "ui/modules/tools/AppMenuCard.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

namespace velto {

class AppCommands;
class AppMenuCard;
class PermissionsCenter;
class SettingsStore;
class TouchKey;
namespace kit {
class NotchActionButton;
class Text;
}  // namespace kit

class ToolsView : public QWidget {
    Q_OBJECT
public:
    ToolsView(ToolbarServices services, SettingsStore& settings, PermissionsCenter& permissions,
              AppCommands& commands, QWidget* parent = nullptr);
    ~ToolsView() override;

    // What is on show, for tests.
    bool hasContext() const { return m_hasContext; }
    kit::Text* message() const { return m_message; }
    kit::Text* profileState() const { return m_state; }
    kit::NotchActionButton* accessibilityButton() const { return m_allow; }
    kit::NotchActionButton* profileButton() const { return m_profileButton; }
    AppMenuCard* menuCard() const { return m_card; }
    QList<TouchKey*> keys() const;
    // The section cards' titles, in row order.
    QStringList sectionTitles() const { return m_sections; }

    // Builds the content afresh from the smart context.
    void refresh();

protected:
    void showEvent(QShowEvent*) override;

private:
    void editProfile();
    void allowAccessibility();

    ToolbarServices m_services;
    SettingsStore& m_settings;
    PermissionsCenter& m_permissions;
    AppCommands& m_commands;
    QPointer<QWidget> m_content;
    bool m_hasContext = false;
    QPointer<kit::Text> m_message;
    QPointer<kit::Text> m_state;
    QPointer<kit::NotchActionButton> m_allow;
    QPointer<kit::NotchActionButton> m_profileButton;
    QPointer<AppMenuCard> m_card;
    QStringList m_sections;
    // The menu card's search text lives while the view does.
    QString m_query;
    bool m_refreshQueued = false;
};

}  // namespace velto
