#pragma once

#include <QString>

#include <expected>
#include <functional>

namespace velto {

struct ModuleUnavailable;

// What the video engine asks of FFmpeg's libraries (libavformat, libavcodec, libavfilter and,
// through the filters, libswscale and libswresample). They map more than a hundred libraries, so
// they live in a module loaded on the first export. Blocking; any thread; never throws.
class VideoTranscoder {
public:
    struct Settings {
        QString videoEncoder;      // "libx264" or "libx265"
        int boxLong = 1920;        // the frame fits within boxLong × boxShort (turned to match a
        int boxShort = 1080;       // portrait video) and is never enlarged
        int crf = 23;
        QString encoderPreset = QStringLiteral("medium");
        bool tagHvc1 = false;      // the "hvc1" sample entry players expect for HEVC in MPEG-4
        int audioBitRate = 128000;  // AAC
    };

    enum class Status { done, unsupported, cancelled, failed };
    struct Result {
        Status status = Status::failed;
        QString message;  // failed: FFmpeg's text, when it gave one
        // done: what the output lacks that the source had.
        bool endedEarly = false;         // the source's data stopped short (a file cut after its index)
        bool otherAudioLeftOut = false;  // sound tracks besides the one kept
        bool subtitlesLeftOut = false;
    };

    struct Callbacks {
        // Called once the source proved to hold a decodable video stream, before anything is
        // written; returns the path to write the MPEG-4 file to, or an empty text to stop (failed).
        std::function<QString()> createOutput;
        // The share of the source's duration written so far.
        std::function<void(double fraction)> progress;
        // Polled between packets; true stops the export (cancelled).
        std::function<bool()> isCancelled;
    };

    virtual ~VideoTranscoder() = default;

    // The module, loaded on first use; none when it cannot be loaded.
    static VideoTranscoder* instance();
    // The same, or why the module cannot be had.
    static std::expected<VideoTranscoder*, ModuleUnavailable> loaded();

    // Converts `source` to an MPEG-4 file (moov before mdat, square pixels at the source's
    // displayed shape, AAC audio from the source's default sound track when it decodes). A source
    // whose data stops short converts up to there. The output the callback named is left as FFmpeg wrote it whatever
    // the outcome: the caller removes it unless done.
    virtual Result transcode(const QString& source, const Settings& settings, const Callbacks& callbacks) = 0;
};

}  // namespace velto

extern "C" velto::VideoTranscoder* velto_video_transcoder();
