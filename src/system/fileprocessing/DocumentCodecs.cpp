#include "system/fileprocessing/DocumentCodecs.h"

#include "system/fileprocessing/CodecModule.h"

namespace velto {

DocumentCodecs* DocumentCodecs::instance() {
    return CodecModule::load<DocumentCodecs>(QStringLiteral("documents"), "velto_document_codecs");
}

}  // namespace velto
