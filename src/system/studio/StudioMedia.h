#pragma once

// What the studio asks of FFmpeg's libraries for its frames: exactly the picture shown at a time
// of a recording. They live in the recorder's module (loaded on first use through CodecModule),
// which holds the decoders and the colour conversion already. Blocking; any thread; never throws.
//
//   if (StudioMedia* media = StudioMedia::instance())
//       if (auto frame = media->frameAt(moviePath, 2.4)) QImage shown = StudioMedia::image(*frame);

#include <QByteArray>
#include <QString>

#include <expected>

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
    // it, in the source's colours (its matrix; untagged HD as BT.709). The error is FFmpeg's text.
    virtual std::expected<Frame, QString> frameAt(const QString& path, double seconds) = 0;

    // The frame as an image that owns its pixels; null for an empty frame.
    static QImage image(const Frame& frame);
};

}  // namespace velto

extern "C" velto::StudioMedia* velto_studio_media();
