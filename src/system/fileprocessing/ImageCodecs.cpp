#include "system/fileprocessing/ImageCodecs.h"

#include "system/fileprocessing/CodecModule.h"

namespace velto {

ImageCodecs* ImageCodecs::instance() {
    using Entry = ImageCodecs* (*)();
    static ImageCodecs* codecs = [] {
        auto entry = reinterpret_cast<Entry>(CodecModule::entry(QStringLiteral("image-codecs"), "velto_image_codecs"));
        return entry ? entry() : nullptr;
    }();
    return codecs;
}

}  // namespace velto
