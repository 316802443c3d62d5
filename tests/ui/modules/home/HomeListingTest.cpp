#include "core/settings/AppSettings.h"
#include "ui/modules/home/HomeListing.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace velto;

namespace {
const QTimeZone kZone("America/Sao_Paulo");
const QLocale kLocale(QLocale::Portuguese, QLocale::Brazil);

QDateTime at(int day, int h, int m, int s = 0) { return QDateTime(QDate(2026, 3, day), QTime(h, m, s), kZone); }

QStringList ids(const std::vector<HomeCard>& cards) {
    QStringList out;
    for (HomeCard card : cards) out.append(homecard::id(card));
    return out;
}
}  // namespace

TEST(HomeActivity, FollowsEachCardsReading) {
    const QDateTime now = at(10, 14, 0);
    struct Case {
        const char* name;
        HomeCard card;
        HomeReadings readings;
        bool active;
    };
    HomeReadings in899, in900, running, overdueTask, dueLater, low15, low16, charging10, recording, playing;
    in899.nextEventStart = now.addSecs(899);
    in900.nextEventStart = now.addSecs(900);
    running.timerRunning = true;
    overdueTask.earliestOpenDue = now.addSecs(-3600);
    dueLater.earliestOpenDue = now.addSecs(60);
    low15.battery = BatteryInfo{15, false, false, {}};
    low16.battery = BatteryInfo{16, false, false, {}};
    charging10.battery = BatteryInfo{10, true, true, {}};
    recording.recording = true;
    playing.musicPlaying = true;
    HomeReadings started;
    started.nextEventStart = now.addSecs(-600);
    HomeReadings everything = playing;
    everything.timerRunning = everything.recording = true;
    everything.nextEventStart = now;
    const Case cases[] = {
        {"meeting in 899 s", HomeCard::agenda, in899, true},
        {"meeting in 900 s", HomeCard::agenda, in900, false},
        {"meeting in progress", HomeCard::agenda, started, true},
        {"no meeting", HomeCard::agenda, {}, false},
        {"timer running", HomeCard::focus, running, true},
        {"nothing running", HomeCard::focus, {}, false},
        {"task overdue", HomeCard::notes, overdueTask, true},
        {"task due later", HomeCard::notes, dueLater, false},
        {"battery 15 %", HomeCard::system, low15, true},
        {"battery 16 %", HomeCard::system, low16, false},
        {"battery 10 % charging", HomeCard::system, charging10, false},
        {"no battery", HomeCard::system, {}, false},
        {"recording", HomeCard::captures, recording, true},
        {"playing", HomeCard::music, playing, true},
        {"favourites never", HomeCard::favorites, everything, false},
        {"shelf never", HomeCard::shelf, everything, false},
        {"clipboard never", HomeCard::clipboard, everything, false},
    };
    for (const Case& c : cases) EXPECT_EQ(home::isActive(c.card, c.readings, now), c.active) << c.name;
}

TEST(HomeRow, CardsPutMusicFirstThenTheActiveOnes) {
    const QDateTime now = at(10, 14, 0);
    HomeReadings idle;
    HomeReadings countdown;
    countdown.timerRunning = true;
    HomeReadings meetingAndCountdown = countdown;
    meetingAndCountdown.nextEventStart = now.addSecs(600);
    meetingAndCountdown.musicPlaying = true;

    AppSettings defaults;
    EXPECT_EQ(ids(home::cards(defaults, idle, now)), QStringList({"music", "favorites", "agenda", "focus"}));
    EXPECT_EQ(ids(home::cards(defaults, countdown, now)), QStringList({"music", "focus", "favorites", "agenda"}));
    EXPECT_EQ(ids(home::cards(defaults, meetingAndCountdown, now)),
              QStringList({"music", "agenda", "focus", "favorites"}));

    AppSettings ordered;
    ordered.homeCardOrder = {"captures", "agenda"};
    ordered.hiddenHomeCards = {};
    ordered.promoteActiveHomeCards = false;
    EXPECT_EQ(ids(home::cards(ordered, countdown, now)),
              QStringList({"music", "captures", "agenda", "favorites", "focus", "notes", "clipboard", "system"}));

    AppSettings shelfFirst;
    shelfFirst.homeCardOrder = {"shelf"};
    shelfFirst.hiddenHomeCards = {"Music", "nothing"};  // letter case matters; unknown ids do nothing
    EXPECT_EQ(ids(home::cards(shelfFirst, idle, now)),
              QStringList({"music", "favorites", "agenda", "focus", "notes", "clipboard", "system", "captures"}));

    AppSettings noMusic;
    noMusic.hiddenHomeCards = {"music", "notes", "clipboard", "system", "captures"};
    EXPECT_EQ(ids(home::cards(noMusic, countdown, now)), QStringList({"focus", "favorites", "agenda"}));

    AppSettings none;
    none.hiddenHomeCards.clear();
    for (HomeCard card : homecard::allCases()) none.hiddenHomeCards.push_back(homecard::id(card));
    EXPECT_TRUE(home::cards(none, meetingAndCountdown, now).empty());
}

TEST(HomeRow, IdealWidthCountsShownCardsAndTheWelcome) {
    AppSettings settings;
    settings.hiddenHomeCards.clear();
    for (HomeCard card : homecard::allCases())
        if (card != HomeCard::favorites) settings.hiddenHomeCards.push_back(homecard::id(card));
    settings.hasCompletedOnboarding = true;
    EXPECT_EQ(home::idealWidth(settings), 228);
    settings.hasCompletedOnboarding = false;
    EXPECT_EQ(home::idealWidth(settings), 518);
    // The shelf is never counted, hidden or not.
    std::erase(settings.hiddenHomeCards, QStringLiteral("shelf"));
    EXPECT_EQ(home::idealWidth(settings), 518);
    // A card named twice in the order is counted once.
    settings.homeCardOrder = {"favorites", "favorites"};
    EXPECT_EQ(home::idealWidth(settings), 518);
}

TEST(HomeRow, SpareWidthIsSharedEvenlyAmongGrowingCards) {
    const std::vector<HomeCard> row = {HomeCard::music, HomeCard::favorites, HomeCard::agenda};
    EXPECT_EQ(home::spareShare(row, 100), 50);
    EXPECT_EQ(home::spareShare(row, 101), 50);
    EXPECT_EQ(home::spareShare(row, 0), 0);
    EXPECT_EQ(home::spareShare({HomeCard::favorites, HomeCard::focus}, 100), 0);
}

TEST(HomeLabels, AgendaWhenWordsTheEventRelativeToNow) {
    const QDateTime start = at(10, 14, 0), end = at(10, 15, 0);
    struct Case {
        QDateTime start, end, now;
        QString expected;
    };
    const QString range = QStringLiteral("14:00 – 15:00");
    const QString weekday = QStringLiteral("qui.");  // 12 March 2026 is a Thursday
    const Case cases[] = {
        {start, end, at(10, 14, 20), QStringLiteral("Agora · até 15:00")},
        {start, end, at(10, 14, 0), QStringLiteral("Agora · até 15:00")},
        {start, end, at(10, 13, 35), range + QStringLiteral(" · em 25 min")},
        {start, end, at(10, 13, 59, 30), range + QStringLiteral(" · em 1 min")},
        {start, end, at(10, 12, 0), range},
        {start, end, at(10, 13, 0), range},                                        // 60 min: no longer "em"
        {at(12, 14, 0), at(12, 15, 0), at(10, 13, 0), weekday + QStringLiteral(" · ") + range},
        {at(11, 0, 10), at(11, 1, 0), at(10, 23, 40), QStringLiteral("00:10 – 01:00 · em 30 min")},
        {at(10, 9, 0), at(10, 9, 30), at(10, 13, 0), QStringLiteral("09:00 – 09:30 · em 1 min")},  // ended
    };
    for (const Case& c : cases)
        EXPECT_EQ(home::agendaWhen(c.start, c.end, c.now, kLocale, kZone), c.expected) << c.expected.toStdString();
    EXPECT_FALSE(weekday.isEmpty());
    // The same instants seen from another zone are worded in that zone's times.
    EXPECT_EQ(home::agendaWhen(start, end, at(10, 14, 20), kLocale, QTimeZone("Europe/Lisbon")),
              QStringLiteral("Agora · até 18:00"));
}

TEST(HomeLabels, FocusChipTitle) {
    PomodoroConfig config;
    EXPECT_EQ(home::focusChipTitle(std::nullopt, config), QStringLiteral("Foco · 25 min"));
    PomodoroSession session;
    struct Case {
        PomodoroPhase phase;
        std::int64_t completed, cycles;
        QString expected;
    };
    const Case cases[] = {
        {PomodoroPhase::focus, 0, 4, QStringLiteral("Foco · 1/4")},
        {PomodoroPhase::focus, 3, 4, QStringLiteral("Foco · 4/4")},
        {PomodoroPhase::focus, 4, 4, QStringLiteral("Foco · 1/4")},
        {PomodoroPhase::focus, 5, 4, QStringLiteral("Foco · 2/4")},
        {PomodoroPhase::focus, 7, 0, QStringLiteral("Foco · 1/0")},
        {PomodoroPhase::shortBreak, 1, 4, QStringLiteral("Pausa curta")},
        {PomodoroPhase::longBreak, 4, 4, QStringLiteral("Pausa longa")},
    };
    for (const Case& c : cases) {
        session.phase = c.phase;
        session.completedFocus = c.completed;
        config.cyclesBeforeLongBreak = c.cycles;
        EXPECT_EQ(home::focusChipTitle(session, config), c.expected) << c.expected.toStdString();
    }
}

TEST(HomeLabels, BatteryDetail) {
    struct Case {
        std::optional<BatteryInfo> battery;
        QString expected;
    };
    const Case cases[] = {
        {std::nullopt, QString()},
        {BatteryInfo{100, false, true, {}}, QStringLiteral("Na energia")},
        {BatteryInfo{60, false, false, {}}, QStringLiteral("Na bateria")},
        {BatteryInfo{40, true, true, 125}, QStringLiteral("Carregando · 2h05")},
        {BatteryInfo{40, false, false, 65}, QStringLiteral("Na bateria · 1h05")},
        {BatteryInfo{4, false, false, 7}, QStringLiteral("Na bateria · 0h07")},
    };
    for (const Case& c : cases) EXPECT_EQ(home::batteryDetail(c.battery), c.expected) << c.expected.toStdString();
}

TEST(HomeLabels, ClipRowLabel) {
    ClipItem text;
    text.kind = ClipKind::text;
    text.text = QStringLiteral("primeira\nsegunda\nterceira");
    ClipItem image;
    image.kind = ClipKind::image;
    ClipItem sized = image;
    sized.imageWidth = 640;
    sized.imageHeight = 480;
    ClipItem files;
    files.kind = ClipKind::files;
    ClipItem twoFiles = files;
    twoFiles.fileURLs = QList<QUrl>{QUrl::fromLocalFile("/home/u/a.pdf"), QUrl::fromLocalFile("/home/u/Fotos/")};
    ClipItem colour;
    colour.kind = ClipKind::color;
    colour.text = QStringLiteral("#FF8800");
    EXPECT_EQ(home::clipRowLabel(text), QStringLiteral("primeira segunda terceira"));
    EXPECT_EQ(home::clipRowLabel(image), QStringLiteral("Imagem 0×0"));
    EXPECT_EQ(home::clipRowLabel(sized), QStringLiteral("Imagem 640×480"));
    EXPECT_EQ(home::clipRowLabel(files), QStringLiteral("Arquivos"));
    EXPECT_EQ(home::clipRowLabel(twoFiles), QStringLiteral("a.pdf, Fotos"));
    EXPECT_EQ(home::clipRowLabel(colour), QStringLiteral("#FF8800"));
}

TEST(HomeLabels, FavoriteIconSideFitsTwoRowsOfThree) {
    EXPECT_EQ(home::favoriteIconSide(122, 120), 35);
    EXPECT_EQ(home::favoriteIconSide(400, 60), 26);
}

TEST(HomeLabels, LastCaptureNamesHowLongAgo) {
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    const QDateTime now(QDate(2026, 3, 10), QTime(13, 0), Qt::UTC);
    const std::pair<qint64, const char*> cases[] = {
        {-300, "Última: há 5 minutos"},
        {-2 * 3600, "Última: há 2 horas"},
        {-26 * 3600, "Última: ontem"},
    };
    for (const auto& [seconds, expected] : cases)
        EXPECT_EQ(home::lastCaptureText(now.addSecs(seconds), now, brazil), QString::fromUtf8(expected)) << seconds;
}
