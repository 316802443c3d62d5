#pragma once

#include "platform/CameraDevices.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <atomic>
#include <expected>
#include <memory>
#include <vector>

namespace velto {

// What one segment of a screen recording reads and where it writes. Inputs are FFmpeg inputs as
// the camera's are: x11grab and pulse on the desktop, lavfi patterns in tests (paced to the wall
// clock, so a pattern records as long as a screen does).
struct SegmentPlan {
    CaptureInput video;
    std::vector<CaptureInput> audio;  // a track each, in this order
    QString path;                     // the segment file, created here
    int framesPerSecond = 60;         // at most; pictures the encoder cannot take in time are dropped
    // When the segment begins, in microseconds of the wall clock since the epoch (the click that
    // asked for it); 0 for the moment `open` is called. Opening takes a moment: the first picture
    // stands from here.
    qint64 startsAt = 0;
    bool operator==(const SegmentPlan&) const = default;
};

// How a segment ended.
struct SegmentOutcome {
    double seconds = 0;         // the video's length
    qint64 droppedFrames = 0;   // pictures skipped because the encoder fell behind
    QString videoEnded;         // why the picture stopped before the stop request; empty when it did not
    // The file could not be written (a full or failing disk): the errno, and FFmpeg's words for
    // it. The segment ended there; what reached the file before reads to its last whole fragment.
    int writeErrno = 0;
    QString writeError;
};

// Why a segment could not begin: what failed (the picture's input, the encoder, or the file),
// FFmpeg's words for it (for the log), and the errno when the system refused it (a full or failing
// disk), else 0.
struct SegmentFailure {
    enum class Stage { picture, encoder, file };
    Stage stage = Stage::file;
    QString words;
    int systemErrno = 0;
};

// Why a join failed: FFmpeg's words (for the log), and the errno when the system refused it (a
// full or failing disk), else 0.
struct JoinFailure {
    QString words;
    int systemErrno = 0;
};

// A movie's length and first picture size, as the file says (the size as shown: a picture the
// file says to turn a quarter has its sides swapped).
struct MovieInfo {
    double seconds = 0;
    QSize videoSize;
    int videoTracks = 0;
    int audioTracks = 0;
};

// One segment being written: its inputs and file are open; `run` records until `stop` turns true
// or the video input ends, then finishes the file. Blocking; one worker thread.
class ScreenSegment {
public:
    virtual ~ScreenSegment() = default;
    virtual SegmentOutcome run(const std::atomic<bool>& stop) = 0;
};

// The recording pipeline over FFmpeg's libraries, loaded as a module at the first recording
// (those libraries map more than a hundred others). Segments are fragmented QuickTime (H.264 and
// AAC), readable to their last fragment if the process dies. Any thread; blocking calls.
class ScreenStream {
public:
    virtual ~ScreenStream() = default;

    // The module, loaded on first use; none when it cannot be loaded.
    static ScreenStream* instance();

    // Opens the inputs and starts the file. An audio input that cannot be opened is left out
    // (no server, no source: no track); a video input that cannot be opened is the error.
    virtual std::expected<std::unique_ptr<ScreenSegment>, SegmentFailure> open(const SegmentPlan& plan) = 0;
    // Copies the segments' packets one after another into `output` (a new file), each segment
    // placed after the ones before it; tracks are matched by kind and order. Nothing re-encoded.
    virtual std::expected<void, JoinFailure> join(const QStringList& segments, const QString& output) = 0;
    virtual std::expected<MovieInfo, QString> inspect(const QString& path) = 0;
};

}  // namespace velto

extern "C" velto::ScreenStream* velto_recorder_stream();
