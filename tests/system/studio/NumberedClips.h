#pragma once

// Clips FFmpeg's command line makes for the studio's tests: each picture's brightness tells its
// number (3 s at 10 pictures a second, key frames a second apart, so that most times need
// decoding forward), with or without a steady tone.

#include "support/TestEnvironment.h"
#include "support/ToolRun.h"

#include <QImage>

#include <cmath>

namespace velto::test {

// Picture n has luma 16 + 6n; `tone` adds 440 Hz of amplitude 1/8 in each of two channels.
inline QString numberedClip(const ScratchDir& dir, bool tone = false) {
    const QString clip = dir.file(tone ? "numeros-com-tom.mp4" : "numeros.mp4");
    QStringList args{"-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i",
                     "color=c=black:s=64x36:r=10:d=3,format=yuv420p,geq=lum='16+6*N':cb=128:cr=128"};
    // The tone put into both channels whole (an upmix would spread it, lowering each by √2).
    if (tone) args << "-f" << "lavfi" << "-i" << "sine=frequency=440:sample_rate=48000:duration=3,pan=stereo|c0=c0|c1=c0";
    args << "-c:v" << "libx264" << "-g" << "10" << "-bf" << "2" << "-qp" << "0" << "-pix_fmt" << "yuv420p";
    if (tone) args << "-c:a" << "aac" << "-b:a" << "192k" << "-shortest";
    runTool("ffmpeg", args << clip);
    return clip;
}

// The picture number a grey level of such a clip stands for.
inline int pictureNumber(QRgb pixel) {
    const double luma = 16 + qGreen(pixel) * 219.0 / 255;
    return int(std::lround((luma - 16) / 6));
}

}  // namespace velto::test
