#include "system/fileprocessing/RtfReader.h"

#include <QTextDocument>

#include <gtest/gtest.h>

using namespace velto;

// A code-page byte Windows-1252 leaves undefined is damage in a document: U+FFFD, whether written
// as \'hh or as the raw byte; its neighbours read as their letters.
TEST(RtfReader, UndefinedCodePageBytesReadAsReplacement) {
    QTextDocument document;
    ASSERT_TRUE(RtfReader::read(QByteArray("{\\rtf1\\ansi\\ansicpg1252 a\\'80\\'81\\'8d\\'8f\\'90\\'9d\\'9f b\x81\x93}"),
                                document));
    EXPECT_EQ(document.toPlainText(), QString::fromUtf16(u"a\u20AC\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\u0178 b\uFFFD\u201C"));
}
