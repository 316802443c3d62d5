#pragma once

#include "core/persistence/JsonCoding.h"

#include <QString>

#include <array>
#include <optional>

namespace velto {

// The four strengths of PDF compression, in the order every list shows them.
enum class PDFCompression { light, balanced, strong, maximum };

inline constexpr std::array<PDFCompression, 4> allPDFCompressions{PDFCompression::light, PDFCompression::balanced,
                                                                  PDFCompression::strong, PDFCompression::maximum};

template <>
struct json::EnumTable<PDFCompression> {
    static constexpr std::array<std::pair<PDFCompression, std::string_view>, 4> entries{
        {{PDFCompression::light, "light"},
         {PDFCompression::balanced, "balanced"},
         {PDFCompression::strong, "strong"},
         {PDFCompression::maximum, "maximum"}}};
};

namespace pdfCompression {

// "light", "balanced", "strong", "maximum"; also the level's id.
inline QString rawValue(PDFCompression level) { return json::toRawQString(level); }
// Only an exact raw value gives a level.
inline std::optional<PDFCompression> fromRaw(const QString& raw) { return json::fromRaw<PDFCompression>(raw.toStdString()); }
// "Leve", "Equilibrada", "Forte", "Máxima".
QString title(PDFCompression level);
// The line shown under the choice.
QString detail(PDFCompression level);
// Whether the text stays selectable: all but maximum.
bool keepsText(PDFCompression level);

// What each level does to the images of the PDF.
struct Settings {
    double dpi;            // the filter's resolution at the size an image is drawn
    int maxSide;           // the filter's largest image side in pixels
    double quality;        // the filter's JPEG quality, 0…1
    bool jpegRewrite;      // the re-written candidate stores its images as JPEG
    bool raster;           // a candidate made of page pictures
};
Settings settings(PDFCompression level);

// The page pictures of the raster candidate.
inline constexpr double rasterDpi = 150;
inline constexpr double rasterQuality = 0.6;
// The quality at which the re-written candidate stores its images as JPEG at their own size.
inline constexpr double rewriteQuality = 0.8;

}  // namespace pdfCompression
}  // namespace velto
