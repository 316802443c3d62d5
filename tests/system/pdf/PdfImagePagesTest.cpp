#include "support/SwappedPath.h"
#include "support/TestEnvironment.h"
#include "support/TgaFiles.h"
#include "system/fileprocessing/PdfImagePages.h"

#include <QBuffer>
#include <QtEndian>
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
    return test::tgaFile(2, 24, 4, false, 3, 2, [](int, int y) { return y == 0 ? 0xff0000u : 0x0000ffu; }, withFooter);
}

// A flate page's samples, rows from the top.
QByteArray samples(const PdfImagePage& page) {
    const auto size = quint32(page.pixelSize.width() * page.pixelSize.height() * page.components);
    QByteArray prefixed(4, '\0');  // the length qUncompress expects before a zlib stream
    qToBigEndian(size, prefixed.data());
    return qUncompress(prefixed + page.data);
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
        ASSERT_EQ(page->encoding, PdfImagePage::Encoding::flate);
        ASSERT_EQ(page->components, 3);
        const QByteArray red = QByteArray("\xff\0\0", 3).repeated(3), blue = QByteArray("\0\0\xff", 3).repeated(3);
        EXPECT_EQ(samples(*page).toHex(' ').toStdString(), (red + blue).toHex(' ').toStdString());
    }
}
