#include "system/capture/CaptureActions.h"

#include "core/activity/ActivityCenter.h"
#include "core/files/CaptureStore.h"
#include "core/settings/SettingsStore.h"
#include "core/support/Clock.h"
#include "platform/memory/MemoryPasteboard.h"
#include "platform/memory/MemoryScreenGrabber.h"
#include "platform/memory/MemoryScreenList.h"
#include "platform/memory/MemoryTextRecognizer.h"
#include "platform/memory/MemoryTrustProbe.h"
#include "support/CaptureParts.h"
#include "support/TestEnvironment.h"
#include "system/fileprocessing/ImageCodecs.h"
#include "system/permissions/PermissionsCenter.h"

#include <QDir>
#include <QPainter>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <atomic>

using namespace velto;

namespace {

// Answers with a rectangle of one screen, or cancels; notes what it was shown.
class ScriptedChooser final : public RegionChooser, public WindowChooser {
public:
    std::optional<CaptureChoice> answer;
    std::vector<ScreenGrab> shown;
    QString asked;
    void chooseRegion(std::vector<ScreenGrab> grabs, std::function<void(std::optional<CaptureChoice>)> done) override {
        asked = "region";
        shown = std::move(grabs);
        done(answer);
    }
    void chooseWindow(std::vector<ScreenGrab> grabs, std::function<void(std::optional<CaptureChoice>)> done) override {
        asked = "window";
        shown = std::move(grabs);
        done(answer);
    }
};

ScreenInfo screen(quint32 id, QRect native, bool primary) {
    ScreenInfo s;
    s.id = id;
    s.nativeGeometry = native;
    s.frame = QRectF(native);
    s.isPrimary = primary;
    return s;
}

// Two screens side by side; the root picture has a red left screen with a white square and a
// blue right one.
QImage desktop() {
    QImage root(300, 100, QImage::Format_RGB32);
    QPainter p(&root);
    p.fillRect(0, 0, 200, 100, Qt::red);
    p.fillRect(20, 30, 10, 10, Qt::white);
    p.fillRect(200, 0, 100, 100, Qt::blue);
    return root;
}

struct Fixture {
    // 4 March 2025, 10:20:30 local time: the names below are written for it.
    ManualClock clock{QDateTime(QDate(2025, 3, 4), QTime(10, 20, 30)).toUTC()};
    test::ScratchDir dir;
    ActivityCenter activity{std::nullopt, 7, clock};
    SettingsStore settings{dir.file("settings.json"), 0.3, clock};
    CaptureStore captures{std::nullopt, std::nullopt, clock};
    MemoryTrustProbe trust{TrustReport{true, true, true}};
    PermissionsCenter permissions{nullptr, nullptr, nullptr, nullptr, &trust, nullptr};
    MemoryPasteboard pasteboard;
    MemoryScreenList screens;
    MemoryScreenGrabber grabber;
    std::function<std::expected<QString, TextRecognitionError>(const QImage&)> answer = [](const QImage&) {
        return QString("Relatório de ação");
    };
    MemoryTextRecognizer recognizer{[this](const QImage& image) { return answer(image); }};
    ScriptedChooser chooser;
    test::CaptureParts parts;  // no image module, no cursor
    std::unique_ptr<CaptureActions> actions;

    Fixture() {
        screens.setScreens({screen(1, QRect(0, 0, 200, 100), true), screen(2, QRect(200, 0, 100, 100), false)});
        grabber.root = desktop();
        settings.update([this](AppSettings& s) { s.capturesFolderPath = folder(); });
        actions = std::make_unique<CaptureActions>(captures, activity, settings, permissions, pasteboard, screens, grabber,
                                                   &recognizer, clock, parts.modules, nullptr, parts.tracking);
        actions->setRegionChooser(&chooser);
        actions->setWindowChooser(&chooser);
    }
    QString folder() const { return dir.file("Imagens/Velto Deck"); }

    // Runs one screenshot to its end (its text too, when it was saved).
    void shoot(ScreenshotMode mode) {
        QSignalSpy ended(actions.get(), &CaptureActions::screenshotEnded);
        QSignalSpy read(actions.get(), &CaptureActions::recognitionEnded);
        const int before = captures.items().size();
        const size_t grabs = grabber.requests.size();
        int dismissed = 0;
        actions->screenshot(mode, [&] { ++dismissed; });
        EXPECT_EQ(dismissed, 1);
        EXPECT_EQ(grabber.requests.size(), grabs);  // nothing is grabbed before the panel has left
        clock.advance(CaptureActions::kSettleSeconds);
        ASSERT_TRUE(ended.count() == 1 || ended.wait(10000));
        if (captures.items().size() > before) ASSERT_TRUE(read.count() == 1 || read.wait(10000));
    }
    QStringList files() const { return QDir(folder()).entryList(QDir::Files, QDir::Name); }
};

}  // namespace

TEST(CaptureActions, AScreenShotIsSavedListedCopiedReportedAndRead) {
    Fixture f;
    f.shoot(ScreenshotMode::screen);
    ASSERT_EQ(f.files(), QStringList{"Captura 2025-03-04 às 10.20.30.png"});
    const QString path = f.folder() + "/Captura 2025-03-04 às 10.20.30.png";
    const QImage saved(path);
    EXPECT_EQ(saved.size(), QSize(200, 100));  // the primary screen only
    // The folder made for it is the user's alone.
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                      QFile::WriteOther | QFile::ExeOther;
    EXPECT_EQ(QFileInfo(f.folder()).permissions() & others, QFile::Permissions());
    EXPECT_EQ(saved.pixel(25, 35), qRgb(255, 255, 255));

    ASSERT_EQ(f.captures.items().size(), 1);
    const CaptureItem item = f.captures.items().front();
    EXPECT_EQ(item.kind, CaptureItem::Kind::screenshot);
    EXPECT_EQ(item.path, path);
    EXPECT_EQ(item.recognizedText, "Relatório de ação");

    EXPECT_EQ(QImage::fromData(f.pasteboard.data("image/png")), saved);
    ASSERT_EQ(f.activity.history().size(), 1);
    const ActivityEvent event = f.activity.history().front();
    EXPECT_EQ(event.title, "Captura salva e copiada");
    EXPECT_EQ(event.detail, "Captura 2025-03-04 às 10.20.30.png");
    EXPECT_EQ(event.style, FeedbackStyle::success);
    EXPECT_EQ(event.source, "captures");
    EXPECT_EQ(event.fileURLs, QList<QUrl>{QUrl::fromLocalFile(path)});

    // The same second again: a new name, the first file untouched; a file made meanwhile under
    // the next name is never replaced either.
    test::writeAll(f.folder() + "/Captura 2025-03-04 às 10.20.30 2.png", "meu");
    f.shoot(ScreenshotMode::screen);
    EXPECT_EQ(f.files(), (QStringList{"Captura 2025-03-04 às 10.20.30 2.png", "Captura 2025-03-04 às 10.20.30 3.png",
                                      "Captura 2025-03-04 às 10.20.30.png"}));
    EXPECT_EQ(test::readAll(f.folder() + "/Captura 2025-03-04 às 10.20.30 2.png"), "meu");
    EXPECT_EQ(f.captures.items().front().path, f.folder() + "/Captura 2025-03-04 às 10.20.30 3.png");
}

TEST(CaptureActions, WithCopyOffTheClipboardIsUntouched) {
    Fixture f;
    f.settings.update([](AppSettings& s) {
        s.copyScreenshotToClipboard = false;
        s.screenshotFormat = ScreenshotFileFormat::jpg;
    });
    const quint64 before = f.pasteboard.changeCount();
    f.shoot(ScreenshotMode::screen);
    EXPECT_EQ(f.pasteboard.changeCount(), before);
    EXPECT_EQ(f.files(), QStringList{"Captura 2025-03-04 às 10.20.30.jpg"});
    EXPECT_EQ(QImage(f.folder() + "/Captura 2025-03-04 às 10.20.30.jpg").size(), QSize(200, 100));
    ASSERT_EQ(f.activity.history().size(), 1);
    EXPECT_EQ(f.activity.history().front().title, "Captura salva");
}

TEST(CaptureActions, HeicWithoutTheImageModuleFallsBackToPng) {
    Fixture f;
    f.settings.update([](AppSettings& s) { s.screenshotFormat = ScreenshotFileFormat::heic; });
    f.shoot(ScreenshotMode::screen);  // no image module loads
    EXPECT_EQ(f.files(), QStringList{"Captura 2025-03-04 às 10.20.30.png"});
    EXPECT_TRUE(test::readAll(f.folder() + "/Captura 2025-03-04 às 10.20.30.png").startsWith("\x89PNG"));
}

TEST(CaptureActions, RegionAndWindowAreCutFromTheGrabOfTheirScreen) {
    struct Case {
        ScreenshotMode mode;
        CaptureChoice choice;
        QSize size;
        QRgb corner;
    };
    const std::vector<Case> cases = {
        {ScreenshotMode::region, {1, QRect(20, 30, 10, 10)}, QSize(10, 10), qRgb(255, 255, 255)},
        {ScreenshotMode::window, {2, QRect(10, 10, 50, 40)}, QSize(50, 40), qRgb(0, 0, 255)},
        // Past the screen's edge: what lies on it.
        {ScreenshotMode::region, {2, QRect(80, 90, 50, 50)}, QSize(20, 10), qRgb(0, 0, 255)},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.chooser.answer = c.choice;
        f.shoot(c.mode);
        EXPECT_EQ(f.chooser.asked, c.mode == ScreenshotMode::region ? "region" : "window");
        ASSERT_EQ(f.chooser.shown.size(), 2u);
        EXPECT_EQ(f.chooser.shown[1].image.size(), QSize(100, 100));
        ASSERT_EQ(f.files().size(), 1);
        const QImage saved(f.folder() + "/" + f.files().front());
        EXPECT_EQ(saved.size(), c.size);
        EXPECT_EQ(saved.pixel(0, 0), c.corner);
    }
}

TEST(CaptureActions, CancelAndFailuresLeaveNoEntry) {
    struct Case {
        const char* name;
        std::function<void(Fixture&)> arrange;
        ScreenshotMode mode;
        std::optional<QString> failure;  // none: cancelled, nothing reported
    };
    const std::vector<Case> cases = {
        {"cancelled region", [](Fixture&) {}, ScreenshotMode::region, std::nullopt},
        {"cancelled window", [](Fixture&) {}, ScreenshotMode::window, std::nullopt},
        {"screen unreadable",
         [](Fixture& f) { f.trust.setReport({true, false, true}); },
         ScreenshotMode::screen,
         "Permita “Gravação de tela e áudio do sistema” para o Velto Deck em Configurações › Privacidade."},
        {"grab refused", [](Fixture& f) { f.grabber.refuse = true; }, ScreenshotMode::region,
         "A captura não foi concluída."},
        {"no screen", [](Fixture& f) { f.screens.setScreens({}); }, ScreenshotMode::screen,
         "A captura não foi concluída."},
        {"no window chooser", [](Fixture& f) { f.actions->setWindowChooser(nullptr); }, ScreenshotMode::window,
         "A captura não foi concluída."},
        {"no region chooser", [](Fixture& f) { f.actions->setRegionChooser(nullptr); }, ScreenshotMode::region,
         "A captura não foi concluída."},
        {"folder cannot be made",
         [](Fixture& f) { test::writeAll(f.dir.file("Imagens"), "um arquivo"); },
         ScreenshotMode::screen, std::nullopt},
        {"folder others could make first",
         [](Fixture& f) {
             QFile::setPermissions(f.dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                     QFile::ReadOther | QFile::ExeOther);
             QDir().mkpath(f.dir.file("Imagens"));
             QFile::setPermissions(f.dir.file("Imagens"), QFile::Permissions(0x7777));
         },
         ScreenshotMode::screen, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        c.arrange(f);
        const quint64 clipboard = f.pasteboard.changeCount();
        f.shoot(c.mode);
        EXPECT_TRUE(f.captures.items().isEmpty());
        EXPECT_EQ(f.pasteboard.changeCount(), clipboard);
        EXPECT_FALSE(QFileInfo::exists(f.folder()));
        if (QString(c.name) == "folder cannot be made") {
            ASSERT_EQ(f.activity.history().size(), 1);
            EXPECT_EQ(f.activity.history().front().title, "Captura não realizada");
            EXPECT_TRUE(f.activity.history().front().detail->contains("Imagens"));
            continue;
        }
        if (QString(c.name) == "folder others could make first") {
            ASSERT_EQ(f.activity.history().size(), 1);
            EXPECT_EQ(f.activity.history().front().title, "Captura não realizada");
            EXPECT_EQ(f.activity.history().front().detail,
                      "A pasta das capturas “" + f.folder() + "” foi recusada: outros usuários podem criá-la antes.");
            continue;
        }
        if (!c.failure) {
            EXPECT_TRUE(f.activity.history().isEmpty());
            continue;
        }
        ASSERT_EQ(f.activity.history().size(), 1);
        const ActivityEvent event = f.activity.history().front();
        EXPECT_EQ(event.title, "Captura não realizada");
        EXPECT_EQ(event.symbol, "exclamationmark.triangle.fill");
        EXPECT_EQ(event.style, FeedbackStyle::error);
        EXPECT_EQ(event.detail, *c.failure);
        EXPECT_FALSE(event.hasFiles());
    }
}

TEST(CaptureActions, BlankFailedOrOrphanedRecognitionStoresNoText) {
    struct Case {
        const char* name;
        std::function<std::expected<QString, TextRecognitionError>(const QImage&)> answer;
        bool removeWhileReading;
    };
    const std::vector<Case> cases = {
        {"blank", [](const QImage&) { return QString(); }, false},
        {"failed", [](const QImage&) { return std::unexpected(TextRecognitionError{"sem motor"}); }, false},
        {"removed meanwhile", [](const QImage&) { return QString("texto"); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::atomic<bool> release = !c.removeWhileReading;
        Fixture f;
        f.answer = [&](const QImage& image) {
            while (!release) QThread::msleep(5);
            return c.answer(image);
        };
        QSignalSpy ended(f.actions.get(), &CaptureActions::screenshotEnded);
        QSignalSpy read(f.actions.get(), &CaptureActions::recognitionEnded);
        f.actions->screenshot(ScreenshotMode::screen, {});
        f.clock.advance(CaptureActions::kSettleSeconds);
        ASSERT_TRUE(ended.wait(10000));
        ASSERT_EQ(f.captures.items().size(), 1);
        if (c.removeWhileReading) {
            ASSERT_TRUE(f.captures.remove(f.captures.items().front().id, false));
            release = true;
        }
        ASSERT_TRUE(read.count() == 1 || read.wait(10000));
        for (const auto& item : f.captures.items()) EXPECT_FALSE(item.recognizedText);
        EXPECT_EQ(f.captures.items().size(), c.removeWhileReading ? 0 : 1);
        ASSERT_EQ(f.activity.history().size(), 1);  // the recognition reports nothing
    }
}

TEST(CaptureActions, ModesAreTitledForEverySurface) {
    QStringList titles, symbols;
    for (ScreenshotMode m : allScreenshotModes) {
        titles << screenshotTitle(m);
        symbols << screenshotSymbol(m);
    }
    EXPECT_EQ(titles, (QStringList{"Tela inteira", "Região", "Janela"}));
    EXPECT_EQ(symbols, (QStringList{"display", "rectangle.dashed", "macwindow"}));
    EXPECT_EQ(ScreenshotService::baseName(QDateTime(QDate(2025, 3, 4), QTime(9, 5, 7))), "Captura 2025-03-04 às 09.05.07");
}

TEST(CaptureActions, HeicIsEncodedStraightFromThePicture) {
    ImageCodecs* codecs = ImageCodecs::instance();
    if (!codecs || !codecs->canEncodeHeic()) GTEST_SKIP() << "no HEVC encoder in libheif here";
    Fixture f;
    const auto saved = ScreenshotService::save(desktop(), ScreenshotFileFormat::heic, f.folder(),
                                               QDateTime(QDate(2025, 3, 4), QTime(10, 20, 30)), codecs);
    ASSERT_TRUE(saved) << saved.error().toStdString();
    EXPECT_TRUE(saved->endsWith("Captura 2025-03-04 às 10.20.30.heic"));
    EXPECT_EQ(test::readAll(*saved).mid(4, 8), "ftypheic");
    EXPECT_EQ(f.files(), QStringList{"Captura 2025-03-04 às 10.20.30.heic"});  // no PNG on the way
}
