#pragma once

#include "system/fileprocessing/ImageJobOptions.h"
#include "system/fileprocessing/ImageProcessorError.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>

namespace velto {

class JobProgress;

// What one conversion wrote.
struct ImageOutput {
    QString path;
    // The source moves (an animated GIF, WebP or PNG): only its first frame was converted.
    bool firstFrameOnly = false;
    // Why the source's metadata, which was to be kept, is not in the output; empty when it is.
    QString metadataLost;
    bool operator==(const ImageOutput&) const = default;
};

// What a batch wrote, in input order.
struct ImageOutputs {
    QStringList paths;
    // How many of them were converted from the first frame of a moving source.
    int firstFrameOnly = 0;
    // Why metadata is missing from some of them (the first reason given); empty when none lost it.
    QString metadataLost;
};

// Converts, resizes and compresses image files: decodes at about the output size, turns the
// picture upright, writes a new file beside the source (or in the chosen folder) under a free name
// with the source's metadata unless stripped, and in compression mode drops an output that is not
// smaller than its source. Never modifies or removes a source, never replaces a file. Sizes are
// those of the upright picture. Stateless; every operation may run on any thread.
//
// A picture is read by a reader that reads its layout correctly or not at all: the layouts Qt's
// readers garble go to libpng or libtiff (in the image module) or to our own BMP, icon and TGA
// readers (RasterReaders); a file none of them reads is unreadable. Memory is bounded twice: a
// conversion whose estimated peak (the decoded picture, its copies and the encoder's working set)
// exceeds kConversionBytes is refused before anything is decoded, and one estimated above
// kInProcessBytes runs in the image helper (`velto-image`) under an address-space limit of
// kConversionBytes, so that a picture that costs more than its estimate ends that process, never
// this one.
namespace ImageProcessor {

// The largest picture decoded: a file declaring more pixels is refused as too large instead of
// exhausting memory (a tiny PNG can declare 100000 × 100000).
inline constexpr std::int64_t kMaxPixels = 16384LL * 16384LL;
// What one conversion may hold at its peak: three times the largest bitmap the cap admits.
inline constexpr std::int64_t kConversionBytes = 3 * 4 * kMaxPixels;
// A conversion estimated above this runs in the image helper.
inline constexpr std::int64_t kInProcessBytes = 512LL << 20;

// The text a result line carries when a moving picture was converted from its first frame.
QString firstFrameNote();
// The text a result line carries when metadata could not be carried over, and why.
QString metadataNote(const QString& why);

// Why a file no reader here reads may be a picture all the same: it is one only the image module
// reads (a HEIF container by its first bytes, a PNG or TIFF layout Qt's readers get wrong) and the
// module cannot be had. None otherwise.
std::optional<ModuleUnavailable> missingReader(const QString& file);

// One image.
std::expected<ImageOutput, ImageJobError> process(const QString& file, const ImageJobOptions& options);

// A batch, one file after another, checking for cancellation before each and reporting i/n with
// the file's name. Returns the outputs in input order; in compression mode a file that could not
// be made smaller is skipped when there are several, and the batch fails with the last such error
// only when no output was written. Any other error ends the batch (earlier outputs stay). A cancel
// also ends a conversion running in the image helper.
std::expected<ImageOutputs, ImageJobError> process(const QStringList& files, const ImageJobOptions& options,
                                                   JobProgress& progress);

// The image helper's own entry: one image converted in this process whatever its estimate (the
// helper's address-space limit stands behind it); `created` is told the output's path as soon as
// the file exists. `readFrom`, when given, is the file read (the judged source handed over open):
// `file` then only names it.
std::expected<ImageOutput, ImageJobError> processHere(const QString& file, const ImageJobOptions& options,
                                                      const std::function<void(const QString&)>& created,
                                                      const std::optional<QString>& readFrom = std::nullopt);

// The output size for a source of width × height pixels.
QSize targetSize(int width, int height, const ImageJobOptions::Resize& resize);

// Whether the first image of the file shows any transparency (an alpha below 250 in a preview of
// at most 256 pixels on its longer side). An unreadable file has none.
bool hasTransparency(const QString& file);

// The upright pixel size of the file's first image; none when it cannot be read as an image.
std::optional<QSize> pixelSize(const QString& file);

}  // namespace ImageProcessor
}  // namespace velto
