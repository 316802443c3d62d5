#include "platform/linux/TesseractTextRecognizer.h"

#include "platform/linux/LibrarySymbols.h"

#include <tesseract/capi.h>

#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <dlfcn.h>
#include <map>
#include <mutex>
#include <optional>

namespace velto {

namespace {

// The C interface of libtesseract, resolved once.
struct Tesseract {
    decltype(&TessBaseAPICreate) create = nullptr;
    decltype(&TessBaseAPIDelete) destroy = nullptr;
    decltype(&TessBaseAPIInit2) init = nullptr;
    decltype(&TessBaseAPISetVariable) setVariable = nullptr;
    decltype(&TessBaseAPISetPageSegMode) setPageSegMode = nullptr;
    decltype(&TessBaseAPISetImage) setImage = nullptr;
    decltype(&TessBaseAPISetSourceResolution) setSourceResolution = nullptr;
    decltype(&TessBaseAPIRecognize) recognize = nullptr;
    decltype(&TessBaseAPIMeanTextConf) meanConfidence = nullptr;
    decltype(&TessBaseAPIGetIterator) iterator = nullptr;
    decltype(&TessResultIteratorGetUTF8Text) lineText = nullptr;
    decltype(&TessResultIteratorNext) next = nullptr;
    decltype(&TessResultIteratorDelete) deleteIterator = nullptr;
    decltype(&TessDeleteText) deleteText = nullptr;
    decltype(&TessBaseAPIEnd) end = nullptr;
    // OpenMP's own calls, where the runtime is loaded (absent from a build of tesseract without it).
    void (*ompSetNumThreads)(int) = nullptr;
    void (*ompSetDynamic)(int) = nullptr;
    QString error;
};

const Tesseract& tesseract() {
    static const Tesseract loaded = [] {
        Tesseract t;
        // Never closed: the engine keeps threads and static state of its own.
        void* library = ::dlopen("libtesseract.so.5", RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            t.error = QStringLiteral("O reconhecimento de texto não está disponível: a biblioteca tesseract não foi encontrada.");
            return t;
        }
        const bool all = resolveSymbol(library, "TessBaseAPICreate", t.create) && resolveSymbol(library, "TessBaseAPIDelete", t.destroy) &&
                         resolveSymbol(library, "TessBaseAPIInit2", t.init) &&
                         resolveSymbol(library, "TessBaseAPISetVariable", t.setVariable) &&
                         resolveSymbol(library, "TessBaseAPISetPageSegMode", t.setPageSegMode) &&
                         resolveSymbol(library, "TessBaseAPISetImage", t.setImage) &&
                         resolveSymbol(library, "TessBaseAPISetSourceResolution", t.setSourceResolution) &&
                         resolveSymbol(library, "TessBaseAPIRecognize", t.recognize) &&
                         resolveSymbol(library, "TessBaseAPIMeanTextConf", t.meanConfidence) &&
                         resolveSymbol(library, "TessBaseAPIGetIterator", t.iterator) &&
                         resolveSymbol(library, "TessResultIteratorGetUTF8Text", t.lineText) &&
                         resolveSymbol(library, "TessResultIteratorNext", t.next) &&
                         resolveSymbol(library, "TessResultIteratorDelete", t.deleteIterator) &&
                         resolveSymbol(library, "TessDeleteText", t.deleteText) && resolveSymbol(library, "TessBaseAPIEnd", t.end);
        if (!all) t.error = QStringLiteral("O reconhecimento de texto não está disponível: a biblioteca tesseract é incompatível.");
        if (!qEnvironmentVariableIsSet("OMP_NUM_THREADS")) {
            t.ompSetNumThreads = reinterpret_cast<void (*)(int)>(::dlsym(RTLD_DEFAULT, "omp_set_num_threads"));
            t.ompSetDynamic = reinterpret_cast<void (*)(int)>(::dlsym(RTLD_DEFAULT, "omp_set_dynamic"));
        }
        return t;
    }();
    return loaded;
}

}  // namespace

void TesseractTextRecognizer::limitThreadsOfTheProcess() {
    if (!qEnvironmentVariableIsSet("OMP_THREAD_LIMIT")) qputenv("OMP_THREAD_LIMIT", "1");
}

namespace {

// Limits the parallel regions this thread starts to one thread. Tesseract names four threads in
// its own loops, which a plain thread count cannot lower; with dynamic adjustment on, the runtime
// keeps to the count instead (both are settings of the calling thread, so every call sets them).
void oneThreadOnly(const Tesseract& t) {
    if (!t.ompSetNumThreads || !t.ompSetDynamic) return;
    t.ompSetNumThreads(1);
    t.ompSetDynamic(1);
}

// One engine instance, ended and freed with the object.
struct Engine {
    const Tesseract& t;
    TessBaseAPI* api;
    explicit Engine(const Tesseract& tesseract) : t(tesseract), api(tesseract.create()) {}
    ~Engine() {
        t.end(api);
        t.destroy(api);
    }
    bool start(const QByteArray& languages) {
        // Messages about the data files go nowhere; failures are reported by the result.
        t.setVariable(api, "debug_file", "/dev/null");
        return t.init(api, nullptr, languages.constData(), tesseract::OEM_LSTM_ONLY) == 0;
    }
};

// The languages whose data load, asked once: all together first, else one by one.
QByteArray usableLanguages(const Tesseract& t, const QStringList& wanted) {
    static std::mutex lock;
    static std::map<QStringList, QByteArray> known;
    std::lock_guard guard(lock);
    if (auto it = known.find(wanted); it != known.end()) return it->second;
    QByteArray result;
    if (Engine(t).start(wanted.join(QLatin1Char('+')).toLatin1())) {
        result = wanted.join(QLatin1Char('+')).toLatin1();
    } else {
        QStringList present;
        for (const QString& language : wanted)
            if (Engine(t).start(language.toLatin1())) present << language;
        result = present.join(QLatin1Char('+')).toLatin1();
    }
    known[wanted] = result;
    return result;
}

using tesseract_passes::Reading;

std::optional<Reading> readPass(const Tesseract& t, TessBaseAPI* api, const QImage& picture) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    t.setImage(api, rgb.constBits(), rgb.width(), rgb.height(), 3, int(rgb.bytesPerLine()));
    // The picture's own resolution helps the layout analysis; Qt's default (96) when it names none.
    const int dpi = int(std::lround(picture.dotsPerMeterX() * 0.0254));
    t.setSourceResolution(api, std::clamp(dpi, 70, 2400));
    oneThreadOnly(t);
    if (t.recognize(api, nullptr) != 0) return std::nullopt;

    Reading reading;
    if (TessResultIterator* it = t.iterator(api)) {
        do {
            char* text = t.lineText(it, tesseract::RIL_TEXTLINE);
            if (!text) continue;
            const QString line = QString::fromUtf8(text).trimmed();
            t.deleteText(text);
            if (line.isEmpty()) continue;
            reading.lines << line;
            reading.characters += std::count_if(line.cbegin(), line.cend(), [](QChar c) { return !c.isSpace(); });
        } while (t.next(it, tesseract::RIL_TEXTLINE));
        t.deleteIterator(it);
    }
    reading.confidence = std::clamp(t.meanConfidence(api), 0, 100);
    return reading;
}

// The picture in grey, its contrast spread over the whole range, with the text dark on a light
// ground: the ground is what most of the picture is, so when the median lies nearer the dark end
// than the light one, light text stands on a dark ground and the grey is turned over. The engine's
// global threshold splits a gradient ground in two (white text on a blue gradient then reads as
// nothing); this pass is thresholded locally instead.
QImage normalisedPicture(const QImage& picture) {
    QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    std::array<qint64, 256> histogram{};
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* row = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x) ++histogram[row[x]];
    }
    int darkest = 0, lightest = 255;
    while (darkest < 255 && histogram[size_t(darkest)] == 0) ++darkest;
    while (lightest > 0 && histogram[size_t(lightest)] == 0) --lightest;
    const qint64 half = (qint64(grey.width()) * grey.height() + 1) / 2;
    int median = 0;
    for (qint64 seen = 0; median < 255; ++median) {
        seen += histogram[size_t(median)];
        if (seen >= half) break;
    }
    const bool lightText = median - darkest < lightest - median;
    const int range = std::max(1, lightest - darkest);
    std::array<uchar, 256> map{};
    for (int v = 0; v < 256; ++v) {
        const int spread = std::clamp((v - darkest) * 255 / range, 0, 255);
        map[size_t(v)] = uchar(lightText ? 255 - spread : spread);
    }
    for (int y = 0; y < grey.height(); ++y) {
        uchar* row = grey.scanLine(y);
        for (int x = 0; x < grey.width(); ++x) row[x] = map[row[x]];
    }
    grey.setDotsPerMeterX(picture.dotsPerMeterX());
    grey.setDotsPerMeterY(picture.dotsPerMeterY());
    return grey;
}

}  // namespace

TesseractTextRecognizer::TesseractTextRecognizer(QStringList languages) : m_languages(std::move(languages)) {}

std::expected<QString, TextRecognitionError> TesseractTextRecognizer::recognize(const QImage& image) {
    const Tesseract& t = tesseract();
    if (!t.error.isEmpty()) return std::unexpected(TextRecognitionError{t.error});
    if (image.isNull()) return QString();
    const QByteArray languages = usableLanguages(t, m_languages);
    if (languages.isEmpty())
        return std::unexpected(TextRecognitionError{
            QStringLiteral("O reconhecimento de texto não está disponível: faltam os dados de idioma do tesseract.")});

    Engine engine(t);
    if (!engine.start(languages))
        return std::unexpected(TextRecognitionError{QStringLiteral("Não foi possível iniciar o reconhecimento de texto.")});
    t.setPageSegMode(engine.api, tesseract::PSM_AUTO);
    const QString failed = QStringLiteral("O reconhecimento de texto falhou.");

    // Twice: the picture as it is, with the engine's own global threshold (which keeps colours
    // apart that grey would merge), then the normalised grey, thresholded locally (Sauvola). The
    // better reading is kept; a pass that fails (the local threshold refuses a picture thinner
    // than its window) leaves the other's.
    t.setVariable(engine.api, "thresholding_method", "0");
    const std::optional<Reading> asIs = readPass(t, engine.api, image);
    t.setVariable(engine.api, "thresholding_method", "2");
    const std::optional<Reading> normalised = readPass(t, engine.api, normalisedPicture(image));
    const std::optional<QString> kept = tesseract_passes::keptText(asIs, normalised);
    if (!kept) return std::unexpected(TextRecognitionError{failed});
    return *kept;
}

std::optional<QString> tesseract_passes::keptText(const std::optional<Reading>& asIs,
                                                  const std::optional<Reading>& normalised) {
    const Reading* kept = asIs ? &*asIs : nullptr;
    if (normalised && (!kept || normalised->worth() > kept->worth())) kept = &*normalised;
    if (!kept) return std::nullopt;
    return kept->lines.join(QLatin1Char('\n'));
}

}  // namespace velto
