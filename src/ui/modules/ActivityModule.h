#pragma once

#include "ui/notch/NotchModule.h"

namespace velto {

class ActivityCenter;
class Clock;

// The "activity" tab of the expanded panel: what runs now and the results of before, all read
// from the activity center.
class ActivityModule final : public NotchModule {
public:
    static const QString moduleID;
    static constexpr double kContentWidth = 640;

    // Until the service container carries the center, the module is given it (and the clock of
    // its times) here.
    ActivityModule(ActivityCenter& center, Clock& clock);

    QString id() const override { return moduleID; }
    QString title() const override;
    QString symbol() const override;
    QWidget* makeView(const ModuleContext& context) override;
    std::optional<double> contentWidth(AppServices& services) const override { return kContentWidth; }

private:
    ActivityCenter& m_center;
    Clock& m_clock;
};

}  // namespace velto
