#include "platform/linux/TesseractTextRecognizer.h"
#include "support/TextPictures.h"

#include <QFont>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace velto;

namespace {

QImage page(const QStringList& lines) {
    QImage image(1000, 140 + 90 * int(lines.size()), QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setDotsPerMeterX(int(150 / 0.0254));
    image.setDotsPerMeterY(int(150 / 0.0254));
    QPainter painter(&image);
    painter.setPen(Qt::black);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 18));
    for (int i = 0; i < lines.size(); ++i) painter.drawText(QPointF(60, 110 + 90 * i), lines[i]);
    return image;
}

TEST(TesseractTextRecognizer, LinesComeBackInOrderJoinedByLineFeedsAndABlankPictureHasNone) {
    TesseractTextRecognizer recognizer;
    const QStringList lines{"Primeira linha do aviso", "Endereço: Rua São João, 45", "Horário de atendimento"};
    auto text = recognizer.recognize(page(lines));
    ASSERT_TRUE(text) << text.error().description.toStdString();
    EXPECT_EQ(*text, lines.join('\n'));

    auto blank = recognizer.recognize(page({}));
    ASSERT_TRUE(blank);
    EXPECT_EQ(*blank, QString());
}

// Light text on an uneven ground: the engine's global threshold cuts the gradient in two and the
// letters vanish in one half, so the picture is read again normalised; dark text and an empty
// gradient are read as before.
TEST(TesseractTextRecognizer, LightTextOnAGradientIsReadAndAnEmptyGradientStaysEmpty) {
    TesseractTextRecognizer recognizer;
    const QString hello = QStringLiteral("Olá Velto");
    struct Case {
        const char* name;
        QImage picture;
        QString text;
    };
    const Case cases[] = {
        {"white on a navy to sky-blue gradient", test::textBanner(hello, test::navy, test::skyBlue, Qt::white), hello},
        {"white on a light blue gradient", test::textBanner(hello, QColor(0x4f, 0x8d, 0xf5), QColor(0xa6, 0xc8, 0xff), Qt::white), hello},
        {"black on white", test::textBanner(hello, Qt::white, Qt::white, Qt::black), hello},
        {"black on a cream to amber gradient", test::textBanner(hello, QColor(0xff, 0xf7, 0xcc), QColor(0xf5, 0x9e, 0x0b), Qt::black), hello},
        {"nothing on the blue gradient", test::textBanner({}, test::navy, test::skyBlue, Qt::white), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto text = recognizer.recognize(c.picture);
        ASSERT_TRUE(text) << text.error().description.toStdString();
        EXPECT_EQ(*text, c.text);
    }
}

// A picture a few pixels high is too thin for the second pass's local threshold, which then fails:
// the first pass's reading stands, and the recognition does not fail.
TEST(TesseractTextRecognizer, APictureTooThinForTheSecondPassIsStillRead) {
    TesseractTextRecognizer recognizer;
    QImage strip(400, 5, QImage::Format_RGB32);
    strip.fill(Qt::white);
    for (int x = 20; x < 380; x += 9) strip.setPixel(x, 2, qRgb(0, 0, 0));
    auto text = recognizer.recognize(strip);
    ASSERT_TRUE(text) << text.error().description.toStdString();
    EXPECT_EQ(*text, QString());
}

// Of the two passes the better reading is kept, and a pass that failed gives up only its own.
TEST(TesseractTextRecognizer, APassThatFailsLeavesTheOthersReading) {
    using tesseract_passes::Reading;
    const Reading sure{{"Olá Velto", "Rua São João"}, 20, 90};
    const Reading unsure{{"0la Ve1to"}, 8, 40};
    struct Row {
        const char* name;
        std::optional<Reading> asIs, normalised;
        std::optional<QString> kept;
    };
    const std::vector<Row> rows = {
        {"the second reads better", unsure, sure, "Olá Velto\nRua São João"},
        {"the first reads better", sure, unsure, "Olá Velto\nRua São João"},
        {"a tie keeps the first", unsure, Reading{{"outra"}, 8, 40}, "0la Ve1to"},
        {"the second failed", unsure, std::nullopt, "0la Ve1to"},
        {"the first failed", std::nullopt, unsure, "0la Ve1to"},
        {"the second failed after no text", Reading{}, std::nullopt, ""},
        {"both failed", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(tesseract_passes::keptText(row.asIs, row.normalised), row.kept);
    }
}

TEST(TesseractTextRecognizer, MissingLanguageDataIsAnErrorNotAnEmptyText) {
    TesseractTextRecognizer recognizer({QStringLiteral("xyz")});
    auto text = recognizer.recognize(page({"Texto"}));
    ASSERT_FALSE(text);
    EXPECT_EQ(text.error().description,
              QStringLiteral("O reconhecimento de texto não está disponível: faltam os dados de idioma do tesseract."));
}

}  // namespace

// Writing the environment races every thread that reads it: the process's OpenMP limit is set by
// `main` before any thread starts, never by the first recognition on a worker, and a limit the
// user set stays.
TEST(TesseractTextRecognizer, RecognitionLeavesTheEnvironmentAloneAndTheProcessLimitKeepsTheUsersValue) {
    qunsetenv("OMP_THREAD_LIMIT");
    TesseractTextRecognizer recognizer;
    ASSERT_TRUE(recognizer.recognize(page({"Texto"})));
    EXPECT_FALSE(qEnvironmentVariableIsSet("OMP_THREAD_LIMIT"));

    TesseractTextRecognizer::limitThreadsOfTheProcess();
    EXPECT_EQ(qgetenv("OMP_THREAD_LIMIT"), "1");
    qputenv("OMP_THREAD_LIMIT", "4");
    TesseractTextRecognizer::limitThreadsOfTheProcess();
    EXPECT_EQ(qgetenv("OMP_THREAD_LIMIT"), "4");
}
