#pragma once

// What the studio asks of FFmpeg's libraries for its frames: exactly the picture shown at a time
// of a recording. They live in the recorder's module (loaded on first use through CodecModule),
// which holds the decoders and the colour conversion already. Blocking; any thread; never throws.
//
//   if (StudioMedia* media = StudioMedia::instance())
//       if (auto frame = media->frameAt(moviePath, 2.4)) QImage shown = StudioMedia::image(*frame);

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QImage;

namespace velto {

class StudioMedia {
public:
    // A decoded picture: `height` rows of `width` pixels, 4 bytes each in memory order blue,
    // green, red, 255, rows packed.
    struct Frame {
        int width = 0;
        int height = 0;
        QByteArray pixels;
        double time = 0;  // the picture's presentation time, seconds from the stream's start
    };

    virtual ~StudioMedia() = default;

    // The module, loaded on first use; none when it cannot be loaded.
    static StudioMedia* instance();

    // The picture of the first video stream shown at `seconds`: the last one that starts at or
    // before it (the first picture before the stream's first), decoded from the key frame before
    // it, in the source's colours (its matrix; untagged HD as BT.709), turned upright by the
    // stream's display matrix (or rotate tag). The error is FFmpeg's text.
    virtual std::expected<Frame, QString> frameAt(const QString& path, double seconds) = 0;

    // One export: the source's range [start, end) re-timed to start at 0, `fps` pictures a
    // second of width × height drawn by the caller, H.264 High (yuv420p tagged BT.709, average
    // bit rate width·height·fps·0.16, key frames at most 2·fps apart) and, when the source has
    // audio, its first audio stream at `systemVolume` and the later ones at `micVolume`, summed
    // at 48 kHz stereo, clipped, as AAC at 256 kb/s; written to `output` as MPEG-4.
    struct ExportPlan {
        QString source;
        QString output;
        int width = 0;
        int height = 0;
        int fps = 0;
        double start = 0;
        double end = 0;
        double systemVolume = 1;
        double micVolume = 1;
        QString preset = QStringLiteral("veryfast");
        int renderThreads = 1;
    };
    struct ExportCallbacks {
        // Draws the output picture for a source picture at a source time into `pixels`
        // (width × height, 4 bytes each as in Frame, rows packed). Called on several threads at once.
        std::function<void(const Frame& source, double time, uchar* pixels)> render;
        // The share of the pictures sent to the encoder, from any thread.
        std::function<void(double fraction)> progress;
        // Polled between pictures; true stops the export.
        std::function<bool()> isCancelled;
    };
    struct ExportFailure {
        bool cancelled = false;
        bool reading = false;  // the source could not be read (else the output could not be written)
        QString message;       // FFmpeg's text, in English
        // Both the source and the output were open: the export broke off midway (else it never began).
        bool started = false;
        // The errno when the system refused the read or the write (a full disk, a file gone), else 0.
        int systemErrno = 0;
    };
    // Blocking. The output is left as written whatever the outcome: the caller removes it. A source
    // whose pictures end well before the length it declares and before the range's end (a file cut
    // short) fails as a read.
    virtual std::expected<void, ExportFailure> exportMovie(const ExportPlan& plan, const ExportCallbacks& callbacks) = 0;

    // A recording read in order for playback: pictures as the decoder gives them (upright, as
    // frameAt's) and, read on its own, the sound of every audio stream mixed as the export mixes
    // it. One thread.
    class Reader {
    public:
        virtual ~Reader() = default;
        // The length in seconds (0 when unknown) and the number of audio streams mixed.
        virtual double duration() const = 0;
        virtual int audioStreams() const = 0;
        // Volumes of the first audio stream and of the later ones, for sound decoded from now on.
        virtual void setVolumes(double system, double mic) = 0;
        // Goes to `seconds`: the next picture is the one shown at that time (decoded forward from
        // the key frame before it) and the sound starts there.
        virtual void seek(double seconds) = 0;
        // The next picture; none at the end. The error is FFmpeg's text.
        virtual std::expected<std::optional<Frame>, QString> next() = 0;
        // Appends up to `frames` frames of the sound (48 kHz stereo, interleaved, clipped),
        // continuing from the sound given before; fewer only at its end (0 without sound).
        virtual qsizetype sound(std::vector<float>& out, qsizetype frames) = 0;
    };
    virtual std::expected<std::unique_ptr<Reader>, QString> open(const QString& path) = 0;

    // The frame as an image that owns its pixels; null for an empty frame.
    static QImage image(const Frame& frame);
};

}  // namespace velto

extern "C" velto::StudioMedia* velto_studio_media();
