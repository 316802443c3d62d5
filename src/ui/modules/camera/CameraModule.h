#pragma once

#include "ui/notch/NotchModule.h"

namespace velto {

class ActivityCenter;
class CameraService;
class Clock;

// The "camera" tab of the expanded panel: a live, mirrored camera preview that takes photos,
// saved to Pictures/Velto Deck or copied. The camera runs only while the tab's content is shown.
class CameraModule final : public NotchModule {
public:
    static const QString moduleID;
    static constexpr double kContentWidth = 600;

    CameraModule(CameraService& camera, ActivityCenter& activity, Clock& clock);

    QString id() const override { return moduleID; }
    QString title() const override;
    QString symbol() const override;
    std::vector<PermissionKind> permissions() const override;
    // A CameraView with no photo, not busy.
    QWidget* makeView(const ModuleContext& context) override;
    std::optional<double> contentWidth() const override { return kContentWidth; }

private:
    CameraService& m_camera;
    ActivityCenter& m_activity;
    Clock& m_clock;
};

}  // namespace velto
