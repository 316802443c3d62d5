#pragma once

#include "system/fileprocessing/ImageFormat.h"

#include <QString>

#include <optional>
#include <variant>

namespace velto {

// One image job's choices, built by the image form, the radial menu, the screen capture and the
// compression self-check alike. A default record: no format, quality 0.8, the source's size,
// metadata kept, written beside the source, suffix allowed, no compression.
struct ImageJobOptions {
    // A percentage of the source's pixel size (100 keeps it); below 1 acts as 1.
    struct Percent {
        double value = 100;
        bool operator==(const Percent&) const = default;
    };
    // A box in pixels: fitted inside with the proportions kept (enlarging a smaller picture), or
    // taken exactly without them.
    struct Fit {
        int width = 0;
        int height = 0;
        bool keepAspect = true;
        bool operator==(const Fit&) const = default;
    };
    // The source's own pixel size.
    struct NoResize {
        bool operator==(const NoResize&) const = default;
    };
    using Resize = std::variant<NoResize, Percent, Fit>;

    // None: the processor picks it from the source.
    std::optional<ImageFormat> format;
    // 0…1, for jpeg, heic and webp only.
    double quality = 0.8;
    Resize resize = NoResize{};
    // When set, the source's EXIF, GPS, IPTC and TIFF metadata are not carried over.
    bool stripMetadata = false;
    // Output folder; none: the source's folder.
    std::optional<QString> destination;
    // Never add the "(otimizada)" suffix.
    bool keepName = false;
    // Compression: a lossy format chosen for lossless sources, and an output not smaller than its
    // source is discarded. Callers that compress set it after building the rest.
    bool compress = false;

    bool operator==(const ImageJobOptions&) const = default;
};

}  // namespace velto
