#pragma once

// The studio editor's real ports: the composer over the recorder module's reads, the
// wallpapers and the exporter; the preview player with its sound; and the save dialog of an
// export. Blocking work runs on workers; every callback comes back on the main thread.
//
//   StudioMediaComposer composer(clock, &workspace, [&desktop] { return desktop.desktopPicture(); });
//   auto player = std::make_unique<StudioPlayerAdapter>(services.playback(), clock);
//   StudioPlayerMaker players(services.playback(), clock);   // one player per editor window
//   DialogExportChooser chooser(window);

#include "ui/studio/StudioEditorPorts.h"

#include <QPointer>

#include <memory>

class QWidget;

namespace velto {

class AudioPlayback;
class Clock;
class StudioPlayer;
class UnfinishedOutputs;
class Codecs;
class Workspace;

class StudioMediaComposer final : public EditorComposer {
public:
    // Without a workspace (the self-check) nothing can be exported; `desktopPicture` names the
    // picture the desktop shows (read on the main thread); an export's hidden file is noted in
    // `unfinished` while it is written (none: not noted).
    StudioMediaComposer(const Codecs& codecs, Clock& clock, Workspace* workspace,
                        std::function<std::optional<QString>()> desktopPicture = {},
                        UnfinishedOutputs* unfinished = nullptr);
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
    const Codecs& m_codecs;
    Clock& m_clock;
    Workspace* m_workspace;
    std::function<std::optional<QString>()> m_desktopPicture;
    UnfinishedOutputs* m_unfinished;
};

// The editor's player over the studio's preview player: pictures drawn by the frame renderer,
// the sound mixed at the style's volumes, kept to the sound stream's clock.
class StudioPlayerAdapter final : public EditorPlayer {
public:
    StudioPlayerAdapter(AudioPlayback& playback, Clock& clock);
    ~StudioPlayerAdapter() override;

    bool hasItem() const override;
    void install(std::shared_ptr<const EditorComposition> composition, double seekTo) override;
    void exchange(std::shared_ptr<const EditorComposition> composition) override;
    void play() override;
    void pause() override;
    bool isPlaying() const override;
    double currentTime() const override;
    void seek(double seconds) override;
    void setViewSize(QSize pixels) override;

private:
    std::unique_ptr<StudioPlayer> m_player;
};

// Makes a StudioPlayerAdapter over the application's sound output for each editor.
class StudioPlayerMaker final : public EditorPlayerMaker {
public:
    StudioPlayerMaker(AudioPlayback& playback, Clock& clock) : m_playback(playback), m_clock(clock) {}
    std::unique_ptr<EditorPlayer> makePlayer() override;

private:
    AudioPlayback& m_playback;
    Clock& m_clock;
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
