#include "app/selfcheck/CompressProbe.h"

#include "app/selfcheck/ProbeSwitches.h"
#include "core/files/FileNaming.h"
#include "core/files/JobProgress.h"
#include "core/files/WorkFolder.h"
#include "core/support/Clock.h"
#include "system/fileprocessing/ImageProcessor.h"
#include "system/fileprocessing/PDFProcessor.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>

#include <cstdio>

namespace velto::CompressProbe {

namespace {

// Copies `from` to `to` in the probe's own folder; the error names what failed, as the system
// describes it.
std::optional<QString> copyFailure(const QString& from, const QString& to) {
    const QFileInfo source(from);
    // A pipe or a device would block the copy or never end.
    if (source.exists() && !source.isFile()) return from + QStringLiteral(": não é um arquivo comum");
    QFile file(from);
    if (file.copy(to)) return std::nullopt;
    return to + QStringLiteral(": ") + file.errorString();
}

std::int64_t sizeOf(const QString& path) {
    const QFileInfo info(path);
    return info.exists() ? info.size() : 0;
}

// The first page, fitted in 700 × 700 pixels, as a PNG beside the report; skipped silently when
// any step fails.
void savePicture(const QString& pdf, const QString& folder, const QString& part) {
    auto document = PDFProcessor::open(pdf);
    if (!document) return;
    const QImage picture = PDFProcessor::thumbnail(*document, 0, QSize(700, 700));
    if (picture.isNull()) return;
    QSaveFile file(folder + QStringLiteral("/pdf-") + part + QStringLiteral(".png"));
    if (!file.open(QIODevice::WriteOnly)) return;
    if (!QImageWriter(&file, "png").write(picture)) {
        file.cancelWriting();
        return;
    }
    file.commit();
}

void compressPdf(const QString& copy, const QString& work, const QString& pictureFolder, QStringList& lines) {
    for (PDFCompression level : allPDFCompressions) {
        const QString title = pdfCompression::title(level);
        auto result = PDFProcessor::compress(copy, level, work);
        if (!result) {
            lines << QStringLiteral("  pdf %1: ERRO %2").arg(title, result.error().description());
            continue;
        }
        lines << QStringLiteral("  pdf %1: %2 → %3").arg(title).arg(result->original).arg(result->result);
        if (level == PDFCompression::maximum) {
            auto after = PDFProcessor::open(result->url);
            auto before = PDFProcessor::open(copy);
            if (after && before) {
                lines << QStringLiteral("  páginas %1 → %2").arg(before->pageCount()).arg(after->pageCount());
                savePicture(copy, pictureFolder, QStringLiteral("antes"));
                savePicture(result->url, pictureFolder, QStringLiteral("depois"));
            }
        }
        // Each level starts again from the same copy.
        QFile::remove(result->url);
    }
}

void compressImage(const QString& copy, const QString& work, QStringList& lines) {
    ImageJobOptions options;
    options.quality = 0.8;
    options.destination = work;
    options.compress = true;
    SystemClock clock;
    JobProgress silent(clock, {});
    auto outputs = ImageProcessor::process(QStringList{copy}, options, silent);
    if (!outputs) {
        lines << QStringLiteral("  img ERRO ") + outputs.error().description();
        return;
    }
    for (const QString& output : outputs->paths)
        lines << QStringLiteral("  img: %1 %2").arg(FileNaming::fileNameOf(output)).arg(sizeOf(output));
}

}  // namespace

std::expected<QStringList, QString> lines(const QStringList& files, const QString& pictureFolder) {
    // Private, made by us alone, removed with everything in it whatever happens below.
    auto folder = WorkFolder::create(WorkFolder::Kind::pdf);
    if (!folder) return std::unexpected(folder.error().description);
    const QString work = folder->path();
    QStringList report;
    for (const QString& file : files) {
        const QString name = FileNaming::fileNameOf(file);
        const QString copy = work + QLatin1Char('/') + name;
        if (auto failed = copyFailure(file, copy)) {
            report << QStringLiteral("cópia falhou: ") + *failed;
            continue;
        }
        report << QStringLiteral("== %1 (%2 bytes)").arg(name).arg(sizeOf(copy));
        if (FileNaming::extensionOf(file).toLower() == QLatin1String("pdf")) {
            compressPdf(copy, work, pictureFolder, report);
        } else {
            compressImage(copy, work, report);
        }
    }
    return report;
}

int run(const QString& output, const QStringList& files) {
    const auto report = lines(files, FileNaming::folderOf(output));
    if (!report) {
        std::fprintf(stderr, "Velto Deck: não foi possível criar a pasta de trabalho: %s\n", qUtf8Printable(report.error()));
        return 1;
    }
    QString error;
    if (writeProbeReport(*report, output, &error)) return 0;
    std::fprintf(stderr, "Velto Deck: não foi possível gravar o relatório %s: %s\n", qUtf8Printable(output),
                 qUtf8Printable(error));
    return 1;
}

}  // namespace velto::CompressProbe
