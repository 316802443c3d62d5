#pragma once

#include "core/clipboard/ClipKind.h"

#include <QString>

#include <optional>

namespace velto::ClipboardClassifier {

// A colour in 0…1 components.
struct Rgba {
    double r = 0, g = 0, b = 0, a = 1;
    bool operator==(const Rgba&) const = default;
};

// What copied text is: a colour code, a web link (http or https with a host and no space), or
// text. The text is looked at trimmed; never image or files.
ClipKind kind(const QString& text);

// The colour a hexadecimal code names: "#" and 3, 6 or 8 digits (RGB, RRGGBB, RRGGBBAA), or
// exactly 6 digits without "#". White space and line breaks around it are ignored.
std::optional<Rgba> hexColor(const QString& text);

}  // namespace velto::ClipboardClassifier
