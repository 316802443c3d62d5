#pragma once

#include "core/files/JobCenter.h"

#include <QStringList>

#include <cstdint>

namespace velto {

// What the Finder ring's PDF compression reports: the outputs written, the bytes before and after
// over those outputs, and how many files could not be made smaller.
struct FinderCompressionTotals {
    QStringList outputs;
    std::int64_t before = 0;
    std::int64_t after = 0;
    int unchanged = 0;
};

// The saving in whole per cent, rounded down: 0 for a saving under one per cent.
int compressionSaving(std::int64_t before, std::int64_t after);

// "PDF 30% menor" (or "N PDFs p% menores") with the sizes and " · N sem mudança"; with no output,
// "O PDF já está no menor tamanho" and the level (its title in lower case) that could not help.
JobOutcome finderCompressionOutcome(const FinderCompressionTotals& totals, const QString& levelTitle);

}  // namespace velto
