// MailParser.parse beside GMime 3 on one in-memory corpus: each parses every message and decodes
// its first plain and HTML text parts to Unicode. Prints messages per second of both and the
// ratio; the login-code detection is timed apart.

#include "MailCorpus.h"
#include "core/mail/LoginCodeDetector.h"
#include "core/mail/MailParser.h"

#include <gmime/gmime.h>

#include <chrono>
#include <cstdio>
#include <functional>

using namespace velto;

namespace {

using Clock = std::chrono::steady_clock;

// Runs `pass` over the corpus until `seconds` have gone by; the best pass counts.
double messagesPerSecond(const QList<QByteArray>& corpus, const std::function<size_t(const QByteArray&)>& parse,
                         double seconds, size_t* checksum) {
    double best = 0;
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    do {
        size_t sum = 0;
        const auto start = Clock::now();
        for (const QByteArray& raw : corpus) sum += parse(raw);
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        best = std::max(best, corpus.size() / elapsed);
        *checksum = sum;
    } while (Clock::now() < end);
    return best;
}

struct GMimeTexts {
    char* plain = nullptr;
    char* html = nullptr;
};

void findTexts(GMimeObject* object, GMimeTexts& texts) {
    if (texts.plain && texts.html) return;
    if (GMIME_IS_MULTIPART(object)) {
        GMimeMultipart* multipart = GMIME_MULTIPART(object);
        const int count = g_mime_multipart_get_count(multipart);
        for (int i = 0; i < count && !(texts.plain && texts.html); ++i)
            findTexts(g_mime_multipart_get_part(multipart, i), texts);
        return;
    }
    if (!GMIME_IS_TEXT_PART(object) || g_mime_part_is_attachment(GMIME_PART(object))) return;
    GMimeContentType* type = g_mime_object_get_content_type(object);
    if (!texts.plain && g_mime_content_type_is_type(type, "text", "plain"))
        texts.plain = g_mime_text_part_get_text(GMIME_TEXT_PART(object));
    else if (!texts.html && g_mime_content_type_is_type(type, "text", "html"))
        texts.html = g_mime_text_part_get_text(GMIME_TEXT_PART(object));
}

size_t gmimeParse(const QByteArray& raw) {
    GMimeStream* stream = g_mime_stream_mem_new_with_buffer(raw.constData(), static_cast<size_t>(raw.size()));
    GMimeParser* parser = g_mime_parser_new_with_stream(stream);
    GMimeMessage* message = g_mime_parser_construct_message(parser, nullptr);
    size_t size = 0;
    if (message) {
        const char* subject = g_mime_message_get_subject(message);
        InternetAddressList* from = g_mime_message_get_from(message);
        size += subject ? strlen(subject) : 0;
        size += from ? internet_address_list_length(from) : 0;
        GMimeTexts texts;
        if (GMimeObject* body = g_mime_message_get_mime_part(message)) findTexts(body, texts);
        if (texts.plain) size += strlen(texts.plain), g_free(texts.plain);
        if (texts.html) size += strlen(texts.html), g_free(texts.html);
        g_object_unref(message);
    }
    g_object_unref(parser);
    g_object_unref(stream);
    return size;
}

size_t veltoParse(const QByteArray& raw) {
    const ParsedMail mail = MailParser::parse(raw);
    return mail.subject.size() + mail.text.size() + mail.links.size() + mail.from.address.size();
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? atof(argv[1]) : 3.0;
    g_mime_init();
    const QList<QByteArray> corpus = bench::makeMailCorpus(2000);
    qsizetype bytes = 0;
    for (const auto& m : corpus) bytes += m.size();
    std::printf("corpus: %lld messages, %.1f MiB\n", static_cast<long long>(corpus.size()), bytes / 1048576.0);

    size_t ours = 0, theirs = 0;
    // MAIL_BENCH_KINDS: time per message for each shape of the corpus, both parsers.
    if (qEnvironmentVariableIsSet("MAIL_BENCH_KINDS")) {
        for (int kind = 0; kind < 6; ++kind) {
            QList<QByteArray> some;
            for (int i = kind; i < corpus.size(); i += 6) some.append(corpus[i]);
            size_t a = 0, b = 0;
            const double v = messagesPerSecond(some, veltoParse, 0.5, &a);
            const double g = messagesPerSecond(some, gmimeParse, 0.5, &b);
            std::printf("kind %d: velto %8.1f us  gmime %8.1f us\n", kind, 1e6 / v, 1e6 / g);
        }
        return 0;
    }
    if (qEnvironmentVariableIsSet("MAIL_BENCH_PROFILE")) {
        // Only this parser, for a profiler.
        std::printf("%.0f messages/s\n", messagesPerSecond(corpus, veltoParse, seconds, &ours));
        return 0;
    }
    // Warm both up once (expressions compiled, charset tables loaded).
    for (const auto& m : corpus) veltoParse(m), gmimeParse(m);
    // Alternate short rounds so that both see the same load on a shared machine; the best round
    // of each counts.
    double gmime = 0, velto = 0;
    for (int round = 0; round < 6; ++round) {
        gmime = std::max(gmime, messagesPerSecond(corpus, gmimeParse, seconds / 6, &theirs));
        velto = std::max(velto, messagesPerSecond(corpus, veltoParse, seconds / 6, &ours));
    }
    std::printf("GMime 3 parse + text parts:   %9.0f messages/s\n", gmime);
    std::printf("MailParser.parse:             %9.0f messages/s\n", velto);
    std::printf("ratio MailParser / GMime:     %9.2fx (goal >= 1.00)\n", velto / gmime);

    QList<ParsedMail> parsed;
    parsed.reserve(corpus.size());
    for (const auto& m : corpus) parsed.append(MailParser::parse(m));
    int codes = 0;
    double detectRate = 0;
    const auto end = Clock::now() + std::chrono::duration<double>(seconds / 2);
    do {
        codes = 0;
        const auto start = Clock::now();
        for (const ParsedMail& p : parsed) codes += LoginCodeDetector::detect(p.subject, p.text, p.links).code.has_value();
        detectRate = std::max(detectRate, parsed.size() / std::chrono::duration<double>(Clock::now() - start).count());
    } while (Clock::now() < end);
    std::printf("LoginCodeDetector.detect:     %9.0f messages/s (%d codes found)\n", detectRate, codes);
    return (ours == 0 || theirs == 0) ? 1 : 0;
}
