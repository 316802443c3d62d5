#pragma once

#include "ui/notch/NotchModule.h"

namespace velto {

class ActivityCenter;
class Clock;
class Workspace;

// The "activity" tab of the expanded panel: what runs now and the results of before, all read
// from the activity center; a result's files are revealed through the workspace.
class ActivityModule final : public NotchModule {
public:
    static const QString moduleID;
    static constexpr double kContentWidth = 640;

    ActivityModule(ActivityCenter& activity, Clock& clock, Workspace& workspace);

    QString id() const override { return moduleID; }
    QString title() const override;
    QString symbol() const override;
    // An ActivityView over the activity center, in the palette the panel installs above it.
    QWidget* makeView(const ModuleContext& context) override;
    std::optional<double> contentWidth() const override { return kContentWidth; }

private:
    ActivityCenter& m_activity;
    Clock& m_clock;
    Workspace& m_workspace;
};

}  // namespace velto
