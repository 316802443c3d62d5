#pragma once

#include "platform/TextRecognizer.h"

#include <QStringList>

namespace velto {

// Text recognition with tesseract 5's LSTM engine and the Portuguese, English and Spanish data
// that are installed (in that order of preference). libtesseract is opened with dlopen on the first
// call, so the resident application never maps it (it pulls in libcurl, libarchive and more).
// Every call runs its own engine instance.
class TesseractTextRecognizer final : public TextRecognizer {
public:
    // `languages`: tesseract's language codes, best first.
    explicit TesseractTextRecognizer(QStringList languages = {QStringLiteral("por"), QStringLiteral("eng"),
                                                              QStringLiteral("spa")});

    std::expected<QString, TextRecognitionError> recognize(const QImage& image) override;

private:
    QStringList m_languages;
};

}  // namespace velto
