#include "system/capture/CaptureThumbnail.h"

#include "core/persistence/OpenedFile.h"
#include "system/images/PictureReader.h"
#include "system/studio/StudioMedia.h"

namespace velto::CaptureThumbnail {

QImage read(const CaptureItem& item, int side) {
    if (item.kind == CaptureItem::Kind::screenshot)
        return PictureReader::readFile(item.path, {side, PictureReader::kMaxPixels});
    StudioMedia* media = StudioMedia::instance();
    if (!media) return {};
    // FFmpeg would wait on a pipe put where the recording was: it reads the file judged regular.
    const auto file = OpenedFile::open(item.path);
    if (!file) return {};
    const auto frame = media->frameAt(file->path(), kRecordingFrameTime);
    if (!frame || qint64(frame->width) * frame->height > PictureReader::kMaxPixels) return {};
    QImage image = StudioMedia::image(*frame);
    if (image.isNull() || (image.width() <= side && image.height() <= side)) return image;
    return image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

}  // namespace velto::CaptureThumbnail
