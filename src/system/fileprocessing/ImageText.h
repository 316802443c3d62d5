#pragma once

#include "core/persistence/AtomicFile.h"
#include "platform/TextRecognizer.h"
#include "system/fileprocessing/EngineJobError.h"
#include "system/fileprocessing/ImageProcessorError.h"

#include <QString>

#include <expected>

namespace velto::ImageText {

using Error = EngineJobError<ImageProcessorError, TextRecognitionError, FileError>;

// The text in an image file, for the OCR tool and the captures: the picture is read upright (HEIC
// through the image module) within the image engine's pixel limit and handed to `recognizer`.
// A folder, a named pipe, a socket or a device is never opened: a FileError that names it ("x não
// é um arquivo comum (é um pipe nomeado) e não foi aberto."). Any other file that is not a readable
// image: ImageProcessorError::unreadable with its name ("Não foi possível ler a imagem “x”."); a
// recognition error comes back unchanged. Blocks; any thread.
std::expected<QString, Error> recognize(TextRecognizer& recognizer, const QString& path);

}  // namespace velto::ImageText
