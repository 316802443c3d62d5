#pragma once

// What the Camera module shows, worked out without drawing: its texts, which of its screens the
// access gives, how the camera choice is offered, and the results it reports.

#include "core/activity/ActivityEvent.h"
#include "core/permissions/PermissionStatus.h"

#include <QString>

#include <cstddef>

namespace velto {

class Clock;

namespace camera_texts {
inline const QString title = QStringLiteral("Câmera");
inline const QString symbol = QStringLiteral("camera");
inline const QString source = QStringLiteral("camera");
inline const QString live = QStringLiteral("Ao vivo");
// No settings page gives a user the cameras: the message says what does, with no button.
inline const QString noAccessTitle = QStringLiteral("Sem acesso à câmera");
inline const QString noAccessMessage = QStringLiteral("Seu usuário não tem permissão para usar a câmera (grupo video).");
inline const QString askTitle = QStringLiteral("Confira seu visual");
inline const QString askMessage =
    QStringLiteral("Uma prévia rápida da câmera, direto no notch. Ela é desligada assim que você sai deste módulo.");
inline const QString askAction = QStringLiteral("Ativar câmera");
inline const QString picker = QStringLiteral("Câmera");
inline const QString mirror = QStringLiteral("Espelhar prévia");
inline const QString shutter = QStringLiteral("Tirar foto");
inline const QString save = QStringLiteral("Salvar");
inline const QString copy = QStringLiteral("Copiar");
inline const QString back = QStringLiteral("Voltar à prévia");
inline const QString copied = QStringLiteral("Foto copiada");
inline const QString saved = QStringLiteral("Foto salva em Imagens › Velto Deck");
inline const QString saveFailed = QStringLiteral("Falha ao salvar a foto");
inline const QString photoFailed = QStringLiteral("Não foi possível tirar a foto");
}  // namespace camera_texts

// The module's screen by the camera access: the no-access message, the first-use message, or
// the camera itself.
enum class CameraScreen { noAccess, firstUse, camera };
CameraScreen cameraScreen(const PermissionStatus& authorization);

// How the choice of camera is offered: a picker for two or more, the name of the only one,
// nothing without a camera.
enum class CameraChoice { picker, name, none };
CameraChoice cameraChoice(std::size_t cameras);

// The results the module reports (source "camera", no files).
ActivityEvent photoCopiedEvent(const Clock& clock);
ActivityEvent photoSavedEvent(const Clock& clock, const QString& fileName);
ActivityEvent saveFailedEvent(const Clock& clock, const QString& reason);
ActivityEvent photoFailedEvent(const Clock& clock);

}  // namespace velto
