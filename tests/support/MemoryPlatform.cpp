#include "support/MemoryPlatform.h"

#include "platform/memory/ScriptedTlsStream.h"

namespace velto::test {

TlsStreamFactory MemoryPlatform::unreachable() {
    return [] {
        auto stream = std::make_unique<ScriptedTlsStream>();
        stream->failConnect(QStringLiteral("servidor inalcançável"));
        return stream;
    };
}

}  // namespace velto::test
