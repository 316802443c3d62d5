#pragma once

// What the studio's export and playback share: pictures into upright BGRA, and the sound of every
// audio stream mixed at 48 kHz stereo. Private to the recorder module.

#include "system/studio/StudioMedia.h"

#include "codecs/ffmpeg/FfmpegSupport.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <expected>
#include <limits>
#include <vector>

namespace velto::studiomedia {

using ffmpeg::Codec;
using ffmpeg::errorText;
using ffmpeg::Format;
using ffmpeg::Packet;
using Picture = ffmpeg::Frame;

// Into BGRA with the source's matrix, turned upright; `cache` keeps the conversion between
// pictures of one stream.
std::expected<StudioMedia::Frame, QString> convert(const AVFrame* frame, double time, SwsContext** cache = nullptr,
                                                   int clockwise = 0);

// The audio of every source stream summed at 48 kHz stereo, handed to the encoder as soon as
// every stream still running has reached a sample.
class AudioMix {
public:
    struct Source {
        int index = -1;
        double volume = 1;
        Codec decoder;
        SwrContext* resampler = nullptr;
        int64_t position = std::numeric_limits<int64_t>::min();  // next sample, from the range's start
        bool finished = false;
    };

    std::vector<Source> sources;
    int64_t total = 0;  // samples in the range
    std::vector<float> pending;  // interleaved stereo from `base` on
    int64_t base = 0;

    ~AudioMix() {
        for (Source& s : sources) swr_free(&s.resampler);
    }

    void add(Source& source, const AVFrame* frame, double seconds) {
        if (source.position == std::numeric_limits<int64_t>::min()) source.position = std::llround(seconds * 48000);
        const int room = swr_get_out_samples(source.resampler, frame->nb_samples);
        if (room <= 0) return;
        std::vector<float> out(size_t(room) * 2);
        uint8_t* planes[1] = {reinterpret_cast<uint8_t*>(out.data())};
        const int made = swr_convert(source.resampler, planes, room, const_cast<const uint8_t**>(frame->extended_data),
                                     frame->nb_samples);
        if (made > 0) place(source, out.data(), made);
    }

    void drain(Source& source) {
        if (source.resampler && source.position != std::numeric_limits<int64_t>::min()) {
            std::vector<float> out(4096 * 2);
            uint8_t* planes[1] = {reinterpret_cast<uint8_t*>(out.data())};
            for (int made; (made = swr_convert(source.resampler, planes, 4096, nullptr, 0)) > 0;)
                place(source, out.data(), made);
        }
        source.finished = true;
    }

    // Samples every running stream has passed (all of them once all ended).
    int64_t settled() const {
        int64_t upTo = total;
        for (const Source& s : sources)
            if (!s.finished) upTo = std::min(upTo, s.position == std::numeric_limits<int64_t>::min() ? 0 : s.position);
        return std::max<int64_t>(upTo, base);
    }

private:
    void place(Source& source, const float* samples, int count) {
        for (int i = 0; i < count; ++i, ++source.position) {
            const int64_t at = source.position;
            if (at < base || at >= total) continue;
            const size_t offset = size_t(at - base) * 2;
            if (pending.size() < offset + 2) pending.resize(offset + 2, 0.f);
            pending[offset] += float(samples[2 * i] * source.volume);
            pending[offset + 1] += float(samples[2 * i + 1] * source.volume);
        }
    }
};

// Every audio stream of the input with a decoder and a resampler to 48 kHz stereo float: the
// first at `system`, the later ones at `mic`. Streams that cannot be decoded are left out.
void openAudio(AVFormatContext* input, double system, double mic, AudioMix& mix);

}  // namespace velto::studiomedia
