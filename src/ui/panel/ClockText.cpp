#include "ui/panel/ClockText.h"

#include <QTimeZone>

#include <unicode/dtfmtsym.h>
#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace velto::ClockText {

namespace {

icu::Locale icuLocale(const QLocale& locale) {
    if (locale.language() == QLocale::C) return icu::Locale("en_US_POSIX");
    return icu::Locale(locale.name().toUtf8().constData());
}

QString fromIcu(const icu::UnicodeString& s) {
    return QString(reinterpret_cast<const QChar*>(s.getBuffer()), s.length());
}

QString formatWith(std::unique_ptr<icu::DateFormat> format, const QDateTime& at) {
    if (!format) return at.toString(Qt::ISODate);
    // Qt (the system's tz database) decides the wall time; ICU only writes it, as if in GMT. ICU's
    // own zone data is older than the system's and knows no zone it was not built with.
    const QDateTime wall(at.date(), at.time(), Qt::UTC);
    format->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString(u"GMT")));
    icu::UnicodeString out;
    format->format(static_cast<UDate>(wall.toMSecsSinceEpoch()), out);
    return fromIcu(out);
}

// The best pattern for a skeleton in a locale. Making ICU's pattern generator loads the locale's
// whole calendar data (milliseconds): a view painting a week strip asks for the same few
// skeletons at every paint, so the patterns are kept.
std::optional<icu::UnicodeString> bestPattern(const char* skeleton, const icu::Locale& loc) {
    static std::mutex lock;
    static std::map<std::pair<std::string, std::string>, icu::UnicodeString> patterns;
    const std::pair<std::string, std::string> key(skeleton, loc.getName());
    const std::lock_guard<std::mutex> hold(lock);
    if (const auto found = patterns.find(key); found != patterns.end()) return found->second;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(icu::DateTimePatternGenerator::createInstance(loc, status));
    if (U_FAILURE(status)) return std::nullopt;
    const icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString(skeleton), status);
    if (U_FAILURE(status)) return std::nullopt;
    patterns.emplace(key, pattern);
    return pattern;
}

}  // namespace

QString withSkeleton(const char* skeleton, const QDateTime& at, const QLocale& locale) {
    const icu::Locale loc = icuLocale(locale);
    const std::optional<icu::UnicodeString> pattern = bestPattern(skeleton, loc);
    if (!pattern) return at.toString(Qt::ISODate);
    UErrorCode status = U_ZERO_ERROR;
    auto format = std::make_unique<icu::SimpleDateFormat>(*pattern, loc, status);
    if (U_FAILURE(status)) return at.toString(Qt::ISODate);
    return formatWith(std::move(format), at);
}

QString hourMinute(const QDateTime& at, const QLocale& locale) { return withSkeleton("jmm", at, locale); }

QString weekdayDayMonth(const QDateTime& at, const QLocale& locale) {
    return withSkeleton("EEEEdMMMM", at, locale);
}

QString shortTime(const QDateTime& at, const QLocale& locale) {
    return formatWith(std::unique_ptr<icu::DateFormat>(
                          icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, icuLocale(locale))),
                      at);
}

QString abbreviatedDate(const QDateTime& at, const QLocale& locale) {
    return formatWith(std::unique_ptr<icu::DateFormat>(
                          icu::DateFormat::createDateInstance(icu::DateFormat::kMedium, icuLocale(locale))),
                      at);
}

QString abbreviatedDateShortTime(const QDateTime& at, const QLocale& locale) {
    return formatWith(std::unique_ptr<icu::DateFormat>(icu::DateFormat::createDateTimeInstance(
                          icu::DateFormat::kMedium, icu::DateFormat::kShort, icuLocale(locale))),
                      at);
}

}  // namespace velto::ClockText
