// studio.json and its store: the exact bytes of a project, what reads leniently and what makes the
// file unreadable, a file sealed under another key, a write that fails midway, and the store's
// list operations.

#include "core/studio/StudioStore.h"
#include "support/DataKeys.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <csignal>
#include <limits>
#include <sys/resource.h>

using namespace velto;

namespace {

const QUuid kProjectID("{6f9619ff-8b86-d011-b42d-00c04fc964ff}");
const QUuid kZoomID("{0b1c2d3e-4f50-6172-8394-a5b6c7d8e9f0}");

// One project as the new-project path makes it, with the default style; its one planned zoom
// given a fixed id.
StudioProject goldenProject() {
    CursorTrack track;
    track.samples = {{0, 0.25, 0.75}, {0.5, 0.5, 0.5}};
    track.clicks = {{1.5, 0.25, 0.75, false}};
    track.keys = {{2, "⌘K"}};
    StudioProject p(kProjectID, "/home/ana/Vídeos/Gravação 1.mov", 12.5, std::move(track), StudioStyle(),
                    QDateTime(QDate(2026, 3, 2), QTime(9, 0, 0, 750), Qt::UTC));
    EXPECT_EQ(p.zooms.size(), 1u);
    if (!p.zooms.empty()) p.zooms[0].id = kZoomID;
    return p;
}

const QByteArray kGolden = QByteArray(
    R"([{"createdAt":"2026-03-02T09:00:00Z","duration":12.5,"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF",)"
    R"("style":{"aspect":"horizontal","background":{"gradient":{"_0":0}},"clickRipple":true,"cornerRadius":0.02,)"
    R"("cursor":"macOS","cursorPress":true,"cursorScale":1.4,"follow":0.45,"fps":60,"micVolume":1.0,"padding":0.06,)"
    R"("resolution":"uhd","shadow":"medium","showKeys":false,"systemVolume":1.0,"transition":1.0,"zoomMotion":"balanced"},)"
    R"("track":{"clicks":[{"isRight":false,"t":1.5,"x":0.25,"y":0.75}],"keys":[{"label":"⌘K","t":2.0}],)"
    R"("samples":[{"t":0.0,"x":0.25,"y":0.75},{"t":0.5,"x":0.5,"y":0.5}]},"trimEnd":12.5,"trimStart":0.0,)"
    R"("videoPath":"\/home\/ana\/Vídeos\/Gravação 1.mov",)"
    R"("zooms":[{"end":4.2,"followsCursor":true,"id":"0B1C2D3E-4F50-6172-8394-A5B6C7D8E9F0","isAuto":true,)"
    R"("scale":1.8,"start":1.3}]}])");

StudioProject projectAt(const QString& video, double duration = 10) {
    CursorTrack track;
    track.clicks = {{2, 0.5, 0.5, false}};
    return StudioProject(QUuid::createUuid(), video, duration, std::move(track), StudioStyle(),
                         QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC));
}

// A track of a minute at 60 samples a second.
CursorTrack minuteTrack() {
    CursorTrack track;
    for (int i = 0; i < 3600; ++i) track.samples.push_back({i / 60.0, 0.5 + 0.3 * std::sin(i / 90.0), 0.4});
    return track;
}

QList<QUuid> ids(const QList<StudioProject>& projects) {
    QList<QUuid> out;
    for (const auto& p : projects) out << p.id;
    return out;
}

// Files larger than `bytes` cannot be written while it lives: a write stops partway with EFBIG.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &m_before);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_before;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, m_handler);
    }

private:
    rlimit m_before{};
    void (*m_handler)(int) = nullptr;
};

struct StudioFile : ::testing::Test {
    test::ScratchDir dir;
    ManualClock clock{QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC)};
    QString path = dir.file("Velto Deck/studio.json");

    QStringList folder() const { return QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
    QString aside() const { return QStringLiteral("studio.corrupt-%1.json").arg(clock.now().toSecsSinceEpoch()); }
    Json golden() const { return json::parse(kGolden); }
    void place(const Json& file) { test::writeAll(path, QByteArray::fromStdString(json::dumpCompact(file))); }
};

}  // namespace

TEST_F(StudioFile, OneDefaultProjectIsWrittenInExactlyTheseBytes) {
    StudioStore store(path, std::nullopt, clock);
    store.save(goldenProject());
    store.flush();
    EXPECT_FALSE(store.lastSaveError());
    EXPECT_EQ(test::readAll(path), kGolden);

    // Sealed, the same text inside.
    QFile::remove(path);
    StudioStore sealed(path, test::cipherFor(1), clock);
    sealed.save(goldenProject());
    sealed.flush();
    EXPECT_EQ(test::cipherFor(1).open(test::readAll(path)).value(), kGolden);
}

TEST_F(StudioFile, AProjectReadsBackEqualButForTheFractionOfItsDate) {
    StudioProject p = goldenProject();
    p.sourceSize = Size{2880, 1800};
    p.trimStart = 0.75;
    p.trimEnd = 11.25;
    p.zooms.push_back({QUuid::createUuid(), 8, 9.5, 2.2, false, false, Point{0.9, 0.1}, 0.3});
    p.style.background = StudioBackground::wallpaper("/usr/share/backgrounds/céu.jpg");
    p.style.shadow = StudioShadow::strong;
    p.style.cursor = StudioCursorStyle::touch;
    p.style.aspect = StudioAspect::vertical;
    p.style.resolution = StudioResolution::fullHD;
    p.style.zoomMotion = ZoomMotion::tight;
    p.style.fps = 30;
    p.style.showKeys = true;
    p.style.micVolume = 0.35;
    StudioProject colored = projectAt("/v/b.mov");
    colored.style.background = StudioBackground::color("#1a2b3c");
    {
        StudioStore store(path, std::nullopt, clock);
        store.save(p);
        store.save(colored);
    }
    StudioStore again(path, std::nullopt, clock);
    EXPECT_FALSE(again.loadIssue());
    ASSERT_EQ(again.projects().size(), 2);
    EXPECT_NE(again.projects()[1], p);
    StudioProject expected = p;
    expected.createdAt = QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);
    EXPECT_EQ(again.projects()[1], expected);
    EXPECT_EQ(again.projects()[0].style.background, StudioBackground::color("#1a2b3c"));
}

TEST_F(StudioFile, TheStyleReadsKeyByKeyOverTheDefaults) {
    StudioStyle fps30;
    fps30.fps = 30;
    StudioStyle colour;
    colour.background = StudioBackground::color("#102030");
    struct Case {
        const char* name;
        Json style;
        StudioStyle expected;
    };
    const Case cases[] = {
        {"only fps", {{"fps", 30}}, fps30},
        {"fps as a text", {{"fps", "30"}}, StudioStyle()},
        {"fps with a fraction", {{"fps", 29.97}}, StudioStyle()},
        {"an unknown zoom motion", {{"zoomMotion", "x"}}, StudioStyle()},
        {"null values", {{"padding", nullptr}, {"shadow", nullptr}}, StudioStyle()},
        {"gradient and color together", {{"background", {{"gradient", {{"_0", 2}}}, {"color", {{"_0", "#ffffff"}}}}}}, StudioStyle()},
        {"no case key", {{"background", {{"other", {{"_0", 2}}}}}}, StudioStyle()},
        {"a colour that is a number", {{"background", {{"color", {{"_0", 5}}}}}}, StudioStyle()},
        {"no payload", {{"background", {{"gradient", Json::object()}}}}, StudioStyle()},
        {"a payload that is no object", {{"background", {{"gradient", 3}}}}, StudioStyle()},
        {"other keys beside one case", {{"background", {{"color", {{"_0", "#102030"}}}, {"note", 1}}}}, colour},
        {"an empty object", Json::object(), StudioStyle()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json file = golden();
        file[0]["style"] = c.style;
        place(file);
        StudioStore store(path, std::nullopt, clock);
        EXPECT_FALSE(store.loadIssue());
        ASSERT_EQ(store.projects().size(), 1);
        EXPECT_EQ(store.projects()[0].style, c.expected);
    }

    // A zoom without its two flags has both; ids read in lower case.
    Json file = golden();
    file[0]["zooms"][0].erase("isAuto");
    file[0]["zooms"][0].erase("followsCursor");
    file[0]["zooms"][0]["id"] = "0b1c2d3e-4f50-6172-8394-a5b6c7d8e9f0";
    file[0]["id"] = "6f9619ff-8b86-d011-b42d-00c04fc964ff";
    file[0]["sourceSize"] = nullptr;
    place(file);
    StudioStore store(path, std::nullopt, clock);
    ASSERT_EQ(store.projects().size(), 1);
    EXPECT_EQ(store.projects()[0].id, kProjectID);
    EXPECT_EQ(store.projects()[0].zooms[0].id, kZoomID);
    EXPECT_TRUE(store.projects()[0].zooms[0].isAuto);
    EXPECT_TRUE(store.projects()[0].zooms[0].followsCursor);
}

TEST_F(StudioFile, OutsideTheStyleAnyFlawSetsTheWholeFileAside) {
    struct Case {
        const char* name;
        std::function<void(Json&)> spoil;
    };
    const Case cases[] = {
        {"isAuto as a text", [](Json& f) { f[0]["zooms"][0]["isAuto"] = "yes"; }},
        {"no trimEnd", [](Json& f) { f[0].erase("trimEnd"); }},
        {"a null duration", [](Json& f) { f[0]["duration"] = nullptr; }},
        {"a date with a fraction", [](Json& f) { f[0]["createdAt"] = "2026-03-02T09:00:00.750Z"; }},
        {"an id that is no UUID", [](Json& f) { f[0]["id"] = "6F9619FF"; }},
        {"a style that is no object", [](Json& f) { f[0]["style"] = Json::array(); }},
        {"a size of three numbers", [](Json& f) { f[0]["sourceSize"] = {1, 2, 3}; }},
        {"a focus that is an object", [](Json& f) { f[0]["zooms"][0]["focus"] = {{"x", 1}, {"y", 2}}; }},
        {"a sample without y", [](Json& f) { f[0]["track"]["samples"][0].erase("y"); }},
        {"a track without keys", [](Json& f) { f[0]["track"].erase("keys"); }},
        {"a project that is an array", [](Json& f) { f[0] = Json::array(); }},
        {"an object for the list", [](Json& f) { f = f[0]; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(QFileInfo(path).path()).removeRecursively();
        Json file = golden();
        file.push_back(file[0]);
        file[1]["id"] = "00000000-0000-0000-0000-000000000001";
        c.spoil(file);
        place(file);
        const QByteArray bytes = test::readAll(path);
        StudioStore store(path, std::nullopt, clock);
        EXPECT_TRUE(store.projects().isEmpty());
        EXPECT_EQ(folder(), QStringList{aside()});
        EXPECT_EQ(test::readAll(QFileInfo(path).path() + "/" + aside()), bytes);
        EXPECT_EQ(store.loadIssue(), "Estúdio: os dados salvos estavam ilegíveis e foram isolados em " + aside() +
                                         ". A lista recomeçou vazia.");
    }
}

TEST_F(StudioFile, AFileSealedUnderAnotherKeyIsNeitherSetAsideNorWrittenOver) {
    const QByteArray sealed = test::cipherFor(1).seal(kGolden).value();
    test::writeAll(path, sealed);
    StudioStore store(path, test::cipherFor(2), clock);
    EXPECT_TRUE(store.projects().isEmpty());
    EXPECT_EQ(store.loadIssue(), "Estúdio: os dados estão criptografados e a chave não está disponível. "
                                 "Nada foi alterado nem será gravado.");

    test::LogCapture log;
    QSignalSpy issues(&store, &StudioStore::issuesChanged);
    store.save(projectAt("/v/nova.mov"));
    store.flush();
    EXPECT_EQ(test::readAll(path), sealed);
    EXPECT_EQ(folder(), QStringList{"studio.json"});
    EXPECT_EQ(store.projects().size(), 1);
    EXPECT_EQ(log.count("Falha ao salvar projetos do estúdio: Os dados estão criptografados e a chave não está "
                        "disponível. Nada foi alterado."),
              1);
    // The load issue already tells it; once dismissed, the next refused save tells it again.
    EXPECT_FALSE(store.lastSaveError());
    store.dismissIssues();
    store.save(projectAt("/v/outra.mov"));
    store.flush();
    EXPECT_EQ(store.lastSaveError(), "Estúdio: não foi possível salvar (Os dados estão criptografados e a chave não "
                                     "está disponível. Nada foi alterado.).");
    EXPECT_EQ(issues.count(), 2);
    EXPECT_EQ(test::readAll(path), sealed);
    EXPECT_EQ(store.projects().size(), 2);

    // The right key opens it, and a plain file is sealed as it is read.
    EXPECT_EQ(StudioStore(path, test::cipherFor(1), clock).projects().size(), 1);
    QFile::remove(path);
    test::writeAll(path, kGolden);
    EXPECT_EQ(StudioStore(path, test::cipherFor(3), clock).projects().size(), 1);
    EXPECT_EQ(test::cipherFor(3).open(test::readAll(path)).value(), kGolden);
}

TEST_F(StudioFile, AWriteThatFailsMidwayLeavesThePreviousFileWhole) {
    StudioStore store(path, std::nullopt, clock);
    store.save(goldenProject());
    store.flush();
    const QByteArray before = test::readAll(path);

    StudioProject big = projectAt("/v/longa.mov", 60);
    big.track = SharedTrack(minuteTrack());
    test::LogCapture log;
    {
        FileSizeLimit limit(64 * 1024);
        store.save(big);
        store.flush();
    }
    EXPECT_EQ(test::readAll(path), before);
    EXPECT_EQ(folder(), QStringList{"studio.json"});  // no half-written sibling left
    ASSERT_TRUE(store.lastSaveError());
    EXPECT_TRUE(store.lastSaveError()->startsWith("Estúdio: não foi possível salvar (")) << store.lastSaveError()->toStdString();
    EXPECT_EQ(log.count("Falha ao salvar projetos do estúdio: "), 1);
    EXPECT_EQ(store.projects().size(), 2);

    // The next save writes both, and the problem is gone.
    store.save(big);
    store.flush();
    EXPECT_FALSE(store.lastSaveError());
    const StudioStore again(path, std::nullopt, clock);
    ASSERT_EQ(again.projects().size(), 2);
    EXPECT_EQ(again.projects()[0].track->samples.size(), 3600u);
}

TEST_F(StudioFile, SavesPutNewProjectsFirstAndReplaceKnownOnesInPlace) {
    StudioStore store(path, std::nullopt, clock);
    QSignalSpy changed(&store, &StudioStore::projectsChanged);
    StudioProject a = projectAt("/v/a.mov"), b = projectAt("/v/b.mov"), c = projectAt("/v/c.mov");
    store.save(a);
    store.save(b);
    store.save(c);
    EXPECT_EQ(ids(store.projects()), (QList<QUuid>{c.id, b.id, a.id}));
    b.trimEnd = 4;
    store.save(b);
    EXPECT_EQ(ids(store.projects()), (QList<QUuid>{c.id, b.id, a.id}));
    EXPECT_EQ(store.projects()[1].trimEnd, 4);
    EXPECT_EQ(changed.count(), 4);
    // An unchanged project is written again but signals nothing.
    store.flush();
    test::writeAll(path, "mark");
    store.save(b);
    store.flush();
    EXPECT_EQ(changed.count(), 4);
    EXPECT_NE(test::readAll(path), "mark");
    EXPECT_EQ(StudioStore(path, std::nullopt, clock).projects(), store.projects());

    // Two projects with one id (a file written elsewhere): only the first is replaced.
    Json file = golden();
    file.push_back(file[0]);
    file[1]["videoPath"] = "/v/segunda.mov";
    place(file);
    StudioStore twice(path, std::nullopt, clock);
    StudioProject changedFirst = twice.projects()[0];
    changedFirst.trimStart = 1;
    twice.save(changedFirst);
    twice.flush();
    ASSERT_EQ(twice.projects().size(), 2);
    EXPECT_EQ(twice.projects()[0].trimStart, 1);
    EXPECT_EQ(twice.projects()[1].trimStart, 0);
    EXPECT_EQ(twice.projects()[1].videoPath, "/v/segunda.mov");
    const StudioStore reread(path, std::nullopt, clock);
    EXPECT_EQ(reread.projects(), twice.projects());
}

TEST_F(StudioFile, ProjectsAreFoundByTheExactPathTextNearestTheFront) {
    StudioStore store(std::nullopt, std::nullopt, clock);
    const StudioProject older = projectAt("/home/ana/Vídeos/a.mov");
    const StudioProject newer = projectAt("/home/ana/Vídeos/a.mov");
    store.save(older);
    store.save(newer);
    store.save(projectAt("/home/ana/Vídeos/b.mov"));
    EXPECT_EQ(store.project("/home/ana/Vídeos/a.mov")->id, newer.id);
    for (const char* other : {"/home/ana/Vídeos//a.mov", "/home/ana/Vídeos/./a.mov", "/home/ana/vídeos/a.mov",
                              "/home/ana/Vídeos/a.mov/", "home/ana/Vídeos/a.mov", ""})
        EXPECT_FALSE(store.project(QString::fromUtf8(other))) << other;
}

TEST_F(StudioFile, PruningWritesOnlyWhenAProjectWent) {
    const QString kept = dir.file("fica.mov");
    const QString gone = dir.file("some.mov");
    test::writeAll(kept, "v");
    test::writeAll(gone, "v");
    StudioStore store(path, std::nullopt, clock);
    store.save(projectAt(gone));
    store.save(projectAt(kept));
    QSignalSpy changed(&store, &StudioStore::projectsChanged);

    store.flush();
    test::writeAll(path, "mark");
    store.pruneMissing();
    store.flush();
    EXPECT_EQ(test::readAll(path), "mark");
    EXPECT_EQ(changed.count(), 0);

    QFile::remove(gone);
    store.pruneMissing();
    store.flush();
    ASSERT_EQ(store.projects().size(), 1);
    EXPECT_EQ(store.projects()[0].videoPath, kept);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(StudioStore(path, std::nullopt, clock).projects(), store.projects());

    // Loading prunes nothing.
    QFile::remove(kept);
    const QByteArray bytes = test::readAll(path);
    EXPECT_EQ(StudioStore(path, std::nullopt, clock).projects().size(), 1);
    EXPECT_EQ(test::readAll(path), bytes);
}

TEST_F(StudioFile, AStoreWithoutAFileNeverTouchesTheDisk) {
    StudioStore store(std::nullopt, std::nullopt, clock);
    store.save(projectAt(dir.file("x.mov")));
    store.save(projectAt(dir.file("y.mov")));
    store.pruneMissing();
    EXPECT_TRUE(store.projects().isEmpty());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    EXPECT_FALSE(store.loadIssue());
    EXPECT_FALSE(store.lastSaveError());
}

TEST_F(StudioFile, ANumberThatIsNotFiniteIsWrittenAsZeroAndLoggedAndTheListStillSaves) {
    StudioStore store(path, std::nullopt, clock);
    store.save(projectAt("/v/a.mov"));
    StudioProject odd = projectAt("/v/b.mov");
    odd.trimEnd = std::numeric_limits<double>::quiet_NaN();
    odd.sourceSize = Size{std::numeric_limits<double>::infinity(), 1080};
    test::LogCapture log;
    store.save(odd);
    store.flush();
    EXPECT_FALSE(store.lastSaveError());
    EXPECT_EQ(log.count("Estúdio: 2 número(s) inválido(s) do projeto " + odd.id.toString(QUuid::WithoutBraces) +
                        " gravado(s) como 0"),
              1);
    const StudioStore again(path, std::nullopt, clock);
    ASSERT_EQ(again.projects().size(), 2);
    EXPECT_EQ(again.projects()[0].trimEnd, 0);
    EXPECT_EQ(again.projects()[0].sourceSize, (Size{0, 1080}));

    // Each changed project is encoded (and logged) once, not at every later save.
    store.save(projectAt("/v/c.mov"));
    EXPECT_EQ(log.count("número(s) inválido(s)"), 1);
}

TEST_F(StudioFile, SavesInQuickSuccessionLandAsTheLatestListAndNoneIsLostWhenTheStoreGoes) {
    StudioProject edited = projectAt("/v/longa.mov", 60);
    edited.track = SharedTrack(minuteTrack());
    QList<StudioProject> expected;
    {
        StudioStore store(path, std::nullopt, clock);
        for (int i = 1; i <= 20; ++i) {
            edited.trimEnd = 60 - i * 0.5;
            store.save(edited);
            store.save(projectAt(QStringLiteral("/v/%1.mov").arg(i)));
        }
        // The list in memory changes at once, whatever the writer is doing.
        ASSERT_EQ(store.projects().size(), 21);
        EXPECT_EQ(store.projects()[20].trimEnd, 50);
        store.flush();
        EXPECT_EQ(StudioStore(path, std::nullopt, clock).projects(), store.projects());

        // Saved and gone at once: the store writes before it goes.
        edited.trimStart = 3;
        store.save(edited);
        expected = store.projects();
    }
    EXPECT_EQ(StudioStore(path, std::nullopt, clock).projects(), expected);
}

TEST_F(StudioFile, AFailedWriteReachesTheMainThreadWithoutAFlush) {
    test::writeAll(path, test::cipherFor(1).seal(kGolden).value());
    StudioStore store(path, test::cipherFor(2), clock);
    store.dismissIssues();
    test::LogCapture log;
    QSignalSpy issues(&store, &StudioStore::issuesChanged);
    store.save(projectAt("/v/nova.mov"));
    ASSERT_TRUE(issues.wait(60000));
    EXPECT_TRUE(store.lastSaveError());
    EXPECT_EQ(log.count("Falha ao salvar projetos do estúdio: "), 1);
    // Reported once: a flush finds nothing more to tell.
    store.flush();
    EXPECT_EQ(issues.count(), 1);
    EXPECT_EQ(log.count("Falha ao salvar projetos do estúdio: "), 1);
}
