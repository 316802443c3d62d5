#include "system/tools/ToolOutcomes.h"

#include "core/files/FileNaming.h"
#include "system/fileprocessing/ImageProcessor.h"
#include "system/storage/StorageUsage.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <limits>

namespace velto::ToolOutcomes {

namespace {

QString name(const QString& path) { return FileNaming::fileNameOf(QDir::cleanPath(path)); }

QList<QUrl> urlsOf(const QStringList& paths) {
    QList<QUrl> out;
    out.reserve(paths.size());
    for (const QString& p : paths) out.append(QUrl::fromLocalFile(p));
    return out;
}

// Sums that cannot overflow: a count this large is beyond any real disk anyway.
std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
    if (b > 0 && a > std::numeric_limits<std::int64_t>::max() - b) return std::numeric_limits<std::int64_t>::max();
    return a + b;
}

// A note on an image result: after its detail, else after its message.
void note(JobOutcome& outcome, const QString& text) {
    if (outcome.detail) *outcome.detail += text;
    else outcome.message += text;
}

}  // namespace

QString sizeChange(std::int64_t before, std::int64_t after) {
    return StorageInspector::format(before) + QStringLiteral(" → ") + StorageInspector::format(after);
}

JobOutcome images(const QStringList& written, std::int64_t before, std::int64_t after, int firstFrameOnly,
                  const QString& metadataLost) {
    JobOutcome o;
    o.message = written.size() == 1 ? QStringLiteral("Imagem pronta")
                                    : QString::number(written.size()) + QStringLiteral(" imagens prontas");
    o.detail = sizeChange(before, after);
    o.outputURLs = urlsOf(written);
    noteFirstFrames(o, firstFrameOnly);
    noteMetadataLost(o, metadataLost);
    return o;
}

void noteFirstFrames(JobOutcome& outcome, int firstFrameOnly) {
    if (firstFrameOnly > 0) note(outcome, ImageProcessor::firstFrameNote());
}

void noteMetadataLost(JobOutcome& outcome, const QString& why) {
    if (!why.isEmpty()) note(outcome, ImageProcessor::metadataNote(why));
}

JobOutcome compression(const CompressionTotals& t) {
    const double denominator = t.original < 1 ? 1.0 : double(t.original);
    const long long saving = 100 - static_cast<long long>(std::trunc(double(t.result) / denominator * 100));
    JobOutcome o;
    o.message = t.outputs.size() == 1
                    ? QStringLiteral("PDF ") + QString::number(saving) + QStringLiteral("% menor")
                    : QString::number(t.outputs.size()) + QStringLiteral(" PDFs ") + QString::number(saving) +
                          QStringLiteral("% menores");
    QString detail = sizeChange(t.original, t.result);
    if (t.skipped > 0)
        detail += QStringLiteral(" · ") + QString::number(t.skipped) + QStringLiteral(" já estava") +
                  (t.skipped == 1 ? QString() : QStringLiteral("m")) + QStringLiteral(" no menor tamanho");
    const qsizetype kept = qsizetype(t.keptPages.size());
    if (kept == 1 && t.outputs.size() == 1) {
        detail += QStringLiteral(" · página ") + QString::number(t.keptPages.front()) +
                  QStringLiteral(" mantida como no original");
    } else if (kept > 1 && t.outputs.size() == 1) {
        QStringList numbers;
        for (int page : t.keptPages) numbers << QString::number(page);
        detail += QStringLiteral(" · páginas ") + numbers.join(QStringLiteral(", ")) +
                  QStringLiteral(" mantidas como no original");
    } else if (kept > 0) {
        detail += QStringLiteral(" · ") + QString::number(kept) + QStringLiteral(" página") +
                  (kept == 1 ? QStringLiteral(" mantida") : QStringLiteral("s mantidas")) +
                  QStringLiteral(" como no original");
    }
    o.detail = detail;
    o.outputURLs = urlsOf(t.outputs);
    return o;
}

JobOutcome conversion(PDFExportFormat format, const QStringList& outputs) {
    JobOutcome o;
    o.message = QStringLiteral("PDF convertido para ") + pdfExportFormat::title(format);
    if (!outputs.isEmpty()) o.detail = name(outputs.constFirst());
    o.outputURLs = urlsOf(outputs);
    return o;
}

JobOutcome merged(const QString& file, bool encryptionDropped) {
    JobOutcome o;
    o.message = QStringLiteral("PDFs combinados");
    o.detail = name(file);
    if (encryptionDropped) *o.detail += QStringLiteral(" · sem criptografia: os PDFs tinham proteções diferentes");
    o.outputURLs = {QUrl::fromLocalFile(file)};
    return o;
}

JobOutcome split(const QStringList& parts) {
    JobOutcome o;
    o.message = QStringLiteral("PDF dividido em ") + QString::number(parts.size()) + QStringLiteral(" partes");
    o.outputURLs = urlsOf(parts);
    return o;
}

JobOutcome pages(qsizetype selected, const QString& written) {
    JobOutcome o;
    o.message = QString::number(selected) + QStringLiteral(" páginas extraídas");
    o.detail = name(written);
    o.outputURLs = {QUrl::fromLocalFile(written)};
    return o;
}

JobOutcome extracted(const QString& result, bool trashed) {
    JobOutcome o;
    o.message = QStringLiteral("Extraído");
    o.detail = name(result) + (trashed ? QStringLiteral(" · compactado no Lixo") : QString());
    o.outputURLs = {QUrl::fromLocalFile(result)};
    return o;
}

JobOutcome password(bool wrong) {
    JobOutcome o;
    o.message = wrong ? QStringLiteral("Senha incorreta") : QStringLiteral("Senha necessária");
    o.style = FeedbackStyle::info;
    return o;
}

JobOutcome zip(const QString& archive, std::optional<std::int64_t> size) {
    JobOutcome o;
    o.message = QStringLiteral("ZIP criado");
    o.detail = name(archive) + (size ? QStringLiteral(" · ") + StorageInspector::format(*size) : QString());
    o.outputURLs = {QUrl::fromLocalFile(archive)};
    return o;
}

JobOutcome batchRenamed(const QStringList& renamed) {
    JobOutcome o;
    o.message = QString::number(renamed.size()) + QStringLiteral(" itens renomeados");
    o.outputURLs = urlsOf(renamed);
    return o;
}

JobOutcome videos(const QStringList& made, std::int64_t before, std::int64_t after, const QString& remark) {
    JobOutcome o;
    o.message = made.size() == 1 ? QStringLiteral("Vídeo pronto") : QString::number(made.size()) + QStringLiteral(" vídeos prontos");
    o.detail = sizeChange(before, after) + remark;
    o.outputURLs = urlsOf(made);
    return o;
}

std::int64_t fileSize(const QString& path) {
    const QFileInfo info(path);
    return info.exists() ? std::max<std::int64_t>(info.size(), 0) : 0;
}

std::int64_t totalSize(const QStringList& paths) {
    std::int64_t total = 0;
    for (const QString& p : paths) total = saturatingAdd(total, fileSize(p));
    return total;
}

}  // namespace velto::ToolOutcomes
