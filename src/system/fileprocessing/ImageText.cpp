#include "system/fileprocessing/ImageText.h"

#include "core/files/FileNaming.h"
#include "core/persistence/OpenedFile.h"
#include "system/fileprocessing/ImageCodecs.h"
#include "system/fileprocessing/ImageProcessor.h"
#include "system/images/PictureReader.h"

#include <cerrno>

namespace velto::ImageText {

namespace {
// Whole pictures: any side the pixel limit admits.
constexpr int kWholeSide = 1 << 20;
}  // namespace

std::expected<QString, Error> recognize(TextRecognizer& recognizer, const QString& path) {
    // A pipe or a device named like a picture would block the reader or never end: every reader
    // below reads the file judged a regular file, also when something else is put at its name.
    const auto file = OpenedFile::open(path);
    if (!file && (file.error().code == EINVAL || file.error().code == EISDIR)) return std::unexpected(file.error());
    QImage picture;
    if (file) {
        ImageCodecs* codecs = ImageCodecs::instance();
        if (codecs && codecs->isHeif(file->path()))
            picture = codecs->decodeHeif(file->path(), ImageProcessor::kMaxPixels);
        else
            picture = PictureReader::readFile(path, *file, {kWholeSide, ImageProcessor::kMaxPixels});
    }
    if (picture.isNull()) return std::unexpected(ImageProcessorError::unreadable(FileNaming::fileNameOf(path)));
    auto text = recognizer.recognize(picture);
    if (!text) return std::unexpected(text.error());
    return *text;
}

}  // namespace velto::ImageText
