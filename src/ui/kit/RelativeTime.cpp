#include "ui/kit/RelativeTime.h"

#include <unicode/ureldatefmt.h>
#include <unicode/ustring.h>

#include <array>
#include <memory>

namespace velto::kit {

namespace {

constexpr std::int64_t kMinute = 60;
constexpr std::int64_t kHour = 60 * kMinute;
constexpr std::int64_t kDay = 24 * kHour;
constexpr std::int64_t kWeek = 7 * kDay;

URelativeDateTimeUnit icuUnit(RelativeUnit unit) {
    switch (unit) {
    case RelativeUnit::year: return UDAT_REL_UNIT_YEAR;
    case RelativeUnit::month: return UDAT_REL_UNIT_MONTH;
    case RelativeUnit::week: return UDAT_REL_UNIT_WEEK;
    case RelativeUnit::day: return UDAT_REL_UNIT_DAY;
    case RelativeUnit::hour: return UDAT_REL_UNIT_HOUR;
    case RelativeUnit::minute: return UDAT_REL_UNIT_MINUTE;
    case RelativeUnit::second: return UDAT_REL_UNIT_SECOND;
    }
    return UDAT_REL_UNIT_SECOND;
}

struct FormatterCloser {
    void operator()(URelativeDateTimeFormatter* f) const { ureldatefmt_close(f); }
};

}  // namespace

RelativeSpan relativeSpan(const QDateTime& date, const QDateTime& now) {
    const bool future = date > now;
    // Calendar units are counted in the local calendar, from the earlier moment forwards.
    const QDateTime from = (future ? now : date).toLocalTime();
    const QDateTime to = (future ? date : now).toLocalTime();
    const auto signedValue = [future](std::int64_t count) { return future ? count : -count; };

    int years = to.date().year() - from.date().year();
    while (years > 0 && from.addYears(years) > to) --years;
    if (years > 0) return {RelativeUnit::year, signedValue(years), future};
    const QDateTime afterYears = from.addYears(years);

    int months = (to.date().year() - afterYears.date().year()) * 12 + to.date().month() - afterYears.date().month();
    while (months > 0 && afterYears.addMonths(months) > to) --months;
    if (months > 0) return {RelativeUnit::month, signedValue(months), future};

    // Whole seconds only: a part of a second never counts as one.
    const std::int64_t seconds = afterYears.addMonths(months).msecsTo(to) / 1000;
    if (seconds >= kWeek) return {RelativeUnit::week, signedValue(seconds / kWeek), future};
    if (seconds >= kDay) return {RelativeUnit::day, signedValue(seconds / kDay), future};
    if (seconds >= kHour) return {RelativeUnit::hour, signedValue(seconds / kHour), future};
    if (seconds >= kMinute) return {RelativeUnit::minute, signedValue(seconds / kMinute), future};
    return {RelativeUnit::second, signedValue(seconds), future};
}

QString relativeTimeText(const RelativeSpan& span, const QLocale& locale, RelativeStyle style) {
    // Views ask for many rows at once in one locale: the last formatter of each style is kept
    // (main thread).
    struct Cached {
        QByteArray name;
        std::unique_ptr<URelativeDateTimeFormatter, FormatterCloser> formatter;
    };
    static std::array<Cached, 2> cache;
    const bool named = style == RelativeStyle::named;
    Cached& cached = cache[named ? 1 : 0];
    UErrorCode status = U_ZERO_ERROR;
    const QByteArray name = locale.name().toLatin1();
    if (!cached.formatter || name != cached.name) {
        cached.formatter.reset(ureldatefmt_open(name.constData(), nullptr, named ? UDAT_STYLE_LONG : UDAT_STYLE_NARROW,
                                                UDISPCTX_CAPITALIZATION_NONE, &status));
        cached.name = name;
        if (U_FAILURE(status)) cached.formatter.reset();
    }
    if (!cached.formatter) return {};
    // A negative zero keeps "0 seconds ago" in the past.
    const double value = span.value == 0 ? (span.isFuture ? 0.0 : -0.0) : static_cast<double>(span.value);
    std::array<UChar, 128> buffer{};
    status = U_ZERO_ERROR;
    const int32_t length =
        named ? ureldatefmt_format(cached.formatter.get(), value, icuUnit(span.unit), buffer.data(), buffer.size(),
                                   &status)
              : ureldatefmt_formatNumeric(cached.formatter.get(), value, icuUnit(span.unit), buffer.data(),
                                          buffer.size(), &status);
    if (U_FAILURE(status)) return {};
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer.data()), length);
}

}  // namespace velto::kit
