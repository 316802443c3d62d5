#pragma once

#include "core/persistence/JsonCoding.h"

#include <QString>

#include <array>

namespace velto {

// What a clipboard entry holds. Stored by its raw value.
enum class ClipKind { text, link, color, image, files };

inline constexpr std::array<ClipKind, 5> allClipKinds{ClipKind::text, ClipKind::link, ClipKind::color,
                                                      ClipKind::image, ClipKind::files};

template <>
struct json::EnumTable<ClipKind> {
    static constexpr std::array<std::pair<ClipKind, std::string_view>, 5> entries{{{ClipKind::text, "text"},
                                                                                   {ClipKind::link, "link"},
                                                                                   {ClipKind::color, "color"},
                                                                                   {ClipKind::image, "image"},
                                                                                   {ClipKind::files, "files"}}};
};

namespace clipKind {
// "Textos", "Links", "Cores", "Imagens", "Arquivos".
QString title(ClipKind kind);
// The symbol every view shows for the kind; `unknown` for a value outside the enumeration (a
// damaged record), which the search shows as a document.
QString symbol(ClipKind kind, const QString& unknown = QString());
}  // namespace clipKind

}  // namespace velto
