#include "system/fileprocessing/ImageText.h"

#include "core/files/FileNaming.h"
#include "system/fileprocessing/ImageCodecs.h"
#include "system/fileprocessing/ImageProcessor.h"

#include <QFileInfo>
#include <QImageReader>

namespace velto::ImageText {

std::expected<QString, Error> recognize(TextRecognizer& recognizer, const QString& path) {
    QImage picture;
    // A pipe or a device named like a picture would block the reader.
    if (QFileInfo(path).isFile()) {
        ImageCodecs* codecs = ImageCodecs::instance();
        if (codecs && codecs->isHeif(path)) {
            picture = codecs->decodeHeif(path, ImageProcessor::kMaxPixels);
        } else {
            QImageReader reader(path);
            reader.setAutoTransform(true);
            const QSize size = reader.size();
            if (!size.isValid() || qint64(size.width()) * size.height() <= ImageProcessor::kMaxPixels) picture = reader.read();
        }
    }
    if (picture.isNull()) return std::unexpected(ImageProcessorError::unreadable(FileNaming::fileNameOf(path)));
    auto text = recognizer.recognize(picture);
    if (!text) return std::unexpected(text.error());
    return *text;
}

}  // namespace velto::ImageText
