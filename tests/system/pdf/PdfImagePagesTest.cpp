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
