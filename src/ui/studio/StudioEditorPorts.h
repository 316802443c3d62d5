#pragma once

// What the studio editor's model drives without knowing how it is done: the preview player (and
// its maker), the composer (the preview's look, the media reads and the export) and the file chooser of an
// export. The application hands the real ones (StudioMediaPorts.h); tests script their own.
// Every callback comes back on the main thread.

#include "core/studio/StudioProject.h"

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include <expected>
#include <functional>
#include <memory>
#include <optional>

namespace velto {

// The look the preview shows: the project as it was when the composition was built.
struct EditorComposition {
    StudioProject project;
};

// The preview player: one per editor. It shows frames through `onFrame` and reports its time
// through `onTime`, every 1/30 s while it plays and once after each seek lands; nothing ticks
// while it is paused. It pauses by itself at the end of the video.
class EditorPlayer {
public:
    virtual ~EditorPlayer() = default;

    std::function<void(double seconds)> onTime;
    std::function<void(const QImage& frame)> onFrame;

    // Whether a composition was installed yet.
    virtual bool hasItem() const = 0;
    // The first composition: loads the video and shows the frame at `seekTo`.
    virtual void install(std::shared_ptr<const EditorComposition> composition, double seekTo) = 0;
    // A later composition: the same video, a new look, without reloading; playback goes on.
    virtual void exchange(std::shared_ptr<const EditorComposition> composition) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual bool isPlaying() const = 0;
    virtual double currentTime() const = 0;
    // Exactly that frame; returns at once.
    virtual void seek(double seconds) = 0;
    // The preview's size in device pixels: frames come drawn to fit it.
    virtual void setViewSize(QSize pixels) = 0;
};

// Makes each editor window's own preview player.
class EditorPlayerMaker {
public:
    virtual ~EditorPlayerMaker() = default;
    virtual std::unique_ptr<EditorPlayer> makePlayer() = 0;
};

struct EditorWallpaper {
    QString path;
    QImage image;
};

class EditorComposer {
public:
    virtual ~EditorComposer() = default;

    // Builds the preview's look of `project`; none when it cannot be built.
    virtual void compose(const StudioProject& project,
                         std::function<void(std::shared_ptr<const EditorComposition>)> done) = 0;
    // 18 pictures of at most 320 × 200 at the middles of 18 equal slices, all at once; a picture
    // that cannot be taken is left out.
    virtual void thumbnails(const QString& videoPath, double duration, std::function<void(QList<QImage>)> done) = 0;
    // The desktop pictures offered as backgrounds, with their previews (180 points).
    virtual void wallpapers(std::function<void(QList<EditorWallpaper>)> done) = 0;
    // The pixel size of the video's first video stream; none when it cannot be read.
    virtual void sourceSize(const QString& videoPath, std::function<void(std::optional<Size>)> done) = 0;
    // The video's length in seconds; none when it cannot be read.
    virtual void duration(const QString& videoPath, std::function<void(std::optional<double>)> done) = 0;
    // Writes the MP4: `progress` from 0 to 1, then `done` with the written file or the message.
    virtual void exportMovie(const StudioProject& project, const QString& target,
                             std::function<void(double)> progress,
                             std::function<void(std::expected<QString, QString>)> done) = 0;
};

// Where an export goes: the user's choice of an MPEG-4 file, asked with the proposed name in the
// proposed folder; none when cancelled. Replacing an existing file is confirmed here.
class ExportChooser {
public:
    virtual ~ExportChooser() = default;
    virtual std::optional<QString> chooseExportFile(const QString& proposedName, const QString& folder) = 0;
};

}  // namespace velto
