#include "ui/modules/home/HomeModule.h"

#include "core/settings/SettingsStore.h"
#include "ui/modules/home/HomeListing.h"
#include "ui/modules/home/HomeView.h"

namespace velto {

const QString HomeModule::moduleID = QStringLiteral("home");

HomeModule::HomeModule(SettingsStore& settings, Clock& clock, HomeCardParts cards)
    : m_settings(settings), m_clock(clock), m_cards(cards) {}

QString HomeModule::title() const { return home_texts::title; }
QString HomeModule::symbol() const { return home_texts::symbol; }

QWidget* HomeModule::makeView(const ModuleContext& context) {
    return new HomeView(m_settings, m_clock, m_cards, context);
}

std::optional<double> HomeModule::contentWidth() const { return home::idealWidth(m_settings.settings()); }

}  // namespace velto
