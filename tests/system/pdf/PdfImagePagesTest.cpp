#include "support/SwappedPath.h"
#include "support/TestEnvironment.h"
#include "system/fileprocessing/PdfImagePages.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

using namespace velto;

// A picture that becomes a page is checked and read as one opened file: a pipe swapped in for it
// between a check and an open would hold the worker for ever.
TEST(PdfImagePages, APipeSwappedInForThePictureNeverHoldsTheWorker) {
    test::ScratchDir dir;
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "PNG"));

    test::SwappedPath swapped(dir.file("foto.png"), png);
    std::atomic<int> pages{0};
    EXPECT_TRUE(swapped.finishes([&] {
        if (const auto page = PdfImagePages::fromFile(swapped.path())) {
            EXPECT_EQ(page->pixelSize, QSize(30, 20));
            ++pages;
        }
    }, 400));
    EXPECT_GT(pages.load(), 0);  // the real picture was read whenever it was found
}

namespace {

// A 3 × 2 true-colour TGA whose image ID precedes its pixels, bottom row first: red over blue.
QByteArray tga(bool withFooter) {
    QByteArray file;
    file += char(4);                                 // image ID length
    file += char(0);                                 // no colour map
    file += char(2);                                 // true colour
    file += QByteArray(5, '\0');                     // colour map: first entry, length, entry size
    file += QByteArray("\0\0\0\0\3\0\2\0", 8);       // origin, width 3, height 2
    file += char(24);                                // bits a pixel
    file += char(0);                                 // bottom-up, no alpha
    file += "IDID";
    for (int i = 0; i < 3; ++i) file += QByteArray("\xff\0\0", 3);  // blue, as BGR
    for (int i = 0; i < 3; ++i) file += QByteArray("\0\0\xff", 3);  // red
    if (withFooter) file += QByteArray(8, '\0') + QByteArray("TRUEVISION-XFILE.\0", 18);
    return file;
}

}  // namespace

// A TGA is a picture as the image engine reads it: known by its name or its footer, its pixels
// read after its image ID.
TEST(PdfImagePages, ATgaBecomesAPageWithOrWithoutItsFooter) {
    test::ScratchDir dir;
    for (const auto& [name, bytes] : {std::pair{"foto.tga", tga(false)}, std::pair{"rodape.bin", tga(true)}}) {
        SCOPED_TRACE(name);
        test::writeAll(dir.file(name), bytes);
        const auto page = PdfImagePages::fromFile(dir.file(name));
        ASSERT_TRUE(page);
        EXPECT_EQ(page->pixelSize, QSize(3, 2));
    }
}
