#pragma once

#include "core/permissions/PermissionStatus.h"
#include "platform/CameraDevices.h"

#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QSize>

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace velto {

class CaptureUse;
class CaptureWorker;
class Clock;

// The camera behind the Camera module's mirror: the cameras there are, the one chosen, a live
// preview while started, single photos, and saving a photo as a JPEG in Pictures/Velto Deck.
// The module starts it when its view is shown and stops it when the view goes. Opening,
// reading and closing a camera run on one worker thread ("app.velto.camera") in the order
// asked. Nothing is kept between launches. Main thread.
class CameraService : public QObject {
    Q_OBJECT
public:
    // A photo that does not come within this long fails.
    static constexpr double kPhotoTimeout = 5;
    // A camera that has not opened within this long failed to start.
    static constexpr double kStartTimeout = 10;

    // `access` tells whether this user may use the cameras, as the permissions read it.
    CameraService(CameraDevices& cameras, CaptureUse& access, Clock& clock, QObject* parent = nullptr);
    ~CameraService() override;

    const std::vector<CameraDevice>& devices() const { return m_devices; }
    const std::optional<QString>& selectedID() const { return m_selectedID; }
    bool isRunning() const { return m_running; }
    // A start is waiting for the camera to open: the only time anything spins for it.
    bool isStarting() const { return m_starting; }
    const PermissionStatus& authorization() const { return m_authorization; }
    const std::optional<QString>& lastError() const { return m_lastError; }
    bool isMirrored() const { return m_mirrored; }
    void setMirrored(bool mirrored);
    // The latest preview picture (null before the first and after a stop).
    const QImage& previewFrame() const { return m_frame; }
    // The preview's size in pixels: pictures are scaled down to just cover it.
    void setPreviewSize(QSize pixels);
    // Whether the worker holds a camera open now (any thread's view of it).
    bool holdsCamera() const;

    // Reads whether this user may use the cameras: denied when the camera nodes refuse this
    // user, else granted (also with no camera: the start then says there is none).
    void updateAuthorization();
    // Lists the cameras; keeps the choice while its camera is listed, else the first.
    void reloadDevices();
    // Reads the access and the cameras, then opens the chosen camera; `done` runs when the
    // outcome is known (isRunning, lastError or authorization tell it). A start overtaken by a
    // stop or another start ends without running.
    void start(std::function<void()> done = {});
    // Closes the camera (on the worker, after whatever was asked before) and is not running at
    // once. A photo on its way fails.
    void stop();
    // Chooses a camera; while running, switches to it.
    void select(const QString& id, std::function<void()> done = {});
    // The next whole picture of the running camera; fails when not running or when none comes.
    void capturePhoto(std::function<void(std::expected<QImage, QString>)> done);

    // Pictures + "Velto Deck".
    static QString photoFolder();
    // "Foto 2025-03-07 às 14.05.09", of the given moment.
    static QString photoBaseName(const QDateTime& when);
    // Writes the photo as a JPEG of quality 90 at a free name in the photo folder (created when
    // missing), never over an existing file; the file's path, or the error's text.
    static std::expected<QString, QString> save(const QImage& image, const QDateTime& when = QDateTime::currentDateTime());

    static const QString noCameraText;
    static const QString startFailedText;

Q_SIGNALS:
    void devicesChanged();
    void selectedIDChanged();
    void isRunningChanged();
    void isStartingChanged();
    void authorizationChanged();
    void lastErrorChanged();
    void isMirroredChanged();
    void previewFrameChanged();
    // After any of the above but the preview picture.
    void changed();

private:
    void setRunning(bool running);
    void setStarting(bool starting);
    void setAuthorization(PermissionStatus status);
    void setLastError(std::optional<QString> error);
    void setFrame(QImage frame);
    void finishPhoto(std::expected<QImage, QString> result);

    CameraDevices& m_cameras;
    CaptureUse& m_access;
    Clock& m_clock;
    std::unique_ptr<CaptureWorker> m_worker;

    std::vector<CameraDevice> m_devices;
    std::optional<QString> m_selectedID;
    bool m_running = false;
    bool m_starting = false;
    quint64 m_startTimer = 0;
    PermissionStatus m_authorization = PermissionStatus::notDetermined();
    std::optional<QString> m_lastError;
    bool m_mirrored = true;
    QImage m_frame;
    QSize m_previewSize{560, 316};

    // Every start and stop takes the next number; a start's answer counts only while its
    // number is the latest.
    quint64 m_generation = 0;
    std::function<void(std::expected<QImage, QString>)> m_photo;
    quint64 m_photoTimer = 0;
};

}  // namespace velto
