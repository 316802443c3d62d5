#pragma once

#include "platform/TextRecognizer.h"

#include <QStringList>

namespace velto {

// Text recognition with tesseract 5's LSTM engine and the Portuguese, English and Spanish data
// that are installed (in that order of preference). libtesseract is opened with dlopen on the first
// call, so the resident application never maps it (it pulls in libcurl, libarchive and more).
// Every call runs its own engine instance and reads the picture twice: as it is, and as grey with
// its contrast spread and light text turned dark, thresholded locally (light text on a gradient);
// the reading with more characters read at a higher mean confidence is kept.
class TesseractTextRecognizer final : public TextRecognizer {
public:
    // `languages`: tesseract's language codes, best first.
    explicit TesseractTextRecognizer(QStringList languages = {QStringLiteral("por"), QStringLiteral("eng"),
                                                              QStringLiteral("spa")});

    std::expected<QString, TextRecognitionError> recognize(const QImage& image) override;

    // OpenMP's worker threads spin for work: on a busy machine one page then takes a minute instead
    // of seconds. One thread per call, as tesseract advises for this use. The process's limit is
    // set here, by `main` before any thread starts (writing the environment races every thread
    // reading it), and a value the user set is kept. It only counts where libgomp is not loaded
    // yet (Qt's BLAKE2 library often brings it in first), so each recognising thread also limits
    // itself.
    static void limitThreadsOfTheProcess();

private:
    QStringList m_languages;
};

}  // namespace velto
