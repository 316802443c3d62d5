#pragma once

#include "platform/TextRecognizer.h"

#include <QStringList>

#include <optional>

namespace velto {

// Text recognition with tesseract 5's LSTM engine and the Portuguese, English and Spanish data
// that are installed (in that order of preference). libtesseract is opened with dlopen on the first
// call, so the resident application never maps it (it pulls in libcurl, libarchive and more).
// Every call runs its own engine instance and reads the picture twice: as it is, and as grey with
// its contrast spread and light text turned dark, thresholded locally (light text on a gradient);
// the reading with more characters read at a higher mean confidence is kept. A pass that fails
// loses only its own reading: the call fails only when neither pass reads.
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

namespace tesseract_passes {

// One pass over a picture: its lines, and how much was read how surely.
struct Reading {
    QStringList lines;
    qsizetype characters = 0;  // letters, digits and marks read, spaces not counted
    int confidence = 0;        // the engine's mean word confidence, 0 to 100

    // More text read more surely is better; no text is worth nothing, however sure the engine is
    // of the nothing.
    double worth() const { return double(characters) * confidence; }
};

// The text kept of the two passes (none where a pass failed): the better reading of those that
// read, the first on a tie; none when neither read.
std::optional<QString> keptText(const std::optional<Reading>& asIs, const std::optional<Reading>& normalised);

}  // namespace tesseract_passes

}  // namespace velto
