#pragma once

#include <QString>

namespace velto {

// Characters as the user sees them (grapheme clusters): an emoji with its joiners or a letter with
// its accents counts once.
qsizetype graphemeCount(const QString& text);
// The first `count` of them; the whole text when it has no more.
QString firstGraphemes(const QString& text, qsizetype count);

}  // namespace velto
