#include "core/support/ByteCount.h"

#include "core/support/AppLocale.h"

#include <QLocale>

#include <cmath>
#include <iterator>

namespace velto {

namespace {

const QLocale& locale() { return appLocale(); }

// The value at `decimals` places without trailing zeros: 1.50 → "1,5", 2.00 → "2".
QString number(double value, int decimals) {
    QString text = locale().toString(value, 'f', decimals);
    if (decimals > 0) {
        const QString separator = locale().decimalPoint();
        while (text.endsWith(QLatin1Char('0'))) text.chop(1);
        if (text.endsWith(separator)) text.chop(separator.size());
    }
    return text;
}

}  // namespace

QString byteCountText(std::int64_t bytes) {
    if (bytes == 0) return QStringLiteral("Zero KB");
    const bool negative = bytes < 0;
    // The magnitude as a double: exact enough for display, and no overflow at INT64_MIN.
    const double magnitude = std::fabs(double(bytes));
    const QString sign = negative ? QStringLiteral("-") : QString();
    if (magnitude < 1000) {
        const auto whole = static_cast<long long>(magnitude);
        return sign + QString::number(whole) + (whole == 1 ? QStringLiteral(" byte") : QStringLiteral(" bytes"));
    }
    struct Unit {
        const char* name;
        double size;
        int decimals;
    };
    static constexpr Unit units[] = {{"KB", 1e3, 0}, {"MB", 1e6, 1}, {"GB", 1e9, 2},
                                     {"TB", 1e12, 2}, {"PB", 1e15, 2}, {"EB", 1e18, 2}};
    constexpr int count = int(std::size(units));
    for (int i = 0; i < count; ++i) {
        const Unit& u = units[i];
        const double scale = std::pow(10.0, u.decimals);
        const double rounded = std::round(magnitude / u.size * scale) / scale;
        // 999 999 bytes round to 1000 KB: that is shown as the next unit.
        if (rounded < 1000 || i == count - 1)
            return sign + number(rounded, u.decimals) + QLatin1Char(' ') + QLatin1String(u.name);
    }
    return {};
}

}  // namespace velto
