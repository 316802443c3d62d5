#include "system/fileprocessing/DocumentCodecs.h"

#include "system/fileprocessing/CodecModule.h"

namespace velto {

std::expected<DocumentCodecs*, ModuleUnavailable> DocumentCodecs::loaded() {
    return CodecModule::loaded<DocumentCodecs>(QStringLiteral("documents"), "velto_document_codecs");
}

DocumentCodecs* DocumentCodecs::instance() { return loaded().value_or(nullptr); }

}  // namespace velto
