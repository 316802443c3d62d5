// libFuzzer target: a fetched message, any bytes, through the parser, the login-code detector and
// the listed-message construction. Run by scripts/fuzz-mail.

#include "core/mail/LoginCodeDetector.h"
#include "core/mail/MailMessage.h"
#include "core/mail/MailParser.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView raw(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const velto::ParsedMail mail = velto::MailParser::parse(raw);
    (void)velto::MailParser::snippet(mail.text, 220);
    for (const auto& link : mail.links)
        if (!velto::MailLink::isWebAddress(link.url)) __builtin_trap();  // only checked addresses get out
    (void)velto::MailMessage::fromRaw(QUuid(), 1, raw, false, std::nullopt, std::nullopt, QDateTime());
    return 0;
}
