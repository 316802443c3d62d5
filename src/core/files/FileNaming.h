#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

namespace velto {

// Naming rules of every file the system writes for the user. Locations are absolute local paths.
// Nothing here creates or renames a file: OutputFile does that without ever replacing one.
namespace FileNaming {

using ExistsTest = std::function<bool(const QString& path)>;

// Anything at the path, a dangling symbolic link included (it would still block a no-replace create).
bool exists(const QString& path);

// The parts of a location: its folder, its extension (text after the last "."; none for a name whose
// only "." leads it, such as ".bashrc") and its base name (the last component without the extension).
QString folderOf(const QString& path);
QString fileNameOf(const QString& path);
QString extensionOf(const QString& path);
QString baseNameOf(const QString& path);

// The location itself when free; else the base name, a space and a number from 2, then the
// extension. A base that already ends in a space and a number continues that number.
QString uniqueURL(const QString& path, const ExistsTest& exists = FileNaming::exists);

// The location itself when free; else the base name, a space and a number counting from 2, then
// the extension, whatever the base ends in ("a 2.png" gives "a 2 2.png"). A file going back to
// its folder keeps its whole name this way.
QString numberedFromTwo(const QString& path, const ExistsTest& exists = FileNaming::exists);

// How a free name is chosen from a wanted one: uniqueURL or numberedFromTwo.
using NameRule = QString (*)(const QString& path, const ExistsTest& exists);

// A free location for an output made from `source`: its base name, a space and the suffix, with the
// given extension (else the source's), in the given folder (else the source's).
QString output(const QString& source, const std::optional<QString>& folder = std::nullopt,
               const std::optional<QString>& suffix = std::nullopt,
               const std::optional<QString>& extension = std::nullopt);

// Trimmed of tabs and spaces: not empty, no "/" or ":", no leading ".", at most 255 characters as
// the user sees them.
bool isValid(const QString& name);

// One name per location from a pattern with "{nome}", "{data}", "{ext}", "{n}" and "{n:W}"; the
// location's own extension is always appended.
QStringList batchNames(const QStringList& paths, const QString& pattern, std::int64_t start, const QDateTime& date);

}  // namespace FileNaming
}  // namespace velto
