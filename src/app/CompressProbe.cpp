#include "app/CompressProbe.h"

#include "app/ProbeSwitches.h"
#include "core/files/FileNaming.h"
#include "core/files/JobProgress.h"
#include "core/persistence/FileTree.h"
#include "core/support/Clock.h"
#include "system/fileprocessing/ImageProcessor.h"
#include "system/fileprocessing/PDFProcessor.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velto::CompressProbe {

namespace {

// Copies `from` to a new file `to` (never replacing one); the error names what failed.
std::optional<FileError> copyExclusive(const QString& from, const QString& to) {
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return FileError::fromErrno(errno, from);
    struct stat st {};
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int error = errno ? errno : EINVAL;
        ::close(in);
        return FileError::fromErrno(S_ISDIR(st.st_mode) ? EISDIR : error, from);
    }
    const int out = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        const int error = errno;
        ::close(in);
        return FileError::fromErrno(error, to);
    }
    std::optional<FileError> failure;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            failure = FileError::fromErrno(errno, from);
            break;
        }
        for (ssize_t done = 0; done < got && !failure;) {
            const ssize_t put = ::write(out, buffer + done, size_t(got - done));
            if (put < 0 && errno != EINTR) failure = FileError::fromErrno(errno, to);
            if (put > 0) done += put;
        }
        if (failure) break;
    }
    ::close(in);
    if (::close(out) != 0 && !failure) failure = FileError::fromErrno(errno, to);
    if (failure) ::unlink(QFile::encodeName(to).constData());
    return failure;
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
    for (const QString& output : *outputs)
        lines << QStringLiteral("  img: %1 %2").arg(FileNaming::fileNameOf(output)).arg(sizeOf(output));
}

}  // namespace

QStringList lines(const QStringList& files, const QString& pictureFolder) {
    const QString work = QDir::tempPath() + QStringLiteral("/VeltoCompress-") +
                         QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    // A failure here shows as each copy failing.
    (void)::mkdir(QFile::encodeName(work).constData(), 0700);
    QStringList report;
    for (const QString& file : files) {
        const QString name = FileNaming::fileNameOf(file);
        const QString copy = work + QLatin1Char('/') + name;
        if (auto failed = copyExclusive(file, copy)) {
            report << QStringLiteral("cópia falhou: ") + failed->description;
            continue;
        }
        report << QStringLiteral("== %1 (%2 bytes)").arg(name).arg(sizeOf(copy));
        if (FileNaming::extensionOf(file).toLower() == QLatin1String("pdf")) {
            compressPdf(copy, work, pictureFolder, report);
        } else {
            compressImage(copy, work, report);
        }
    }
    (void)filetree::remove(work);
    return report;
}

int run(const QString& output, const QStringList& files) {
    const QStringList report = lines(files, FileNaming::folderOf(output));
    QString error;
    if (writeProbeReport(report, output, &error)) return 0;
    std::fprintf(stderr, "Velto Deck: não foi possível gravar o relatório %s: %s\n", qUtf8Printable(output),
                 qUtf8Printable(error));
    return 1;
}

}  // namespace velto::CompressProbe
