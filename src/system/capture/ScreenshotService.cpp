#include "system/capture/ScreenshotService.h"

#include "core/files/CapturesFolder.h"
#include "core/files/OutputFile.h"
#include "system/fileprocessing/ImageCodecs.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>

#include <cerrno>

namespace velto {

QString screenshotTitle(ScreenshotMode mode) {
    switch (mode) {
    case ScreenshotMode::screen: return QStringLiteral("Tela inteira");
    case ScreenshotMode::region: return QStringLiteral("Região");
    case ScreenshotMode::window: return QStringLiteral("Janela");
    }
    return {};
}

QString screenshotSymbol(ScreenshotMode mode) {
    switch (mode) {
    case ScreenshotMode::screen: return QStringLiteral("display");
    case ScreenshotMode::region: return QStringLiteral("rectangle.dashed");
    case ScreenshotMode::window: return QStringLiteral("macwindow");
    }
    return {};
}

QString describe(ScreenshotError error) {
    switch (error) {
    case ScreenshotError::permissionDenied:
        return QStringLiteral("Permita “Gravação de tela e áudio do sistema” para o Velto Deck em Configurações › Privacidade.");
    case ScreenshotError::failed: return QStringLiteral("A captura não foi concluída.");
    }
    return {};
}

namespace ScreenshotService {

QString baseName(const QDateTime& when) {
    return QStringLiteral("Captura ") + when.toString(QStringLiteral("yyyy-MM-dd 'às' HH.mm.ss"));
}

QString extension(ScreenshotFileFormat format) {
    switch (format) {
    case ScreenshotFileFormat::png: return QStringLiteral("png");
    case ScreenshotFileFormat::jpg: return QStringLiteral("jpg");
    case ScreenshotFileFormat::heic: return QStringLiteral("heic");
    }
    return QStringLiteral("png");
}

QByteArray encode(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image)) return {};
    return bytes;
}

namespace {

// The bytes and the extension they are written under.
std::pair<QByteArray, ScreenshotFileFormat> encodeAs(const QImage& image, ScreenshotFileFormat format,
                                                   ImageCodecs* codecs) {
    if (format == ScreenshotFileFormat::heic && codecs && codecs->canEncodeHeic())
        if (auto heic = codecs->encodeHeic(image, 85, QString(), true)) return {*heic, format};
    if (format == ScreenshotFileFormat::jpg) return {ScreenshotService::encode(image, "jpg"), format};
    return {ScreenshotService::encode(image, "png"), ScreenshotFileFormat::png};
}

}  // namespace

std::expected<QString, QString> save(const QImage& image, ScreenshotFileFormat format, const QString& folder,
                                     const QDateTime& when, ImageCodecs* codecs) {
    if (auto ready = CapturesFolder::prepare(folder); !ready) return std::unexpected(ready.error());
    const auto [bytes, written] = encodeAs(image, format, codecs);
    if (bytes.isEmpty()) return std::unexpected(describe(ScreenshotError::failed));
    auto path = OutputFile::create(folder + QLatin1Char('/') + baseName(when) + QLatin1Char('.') + extension(written));
    if (!path) return std::unexpected(path.error().description);
    QFile file(*path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush()) {
        const QString reason = file.errorString();
        file.close();
        QFile::remove(*path);
        return std::unexpected(reason);
    }
    return *path;
}

}  // namespace ScreenshotService

}  // namespace velto
