#pragma once

#include "core/persistence/JsonCoding.h"

namespace velto {

// Who owns the file of a shelf entry: the user (a reference), the shelf (a copy made for it),
// or the shelf holding the user's own file moved into the notch area. `ShelfItem::Storage`
// names this type; it stands alone so that the settings record can hold it.
enum class ShelfItemStorage { reference, copy, moved };

template <>
struct json::EnumTable<ShelfItemStorage> {
    static constexpr std::array<std::pair<ShelfItemStorage, std::string_view>, 3> entries{
        {{ShelfItemStorage::reference, "reference"}, {ShelfItemStorage::copy, "copy"}, {ShelfItemStorage::moved, "moved"}}};
};

}  // namespace velto
