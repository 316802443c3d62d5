#include "system/capture/CaptureActions.h"

#include "core/activity/ActivityCenter.h"
#include "core/files/CaptureStore.h"
#include "core/logging/Log.h"
#include "core/settings/SettingsStore.h"
#include "core/support/Clock.h"
#include "platform/Pasteboard.h"
#include "platform/ScreenGrabber.h"
#include "system/fileprocessing/ImageText.h"
#include "system/permissions/PermissionsCenter.h"

#include <QFileInfo>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace velto {

namespace {

const QString kSource = QStringLiteral("captures");

}  // namespace

CaptureActions::CaptureActions(Services services, QObject* parent)
    : QObject(parent), m_s(std::move(services)), m_workers(std::make_unique<QThreadPool>()) {
    m_workers->setMaxThreadCount(2);
    m_workers->setExpiryTimeout(5000);
}

CaptureActions::~CaptureActions() { m_workers->waitForDone(); }

void CaptureActions::screenshot(ScreenshotMode mode, std::function<void()> dismiss) {
    if (dismiss) dismiss();
    QPointer<CaptureActions> self(this);
    m_s.clock->schedule(kSettleSeconds, [self, mode] {
        if (self) self->capture(mode);
    });
}

void CaptureActions::capture(ScreenshotMode mode) {
    // Linux asks nothing: the permission is whether the server lets us read the screen now.
    m_s.permissions->refresh(PermissionKind::screenRecording);
    if (!m_s.permissions->status(PermissionKind::screenRecording).isGranted())
        return fail(describe(ScreenshotError::permissionDenied));
    const std::vector<ScreenInfo> screens = m_s.screens->screens();
    if (screens.empty()) return fail(describe(ScreenshotError::failed));

    if (mode == ScreenshotMode::screen) {
        // The primary screen comes first.
        auto shot = m_s.grabber->grab(screens.front());
        if (!shot) return fail(describe(ScreenshotError::failed));
        return save(std::move(*shot));
    }

    const bool region = mode == ScreenshotMode::region;
    if (region ? !m_regionChooser : !m_windowChooser) return fail(describe(ScreenshotError::failed));
    std::vector<ScreenGrab> grabs;
    for (const ScreenInfo& screen : screens) {
        auto shot = m_s.grabber->grab(screen);
        if (!shot) return fail(describe(ScreenshotError::failed));
        grabs.push_back({screen, std::move(*shot)});
    }
    auto chosen = [self = QPointer<CaptureActions>(this), grabs](std::optional<CaptureChoice> choice) {
        if (!self) return;
        if (!choice) {
            Q_EMIT self->screenshotEnded();
            return;
        }
        for (const ScreenGrab& grab : grabs) {
            if (grab.screen.id != choice->screenId) continue;
            const QRect cut = choice->pixels.intersected(grab.image.rect());
            if (cut.isEmpty()) break;
            return self->save(grab.image.copy(cut));
        }
        self->fail(describe(ScreenshotError::failed));
    };
    if (region) m_regionChooser->chooseRegion(std::move(grabs), std::move(chosen));
    else m_windowChooser->chooseWindow(std::move(grabs), std::move(chosen));
}

void CaptureActions::save(QImage image) {
    const AppSettings& settings = m_s.settings->settings();
    const ScreenshotFileFormat format = settings.screenshotFormat;
    const bool copy = settings.copyScreenshotToClipboard;
    const QString folder = m_s.folder();
    const QDateTime when = m_s.clock->now().toLocalTime();
    ImageCodecs* codecs = format == ScreenshotFileFormat::heic && m_s.codecs ? m_s.codecs() : nullptr;
    QtConcurrent::run(m_workers.get(),
                      [image = std::move(image), format, copy, folder, when, codecs] {
                          auto path = ScreenshotService::save(image, format, folder, when, codecs);
                          const QByteArray png = path && copy ? ScreenshotService::encode(image, "png") : QByteArray();
                          return std::pair(std::move(path), png);
                      })
        .then(this, [this](const std::pair<std::expected<QString, QString>, QByteArray>& result) {
            saved(result.first, result.second);
        });
}

void CaptureActions::saved(const std::expected<QString, QString>& path, const QByteArray& png) {
    if (!path) return fail(path.error());
    CaptureItem item(CaptureItem::Kind::screenshot, *path, m_s.clock->now());
    const QUuid id = item.id;
    m_s.captures->add(std::move(item));
    // The title says what the clipboard really got.
    const bool copied = !png.isEmpty();
    if (copied) {
        Pasteboard::Content content;
        content.png = png;
        m_s.pasteboard->write(content);
    }
    m_s.activity->post(ActivityEvent::make(*m_s.clock, QStringLiteral("camera.viewfinder"),
                                           copied ? QStringLiteral("Captura salva e copiada")
                                                  : QStringLiteral("Captura salva"),
                                           FeedbackStyle::success, kSource, QFileInfo(*path).fileName(),
                                           {QUrl::fromLocalFile(*path)}));
    Q_EMIT screenshotEnded();
    recognize(*path, id);
}

void CaptureActions::fail(const QString& reason) {
    m_s.activity->post(ActivityEvent::make(*m_s.clock, QStringLiteral("exclamationmark.triangle.fill"),
                                           QStringLiteral("Captura não realizada"), FeedbackStyle::error, kSource,
                                           reason));
    Q_EMIT screenshotEnded();
}

void CaptureActions::recognize(const QString& path, const QUuid& id) {
    if (!m_s.recognizer) {
        Q_EMIT recognitionEnded();
        return;
    }
    QtConcurrent::run(m_workers.get(), [recognizer = m_s.recognizer, path] {
        return ImageText::recognize(*recognizer, path);
    }).then(this, [this, id](const std::expected<QString, ImageText::Error>& text) {
        // The text itself never reaches the log; a failure is dropped quietly.
        if (text && !text->isEmpty()) m_s.captures->setRecognizedText(*text, id);
        Q_EMIT recognitionEnded();
    });
}

}  // namespace velto
