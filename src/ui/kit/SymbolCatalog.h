#pragma once

// System symbol names ("doc.on.doc", "play.fill") are the currency of the whole program; this
// catalogue draws them with glyphs of the Material Design icon font.
//
//   kit::drawSymbol(painter, rect, "folder", 10.5, color);       // centred in rect
//   QFont f = SymbolCatalog::font(12); QChar32 g = SymbolCatalog::glyph("play.fill");
//
// An unknown name draws the fallback glyph; tests keep every name the sources use in the table.

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

#include <string_view>

class QPainter;
class QRectF;

namespace velto::kit {

class SymbolCatalog {
public:
    struct Entry {
        std::string_view symbol;    // the system symbol name
        std::string_view material;  // the icon font's name for the glyph
        char32_t codepoint;
    };

    // Installed by fonts-material-design-icons-iconfont.
    static constexpr const char* kFontPath =
        "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf";
    static constexpr char32_t kFallback = 0xe8fd;  // help_outline

    // Registers the icon font with the application's font database; call once at start-up.
    // Later calls return the first result. False when the font file is missing.
    static bool loadFont();
    static bool isFontLoaded();

    static bool contains(QStringView name);
    // The glyph for a symbol name, the fallback glyph for an unknown one.
    static char32_t glyph(QStringView name);
    // The icon font sized so that a glyph matches a system symbol drawn at `points`.
    static QFont font(double points);
    static const Entry* begin();
    static const Entry* end();
    static QStringList names();
};

// Draws the symbol centred in `rect` at the given size and colour.
void drawSymbol(QPainter& painter, const QRectF& rect, QStringView name, double points, const QColor& color);
// The glyph box of a symbol at a size: the width and height the layout reserves for it.
double symbolExtent(double points);

}  // namespace velto::kit
