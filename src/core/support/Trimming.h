#pragma once

#include <QString>

namespace velto {

// The text without the spaces, tabs and other space characters at its ends; line breaks stay.
// (QString::trimmed takes line breaks too.)
QString trimmedSpaces(const QString& text);

}  // namespace velto
