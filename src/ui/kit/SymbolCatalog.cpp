#include "ui/kit/SymbolCatalog.h"

#include "ui/kit/Fonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QPainter>

#include <algorithm>
#include <optional>

namespace velto::kit::detail {
extern const SymbolCatalog::Entry kSymbolTable[];
extern const std::size_t kSymbolCount;
}  // namespace velto::kit::detail

namespace velto::kit {

namespace {
// Material glyphs sit in a 24-unit box with a 2-unit margin; this scale makes their ink about as
// large as a system symbol at the same point size.
constexpr double kGlyphScale = 1.25;

std::optional<QString>& family() {
    static std::optional<QString> f;
    return f;
}

const SymbolCatalog::Entry* find(QStringView name) {
    const QByteArray utf8 = name.toUtf8();
    const std::string_view key(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    const auto* first = kit::detail::kSymbolTable;
    const auto* last = first + kit::detail::kSymbolCount;
    const auto* it =
        std::lower_bound(first, last, key, [](const SymbolCatalog::Entry& e, std::string_view k) { return e.symbol < k; });
    return it != last && it->symbol == key ? it : nullptr;
}
}  // namespace

bool SymbolCatalog::loadFont() {
    static const bool loaded = [] {
        if (!QFile::exists(QString::fromLatin1(kFontPath))) return false;
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(kFontPath));
        if (id < 0) return false;
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (families.isEmpty()) return false;
        family() = families.constFirst();
        return true;
    }();
    return loaded;
}

bool SymbolCatalog::isFontLoaded() { return family().has_value(); }

bool SymbolCatalog::contains(QStringView name) { return find(name) != nullptr; }

char32_t SymbolCatalog::glyph(QStringView name) {
    const Entry* e = find(name);
    return e ? e->codepoint : kFallback;
}

QFont SymbolCatalog::font(double points) {
    loadFont();
    QFont f(family().value_or(QStringLiteral("Material Icons")));
    f.setPointSizeF(kit::qtPointSize(points * kGlyphScale));
    // A glyph missing from the icon font must not be drawn from some other face.
    f.setStyleStrategy(QFont::NoFontMerging);
    return f;
}

const SymbolCatalog::Entry* SymbolCatalog::begin() { return kit::detail::kSymbolTable; }
const SymbolCatalog::Entry* SymbolCatalog::end() { return kit::detail::kSymbolTable + kit::detail::kSymbolCount; }

QStringList SymbolCatalog::names() {
    QStringList out;
    for (const Entry* e = begin(); e != end(); ++e)
        out << QString::fromUtf8(e->symbol.data(), static_cast<qsizetype>(e->symbol.size()));
    return out;
}


double symbolExtent(double points) { return points * kGlyphScale; }

void drawSymbol(QPainter& painter, const QRectF& rect, QStringView name, double points, const QColor& color) {
    painter.save();
    painter.setPen(color);
    if (SymbolCatalog::loadFont()) {
        painter.setFont(SymbolCatalog::font(points));
        const char32_t cp = SymbolCatalog::glyph(name);
        painter.drawText(rect, Qt::AlignCenter, QString::fromUcs4(&cp, 1));
    } else {
        // Without the icon font a plain ring keeps the layout readable.
        const double d = symbolExtent(points) * 0.6;
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRectF(rect.center().x() - d / 2, rect.center().y() - d / 2, d, d));
    }
    painter.restore();
}


}  // namespace velto::kit
