#include "system/fileprocessing/ImageCodecs.h"

#include "system/fileprocessing/CodecModule.h"

namespace velto {

ImageCodecs* ImageCodecs::instance() {
    return CodecModule::load<ImageCodecs>(QStringLiteral("image-codecs"), "velto_image_codecs");
}

}  // namespace velto
