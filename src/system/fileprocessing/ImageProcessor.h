#pragma once

#include "system/fileprocessing/ImageJobOptions.h"
#include "system/fileprocessing/ImageProcessorError.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <expected>
#include <optional>

namespace velto {

class JobProgress;

// Converts, resizes and compresses image files: decodes at about the output size, turns the
// picture upright, writes a new file under a free name beside the source (or in the chosen folder)
// with the source's metadata unless stripped, and in compression mode drops an output that is not
// smaller than its source. Never modifies or removes a source, never replaces a file. Sizes are
// those of the upright picture. Stateless; every operation may run on any thread.
namespace ImageProcessor {

// The largest picture decoded: a file declaring more pixels is unreadable instead of exhausting
// memory (a tiny PNG can declare 100000 × 100000).
inline constexpr std::int64_t kMaxPixels = 16384LL * 16384LL;

// One image; returns the path written.
std::expected<QString, ImageJobError> process(const QString& file, const ImageJobOptions& options);

// A batch, one file after another, checking for cancellation before each and reporting i/n with
// the file's name. Returns the outputs in input order; in compression mode a file that could not
// be made smaller is skipped when there are several, and the batch fails with the last such error
// only when no output was written. Any other error ends the batch (earlier outputs stay).
std::expected<QStringList, ImageJobError> process(const QStringList& files, const ImageJobOptions& options,
                                                  JobProgress& progress);

// The output size for a source of width × height pixels.
QSize targetSize(int width, int height, const ImageJobOptions::Resize& resize);

// Whether the first image of the file shows any transparency (an alpha below 250 in a preview of
// at most 256 pixels on its longer side). An unreadable file has none.
bool hasTransparency(const QString& file);

// The upright pixel size of the file's first image; none when it cannot be read as an image.
std::optional<QSize> pixelSize(const QString& file);

}  // namespace ImageProcessor
}  // namespace velto
