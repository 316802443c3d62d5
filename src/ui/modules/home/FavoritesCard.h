#pragma once

// The favourites card: up to six application icons, one click each, in two rows of three at the
// bottom of the card; a "+" that picks applications; a dashed drop hint while there is none.

#include "platform/AppCatalog.h"
#include "ui/kit/Animation.h"
#include "ui/kit/HoverButton.h"
#include "ui/modules/home/CardFrame.h"
#include "ui/notch/ModuleContext.h"

#include <vector>

namespace velto {

class ActivityCenter;
class Clock;
class FavoriteApps;
class SettingsStore;
class Workspace;
namespace kit {
class NotchIconButton;
}  // namespace kit

// One favourite: its icon, grown under the pointer and pressed while it starts; a context menu
// shows it in the file manager or takes it off the list.
class FavoriteAppButton : public kit::HoverButton {
    Q_OBJECT
public:
    FavoriteAppButton(AppEntry app, QWidget* parent = nullptr);
    const AppEntry& app() const { return m_app; }
    double iconScale() const { return m_scale.value(); }
    void setPressedLook(bool pressed);

    std::function<void()> reveal;
    std::function<void()> remove;

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void contextMenuEvent(QContextMenuEvent*) override;

private:
    void settle();

    AppEntry m_app;
    QPixmap m_icon;
    bool m_pressedLook = false;
    kit::Animated<double> m_scale{this, 1.0};
};

class FavoritesCard : public CardFrame {
    Q_OBJECT
public:
    FavoritesCard(FavoriteApps& favorites, SettingsStore& settings, ActivityCenter& activity, Workspace& workspace,
                  Clock& clock, const ModuleContext& context, QWidget* parent = nullptr);

    std::vector<FavoriteAppButton*> buttons() const { return m_buttons; }
    kit::NotchIconButton* addButton() const { return m_add; }
    QWidget* emptyHint() const { return m_empty; }
    // The empty box's text and symbol.
    kit::Text* emptyText() const { return m_emptyText; }
    QWidget* emptySymbol() const { return m_emptySymbol; }
    // Starts a favourite as its click does.
    void launch(FavoriteAppButton* button);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void placeIcons();
    void fitEmptyText();
    void pick();

    FavoriteApps& m_favorites;
    SettingsStore& m_settings;
    ActivityCenter& m_activity;
    Workspace& m_workspace;
    Clock& m_clock;
    ModuleContext m_context;
    kit::NotchIconButton* m_add;
    QWidget* m_empty;
    QWidget* m_emptySymbol;
    kit::Text* m_emptyText;
    QWidget* m_grid;
    std::vector<FavoriteAppButton*> m_buttons;
    std::vector<QString> m_paths;
};

// The icon of an application entry: its theme name or image file, the generic one without.
QIcon appIcon(const AppEntry& app);

}  // namespace velto
