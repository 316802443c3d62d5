// Pictures and sound as the studio's export and playback read them.

#include "codecs/recorder/StudioMediaDecoding.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

namespace velto::studiomedia {
namespace {

// The matrix the pixels were made with: the stream's tag, else BT.709 for HD and BT.601 below.
int matrixOf(const AVFrame* frame) {
    switch (frame->colorspace) {
    case AVCOL_SPC_BT709: return SWS_CS_ITU709;
    case AVCOL_SPC_BT470BG:
    case AVCOL_SPC_SMPTE170M: return SWS_CS_ITU601;
    case AVCOL_SPC_SMPTE240M: return SWS_CS_SMPTE240M;
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL: return SWS_CS_BT2020;
    default: return frame->height >= 720 ? SWS_CS_ITU709 : SWS_CS_ITU601;
    }
}

// The picture turned `clockwise` degrees (a quarter turn swaps its sides).
void turn(StudioMedia::Frame& frame, int clockwise) {
    if (clockwise == 0) return;
    const int w = frame.width, h = frame.height;
    const auto* src = reinterpret_cast<const quint32*>(frame.pixels.constData());
    QByteArray turned(frame.pixels.size(), Qt::Uninitialized);
    auto* dst = reinterpret_cast<quint32*>(turned.data());
    if (clockwise == 180) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) dst[size_t(h - 1 - y) * w + (w - 1 - x)] = src[size_t(y) * w + x];
    } else {
        // The turned picture is h wide and w high.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const size_t to = clockwise == 90 ? size_t(x) * h + (h - 1 - y) : size_t(w - 1 - x) * h + y;
                dst[to] = src[size_t(y) * w + x];
            }
        frame.width = h;
        frame.height = w;
    }
    frame.pixels = std::move(turned);
}

}  // namespace

std::expected<StudioMedia::Frame, QString> convert(const AVFrame* frame, double time, SwsContext** cache,
                                                   int clockwise) {
    StudioMedia::Frame out;
    out.width = frame->width;
    out.height = frame->height;
    out.time = time;
    SwsContext* own = nullptr;
    SwsContext*& slot = cache ? *cache : own;
    slot = sws_getCachedContext(slot, frame->width, frame->height, AVPixelFormat(frame->format), frame->width,
                                frame->height, AV_PIX_FMT_BGRA, SWS_BICUBIC, nullptr, nullptr, nullptr);
    SwsContext* sws = slot;
    if (!sws) return std::unexpected(QStringLiteral("Unsupported pixel format"));
    const bool full = frame->color_range == AVCOL_RANGE_JPEG;
    const int* coefficients = sws_getCoefficients(matrixOf(frame));
    sws_setColorspaceDetails(sws, coefficients, full ? 1 : 0, sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16,
                             1 << 16);
    out.pixels.resize(qsizetype(frame->width) * frame->height * 4);
    uint8_t* planes[4] = {reinterpret_cast<uint8_t*>(out.pixels.data()), nullptr, nullptr, nullptr};
    const int strides[4] = {frame->width * 4, 0, 0, 0};
    sws_scale(sws, frame->data, frame->linesize, 0, frame->height, planes, strides);
    if (own) sws_freeContext(own);
    turn(out, clockwise);
    return out;
}

void openAudio(AVFormatContext* input, double system, double mic, AudioMix& mix) {
    int order = 0;
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVCodecParameters* p = input->streams[i]->codecpar;
        if (p->codec_type != AVMEDIA_TYPE_AUDIO) continue;
        const AVCodec* codec = avcodec_find_decoder(p->codec_id);
        if (!codec) continue;
        AudioMix::Source source;
        source.index = int(i);
        source.volume = order++ == 0 ? system : mic;
        source.decoder.reset(avcodec_alloc_context3(codec));
        avcodec_parameters_to_context(source.decoder.get(), p);
        if (avcodec_open2(source.decoder.get(), codec, nullptr) < 0) continue;
        AVChannelLayout in{};
        if (source.decoder->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || source.decoder->ch_layout.nb_channels == 0)
            av_channel_layout_default(&in, std::max(1, source.decoder->ch_layout.nb_channels));
        else
            av_channel_layout_copy(&in, &source.decoder->ch_layout);
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        const int rc = swr_alloc_set_opts2(&source.resampler, &stereo, AV_SAMPLE_FMT_FLT, 48000, &in,
                                           source.decoder->sample_fmt, source.decoder->sample_rate, 0, nullptr);
        av_channel_layout_uninit(&in);
        if (rc < 0 || swr_init(source.resampler) < 0) {
            swr_free(&source.resampler);
            continue;
        }
        mix.sources.push_back(std::move(source));
    }
}

}  // namespace velto::studiomedia
