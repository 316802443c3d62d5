#pragma once

// The studio editor's real ports: the composer over the frame renderer, the recorder module's
// reads, the wallpapers and the exporter; the preview player that draws the renderer's frame at
// the playhead; and the save dialog of an export. Blocking work runs on workers; every callback
// comes back on the main thread.
//
//   StudioMediaComposer composer(clock, &workspace);
//   auto player = std::make_unique<RenderedPreviewPlayer>(clock);
//   DialogExportChooser chooser(window);

#include "ui/studio/StudioEditorPorts.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <atomic>
#include <memory>

class QThreadPool;
class QWidget;

namespace velto {

class Clock;
class StudioRenderer;
class Workspace;

class StudioMediaComposer final : public EditorComposer {
public:
    // Without a workspace (the self-check) nothing can be exported.
    StudioMediaComposer(Clock& clock, Workspace* workspace);
    ~StudioMediaComposer() override;

    void compose(const StudioProject& project,
                 std::function<void(std::shared_ptr<const EditorComposition>)> done) override;
    void thumbnails(const QString& videoPath, double duration, std::function<void(QList<QImage>)> done) override;
    void wallpapers(std::function<void(QList<EditorWallpaper>)> done) override;
    void sourceSize(const QString& videoPath, std::function<void(std::optional<Size>)> done) override;
    void duration(const QString& videoPath, std::function<void(std::optional<double>)> done) override;
    void exportMovie(const StudioProject& project, const QString& target, std::function<void(double)> progress,
                     std::function<void(std::expected<QString, QString>)> done) override;

private:
    Clock& m_clock;
    Workspace* m_workspace;
};

// Draws the renderer's picture of the frame at the playhead, decoded by the recorder module; it
// plays on the clock without sound. One frame is drawn at a time: while one is drawn, the newest
// time asked for waits and the ones before it are dropped.
class RenderedPreviewPlayer final : public QObject, public EditorPlayer {
    Q_OBJECT
public:
    explicit RenderedPreviewPlayer(Clock& clock, QObject* parent = nullptr);
    ~RenderedPreviewPlayer() override;

    bool hasItem() const override { return m_composition != nullptr; }
    void install(std::shared_ptr<const EditorComposition> composition, double seekTo) override;
    void exchange(std::shared_ptr<const EditorComposition> composition) override;
    void play() override;
    void pause() override;
    bool isPlaying() const override { return m_playing; }
    double currentTime() const override { return m_time; }
    void seek(double seconds) override;

private:
    void setComposition(std::shared_ptr<const EditorComposition> composition);
    void tick();
    void request(double seconds, bool reportTime);
    void draw(double seconds, bool reportTime);

    Clock& m_clock;
    std::shared_ptr<const EditorComposition> m_composition;
    std::shared_ptr<const StudioRenderer> m_renderer;
    QTimer m_ticker;
    bool m_playing = false;
    double m_time = 0;
    double m_playStartedAt = 0;
    double m_playStartTime = 0;
    bool m_drawing = false;
    std::optional<std::pair<double, bool>> m_waiting;
    std::unique_ptr<QThreadPool> m_pool;
    std::shared_ptr<std::atomic<bool>> m_alive = std::make_shared<std::atomic<bool>>(true);
};

// A Qt save dialog, window-modal over the editor: MPEG-4 files only, ".mp4" added when missing, a
// question before an existing file is replaced.
class DialogExportChooser final : public ExportChooser {
public:
    explicit DialogExportChooser(QWidget* parent) : m_parent(parent) {}
    std::optional<QString> chooseExportFile(const QString& proposedName, const QString& folder) override;

private:
    QPointer<QWidget> m_parent;
};

}  // namespace velto
