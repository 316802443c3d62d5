#include "support/OddFiles.h"
#include "support/TestEnvironment.h"
#include "system/capture/CaptureThumbnail.h"
#include "system/studio/StudioMedia.h"

#include <gtest/gtest.h>

using namespace velto;

// A pipe left where a capture was (a screenshot's picture, a recording's movie): the card's
// worker, which the panel waits for when it closes, never waits on it.
TEST(CaptureThumbnail, APipeWhereACaptureWasIsNeverWaitedOn) {
    ASSERT_TRUE(StudioMedia::instance()) << "the recorder's module reads recordings";
    for (const auto& [kind, name] : {std::pair{CaptureItem::Kind::screenshot, "Captura.png"},
                                     std::pair{CaptureItem::Kind::recording, "Gravação.mp4"}}) {
        SCOPED_TRACE(name);
        test::ScratchDir dir;
        const QString pipe = dir.file(QString::fromUtf8(name));
        test::makeOddFile(test::OddFile::pipe, pipe, 0);
        QImage shown(1, 1, QImage::Format_RGB32);
        EXPECT_TRUE(test::finishesBeside(pipe, [&] {
            shown = CaptureThumbnail::read(CaptureItem(kind, pipe, QDateTime::fromSecsSinceEpoch(0)), 760);
        }));
        EXPECT_TRUE(shown.isNull());
    }
}
