#include "system/capture/CaptureThumbnail.h"

#include "system/images/PictureReader.h"
#include "system/studio/StudioMedia.h"

namespace velto::CaptureThumbnail {

QImage read(const CaptureItem& item, int side) {
    if (item.kind == CaptureItem::Kind::screenshot)
        return PictureReader::readFile(item.path, {side, PictureReader::kMaxPixels});
    StudioMedia* media = StudioMedia::instance();
    if (!media) return {};
    const auto frame = media->frameAt(item.path, kRecordingFrameTime);
    if (!frame || qint64(frame->width) * frame->height > PictureReader::kMaxPixels) return {};
    QImage image = StudioMedia::image(*frame);
    if (image.isNull() || (image.width() <= side && image.height() <= side)) return image;
    return image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

}  // namespace velto::CaptureThumbnail
