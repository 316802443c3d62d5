// What the image helper writes of its output and its failures, read back by the engine that runs
// it: nothing of either is lost on the way.

#include "support/QtPrinters.h"
#include "system/fileprocessing/ImageHelperProtocol.h"

#include <gtest/gtest.h>

using namespace velto;

TEST(ImageHelperProtocol, TheOutputAndWhyItLacksMetadataComeBackWhole) {
    const ModuleUnavailable missing{"velto-image-codecs.so", ModuleUnavailable::Reason::missing, {}};
    const ImageOutput outputs[] = {
        {"/fotos/praia.jpg", false, {}},
        {"/fotos/tela\tcom tab.png", true, {}},
        {"/fotos/praia.jpg", false, missing.description()},
    };
    for (const ImageOutput& output : outputs) {
        SCOPED_TRACE(output.path.toStdString());
        const auto report =
            ImageHelperProtocol::read(ImageHelperProtocol::createdRecord(output.path) + ImageHelperProtocol::doneRecord(output) +
                                      ImageHelperProtocol::peakRecord(1 << 20));
        ASSERT_TRUE(report.done);
        EXPECT_EQ(*report.done, output);
        EXPECT_EQ(report.failed, std::nullopt);
    }
    // A module the helper could not have: its words reach the job's result.
    const auto failed = ImageHelperProtocol::read(ImageHelperProtocol::failedRecord(ImageJobError(missing)));
    ASSERT_TRUE(failed.failed);
    EXPECT_EQ(failed.failed->description(),
              "O módulo de imagens do Velto Deck (velto-image-codecs.so) não está instalado junto ao programa.");
    EXPECT_EQ(failed.done, std::nullopt);
}
