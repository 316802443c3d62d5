#include "ui/modules/camera/CameraModule.h"

#include "core/permissions/PermissionKind.h"
#include "ui/modules/camera/CameraListing.h"
#include "ui/modules/camera/CameraView.h"

namespace velto {

const QString CameraModule::moduleID = QStringLiteral("camera");

CameraModule::CameraModule(CameraService& camera, ActivityCenter& activity, Clock& clock)
    : m_camera(camera), m_activity(activity), m_clock(clock) {}

QString CameraModule::title() const { return camera_texts::title; }
QString CameraModule::symbol() const { return camera_texts::symbol; }
std::vector<PermissionKind> CameraModule::permissions() const { return {PermissionKind::camera}; }

QWidget* CameraModule::makeView(const ModuleContext&) { return new CameraView(m_camera, m_activity, m_clock); }

}  // namespace velto
