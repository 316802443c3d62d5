#include "system/fileprocessing/DocumentCodecs.h"

#include "system/fileprocessing/CodecModule.h"

namespace velto {

DocumentCodecs* DocumentCodecs::instance() {
    using Entry = DocumentCodecs* (*)();
    static const auto entry = reinterpret_cast<Entry>(CodecModule::entry(QStringLiteral("documents"), "velto_document_codecs"));
    return entry ? entry() : nullptr;
}

}  // namespace velto
