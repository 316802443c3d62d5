#pragma once

#include "core/context/ProfileItem.h"

#include <vector>

namespace velto::test {

// The ids of keys, in their order.
inline std::vector<QString> itemIDs(const std::vector<ProfileItem>& items) {
    std::vector<QString> out;
    for (const ProfileItem& item : items) out.push_back(item.id);
    return out;
}

}  // namespace velto::test
