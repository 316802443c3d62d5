#pragma once

#include "system/capture/CaptureChooser.h"
#include "system/capture/ScreenshotService.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QThreadPool;

namespace velto {

class ActivityCenter;
class CaptureStore;
class Clock;
class ImageCodecs;
class Pasteboard;
class PermissionsCenter;
class ScreenGrabber;
class SettingsStore;
class TextRecognizer;

// The one road to a screenshot: the panel leaves, the pixels are grabbed (the chooser lets the
// user pick a region or a window first), the file is written under a fresh name in the captures
// folder on a worker, listed in the captures, copied when the settings ask, reported in the feed,
// and its recognised text stored with it. Main thread.
class CaptureActions : public QObject {
    Q_OBJECT
public:
    struct Services {
        CaptureStore* captures = nullptr;
        ActivityCenter* activity = nullptr;
        SettingsStore* settings = nullptr;
        PermissionsCenter* permissions = nullptr;
        Pasteboard* pasteboard = nullptr;
        ScreenList* screens = nullptr;
        ScreenGrabber* grabber = nullptr;
        TextRecognizer* recognizer = nullptr;  // none: no text is recognised
        Clock* clock = nullptr;
        std::function<QString()> folder;       // the captures folder, read at each capture
        std::function<ImageCodecs*()> codecs;  // the image module for HEIC; none to write PNG instead
    };

    // How long the panel and menus get to leave the screen.
    static constexpr double kSettleSeconds = 0.35;

    explicit CaptureActions(Services services, QObject* parent = nullptr);
    ~CaptureActions() override;

    // Handed over at start-up; without them, region and window captures fail.
    void setRegionChooser(RegionChooser* chooser) { m_regionChooser = chooser; }
    void setWindowChooser(WindowChooser* chooser) { m_windowChooser = chooser; }

    // Calls `dismiss` at once and returns; the capture follows.
    void screenshot(ScreenshotMode mode, std::function<void()> dismiss);

Q_SIGNALS:
    // A screenshot's road ended: saved (its text may still be on the way), cancelled or failed.
    void screenshotEnded();
    // Its recognised text was stored, or found empty, or could not be read.
    void recognitionEnded();

private:
    void capture(ScreenshotMode mode);
    void save(QImage image);
    void saved(const std::expected<QString, QString>& path, const QByteArray& png);
    void fail(const QString& reason);
    void recognize(const QString& path, const QUuid& id);

    Services m_s;
    RegionChooser* m_regionChooser = nullptr;
    WindowChooser* m_windowChooser = nullptr;
    std::unique_ptr<QThreadPool> m_workers;
};

}  // namespace velto
