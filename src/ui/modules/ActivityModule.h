#pragma once

#include "ui/notch/NotchModule.h"

namespace velto {

// The "activity" tab of the expanded panel: what runs now and the results of before, all read
// from the activity center of the service container.
class ActivityModule final : public NotchModule {
public:
    static const QString moduleID;
    static constexpr double kContentWidth = 640;

    QString id() const override { return moduleID; }
    QString title() const override;
    QString symbol() const override;
    // An ActivityView over the container's activity center and clock.
    QWidget* makeView(const ModuleContext& context) override;
    std::optional<double> contentWidth(AppServices& services) const override { return kContentWidth; }
};

}  // namespace velto
