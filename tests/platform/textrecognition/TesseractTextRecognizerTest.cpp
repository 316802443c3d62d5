#include "platform/linux/TesseractTextRecognizer.h"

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
