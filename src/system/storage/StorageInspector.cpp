#include "system/storage/StorageInspector.h"

#include "core/persistence/FileTree.h"

#include <QFile>
#include <QLocale>

#include <cmath>
#include <fts.h>
#include <sys/stat.h>

namespace velto::StorageInspector {

namespace {

const QLocale& locale() {
    static const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    return brazil;
}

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

QString format(std::int64_t bytes) {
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

std::int64_t size(const QString& folder) {
    QByteArray path = QFile::encodeName(folder);
    char* roots[] = {path.data(), nullptr};
    // Physical walk (links are not followed) without changing the process's working folder, so
    // several threads may measure at once.
    FTS* walk = ::fts_open(roots, FTS_PHYSICAL | FTS_NOCHDIR, nullptr);
    if (!walk) return 0;
    std::int64_t total = 0;
    while (FTSENT* entry = ::fts_read(walk)) {
        if (entry->fts_level == 0) continue;
        if (entry->fts_info == FTS_F && entry->fts_statp)
            total += std::int64_t(entry->fts_statp->st_blocks) * 512;
    }
    ::fts_close(walk);
    return total;
}

std::expected<void, FileError> clearContents(const QString& folder) { return filetree::clearContents(folder); }

}  // namespace velto::StorageInspector
