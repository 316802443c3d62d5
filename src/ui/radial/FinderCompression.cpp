#include "ui/radial/FinderCompression.h"

#include "system/storage/StorageUsage.h"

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
        o.message = QStringLiteral("O PDF já está no menor tamanho");
        o.detail = QStringLiteral("Nada a reduzir com a compressão ") + levelTitle.toLower();
        return o;
    }
    const QString saving = QString::number(compressionSaving(t.before, t.after));
    o.message = t.outputs.size() == 1
                    ? QStringLiteral("PDF ") + saving + QStringLiteral("% menor")
                    : QString::number(t.outputs.size()) + QStringLiteral(" PDFs ") + saving + QStringLiteral("% menores");
    QString detail = StorageInspector::format(t.before) + QStringLiteral(" → ") + StorageInspector::format(t.after);
    if (t.unchanged > 0) detail += QStringLiteral(" · ") + QString::number(t.unchanged) + QStringLiteral(" sem mudança");
    o.detail = detail;
    for (const QString& path : t.outputs) o.outputURLs.push_back(QUrl::fromLocalFile(path));
    return o;
}

}  // namespace velto
