#pragma once

#include "ui/modules/home/HomeCardParts.h"
#include "ui/notch/NotchModule.h"

namespace velto {

class Clock;
class SettingsStore;

// The "home" tab, first in the panel: a row of cards over the other modules' stores and services,
// in the user's order with those that have something going on first.
class HomeModule final : public NotchModule {
public:
    static const QString moduleID;

    // The settings hold the cards' order, the hidden cards and the favourites.
    HomeModule(SettingsStore& settings, Clock& clock, HomeCardParts cards);

    QString id() const override { return moduleID; }
    QString title() const override;
    QString symbol() const override;
    // A HomeView over the cards' parts, with a scroller of its own.
    QWidget* makeView(const ModuleContext& context) override;
    // The row's natural width, from the settings.
    std::optional<double> contentWidth() const override;

private:
    SettingsStore& m_settings;
    Clock& m_clock;
    HomeCardParts m_cards;
};

}  // namespace velto
