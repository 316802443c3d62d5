// Artwork from where players point: an https server on the loopback interface that the test's CA
// vouches for, and local files. Whatever goes wrong gives no picture, and nothing waits on a
// writer that never comes.

#include "core/support/WorkerPools.h"
#include "support/DeadMount.h"
#include "support/LoopbackHttps.h"
#include "support/OpenWatch.h"
#include "support/TestEnvironment.h"
#include "support/WatchedTerminal.h"
#include "system/media/ArtworkFetcher.h"

#include <QBuffer>
#include <QTest>
#include <QThreadPool>

#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace velto;

namespace {

QByteArray png(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(30, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The picture a fetch gives, or a null image; fails the test when no answer comes.
QImage fetched(ArtworkFetcher& fetcher, const QUrl& url) {
    bool done = false;
    QImage result;
    fetcher.fetch(url, [&](QImage image) {
        EXPECT_FALSE(done) << "answered twice";
        done = true;
        result = std::move(image);
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 15000)) << url.toString().toStdString();
    return result;
}

// Waits until no local read of this process is under way, then delivers what they posted.
void letLocalReadsEnd() {
    EXPECT_TRUE(QTest::qWaitFor([] { return ArtworkFetcher::localReadsUnderWay() == 0; }, 15000));
    QCoreApplication::sendPostedEvents();
}

struct ArtworkHttps : ::testing::Test {
    static inline test::ScratchDir* scratch = nullptr;
    static inline test::TestCertificates certs;

    static void SetUpTestSuite() {
        scratch = new test::ScratchDir;
        certs = test::TestCertificates::make(scratch->path());
        certs.trust();
    }
    static void TearDownTestSuite() { delete scratch; }
};

}  // namespace

TEST_F(ArtworkHttps, OnlyAWholeSmallPictureInAnOkAnswerIsShown) {
    ASSERT_TRUE(certs.valid);
    test::LoopbackHttps server(certs);
    const QByteArray big(6 * 1024 * 1024, 'x');
    server.routes["/capa.png"] = {200, png(40, 30), "image/png"};
    server.routes["/grande.png"] = {200, png(2000, 1000), "image/png"};
    server.routes["/erro.png"] = {500, png(40, 30), "image/png"};
    server.routes["/pesada"] = {200, big, "image/png"};
    server.routes["/pesada-sem-tamanho"] = {200, big, "image/png", {}, false};
    server.routes["/texto"] = {200, "não é imagem", "text/plain"};
    server.routes["/para-http"] = {302, {}, "text/plain", server.url("/capa.png").toString().replace("https:", "http:").toUtf8()};
    server.routes["/para-https"] = {302, {}, "text/plain", server.url("/capa.png").toEncoded()};
    ArtworkFetcher fetcher;

    struct Case {
        QString path;
        QSize size;  // empty: no picture
    };
    const std::vector<Case> cases = {
        {"/capa.png", {40, 30}}, {"/grande.png", {512, 256}}, {"/para-https", {40, 30}},
        {"/ausente.png", {}},    {"/erro.png", {}},           {"/pesada", {}},
        {"/pesada-sem-tamanho", {}}, {"/texto", {}},          {"/para-http", {}},
    };
    for (const Case& c : cases) {
        const QImage image = fetched(fetcher, server.url(c.path));
        EXPECT_EQ(image.isNull() ? QSize() : image.size(), c.size) << c.path.toStdString();
    }
}

TEST_F(ArtworkHttps, AServerNoTrustedAuthorityVouchesForGivesNothing) {
    test::ScratchDir other;
    const test::TestCertificates stranger = test::TestCertificates::make(other.path(), "estranho");
    ASSERT_TRUE(stranger.valid);
    test::LoopbackHttps server(stranger);
    server.routes["/capa.png"] = {200, png(40, 30), "image/png"};
    ArtworkFetcher fetcher;
    EXPECT_TRUE(fetched(fetcher, server.url("/capa.png")).isNull());
}

TEST(ArtworkFetcher, OnlyHttpsAndLocalFilesAreTried) {
    const std::vector<std::pair<QString, bool>> cases = {
        {"https://art.example/a.jpg", true},  {"file:///tmp/a.jpg", true},   {"file://localhost/tmp/a.jpg", true},
        {"http://art.example/a.jpg", false},  {"file://server/a.jpg", false}, {"ftp://art.example/a.jpg", false},
        {"data:image/png;base64,AAAA", false}, {"https:///a.jpg", false},     {"", false},
    };
    for (const auto& [url, fetchable] : cases)
        EXPECT_EQ(ArtworkFetcher::isFetchable(QUrl(url)), fetchable) << url.toStdString();
    ArtworkFetcher fetcher;
    EXPECT_TRUE(fetched(fetcher, QUrl("http://127.0.0.1:9/a.png")).isNull());
}

TEST(ArtworkFetcher, LocalFilesMustBeSmallRegularFiles) {
    test::ScratchDir dir;
    test::writeAll(dir.file("capa.png"), png(64, 64));
    test::writeAll(dir.file("pesada.png"), QByteArray(5 * 1024 * 1024 + 1, 'x'));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.file("fila")).constData(), 0600), 0);
    QFile::link(dir.file("capa.png"), dir.file("atalho.png"));

    ArtworkFetcher fetcher;
    struct Case {
        QString path;
        bool shown;
    };
    // A FIFO that nobody writes to must not hold anything up: the answer still comes.
    const std::vector<Case> cases = {
        {dir.file("capa.png"), true}, {dir.file("atalho.png"), true}, {dir.file("fila"), false},
        {dir.file("pesada.png"), false}, {dir.path(), false},          {"/dev/zero", false},
        {dir.file("ausente.png"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(!fetched(fetcher, QUrl::fromLocalFile(c.path)).isNull(), c.shown) << c.path.toStdString();
}

// What a path names is looked at before the helper opens anything: opening a pipe wakes whoever
// waits to write into it, opening a device can have effects of its own. Neither is opened at all,
// as the file system's own open events tell; a picture still is.
TEST(ArtworkFetcher, TheReaderOpensNeitherAPipeNorADevice) {
    const std::optional<QString> reader = ArtworkFetcher::reader();
    ASSERT_TRUE(reader);
    test::ScratchDir dir;
    test::writeAll(dir.file("capa.png"), png(8, 8));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.file("fila")).constData(), 0600), 0);
    // A terminal of the test's own as the device, so that nobody else's opens are seen.
    test::WatchedTerminal terminal;
    ASSERT_FALSE(terminal.path().isEmpty());

    test::OpenWatch pipe(dir.file("fila"));
    test::OpenWatch picture(dir.file("capa.png"));
    ASSERT_TRUE(pipe.watching() && picture.watching());

    const std::vector<std::pair<QString, std::function<bool()>>> specials = {
        {dir.file("fila"), [&pipe] { return pipe.wasOpened(); }},
        {terminal.path(), [&terminal] { return terminal.wasOpened(); }},
    };
    for (const auto& [path, wasOpened] : specials) {
        SCOPED_TRACE(path.toStdString());
        // The helper has ended when this returns: whatever it opened is already told.
        EXPECT_FALSE(ArtworkFetcher::readLocal(*reader, path, 1 << 20));
        EXPECT_FALSE(wasOpened());
        // The watch does see an open; the terminal must not become this process's own.
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ::close(fd);
        EXPECT_TRUE(wasOpened());
    }
    EXPECT_EQ(ArtworkFetcher::readLocal(*reader, dir.file("capa.png"), 1 << 20), png(8, 8));
    EXPECT_TRUE(picture.wasOpened());
}

// A picture on a share whose server went away: its read blocks in the kernel for good, out of
// this process. Nothing waits for it: another picture still comes, the fetcher goes at once, the
// shared pools the program waits for as it ends hold no stuck read, and reads past the limit
// start nothing.
TEST(ArtworkFetcher, AReadStuckOnADeadMountHoldsUpNothing) {
    if (const auto why = test::DeadMount::unavailable()) GTEST_SKIP() << why->toStdString();
    test::ScratchDir dir;
    test::writeAll(dir.file("capa.png"), png(64, 64));
    const QUrl live = QUrl::fromLocalFile(dir.file("capa.png"));
    bool stuckAnswered = false;
    {
        test::DeadMount share(dir.file("rede"));
        test::DeadMount other(dir.file("outra rede"));
        ASSERT_TRUE(share.mounted() && other.mounted());
        {
            ArtworkLimits limits;
            limits.maxLocalReads = 2;
            ArtworkFetcher fetcher(limits);
            fetcher.fetch(QUrl::fromLocalFile(share.folder() + "/capa.png"), [&](QImage) { stuckAnswered = true; });
            ASSERT_TRUE(QTest::qWaitFor([&] { return share.asked() == "/capa.png"; }, 10000));
            EXPECT_FALSE(fetched(fetcher, live).isNull());
            // Both readers stuck: the next read gives no picture at once, even of a file that is there.
            fetcher.fetch(QUrl::fromLocalFile(other.folder() + "/outra.png"), [&](QImage) { stuckAnswered = true; });
            ASSERT_TRUE(QTest::qWaitFor([&] { return other.asked() == "/outra.png"; }, 10000));
            EXPECT_TRUE(fetched(fetcher, live).isNull());
        }
        for (QThreadPool* pool : WorkerPools::all()) EXPECT_TRUE(pool->waitForDone(5000));
    }
    // The mounts gone, the stuck reads fail; their answers go nowhere.
    letLocalReadsEnd();
    EXPECT_FALSE(stuckAnswered);
}

// A reader stuck on a dead share outlives the program. While it does, no other joins it: later
// pictures on that share wait behind it (only the newest), and a later start's fetcher, finding
// the note it holds, gives no picture at once instead of starting a second one.
TEST(ArtworkFetcher, OneReaderAtMostIsStuckOnADeadShareAcrossStarts) {
    if (const auto why = test::DeadMount::unavailable()) GTEST_SKIP() << why->toStdString();
    test::ScratchDir dir;
    test::writeAll(dir.file("capa.png"), png(64, 64));
    ArtworkFetcher::setReadersFolder(dir.file("leitores"));
    const std::shared_ptr<void> unset(nullptr, [](void*) { ArtworkFetcher::setReadersFolder({}); });
    {
        test::DeadMount share(dir.file("rede"));
        ASSERT_TRUE(share.mounted());
        const auto onShare = [&](const char* name) { return QUrl::fromLocalFile(share.folder() + "/" + name); };
        {
            ArtworkFetcher first;
            first.fetch(onShare("capa.png"), [](QImage) {});
            ASSERT_TRUE(QTest::qWaitFor([&] { return share.asked() == "/capa.png"; }, 10000));
            // A newer picture on the share takes the older one's place in the wait: that one is
            // answered, with none.
            std::optional<QImage> older;
            first.fetch(onShare("a.png"), [&](QImage image) { older = image; });
            first.fetch(onShare("b.png"), [](QImage) {});
            ASSERT_TRUE(QTest::qWaitFor([&] { return older.has_value(); }, 10000));
            EXPECT_TRUE(older->isNull());
            EXPECT_EQ(share.callers(*ArtworkFetcher::reader()), 1);
            // Another mount is read meanwhile.
            EXPECT_FALSE(fetched(first, QUrl::fromLocalFile(dir.file("capa.png"))).isNull());
        }
        // The next start.
        ArtworkFetcher second;
        EXPECT_TRUE(fetched(second, onShare("capa.png")).isNull());
        EXPECT_TRUE(fetched(second, onShare("c.png")).isNull());
        EXPECT_EQ(share.callers(*ArtworkFetcher::reader()), 1);
        EXPECT_FALSE(fetched(second, QUrl::fromLocalFile(dir.file("capa.png"))).isNull());
    }
    letLocalReadsEnd();
}

TEST(ArtworkFetcher, PicturesDeclaringTooManyPixelsAreNotDecoded) {
    // The cap is judged on the size the header declares, before any pixel is decoded.
    ArtworkLimits small;
    small.maxSourcePixels = 300 * 100 - 1;
    EXPECT_TRUE(ArtworkFetcher::decode(png(300, 100), small).isNull());
    EXPECT_EQ(ArtworkFetcher::decode(png(300, 100), {}).size(), QSize(300, 100));
    EXPECT_EQ(ArtworkFetcher::decode(png(300, 1200), {}).size(), QSize(128, 512));
    EXPECT_TRUE(ArtworkFetcher::decode("GIF89a garbage", {}).isNull());
}
