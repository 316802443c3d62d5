#pragma once

#include "core/settings/SettingsEnums.h"

#include <QDateTime>
#include <QImage>
#include <QString>

#include <array>
#include <expected>

namespace velto {

class ImageCodecs;

// The three ways to take a screenshot, as every surface that offers one shows them.
enum class ScreenshotMode { screen, region, window };
inline constexpr std::array<ScreenshotMode, 3> allScreenshotModes{ScreenshotMode::screen, ScreenshotMode::region,
                                                                  ScreenshotMode::window};
QString screenshotTitle(ScreenshotMode mode);   // "Tela inteira", "Região", "Janela"
QString screenshotSymbol(ScreenshotMode mode);  // "display", "rectangle.dashed", "macwindow"

// Why a screenshot was not taken.
enum class ScreenshotError { permissionDenied, failed };
QString describe(ScreenshotError error);

namespace ScreenshotService {

// "Captura 2025-03-04 às 10.20.30" for that moment as given (the caller passes local time).
QString baseName(const QDateTime& when);
// "png", "jpg", "heic".
QString extension(ScreenshotFileFormat format);

// The picture's bytes in a format Qt writes ("png", "jpg"); empty when it cannot be written.
QByteArray encode(const QImage& image, const char* format);

// Writes the picture as a new file "<baseName>.<ext>" in `folder` (made with its parents), under
// the next free name (" 2", " 3"…) claimed exclusively, so nothing is ever replaced. HEIC is encoded
// straight from the picture (quality 85) when the image module can; otherwise the file is a PNG.
// Returns the file's path, or the text of the failure. Blocks: run it on a worker.
std::expected<QString, QString> save(const QImage& image, ScreenshotFileFormat format, const QString& folder,
                                     const QDateTime& when, ImageCodecs* codecs);

}  // namespace ScreenshotService

}  // namespace velto
