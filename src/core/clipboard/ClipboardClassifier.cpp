#include "core/clipboard/ClipboardClassifier.h"

#include <QUrl>

namespace velto::ClipboardClassifier {

namespace {
bool isHexDigit(QChar c) {
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
}
}  // namespace

ClipKind kind(const QString& text) {
    const QString trimmed = text.trimmed();
    if (hexColor(trimmed)) return ClipKind::color;
    const QUrl url(trimmed);
    if (!url.isValid()) return ClipKind::text;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return ClipKind::text;
    if (url.host().isEmpty()) return ClipKind::text;
    // Only the space itself: other white space inside does not make it text.
    if (trimmed.contains(QLatin1Char(' '))) return ClipKind::text;
    return ClipKind::link;
}

std::optional<Rgba> hexColor(const QString& text) {
    QString code = text.trimmed();
    if (code.startsWith(QLatin1Char('#'))) code.remove(0, 1);
    else if (code.size() != 6) return std::nullopt;
    if (code.size() != 3 && code.size() != 6 && code.size() != 8) return std::nullopt;
    for (QChar c : code)
        if (!isHexDigit(c)) return std::nullopt;
    if (code.size() == 3) code = QString(code[0]) + code[0] + code[1] + code[1] + code[2] + code[2];
    const quint64 v = code.toULongLong(nullptr, 16);
    const auto part = [v](int shift) { return double((v >> shift) & 255) / 255.0; };
    if (code.size() == 8) return Rgba{part(24), part(16), part(8), part(0)};
    return Rgba{part(16), part(8), part(0), 1.0};
}

}  // namespace velto::ClipboardClassifier
