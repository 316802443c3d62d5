// The Captures module's view over an in-memory list: the header, the message in place of an empty
// row, the search, the row's card widths, each card's hover buttons, menu and thumbnail, and the
// module's width and place.

#include "CapturesFixture.h"
#include "support/CaptureParts.h"
#include "support/DeadMount.h"
#include "support/HelperFileLooks.h"
#include "support/ToolRun.h"

#include "core/permissions/PermissionKind.h"
#include "core/settings/SettingsStore.h"
#include "system/capture/CaptureActions.h"
#include "ui/kit/KeyedList.h"
#include "ui/kit/ModuleMessage.h"
#include "ui/kit/NotchActionButton.h"
#include "ui/kit/NotchIconButton.h"
#include "ui/kit/NotchTextField.h"
#include "ui/modules/captures/CapturesListing.h"
#include "ui/modules/captures/CaptureCard.h"
#include "ui/modules/captures/CapturesModule.h"
#include "ui/modules/captures/CapturesView.h"

#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace velto;

namespace {

QStringList titles(QMenu* menu) {
    QStringList out;
    for (QAction* a : menu->actions()) out << (a->isSeparator() ? QStringLiteral("—") : a->text());
    return out;
}

struct CapturesViewTest : ::testing::Test, test::CapturesFixture {
    // Only the panel's leaving is seen here: the clock never reaches the capture itself.
    SettingsStore settings{dir.file("settings.json"), 0.3, clock};
    test::CaptureParts parts;
    std::unique_ptr<CaptureActions> screenshots;
    std::unique_ptr<CapturesView> view;

    CapturesViewTest() {
        screenshots = std::make_unique<CaptureActions>(captures, activity, settings, parts.permissions, pasteboard,
                                                       parts.screens, parts.grabber, nullptr, clock, parts.modules,
                                                       nullptr, parts.tracking);
    }
    void open(int width = 640) {
        view = std::make_unique<CapturesView>(captures, *screenshots, clock, commands, actions,
                                              kit::NotchPalette::dark());
        view->resize(width, 140);
        view->show();
        QApplication::processEvents();
    }
    QStringList shown() const {
        QStringList out;
        for (CaptureCard* card : view->cards()) out << card->item().fileName();
        return out;
    }
};

}  // namespace

TEST_F(CapturesViewTest, TheHeaderOffersTheThreeShotsAndTheSearch) {
    open();
    QStringList labels;
    for (kit::NotchActionButton* b : view->screenshotButtons()) labels << b->title() + "/" + b->symbol();
    EXPECT_EQ(labels, (QStringList{"Tela inteira/display", "Região/rectangle.dashed", "Janela/macwindow"}));
    EXPECT_EQ(view->searchField()->width(), 140);
    EXPECT_EQ(view->messageTitle(), "Nenhuma captura ainda");
    // A shot closes the panel at once; the capture follows once the panel has gone.
    QTest::mouseClick(view->screenshotButtons()[1], Qt::LeftButton);
    EXPECT_EQ(calls, std::vector<QString>{"close"});
}

TEST_F(CapturesViewTest, TheSearchFiltersByRecognisedTextAndFileName) {
    const CaptureItem first = shot("Captura 1.png");
    shot("Captura 2.png");
    captures.setRecognizedText("Relatório de AÇÃO", first.id);
    open();
    EXPECT_EQ(shown(), (QStringList{"Captura 2.png", "Captura 1.png"}));  // newest first
    struct Case {
        QString query;
        QStringList cards;
        std::optional<QString> message;
    };
    for (const Case& c : std::vector<Case>{{"   ", {"Captura 2.png", "Captura 1.png"}, std::nullopt},
                                           {"relatório", {"Captura 1.png"}, std::nullopt},
                                           {" 2.png", {"Captura 2.png"}, std::nullopt},
                                           {"planilha", {}, QString("Nada encontrado")}}) {
        SCOPED_TRACE(c.query.toStdString());
        view->setQuery(c.query);
        EXPECT_EQ(shown(), c.cards);
        EXPECT_EQ(view->messageTitle(), c.message);
        EXPECT_EQ(view->row()->isVisible(), !c.message);
    }
}

TEST_F(CapturesViewTest, CardsShareTheRowAndFadeWhenTheyOverflow) {
    shot("a.png");
    open(600);
    view->row()->resize(600, 96);
    QApplication::processEvents();
    ASSERT_EQ(view->cards().size(), 1);
    // The row's own width decides.
    const int rowWidth = view->row()->width();
    EXPECT_EQ(view->cards().front()->width(), captureCardWidth(rowWidth, 1));
    for (int i = 0; i < 6; ++i) shot(QString("more %1.png").arg(i));
    QApplication::processEvents();
    ASSERT_EQ(view->cards().size(), 7);
    for (CaptureCard* card : view->cards()) EXPECT_EQ(card->width(), 150);
    EXPECT_TRUE(view->row()->isEdgeFaded());
}

TEST_F(CapturesViewTest, ShowingTheViewDropsCapturesWhoseFileIsGone) {
    const CaptureItem gone = shot("gone.png");
    shot("kept.png");
    QFile::remove(gone.path);
    open();
    EXPECT_EQ(shown(), QStringList{"kept.png"});
    EXPECT_EQ(captures.items().size(), 1);
}

// A capture on a share that stopped answering: showing the view asks the process's file looks,
// whose helper is the one left waiting; the capture stays listed, and one whose file is gone leaves
// once the looks learnt so.
TEST_F(CapturesViewTest, ShowingTheViewNeverWaitsOnAShareThatStopsAnswering) {
    if (const auto why = test::DeadMount::unavailable()) GTEST_SKIP() << why->toStdString();
    test::HelperFileLooks looks;
    ASSERT_TRUE(looks.available());
    test::DeadMount share(dir.file("Rede"));
    ASSERT_TRUE(share.mounted());
    captures.add(CaptureItem(CaptureItem::Kind::screenshot, share.folder() + "/tela.png", clock.now()));
    const CaptureItem gone = shot("apagada.png");
    QFile::remove(gone.path);
    EXPECT_TRUE(share.returnsByItself([&] { open(); })) << "the main thread waited on the share";
    ASSERT_TRUE(QTest::qWaitFor([&] { return looks.looks().look(gone.path).gone(); }, 10000));
    // Dropped as the looks learnt it, while the view stays shown.
    EXPECT_TRUE(QTest::qWaitFor([&] { return captures.items().size() == 1; }, 10000));
    view->hide();
    view->show();
    QApplication::processEvents();
    EXPECT_EQ(shown(), QStringList{"tela.png"});
    EXPECT_EQ(captures.items().size(), 1);
}

TEST_F(CapturesViewTest, AScreenshotCardHoversItsButtonsARecordingNone) {
    shot("a.png");
    const QString moviePath = dir.file("Gravação.mp4");
    QFile(moviePath).open(QIODevice::WriteOnly);
    captures.add(CaptureItem(CaptureItem::Kind::recording, moviePath, clock.now(), 75));
    commands.annotator = [](const QUrl&) {};
    open(800);
    ASSERT_EQ(view->cards().size(), 2);
    CaptureCard* movie = view->cards()[0];
    CaptureCard* screenshot = view->cards()[1];

    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(screenshot, &enter);
    QStringList helps;
    for (kit::NotchIconButton* b : screenshot->hoverButtons()) {
        EXPECT_TRUE(b->isVisible());
        helps << b->toolTip();
    }
    EXPECT_EQ(helps, (QStringList{"Copiar", "Editar", "Extrair texto"}));
    const QRect corner = screenshot->hoverButtons().back()->geometry().translated(
        screenshot->hoverButtons().back()->parentWidget()->pos());
    EXPECT_EQ(corner.right(), screenshot->width() - 1 - 4);
    EXPECT_EQ(corner.top(), 4);
    QApplication::sendEvent(movie, &enter);
    for (kit::NotchIconButton* b : movie->hoverButtons()) EXPECT_FALSE(b->isVisible());

    // The hover "Extrair texto" closes the panel before it reads.
    QSignalSpy read(&view->actions(), &CaptureCardActions::recognitionEnded);
    QTest::mouseClick(screenshot->hoverButtons().back(), Qt::LeftButton);
    EXPECT_EQ(calls, std::vector<QString>{"close"});
    ASSERT_TRUE(read.count() == 1 || read.wait(10000));
    EXPECT_EQ(captures.items().back().recognizedText, "Relatório de ação");

    std::unique_ptr<QMenu> menu(screenshot->makeMenu());
    EXPECT_EQ(titles(menu.get()),
              (QStringList{"Abrir", "Mostrar no gerenciador de arquivos", "Copiar imagem", "Editar…", "Extrair texto",
                           "Guardar na prateleira", "—", "Remover da lista", "Mover para o Lixo"}));
    std::unique_ptr<QMenu> movieMenu(movie->makeMenu());
    EXPECT_EQ(titles(movieMenu.get()), (QStringList{"Abrir", "Mostrar no gerenciador de arquivos", "Editar no Estúdio…",
                                                    "Guardar na prateleira", "—", "Remover da lista",
                                                    "Mover para o Lixo"}));
    // The card's help is the recognised text now, else the file name.
    EXPECT_EQ(screenshot->toolTip(), "Relatório de ação");
    EXPECT_EQ(movie->accessibleName(), "Gravação.mp4");
}

TEST_F(CapturesViewTest, WithoutTheEditorNoCardOffersIt) {
    shot("a.png");
    open();
    CaptureCard* card = view->cards().front();
    QStringList helps;
    for (kit::NotchIconButton* b : card->hoverButtons()) helps << b->toolTip();
    EXPECT_EQ(helps, (QStringList{"Copiar", "Extrair texto"}));
    std::unique_ptr<QMenu> menu(card->makeMenu());
    EXPECT_FALSE(titles(menu.get()).contains("Editar…"));
}

TEST_F(CapturesViewTest, ThumbnailsAreReadForCardsInViewAndRefusedForAHugePicture) {
    shot("a.png", Qt::yellow);
    listed("huge.png", test::hugeDeclaredPng());
    open(800);
    ASSERT_EQ(view->cards().size(), 2);
    for (CaptureCard* card : view->cards())
        ASSERT_TRUE(QTest::qWaitFor([card] { return card->thumbnailEnded(); }, 10000));
    EXPECT_FALSE(view->cards()[0]->thumbnail());  // the huge one: the surface alone
    ASSERT_TRUE(view->cards()[1]->thumbnail());
    EXPECT_EQ(QColor(view->cards()[1]->thumbnail()->pixel(2, 2)), QColor(Qt::yellow));
}

namespace {

bool mapped(const char* library) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}

// The mean difference of two pictures of one size, over every channel of every pixel.
double meanDifference(const QImage& a, const QImage& b) {
    const QImage x = a.convertToFormat(QImage::Format_RGB888), y = b.convertToFormat(QImage::Format_RGB888);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int i = 0; i < x.width() * 3; ++i) sum += std::abs(int(x.constScanLine(row)[i]) - int(y.constScanLine(row)[i]));
    return sum / (double(x.width()) * x.height() * 3);
}

}  // namespace

TEST_F(CapturesViewTest, ARecordingShowsAFrameOfItsMovieAndAnUnreadableOneTheTile) {
    // A moving pattern, ten pictures a second: a picture one step off differs clearly.
    const QString movie = dir.file("Gravação.mp4");
    test::runTool("ffmpeg", {"-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i", "testsrc2=s=320x180:r=10:d=3",
                             "-c:v", "libx264", "-pix_fmt", "yuv420p", movie});
    // The pictures FFmpeg's own command line shows one second in, and just before.
    const auto frameAt = [&](const char* time) {
        const QByteArray rgb = test::runTool("ffmpeg", {"-hide_banner", "-loglevel", "error", "-ss", time, "-i", movie,
                                                        "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
        EXPECT_EQ(rgb.size(), 320 * 180 * 3);
        return QImage(reinterpret_cast<const uchar*>(rgb.constData()), 320, 180, 320 * 3, QImage::Format_RGB888).copy();
    };
    const QImage expected = frameAt("1"), before = frameAt("0.9");
    const QString broken = dir.file("Gravação quebrada.mp4");
    test::writeAll(broken, QByteArray(4096, 'x'));
    captures.add(CaptureItem(CaptureItem::Kind::recording, broken, clock.now(), 3));
    captures.add(CaptureItem(CaptureItem::Kind::recording, movie, clock.now().addSecs(1), 3));

    // A card not yet on screen has loaded nothing.
    const bool loadedBefore = mapped("velto-recorder");
    view = std::make_unique<CapturesView>(captures, *screenshots, clock, commands, actions,
                                          kit::NotchPalette::dark());
    QApplication::processEvents();
    if (!loadedBefore) EXPECT_FALSE(mapped("velto-recorder"));
    open(800);
    ASSERT_EQ(view->cards().size(), 2);
    for (CaptureCard* card : view->cards())
        ASSERT_TRUE(QTest::qWaitFor([card] { return card->thumbnailEnded(); }, 20000));
    EXPECT_TRUE(mapped("velto-recorder"));

    const std::optional<QImage>& shown = view->cards()[0]->thumbnail();
    ASSERT_TRUE(shown);
    ASSERT_EQ(shown->size(), QSize(320, 180));
    EXPECT_LT(meanDifference(*shown, expected), 2.0);
    EXPECT_GT(meanDifference(*shown, before), 4 * meanDifference(*shown, expected));
    // The unreadable one keeps the surface and its badge.
    EXPECT_FALSE(view->cards()[1]->thumbnail());
}

TEST(CapturesModule, TitleWidthAndPermissions) {
    test::CapturesFixture f;
    SettingsStore settings{f.dir.file("settings.json"), 0.3, f.clock};
    test::CaptureParts parts;
    CaptureActions screenshots(f.captures, f.activity, settings, parts.permissions, f.pasteboard, parts.screens,
                               parts.grabber, nullptr, f.clock, parts.modules, nullptr, parts.tracking);
    CapturesModule module(f.captures, screenshots, f.shelf, f.activity, f.pasteboard, f.workspace, &f.recognizer,
                          f.clock);
    EXPECT_EQ(module.id(), "captures");
    EXPECT_EQ(module.title(), "Capturas");
    EXPECT_EQ(module.symbol(), "camera.viewfinder");
    EXPECT_EQ(module.permissions(), (std::vector<PermissionKind>{PermissionKind::screenRecording, PermissionKind::microphone}));
    EXPECT_EQ(module.contentWidth(), 600);
    for (int i = 0; i < 4; ++i) f.shot(QString("%1.png").arg(i));
    EXPECT_EQ(module.contentWidth(), 624);
}
