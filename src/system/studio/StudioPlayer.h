#pragma once

// The studio editor's preview: the project's recording played through the frame renderer with
// its sound mixed at the style's volumes. Decoding and drawing run on a worker of the player's
// own; the sound stream is the clock the pictures keep to (a monotonic clock when there is no
// sound server). The time is announced every 1/30 s while playing and nothing ticks while paused.
//
//   StudioPlayer player(playback, clock);
//   connect(&player, &StudioPlayer::frameChanged, view, [view](const QImage& f) { view->show(f); });
//   player.setViewSize(view->size() * view->devicePixelRatioF());   // drawn at the view's size
//   player.setProject(project);     // opens the video, shows the frame at trimStart
//   player.play();                  // ...timeChanged(t) 30 times a second, ended() at the end
//   player.setProject(edited);      // the same video: only the look changes; paused, redrawn
//
// Main thread; the static helpers block and belong on a worker.

#include "core/studio/StudioProject.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>

#include <expected>
#include <memory>

namespace velto {

class AudioPlayback;
class Clock;

class StudioPlayer : public QObject {
    Q_OBJECT
public:
    static constexpr double tickInterval = 1.0 / 30;
    static constexpr int thumbnailCount = 18;
    static constexpr QSize thumbnailBound{320, 200};

    // `playback` makes the sound stream; `clock` times the ticks. Both outlive the player.
    StudioPlayer(AudioPlayback& playback, Clock& clock, QObject* parent = nullptr);
    ~StudioPlayer() override;

    // Shows the project. The first project (or one of another video) opens its video and seeks
    // to trimStart; a later one of the same video only exchanges the renderer and the volumes:
    // playback goes on, a paused frame is drawn again at the same time.
    void setProject(const StudioProject& project);
    bool hasProject() const;

    // The preview's size in device pixels: pictures are drawn to fit it, never larger than the
    // 1080p canvas. Empty (the default): the 1080p canvas. Paused, the picture shown is drawn
    // again at the new size.
    void setViewSize(QSize pixels);
    // The factor of the canvas drawn for a view of that size: the largest that fits, at most 1;
    // 1 for an empty view.
    static double previewFactor(const StudioProject& project, QSize view);

    // Plays from the current time; at the end of the video it pauses and announces ended(). After
    // a seek (the opening's included) the time stands until the picture of that time is drawn: the
    // clock and the sound start from it.
    void play();
    void pause();
    bool isPlaying() const;

    // Moves to `seconds` (clamped to 0…duration; the trim range does not limit it) and shows
    // exactly the picture shown at that time; time() is that value at once.
    void seek(double seconds);

    // The playhead in seconds of the source.
    double time() const;
    // The project's duration.
    double duration() const;
    // The picture shown now (the canvas at previewFactor); null before the first one.
    QImage frame() const;

    // Loads the filmstrip on a worker and announces it once with thumbnailsReady().
    void loadThumbnails();

    // Blocking helpers, any thread:
    // thumbnailCount pictures at the middles of equal slices of `duration`, upright, each within
    // thumbnailBound; pictures that cannot be decoded are left out.
    static QList<QImage> thumbnails(const QString& video, double duration);
    // The finished frame of `project` at `seconds` (the picture shown then, drawn by the renderer).
    static std::expected<QImage, QString> renderedFrame(const StudioProject& project, double seconds, double factor = 1);

Q_SIGNALS:
    // The playhead: every tickInterval while playing, and once after a seek or a pause.
    void timeChanged(double seconds);
    void playingChanged(bool playing);
    // A new finished picture to show (the canvas at previewFactor), drawn for source time `seconds`.
    void frameChanged(const QImage& frame, double seconds);
    // The picture of the last seek is shown.
    void seekFinished(double seconds);
    // Playback reached the end of the video and paused.
    void ended();
    void thumbnailsReady(const QList<QImage>& thumbnails);
    // The video could not be opened or read; the text is the decoder's, in English.
    void failed(const QString& message);

private:
    void tick();
    void scheduleTick();
    void stopTicking();
    double clockTime() const;

    struct Worker;
    std::shared_ptr<Worker> m_worker;
    AudioPlayback& m_playback;
    Clock& m_clock;
    quint64 m_tick = 0;
    bool m_playing = false;
    double m_time = 0;
    double m_duration = 0;
    QString m_video;
    QSize m_viewSize;
    QImage m_frame;
    quint64 m_seekGeneration = 0;
};

}  // namespace velto
