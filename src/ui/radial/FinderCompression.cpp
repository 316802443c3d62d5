#include "ui/radial/FinderCompression.h"

#include "system/storage/StorageUsage.h"
#include "ui/radial/RadialListing.h"

#include <QUrl>

namespace velto {

int compressionSaving(std::int64_t before, std::int64_t after) {
    // Integers: 100 − trunc(after / before × 100) would read a 0.5 % saving as 1 %.
    const std::int64_t base = before < 1 ? 1 : before;
    const std::int64_t saved = before - after;
    if (saved <= 0) return 0;
    // 128-bit so that totals of any size cannot overflow the × 100.
    return int(static_cast<__int128>(saved) * 100 / base);
}

JobOutcome finderCompressionOutcome(const FinderCompressionTotals& t, const QString& levelTitle) {
    JobOutcome o;
    if (t.outputs.isEmpty()) {
        o.message = radial_texts::pdfAlreadySmallest;
        o.detail = radial_texts::nothingToReduce(levelTitle);
        return o;
    }
    o.message = radial_texts::pdfsSmaller(t.outputs.size(), compressionSaving(t.before, t.after));
    QString detail = radial_texts::sizeChange(StorageInspector::format(t.before), StorageInspector::format(t.after));
    if (t.unchanged > 0) detail += radial_texts::unchangedCount(t.unchanged);
    o.detail = detail;
    for (const QString& path : t.outputs) o.outputURLs.push_back(QUrl::fromLocalFile(path));
    return o;
}

}  // namespace velto
