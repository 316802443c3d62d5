#include "system/fileprocessing/ImageCodecs.h"

#include "system/fileprocessing/CodecModule.h"

namespace velto {

std::expected<ImageCodecs*, ModuleUnavailable> ImageCodecs::loaded() {
    return CodecModule::loaded<ImageCodecs>(QStringLiteral("image-codecs"), "velto_image_codecs");
}

ImageCodecs* ImageCodecs::instance() { return loaded().value_or(nullptr); }

}  // namespace velto
