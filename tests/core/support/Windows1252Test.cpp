#include "core/mail/MailCharset.h"
#include "core/support/Windows1252.h"

#include <gtest/gtest.h>

using namespace velto;

// Both readings of the bytes where Windows-1252 leaves Latin-1, the five undefined ones among them,
// and the edges on either side.
TEST(Windows1252, HighBytesAndTheFiveUndefinedOnes) {
    struct Case {
        unsigned char byte;
        char16_t character;
        bool undefined;
    } cases[] = {
        {0x7F, 0x007F, false}, {0x80, 0x20AC, false}, {0x81, 0x0081, true},  {0x82, 0x201A, false},
        {0x8A, 0x0160, false}, {0x8C, 0x0152, false}, {0x8D, 0x008D, true},  {0x8E, 0x017D, false},
        {0x8F, 0x008F, true},  {0x90, 0x0090, true},  {0x91, 0x2018, false}, {0x94, 0x201D, false},
        {0x96, 0x2013, false}, {0x99, 0x2122, false}, {0x9C, 0x0153, false}, {0x9D, 0x009D, true},
        {0x9E, 0x017E, false}, {0x9F, 0x0178, false}, {0xA0, 0x00A0, false}, {0xE9, 0x00E9, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.byte));
        EXPECT_EQ(windows1252::isUndefined(c.byte), c.undefined);
        EXPECT_EQ(windows1252::character(c.byte), c.character);
        EXPECT_EQ(windows1252::characterOrReplacement(c.byte), c.undefined ? char16_t(0xFFFD) : c.character);
    }
    int undefined = 0;
    for (int b = 0; b < 256; ++b) undefined += windows1252::isUndefined(uchar(b));
    EXPECT_EQ(undefined, 5);
}

// Mail keeps the two readings it had: text labelled Windows-1252 gives an undefined byte its C1
// control, a stray byte in text that claims UTF-8 becomes U+FFFD.
TEST(Windows1252, MailReadsUndefinedBytesAsBefore) {
    EXPECT_EQ(mailCharset::fromWindows1252("\x80\x81\x8d\x8f\x90\x9d\x9f"),
              QString::fromUtf16(u"\u20AC\u0081\u008D\u008F\u0090\u009D\u0178"));
    EXPECT_EQ(mailCharset::decodeUtf8("a\x81" "b\x8d" "c\x80"), QString::fromUtf16(u"a\uFFFDb\uFFFDc\u20AC"));
}
