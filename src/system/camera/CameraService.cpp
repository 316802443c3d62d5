#include "system/camera/CameraService.h"

#include "core/files/FileNaming.h"
#include "core/files/OutputFile.h"
#include "core/support/Clock.h"
#include "platform/CaptureUse.h"
#include "system/camera/CaptureWorker.h"

#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QPointer>
#include <QStandardPaths>

#include <fcntl.h>
#include <unistd.h>

namespace velto {

const QString CameraService::noCameraText = QStringLiteral("Nenhuma câmera encontrada.");
const QString CameraService::startFailedText =
    QStringLiteral("Não foi possível iniciar a câmera. Ela pode estar em uso por outro app.");

CameraService::CameraService(CameraDevices& cameras, CaptureUse& access, Clock& clock, QObject* parent)
    : QObject(parent), m_cameras(cameras), m_access(access), m_clock(clock) {
    updateAuthorization();
}

CameraService::~CameraService() {
    if (m_photoTimer) m_clock.cancel(m_photoTimer);
    if (m_startTimer) m_clock.cancel(m_startTimer);
    // Joins the worker, which closes the camera.
    m_worker.reset();
}

// --- observable fields ---

void CameraService::setRunning(bool running) {
    if (m_running == running) return;
    m_running = running;
    Q_EMIT isRunningChanged();
    Q_EMIT changed();
}

void CameraService::setStarting(bool starting) {
    if (!starting && m_startTimer) {
        m_clock.cancel(m_startTimer);
        m_startTimer = 0;
    }
    if (m_starting == starting) return;
    m_starting = starting;
    Q_EMIT isStartingChanged();
    Q_EMIT changed();
}

void CameraService::setAuthorization(PermissionStatus status) {
    if (m_authorization == status) return;
    m_authorization = std::move(status);
    Q_EMIT authorizationChanged();
    Q_EMIT changed();
}

void CameraService::setLastError(std::optional<QString> error) {
    if (m_lastError == error) return;
    m_lastError = std::move(error);
    Q_EMIT lastErrorChanged();
    Q_EMIT changed();
}

void CameraService::setMirrored(bool mirrored) {
    if (m_mirrored == mirrored) return;
    m_mirrored = mirrored;
    Q_EMIT isMirroredChanged();
    Q_EMIT changed();
}

void CameraService::setFrame(QImage frame) {
    if (frame.isNull() && m_frame.isNull()) return;
    m_frame = std::move(frame);
    Q_EMIT previewFrameChanged();
}

void CameraService::setPreviewSize(QSize pixels) {
    if (pixels.isEmpty()) return;
    m_previewSize = pixels;
    if (m_worker) m_worker->setPreviewCover(pixels);
}

bool CameraService::holdsCamera() const { return m_worker && m_worker->holdsCamera(); }

// --- cameras ---

void CameraService::updateAuthorization() {
    setAuthorization(m_access.cameraAccess() == CaptureUse::CameraAccess::denied ? PermissionStatus::denied()
                                                                                 : PermissionStatus::granted());
}

void CameraService::reloadDevices() {
    std::vector<CameraDevice> found = m_cameras.devices();
    if (found != m_devices) {
        m_devices = std::move(found);
        Q_EMIT devicesChanged();
        Q_EMIT changed();
    }
    const bool listed = m_selectedID && std::any_of(m_devices.begin(), m_devices.end(),
                                                    [&](const CameraDevice& d) { return d.id == *m_selectedID; });
    if (listed) return;
    // The first camera is the system's default.
    std::optional<QString> next;
    if (!m_devices.empty()) next = m_devices.front().id;
    if (next != m_selectedID) {
        m_selectedID = next;
        Q_EMIT selectedIDChanged();
        Q_EMIT changed();
    }
}

void CameraService::start(std::function<void()> done) {
    auto finish = [&done] {
        if (done) done();
    };
    updateAuthorization();
    if (!m_authorization.isGranted()) return finish();
    reloadDevices();
    const auto camera = std::find_if(m_devices.begin(), m_devices.end(),
                                     [&](const CameraDevice& d) { return m_selectedID && d.id == *m_selectedID; });
    if (camera == m_devices.end()) {
        setLastError(noCameraText);
        return finish();
    }
    setLastError(std::nullopt);

    if (!m_worker) {
        QPointer<CameraService> self(this);
        CaptureWorker::Callbacks callbacks;
        callbacks.frame = [self](QImage frame) {
            QMetaObject::invokeMethod(self, [self, frame = std::move(frame)]() mutable {
                if (!self) return;
                // A picture read before a stop is not shown after it.
                if (self->m_running) self->setFrame(std::move(frame));
                if (self->m_worker) self->m_worker->wantFrame();
            }, Qt::QueuedConnection);
        };
        callbacks.photo = [self](QImage photo) {
            QMetaObject::invokeMethod(self, [self, photo = std::move(photo)]() mutable {
                if (!self) return;
                if (photo.isNull()) self->finishPhoto(std::unexpected(QStringLiteral("a imagem não pôde ser lida")));
                else self->finishPhoto(std::move(photo));
            }, Qt::QueuedConnection);
        };
        callbacks.broke = [self](QString reason) {
            QMetaObject::invokeMethod(self, [self] {
                if (!self || !self->m_running) return;
                self->setRunning(false);
                self->setFrame({});
                self->setLastError(startFailedText);
                self->finishPhoto(std::unexpected(QStringLiteral("a câmera parou")));
            }, Qt::QueuedConnection);
        };
        m_worker = std::make_unique<CaptureWorker>(std::move(callbacks));
        m_worker->setPreviewCover(m_previewSize);
    }

    const quint64 generation = ++m_generation;
    QPointer<CameraService> self(this);
    setStarting(true);
    if (m_startTimer) m_clock.cancel(m_startTimer);
    // A camera that never answers (a driver stuck in its open) is a failed start, not a wait
    // without end; the worker closes it should it open after all.
    m_startTimer = m_clock.schedule(kStartTimeout, [self, generation] {
        if (!self) return;
        self->m_startTimer = 0;
        if (generation != self->m_generation) return;
        ++self->m_generation;
        if (self->m_worker) self->m_worker->close();
        self->setStarting(false);
        self->setRunning(false);
        self->setLastError(startFailedText);
    });
    m_worker->open(camera->input, [self, generation, done](CaptureWorker::OpenResult result) {
        QMetaObject::invokeMethod(self, [self, generation, done, result] {
            if (!self) return;
            // Overtaken by a stop or another start: that one decides.
            if (generation == self->m_generation) {
                self->setStarting(false);
                if (result) {
                    self->setRunning(true);
                    self->m_worker->wantFrame();
                } else {
                    self->setRunning(false);
                    // A camera that refuses this user reads as no access, not as busy.
                    if (result.error().kind == CameraPipeline::OpenError::Kind::denied)
                        self->setAuthorization(PermissionStatus::denied());
                    else
                        self->setLastError(startFailedText);
                }
            }
            if (done) done();
        }, Qt::QueuedConnection);
    });
}

void CameraService::stop() {
    ++m_generation;
    setStarting(false);
    if (m_worker) m_worker->close();
    setRunning(false);
    setFrame({});
    finishPhoto(std::unexpected(QStringLiteral("a câmera foi desligada")));
}

void CameraService::select(const QString& id, std::function<void()> done) {
    if (m_selectedID != id) {
        m_selectedID = id;
        Q_EMIT selectedIDChanged();
        Q_EMIT changed();
    }
    if (m_running) start(std::move(done));
    else if (done) done();
}

// --- photos ---

void CameraService::capturePhoto(std::function<void(std::expected<QImage, QString>)> done) {
    if (!m_running || !m_worker) {
        done(std::unexpected(QStringLiteral("a câmera não está ligada")));
        return;
    }
    // One photo at a time: an earlier one still on its way is given up.
    finishPhoto(std::unexpected(QStringLiteral("outra foto foi pedida")));
    m_photo = std::move(done);
    m_worker->requestPhoto();
    QPointer<CameraService> self(this);
    m_photoTimer = m_clock.schedule(kPhotoTimeout, [self] {
        if (!self) return;
        self->m_photoTimer = 0;
        if (self->m_worker) self->m_worker->cancelPhoto();
        self->finishPhoto(std::unexpected(QStringLiteral("a câmera não entregou a imagem")));
    });
}

void CameraService::finishPhoto(std::expected<QImage, QString> result) {
    if (m_photoTimer) {
        m_clock.cancel(m_photoTimer);
        m_photoTimer = 0;
    }
    if (!m_photo) return;
    auto done = std::move(m_photo);
    m_photo = nullptr;
    done(std::move(result));
}

QString CameraService::photoFolder() {
    QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (pictures.isEmpty()) pictures = QDir::homePath() + QStringLiteral("/Pictures");
    return pictures + QStringLiteral("/Velto Deck");
}

QString CameraService::photoBaseName(const QDateTime& when) {
    return QStringLiteral("Foto ") + when.toString(QStringLiteral("yyyy-MM-dd 'às' HH.mm.ss"));
}

std::expected<QString, QString> CameraService::save(const QImage& image, const QDateTime& when) {
    if (image.isNull()) return std::unexpected(QStringLiteral("A foto está vazia."));
    const QString folder = photoFolder();
    if (!QDir().mkpath(folder)) return std::unexpected(QStringLiteral("Não foi possível criar a pasta %1.").arg(folder));
    const auto created = OutputFile::create(folder + QLatin1Char('/') + photoBaseName(when) + QStringLiteral(".jpg"));
    if (!created) return std::unexpected(created.error().description);
    const QString path = *created;
    // The name is ours now; the file is written through what was created, never a link put there since.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    QFile file;
    if (fd < 0 || !file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0) ::close(fd);
        QFile::remove(path);
        return std::unexpected(QStringLiteral("%1: não foi possível gravar.").arg(path));
    }
    QImageWriter writer(&file, "jpeg");
    writer.setQuality(90);
    if (!writer.write(image)) {
        const QString reason = writer.errorString();
        file.close();
        QFile::remove(path);
        return std::unexpected(QStringLiteral("Não foi possível codificar a foto em JPEG: %1").arg(reason));
    }
    file.close();
    return path;
}

}  // namespace velto
