#pragma once

// The desktop pictures a studio project can use as its background, and their small previews.
// Both read the file system and decode pictures: a worker's work.
//
//   QStringList found = StudioWallpapers::available(desktop);   // desktop: the DesktopPreferences
//   QImage preview = StudioWallpapers::thumbnail(found.first(), 180);

#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>

namespace velto {
class DesktopPreferences;
}

namespace velto::StudioWallpapers {

// Where this desktop keeps its pictures: the system's (/usr/share/backgrounds, where GNOME, Xfce
// and MATE put theirs, and /usr/share/wallpapers), then the user's (~/.local/share/backgrounds).
// Names only: nothing is read.
QStringList folders();

// The current desktop picture first (when it names a file that opens as a picture), then each
// folder's pictures: its direct entries ending in heic, jpg, jpeg, png, webp or svg in any case
// (the desktops' own come as webp and svg; a slideshow's XML is none), sorted by name (code point
// by code point, so capitals come first and 10 before 9), then those of each folder inside it, by
// name, and of the folders inside those, each after its own; a path met a second time, also
// written with "." or "..", is left out.
QStringList available(const std::optional<QString>& current, const QStringList& folders);

// The desktop's current picture first, then this desktop's folders.
QStringList available(const DesktopPreferences& desktop);

// The picture, upright, its longer side at most `size`; null when it is no picture.
QImage thumbnail(const QString& path, int size);

}  // namespace velto::StudioWallpapers
