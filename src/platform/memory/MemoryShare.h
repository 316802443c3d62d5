#pragma once

#include "platform/Share.h"

#include <utility>
#include <vector>

namespace velto {

// One "E-mail" service that takes anything and notes what it was given.
class MemoryShare final : public Share {
public:
    QList<Service> services(const QList<QVariant>& items) const override {
        if (items.isEmpty() || !available) return {};
        return {Service{QStringLiteral("email"), QStringLiteral("E-mail"), QStringLiteral("envelope")}};
    }
    bool perform(const QString& serviceID, const QList<QVariant>& items) override {
        performed.emplace_back(serviceID, items);
        return available;
    }

    bool available = true;
    std::vector<std::pair<QString, QList<QVariant>>> performed;
};

}  // namespace velto
