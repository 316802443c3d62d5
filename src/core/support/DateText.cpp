#include "core/support/DateText.h"

#include <unicode/udat.h>
#include <unicode/udatpg.h>

#include <array>
#include <memory>

namespace velto::DateText {

namespace {

struct DateFormatCloser {
    void operator()(UDateFormat* f) const { udat_close(f); }
};
struct GeneratorCloser {
    void operator()(UDateTimePatternGenerator* g) const { udatpg_close(g); }
};
using Formatter = std::unique_ptr<UDateFormat, DateFormatCloser>;

const UChar* utf16(const QString& text) { return reinterpret_cast<const UChar*>(text.utf16()); }

QString zoneID(const QTimeZone& zone) {
    const QByteArray id = zone.isValid() ? zone.id() : QTimeZone::systemTimeZoneId();
    return QString::fromLatin1(id.isEmpty() ? QByteArrayLiteral("UTC") : id);
}

QString format(UDateFormat* formatter, const QDateTime& when) {
    std::array<UChar, 256> buffer{};
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = udat_format(formatter, static_cast<UDate>(when.toMSecsSinceEpoch()), buffer.data(),
                                       static_cast<int32_t>(buffer.size()), nullptr, &status);
    if (U_FAILURE(status)) return {};
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer.data()), length);
}

UDateFormatStyle icuStyle(Style style) {
    switch (style) {
    case Style::none: return UDAT_NONE;
    case Style::shortStyle: return UDAT_SHORT;
    case Style::medium: return UDAT_MEDIUM;
    case Style::longStyle: return UDAT_LONG;
    case Style::full: return UDAT_FULL;
    }
    return UDAT_NONE;
}

}  // namespace

QString skeleton(const QDateTime& when, const QString& skeleton, const QLocale& locale, const QTimeZone& zone) {
    const QByteArray name = locale.name().toLatin1();
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UDateTimePatternGenerator, GeneratorCloser> generator(udatpg_open(name.constData(), &status));
    if (U_FAILURE(status)) return {};
    std::array<UChar, 128> pattern{};
    const int32_t length = udatpg_getBestPattern(generator.get(), utf16(skeleton), static_cast<int32_t>(skeleton.size()),
                                                 pattern.data(), static_cast<int32_t>(pattern.size()), &status);
    if (U_FAILURE(status)) return {};
    const QString id = zoneID(zone);
    Formatter formatter(udat_open(UDAT_PATTERN, UDAT_PATTERN, name.constData(), utf16(id),
                                  static_cast<int32_t>(id.size()), pattern.data(), length, &status));
    if (U_FAILURE(status)) return {};
    return format(formatter.get(), when);
}

QString styled(const QDateTime& when, Style date, Style time, const QLocale& locale, const QTimeZone& zone) {
    const QByteArray name = locale.name().toLatin1();
    const QString id = zoneID(zone);
    UErrorCode status = U_ZERO_ERROR;
    Formatter formatter(udat_open(icuStyle(time), icuStyle(date), name.constData(), utf16(id),
                                  static_cast<int32_t>(id.size()), nullptr, -1, &status));
    if (U_FAILURE(status)) return {};
    return format(formatter.get(), when);
}

}  // namespace velto::DateText
