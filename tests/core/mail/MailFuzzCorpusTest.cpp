// The fuzzers' corpora (crashes they once found included), replayed: every input is read to the
// end, and what comes out keeps the readers' promises.

#include "core/mail/IMAPFramer.h"
#include "core/mail/IMAPResponse.h"
#include "core/mail/IMAPTokenizer.h"
#include "core/mail/MailMessage.h"
#include "core/mail/MailParser.h"

#include "support/TestEnvironment.h"

#include <QDirIterator>

#include <gtest/gtest.h>

namespace velto {
namespace {

QList<QByteArray> corpus(const QString& name) {
    QList<QByteArray> inputs;
    QDirIterator it(test::sourceDir() + "/fuzz/corpus/" + name, QDir::Files);
    while (it.hasNext()) inputs.append(test::readAll(it.next()));
    return inputs;
}

TEST(MailFuzzCorpus, EveryMessageIsListedWithCheckedLinksAndAShortPreview) {
    const auto inputs = corpus("mail");
    ASSERT_GE(inputs.size(), 10);
    for (const QByteArray& raw : inputs) {
        const ParsedMail mail = MailParser::parse(raw);
        for (const MailLink& link : mail.links) EXPECT_TRUE(MailLink::isWebAddress(link.url)) << link.url.toStdString();
        const MailMessage m = MailMessage::fromRaw(QUuid(), 1, raw, false, std::nullopt, std::nullopt, QDateTime());
        EXPECT_FALSE(m.subject.isEmpty());
        EXPECT_FALSE(m.snippet.contains(QLatin1Char('\n')));
        if (m.code) EXPECT_GE(m.code->size(), 4);
    }
}

TEST(MailFuzzCorpus, EveryServerStreamFramesIntoWholeLines) {
    const auto inputs = corpus("imap");
    ASSERT_GE(inputs.size(), 10);
    for (const QByteArray& input : inputs) {
        if (input.isEmpty()) continue;
        const qsizetype step = 1 + static_cast<unsigned char>(input[0]) % 64;
        const QByteArrayView stream = QByteArrayView(input).sliced(1);
        IMAPFramer framer;
        qsizetype taken = 0;
        for (qsizetype at = 0; at < stream.size(); at += step) {
            framer.feed(stream.sliced(at, std::min(step, stream.size() - at)));
            QByteArray response;
            IMAPFramer::Status status;
            while ((status = framer.next(response)) == IMAPFramer::Status::response) {
                EXPECT_TRUE(response.endsWith('\n'));
                taken += response.size();
                (void)IMAPTokenizer(response).values();
                if (auto fetch = IMAPResponse::fetch(response); fetch && fetch->body)
                    EXPECT_LE(fetch->body->size(), response.size());
                (void)IMAPResponse::list(response);
                (void)IMAPResponse::capabilities(response);
            }
            if (status == IMAPFramer::Status::overflow) break;
        }
        EXPECT_LE(taken, stream.size());
    }
}

}  // namespace
}  // namespace velto
