// Renders the Activity module in both palettes into the build folder, for people to look at,
// and checks the few colours that tell a wrong palette or a lost background at once.

#include "core/activity/ActivityCenter.h"
#include "platform/memory/MemoryWorkspace.h"
#include "ui/kit/FeedbackToast.h"
#include "ui/kit/KeyedList.h"
#include "support/ManualMotion.h"
#include "support/Pixels.h"
#include "ui/kit/ModuleFailureView.h"
#include "ui/kit/ModuleMessage.h"
#include "ui/kit/NotchIconButton.h"
#include "ui/kit/SymbolCatalog.h"
#include "ui/kit/Text.h"
#include "ui/modules/activity/ActivityView.h"
#include "ui/modules/activity/LiveActivityRow.h"
#include "ui/modules/activity/RevealFilesButton.h"

#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QScrollArea>

#include <gtest/gtest.h>

using namespace velto;

namespace {

struct Scene {
    // Rings ease towards their progress: the board is drawn once they got there.
    test::ManualMotion motion;
    ManualClock clock;
    ActivityCenter center{std::nullopt, 7, clock};
    MemoryWorkspace workspace;
    test::ScratchDir dir;

    void fill() {
        test::writeAll(dir.file("relatorio.pdf"), "x");
        auto post = [&](double secondsAgo, const char* symbol, const char* title, FeedbackStyle style,
                        std::optional<QString> detail, QList<QUrl> files = {}) {
            center.post(ActivityEvent(QUuid::createUuid(), clock.now().addSecs(static_cast<qint64>(-secondsAgo)),
                                      QString::fromUtf8(symbol), QString::fromUtf8(title), std::move(detail), style,
                                      QStringLiteral("smartdrop"), std::move(files)),
                        ActivityCenter::Presentation::historyOnly);
        };
        post(3 * 86400, "xmark.circle", "Comprimindo: cancelado", FeedbackStyle::info, std::nullopt);
        post(2 * 3600, "exclamationmark.triangle.fill", "Convertendo: falhou", FeedbackStyle::error,
             QStringLiteral("O arquivo está protegido por senha e não pôde ser aberto para a conversão pedida"));
        post(300, "checkmark.circle.fill", "PDF criado", FeedbackStyle::success, QStringLiteral("relatorio.pdf"),
             {QUrl::fromLocalFile(dir.file("relatorio.pdf"))});

        LiveActivity job;
        job.id = QStringLiteral("job.1");
        job.source = QStringLiteral("smartdrop");
        job.symbol = QStringLiteral("doc.on.doc");
        job.title = QStringLiteral("Combinando PDFs");
        job.progress = 0.42;
        job.priority = 4;
        job.isCancellable = true;
        center.upsert(job);

        LiveActivity timer;
        timer.id = QStringLiteral("timers.pomodoro");
        timer.source = QStringLiteral("timers");
        timer.symbol = QStringLiteral("timer");
        timer.title = QStringLiteral("Foco");
        timer.countdown = DateRange{clock.now().addSecs(-300), clock.now().addSecs(1200)};
        timer.priority = 6;
        timer.isCancellable = true;
        center.upsert(timer);

        LiveActivity recording;
        recording.id = QStringLiteral("recording");
        recording.source = QStringLiteral("captures");
        recording.symbol = QStringLiteral("record.circle");
        recording.title = QStringLiteral("Gravando a tela");
        recording.startedAt = clock.now().addSecs(-83);
        recording.priority = 10;
        recording.isCancellable = false;
        center.upsert(recording);
    }
};

QImage renderAndSave(Scene& scene, ActivityView& view, const kit::NotchPalette& palette, QSize size, const QString& file) {
    view.show();
    QCoreApplication::processEvents();
    scene.motion.advance(1.0);
    const QImage image = test::render(&view, size, palette.background);
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/gallery");
    QDir().mkpath(dir);
    EXPECT_TRUE(image.save(dir + QLatin1Char('/') + file));
    return image;
}

QPoint centreOf(const QWidget* w, const QWidget* in) { return w->mapTo(in, w->rect().center()); }

void checkBoard(const kit::NotchPalette& palette, const QString& file) {
    Scene scene;
    scene.fill();
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    ActivityView view(scene.center, scene.clock, scene.workspace, palette);
    const QImage image = renderAndSave(scene, view, palette, {640, 300}, file);
    QLocale::setDefault(QLocale::c());

    // The panel's background shows through the list (no opaque scroll area).
    EXPECT_TRUE(test::near(image.pixelColor(638, 298), palette.background, 1));
    ASSERT_EQ(view.resultRows().size(), 3);
    ASSERT_EQ(view.liveRows().size(), 3);
    // Running rows: the ones that can be cancelled carry the button at the trailing edge.
    EXPECT_EQ(view.liveRows()[0]->cancelButton(), nullptr);
    for (int i : {1, 2}) {
        const QWidget* cancel = view.liveRows()[i]->cancelButton();
        ASSERT_NE(cancel, nullptr);
        EXPECT_GE(cancel->mapTo(&view, QPoint(cancel->width(), 0)).x(), 630);
    }
    // The disc behind a result's symbol is the palette's surface over the background.
    ActivityRow* failed = view.resultRows()[1];
    const QPoint disc = failed->mapTo(&view, QPoint(3, failed->height() / 2));
    EXPECT_TRUE(test::near(image.pixelColor(disc), test::over(palette.surface, palette.background), 4));
    // Times sit at the trailing edge; a long detail is cut, never pushing them out.
    const QWidget* time = failed->timeText();
    EXPECT_GE(time->mapTo(&view, QPoint(time->width(), 0)).x(), 630);
    EXPECT_LE(failed->detailText()->mapTo(&view, QPoint(failed->detailText()->width(), 0)).x(),
              time->mapTo(&view, QPoint(0, 0)).x());
    // Somewhere on the failed row's disc the error red is drawn.
    const QRect discArea(failed->mapTo(&view, QPoint(0, (failed->height() - 22) / 2)), QSize(22, 22));
    bool red = false;
    for (int x = discArea.left(); x <= discArea.right(); ++x)
        for (int y = discArea.top(); y <= discArea.bottom(); ++y)
            red = red || test::near(image.pixelColor(x, y), kit::FeedbackToast::styleColor(FeedbackStyle::error), 12);
    EXPECT_TRUE(red);
}

}  // namespace

TEST(ActivityRender, DarkAndLightBoards) {
    ASSERT_TRUE(kit::SymbolCatalog::loadFont());
    checkBoard(kit::NotchPalette::forScheme(ColorScheme::dark, AccentChoice::silver), QStringLiteral("activity-dark.png"));
    checkBoard(kit::NotchPalette::forScheme(ColorScheme::light, AccentChoice::silver), QStringLiteral("activity-light.png"));
}

TEST(ActivityRender, EmptyState) {
    ASSERT_TRUE(kit::SymbolCatalog::loadFont());
    for (const auto& [palette, file] : {std::pair{kit::NotchPalette::dark(), QStringLiteral("activity-empty-dark.png")},
                                        std::pair{kit::NotchPalette::light(), QStringLiteral("activity-empty-light.png")}}) {
        Scene scene;
        ActivityView view(scene.center, scene.clock, scene.workspace, palette);
        const QImage image = renderAndSave(scene, view, palette, {640, 220}, file);
        ASSERT_TRUE(view.showsEmptyState());
        // The message is centred in the whole area.
        const QWidget* text = view.emptyState()->messageText();
        const QPoint c = centreOf(text, &view);
        EXPECT_NEAR(c.x(), 320, 2);
        EXPECT_LE(text->width(), 320);
        // Both lines of the message, not a line and a half.
        EXPECT_GE(text->height(), text->heightForWidth(text->width()));
        EXPECT_GT(text->height(), 2 * QFontMetrics(kit::systemFont(11)).height() - 2);
        EXPECT_TRUE(test::near(image.pixelColor(2, 2), palette.background, 1));
    }
}
