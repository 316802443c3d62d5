#include "ui/modules/home/HomeListing.h"

#include "core/settings/AppSettings.h"
#include "ui/kit/RelativeTime.h"
#include "ui/panel/ClockText.h"

#include <algorithm>
#include <cmath>

namespace velto::home {

namespace {
bool hidden(const AppSettings& settings, HomeCard card) {
    const QString id = homecard::id(card);
    return std::find(settings.hiddenHomeCards.begin(), settings.hiddenHomeCards.end(), id) !=
           settings.hiddenHomeCards.end();
}

// The cards the row can show: not the shelf, not hidden.
std::vector<HomeCard> visible(const AppSettings& settings) {
    std::vector<HomeCard> out;
    for (HomeCard card : homecard::ordered(settings))
        if (card != HomeCard::shelf && !hidden(settings, card)) out.push_back(card);
    return out;
}
}  // namespace

bool isActive(HomeCard card, const HomeReadings& r, const QDateTime& now) {
    switch (card) {
    case HomeCard::favorites:
    case HomeCard::shelf:
    case HomeCard::clipboard: return false;
    case HomeCard::music: return r.musicPlaying;
    case HomeCard::agenda:
        // An event in progress gives a negative lead and counts.
        return r.nextEventStart && double(now.msecsTo(*r.nextEventStart)) / 1000.0 < kAgendaLead;
    case HomeCard::focus: return r.timerRunning;
    case HomeCard::notes: return r.earliestOpenDue && *r.earliestOpenDue < now;
    case HomeCard::system: return r.battery && r.battery->percent <= kLowBattery && !r.battery->isCharging;
    case HomeCard::captures: return r.recording;
    }
    return false;
}

std::vector<HomeCard> cards(const AppSettings& settings, const HomeReadings& readings, const QDateTime& now) {
    std::vector<HomeCard> music, rest;
    for (HomeCard card : visible(settings)) (card == HomeCard::music ? music : rest).push_back(card);
    if (settings.promoteActiveHomeCards) {
        std::stable_partition(rest.begin(), rest.end(),
                              [&](HomeCard card) { return isActive(card, readings, now); });
    }
    music.insert(music.end(), rest.begin(), rest.end());
    return music;
}

double idealWidth(const AppSettings& settings) {
    double width = kEditTileWidth;
    for (HomeCard card : visible(settings)) width += homecard::baseWidth(card) + kSpacing;
    if (!settings.hasCompletedOnboarding) width += kWelcomeWidth + kSpacing;
    return width;
}

double spareShare(const std::vector<HomeCard>& cards, double spare) {
    const auto growing = std::count_if(cards.begin(), cards.end(), homecard::takesSpareWidth);
    if (growing == 0 || spare <= 0) return 0;
    return std::floor(spare / double(growing));
}

QString agendaWhen(const QDateTime& start, const QDateTime& end, const QDateTime& now, const QLocale& locale,
                   const QTimeZone& zone) {
    const QDateTime s = start.toTimeZone(zone);
    const QDateTime e = end.toTimeZone(zone);
    const QDateTime n = now.toTimeZone(zone);
    const QString startTime = ClockText::shortTime(s, locale);
    const QString endTime = ClockText::shortTime(e, locale);
    if (start <= now && now < end) return home_texts::nowUntil + endTime;
    const QString range = startTime + QStringLiteral(" – ") + endTime;
    const qint64 minutes = now.secsTo(start) / 60;  // truncated toward zero
    if (minutes < 60) return range + QStringLiteral(" · em %1 min").arg(std::max<qint64>(minutes, 1));
    if (s.date() == n.date()) return range;
    return ClockText::withSkeleton("EEE", s, locale) + QStringLiteral(" · ") + range;
}

QString focusChipTitle(const std::optional<PomodoroSession>& session, const PomodoroConfig& config) {
    if (!session) return QStringLiteral("Foco · %1 min").arg(config.focusMinutes);
    switch (session->phase) {
    case PomodoroPhase::longBreak: return home_texts::longBreak;
    case PomodoroPhase::shortBreak: return home_texts::shortBreak;
    case PomodoroPhase::focus: break;
    }
    const std::int64_t cycles = std::max<std::int64_t>(config.cyclesBeforeLongBreak, 1);
    // A negative count read from a damaged file still gives a position in 1...cycles.
    const std::int64_t position = ((session->completedFocus % cycles) + cycles) % cycles + 1;
    return QStringLiteral("Foco · %1/%2").arg(position).arg(config.cyclesBeforeLongBreak);
}

QString batteryDetail(const std::optional<BatteryInfo>& battery) {
    if (!battery) return {};
    QString text = battery->isCharging ? home_texts::charging
                   : battery->isOnAC   ? home_texts::onAC
                                       : home_texts::onBattery;
    if (battery->minutesRemaining) {
        const int minutes = *battery->minutesRemaining;
        text += QStringLiteral(" · %1h%2").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
    }
    return text;
}

QString lastCaptureText(const QDateTime& date, const QDateTime& now, const QLocale& locale) {
    return home_texts::lastCapture + kit::relativeTimeText(date, now, locale, kit::RelativeStyle::named);
}

QString clipRowLabel(const ClipItem& item) {
    switch (item.kind) {
    case ClipKind::image:
        return QStringLiteral("Imagem %1×%2").arg(item.imageWidth.value_or(0)).arg(item.imageHeight.value_or(0));
    case ClipKind::files: {
        if (!item.fileURLs) return QStringLiteral("Arquivos");
        QStringList names;
        for (const QUrl& url : *item.fileURLs) {
            QString path = url.path();
            while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);  // a folder's own name
            names.append(path.section(QLatin1Char('/'), -1));
        }
        return names.join(QStringLiteral(", "));
    }
    case ClipKind::text:
    case ClipKind::link:
    case ClipKind::color: break;
    }
    QString text = item.text.value_or(QString());
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

int favoriteIconSide(double width, double height) {
    return int(std::floor(std::min((height - 8) * 0.5, (width - 16) / 3.0)));
}

}  // namespace velto::home
