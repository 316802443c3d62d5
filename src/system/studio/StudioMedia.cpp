#include "system/studio/StudioMedia.h"

#include "system/fileprocessing/CodecModule.h"

#include <QImage>

namespace velto {

StudioMedia* StudioMedia::instance() {
    return CodecModule::load<StudioMedia>(QStringLiteral("recorder"), "velto_studio_media");
}

QImage StudioMedia::image(const Frame& frame) {
    if (frame.width <= 0 || frame.height <= 0 || frame.pixels.size() < qsizetype(frame.width) * frame.height * 4)
        return {};
    return QImage(reinterpret_cast<const uchar*>(frame.pixels.constData()), frame.width, frame.height,
                  frame.width * 4, QImage::Format_RGB32)
        .copy();
}

}  // namespace velto
