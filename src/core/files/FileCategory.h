#pragma once

#include "core/persistence/JsonCoding.h"

#include <QSet>
#include <QString>

#include <array>
#include <optional>

namespace velto {

// The kind of a file as the file tools see it.
enum class FileCategory { image, pdf, archive, video, audio, text, folder, other };

inline constexpr std::array<FileCategory, 8> allFileCategories{
    FileCategory::image, FileCategory::pdf,  FileCategory::archive, FileCategory::video,
    FileCategory::audio, FileCategory::text, FileCategory::folder,  FileCategory::other};

template <>
struct json::EnumTable<FileCategory> {
    static constexpr std::array<std::pair<FileCategory, std::string_view>, 8> entries{
        {{FileCategory::image, "image"},
         {FileCategory::pdf, "pdf"},
         {FileCategory::archive, "archive"},
         {FileCategory::video, "video"},
         {FileCategory::audio, "audio"},
         {FileCategory::text, "text"},
         {FileCategory::folder, "folder"},
         {FileCategory::other, "other"}}};
};

// The Portuguese name shown to the user.
QString title(FileCategory category);

// The sixteen compressed-archive extensions, lower case, without the dot.
const QSet<QString>& archiveExtensions();

// The category of a location. `isDirectory` is what the caller already knows; when none, the file
// system is asked. Only the name is used otherwise: the file's content is never read.
FileCategory fileCategory(const QString& path, std::optional<bool> isDirectory = std::nullopt);

}  // namespace velto
