#pragma once

#include <QString>
#include <QStringList>

namespace velto {

// A list of texts as the self-check reports write one: ["um", "dois \"três\""]; "[]" when empty.
// Inside an element a double quote and a backslash get a backslash, and line breaks, tabs and
// other control characters are written as escapes (\n, \t, \u{1b}).
QString debugList(const QStringList& texts);

}  // namespace velto
