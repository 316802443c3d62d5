// libFuzzer target: a server's byte stream, cut into reads of a size the input chooses, through
// the framing (with its caps) and every response reader. Run by scripts/fuzz-mail.

#include "core/mail/IMAPFramer.h"
#include "core/mail/IMAPResponse.h"
#include "core/mail/IMAPTokenizer.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const qsizetype step = 1 + data[0] % 64;
    const QByteArrayView stream(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    velto::IMAPFramer framer;
    for (qsizetype at = 0; at < stream.size(); at += step) {
        framer.feed(stream.sliced(at, std::min(step, stream.size() - at)));
        QByteArray response;
        velto::IMAPFramer::Status status;
        while ((status = framer.next(response)) == velto::IMAPFramer::Status::response) {
            if (response.isEmpty() || !response.endsWith('\n')) __builtin_trap();  // a response is whole lines
            (void)velto::IMAPTokenizer(response).values();
            (void)velto::IMAPResponse::fetch(response);
            (void)velto::IMAPResponse::list(response);
            (void)velto::IMAPResponse::capabilities(response);
            (void)velto::IMAPResponse::code(QStringLiteral("UIDVALIDITY"), response);
            (void)velto::IMAPResponse::count(response, QStringLiteral("EXISTS"));
        }
        if (status == velto::IMAPFramer::Status::overflow) break;
    }
    // Each reader on the raw bytes too, unframed.
    const QByteArray whole(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    (void)velto::IMAPResponse::fetch(whole);
    (void)velto::IMAPFramer::literalLength(whole);
    return 0;
}
