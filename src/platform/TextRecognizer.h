#pragma once

#include <QImage>
#include <QString>

#include <expected>

namespace velto {

// Why recognition failed: the engine is missing, has no language data, or gave up on the picture.
struct TextRecognitionError {
    QString description;
    bool operator==(const TextRecognitionError&) const = default;
};

// Reads the text in a picture, on this machine. Tuned for Brazilian Portuguese first, then English
// and Spanish, at the engine's most accurate setting with its dictionaries. Implementations keep
// no state between calls and may be called from several threads at once.
class TextRecognizer {
public:
    virtual ~TextRecognizer() = default;

    // The picture's text lines, each the engine's best reading, in reading order, joined by single
    // line feeds (none after the last); an empty text when it holds none. Blocks while it works:
    // call it away from the main thread.
    virtual std::expected<QString, TextRecognitionError> recognize(const QImage& image) = 0;
};

}  // namespace velto
