#pragma once

#include "core/files/JobCenter.h"
#include "system/fileprocessing/VideoPreset.h"

#include <QString>

#include <expected>
#include <optional>

namespace velto {

class JobProgress;

// Why a video export stopped.
struct VideoError {
    enum class Kind {
        failed,       // message: the encoder's or muxer's text, or "A conversão falhou.", or why the
                      // source could not be read (missing, unreadable, no regular file)
        unsupported,  // no decodable video stream, or the preset cannot handle it
        cancelled,    // the job's cancel request
    };
    Kind kind = Kind::failed;
    QString message;

    static VideoError failed(QString message) { return {Kind::failed, std::move(message)}; }
    static VideoError unsupported() { return {Kind::unsupported, {}}; }
    static VideoError cancelled() { return {Kind::cancelled, {}}; }

    // failed: the message; unsupported: "Este vídeo não pode ser convertido com a predefinição
    // escolhida."; cancelled: empty.
    QString description() const;
    JobError toJobError() const;
    bool operator==(const VideoError&) const = default;
};

// What a converted video lacks that its source had, said after the result.
struct VideoLosses {
    bool endedEarly = false;        // the source's data stopped short: converted up to there
    bool otherAudioTracks = false;  // only the source's default sound track was kept
    bool subtitles = false;

    // " · o original termina antes do previsto", " · só a primeira faixa de áudio" and
    // " · legendas não incluídas", in that order; empty when nothing was lost.
    QString remark() const;
    VideoLosses& operator|=(const VideoLosses& other);
    bool operator==(const VideoLosses&) const = default;
};

struct VideoExport {
    QString path;
    VideoLosses losses;
};

// Converts a video into an MPEG-4 file with FFmpeg's libraries (loaded on first use), in this
// process: exact progress from the frames written, cancellation between frames.
namespace VideoProcessor {

// Writes "<base> (convertido).mp4" (the next free name) beside the source or in `destination`,
// reporting the share of the source's duration done (not forced). A cancel, a failure or a
// refusal leaves no output. Any thread; blocks for the whole export.
std::expected<VideoExport, VideoError> exportVideo(const QString& source, VideoPreset preset,
                                                   const std::optional<QString>& destination, JobProgress& progress);

}  // namespace VideoProcessor
}  // namespace velto
