#pragma once

// The Home module's view: one row of cards at their widths, the spare width shared among the cards
// that grow when the panel is wider than the row; otherwise the row scrolls under the pointer's
// drag with a rubber band at both ends, a short carry after the drag and paging by Ctrl+←/→.
// The cards that leave the visible area shrink and fade, painted by the row.

#include "core/settings/HomeCard.h"
#include "ui/kit/Animation.h"
#include "ui/modules/home/HomeListing.h"
#include "ui/modules/home/HomeScroller.h"
#include "ui/modules/home/HomeCardParts.h"
#include "ui/notch/ModuleContext.h"

#include <QPointer>
#include <QWidget>

#include <deque>
#include <map>
#include <optional>
#include <vector>

class QScrollArea;

namespace velto {

class Clock;
class EditHomeTile;
class HomeRowArea;
class SettingsStore;
class WelcomeCard;

class HomeView : public QWidget {
    Q_OBJECT
public:
    // The settings hold the cards' order, the hidden cards and the favourites; the cards' parts
    // also give the readings the row's order uses.
    HomeView(SettingsStore& settings, Clock& clock, HomeCardParts cards, const ModuleContext& context,
             QWidget* parent = nullptr);
    ~HomeView() override;

    // The services' last readings, as the row's order uses them.
    HomeReadings readings() const;
    // The battery read last (the system card reads it every 5 s while shown).
    void setBattery(std::optional<BatteryInfo> battery);

    // --- what is on show, for tests ---
    std::vector<HomeCard> shownCards() const { return m_shown; }
    QWidget* cardView(HomeCard card) const;
    WelcomeCard* welcomeCard() const { return m_welcome; }
    EditHomeTile* editTile() const { return m_edit; }
    bool isScrolling() const { return m_scrolling; }
    double position() const;
    double overscroll() const { return m_overscroll.value(); }
    QScrollArea* scrollArea() const;

    // --- the gestures, also driven by tests ---
    void drag(double translation);
    void endDrag(double predicted);
    void page(int direction);
    void setPosition(double x, bool animated);

protected:
    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();
    void layoutRow();
    home::ScrollBox box() const;
    void apply(const home::ScrollStep& step);
    void applyOverscroll();
    QWidget* viewFor(HomeCard card);

    SettingsStore& m_settings;
    Clock& m_clock;
    HomeCardParts m_cards;
    ModuleContext m_context;
    HomeRowArea* m_area;
    QWidget* m_row;
    QWidget* m_veil;
    EditHomeTile* m_edit;
    WelcomeCard* m_welcome = nullptr;
    std::map<HomeCard, QPointer<QWidget>> m_views;
    std::vector<HomeCard> m_shown;
    bool m_scrolling = false;
    double m_share = 0;
    std::optional<BatteryInfo> m_battery;

    // The drag: where it began and the pointer's recent travel, for the carry after release.
    std::optional<double> m_dragStart;
    std::optional<double> m_pressX;
    bool m_dragging = false;
    std::deque<std::pair<double, double>> m_samples;  // (seconds, x)
    kit::Animated<double> m_position;
    kit::Animated<double> m_overscroll;
};

}  // namespace velto
