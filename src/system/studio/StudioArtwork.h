#pragma once

// The images a studio frame is drawn from, made once per renderer: the background filling the
// canvas, the pointer in its style, the click ring; and the colour forms the editor shares with
// them (the eight preset gradients, colours written as hexadecimal text). Every image is
// premultiplied ARGB32 in the usual raster orientation (y down); pure, any thread.
//
//   QImage base = StudioArtwork::background(style.background, QSize(1920, 1140));
//   std::optional<QImage> arrow = StudioArtwork::cursor(style.cursor);   // 256 × 256, none when hidden
//   QColor c = StudioArtwork::hexColor(u"#ff3c78");                       // (255, 60, 120)

#include "core/studio/StudioStyle.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QSize>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <utility>

namespace velto::StudioArtwork {

inline constexpr int gradientCount = 8;
inline constexpr int cursorSide = 256;
inline constexpr int ringSide = 128;

// The number signs at both ends are dropped; the rest is read as an unsigned 32-bit number in base
// 16 (an optional leading "+"), its low three bytes being red, green and blue. Anything else (an
// empty rest, another character, a blank, a value beyond 32 bits) is black. Three digits are not
// expanded: "#fff" is (0, 15, 255).
QColor hexColor(QStringView text);

// The preset pair of any index, by its value modulo 8 taken non-negative.
std::pair<QColor, QColor> gradientColors(std::int64_t index);

// The largest side a wallpaper is decoded at for a canvas: 1.1 times the canvas's longer side.
int wallpaperDecodeSide(QSize canvas);

// The picture at `path`, upright, its longer side at most `maxSide`; a null image unless it is a
// regular file that decodes (a pipe or a device at the path is never waited on; HEIC through the
// image codecs' module).
QImage decodeWallpaper(const QString& path, int maxSide);

// The opaque canvas: the gradient from its first colour at the top-left corner to its second at
// the bottom-right, one colour, or the wallpaper scaled to cover the canvas and centred (black
// when it cannot be read). An empty or absent size gives a null image.
QImage background(const StudioBackground& background, QSize canvas);

// The pointer drawn on a 256 × 256 bitmap with its shadow, the tip near the top-left corner at
// (24, 8); none for the hidden style.
std::optional<QImage> cursor(StudioCursorStyle style);
// Where the pointer's tip lies in its bitmap.
inline constexpr QPointF cursorTip{24, 8};

// The 128 × 128 click ring: a white circle with a white glow, no fill.
QImage ring();

}  // namespace velto::StudioArtwork
