#include "ui/modules/camera/CameraListing.h"

namespace velto {

CameraScreen cameraScreen(const PermissionStatus& authorization) {
    switch (authorization.which()) {
    case PermissionStatus::Case::denied:
    case PermissionStatus::Case::restricted: return CameraScreen::noAccess;
    case PermissionStatus::Case::notDetermined: return CameraScreen::firstUse;
    default: return CameraScreen::camera;
    }
}

CameraChoice cameraChoice(std::size_t cameras) {
    if (cameras >= 2) return CameraChoice::picker;
    return cameras == 1 ? CameraChoice::name : CameraChoice::none;
}

ActivityEvent photoCopiedEvent(const Clock& clock) {
    return ActivityEvent::make(clock, QStringLiteral("doc.on.doc"), camera_texts::copied, FeedbackStyle::success,
                               camera_texts::source);
}

ActivityEvent photoSavedEvent(const Clock& clock, const QString& fileName) {
    return ActivityEvent::make(clock, QStringLiteral("photo"), camera_texts::saved, FeedbackStyle::success,
                               camera_texts::source, fileName);
}

ActivityEvent saveFailedEvent(const Clock& clock, const QString& reason) {
    return ActivityEvent::make(clock, QStringLiteral("exclamationmark.triangle.fill"), camera_texts::saveFailed,
                               FeedbackStyle::error, camera_texts::source, reason);
}

ActivityEvent photoFailedEvent(const Clock& clock) {
    return ActivityEvent::make(clock, QStringLiteral("exclamationmark.triangle.fill"), camera_texts::photoFailed,
                               FeedbackStyle::error, camera_texts::source);
}

}  // namespace velto
