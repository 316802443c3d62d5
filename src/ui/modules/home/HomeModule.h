#pragma once

#include "ui/modules/home/HomeSources.h"
#include "ui/notch/NotchModule.h"

namespace velto {

// The "home" tab, first in the panel: a row of cards over the other modules' stores and services,
// in the user's order with those that have something going on first.
class HomeModule final : public NotchModule {
public:
    static const QString moduleID;

    explicit HomeModule(HomeSources sources);

    QString id() const override { return moduleID; }
    QString title() const override;
    QString symbol() const override;
    // A HomeView over the sources, with a scroller of its own.
    QWidget* makeView(const ModuleContext& context) override;
    // The row's natural width, from the settings.
    std::optional<double> contentWidth() const override;

private:
    HomeSources m_in;
};

}  // namespace velto
