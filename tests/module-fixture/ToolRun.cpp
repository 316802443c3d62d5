// "velto-tool-run FOLDER TOOL FILE…": runs one of the tray's tool jobs on the files as the tool
// forms do, with the modules and helpers FOLDER holds (this executable's own folder holds none), and
// prints how the job ended: "ok: MESSAGE · DETAIL" or "falhou: DESCRIPTION". TOOL is one of merge,
// compress (strong), text (the export to plain text), images-to-pdf, document (to PDF), jpeg, heic,
// extract, video (the small preset).
// "velto-tool-run FOLDER move DEST FILE…" moves the files into DEST as the notch does, and prints a
// line per file: "ok: PATH" or "falhou: DESCRIPTION (código ERRNO)".

#include "core/files/JobProgress.h"
#include "core/support/Clock.h"
#include "platform/TextRecognizer.h"
#include "system/fileprocessing/CodecModule.h"
#include "system/files/NotchMoves.h"
#include "system/tools/ToolJobs.h"

#include <QGuiApplication>

#include <cstdio>

using namespace velto;

namespace {

class NoRecognizer final : public TextRecognizer {
public:
    std::expected<QString, TextRecognitionError> recognize(const QImage&) override {
        return std::unexpected(TextRecognitionError{QStringLiteral("sem leitor")});
    }
};

JobResult run(const QString& tool, const QStringList& files, JobProgress& progress) {
    NoRecognizer recognizer;
    if (tool == u"merge") return ToolJobs::merge(files, std::nullopt, progress);
    if (tool == u"compress") return ToolJobs::compressPDFs(files, PDFCompression::strong, std::nullopt, progress);
    if (tool == u"text")
        return ToolJobs::convertPDFs(files, PDFExportFormat::txt, 150, std::nullopt, recognizer, progress);
    if (tool == u"images-to-pdf") return ToolJobs::imagesToPDF(files, std::nullopt, progress);
    if (tool == u"document") return ToolJobs::documentsToPDF(files, std::nullopt, progress);
    if (tool == u"jpeg" || tool == u"heic") {
        ImageJobOptions options;
        options.format = tool == u"jpeg" ? ImageFormat::jpeg : ImageFormat::heic;
        return ToolJobs::images(files, options, 0, progress);
    }
    if (tool == u"video") return ToolJobs::videos(files, VideoPreset::small, std::nullopt, 0, progress);
    if (tool == u"extract") return ToolJobs::extract(files.value(0), std::nullopt, std::nullopt, {}, progress);
    return std::unexpected(JobError::failed(QStringLiteral("ferramenta desconhecida")));
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 4) return 2;
    CodecModule::alsoLookIn(arguments[1]);
    const SystemClock clock;
    JobProgress progress(clock, {});
    if (arguments[2] == u"move") {
        for (const auto& move : NotchMoves::moveInto(arguments.mid(4), arguments[3], progress)) {
            if (move) std::printf("ok: %s\n", qUtf8Printable(*move));
            else std::printf("falhou: %s (código %d)\n", qUtf8Printable(move.error().description), move.error().code);
        }
        return 0;
    }
    const JobResult result = run(arguments[2], arguments.mid(3), progress);
    if (result)
        std::printf("ok: %s · %s\n", qUtf8Printable(result->message), qUtf8Printable(result->detail.value_or(QString())));
    else
        std::printf("falhou: %s\n", qUtf8Printable(result.error().description()));
    return 0;
}
